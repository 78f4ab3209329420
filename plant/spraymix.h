// Mixing of a steam stream with spray water at an attemperator (the reheater's inlet, the
// secondary superheater's inlet). Flows in lb/s, enthalpies in Btu/lb, fluxes in Btu/s.
#pragma once

namespace plant {

struct Mixture {
  double enth;  // enthalpy of what enters the volume
  double flux;  // enthalpy carried in: steam·h + spray·h_w
};

// `steam` (its flow; negative when the volume pushes it back) at `h`, the spray `spray` (>= 0) at
// `hw`, and `inflow`, their sum as the caller forms it. The flow-weighted mean divided by the
// inflow is the published mixing; with the steam reversed the inflow crosses zero and that mean is
// no mean at all, so the two streams are then weighted by their magnitudes: a mixture's enthalpy
// lies between its streams'. The flux is always the streams' own. With forward flow both are the
// published expressions, to the bit; with neither stream flowing the inlet holds the steam.
inline Mixture MixWithSpray(double steam, double h, double spray, double hw, double inflow) {
  const double steamFlux = steam * h;
  const double sprayFlux = spray * hw;
  if (steam < 0.0) return {(-steamFlux + sprayFlux) / (-steam + spray), steamFlux + sprayFlux};
  const double enth = inflow > 0.0 ? (steamFlux + sprayFlux) / inflow : h;
  return {enth, inflow * enth};
}

}  // namespace plant
