// Flows withdrawn from the HP turbine, as polynomials of its inlet flow.
#pragma once

// w: HP turbine inlet steam flow, lb/s -> bleed: bleed-off flow that leaves the cycle, lb/s;
// ext: extraction flow to the HP feedwater heater, lb/s. Returns 0.
int hpext(double w, double& bleed, double& ext);
