// Furnace pressure: a reverse-acting PI (negative gain) positions the ID fan damper through a 5 s
// lag; opening the damper lowers the furnace pressure (Air2). A feed-forward from the air flow is
// part of the law with a weight of 0.
//
// Runs last in a stage; FncPress (Air2) and AirFlowSig (C_br2) are of this stage.
#include "control/c_fn.h"

#include "core/signal.h"
#include "core/Plant.h"

namespace {

constexpr double kPressLo = 14.0;      // psia
constexpr double kPressSpan = 1.0;     // psia
constexpr double kAirFfWeight = 0.0;   // air-flow feed-forward: not used
constexpr double kDamperLag = 5.0;     // s
// In manual the proportional term is 0, so the integral state holds where it was.
constexpr control::PiLimits kPressLoop{1.0, 5.0, 1.0, 5.0, control::ManualTerm::Zero};

}  // namespace

void c_fn(Plant& p) {
  using control::Limit;
  using control::Signal;

  const double press = Signal(CALDA_SENSED(p, FncPress), kPressLo, kPressSpan);
  const double pressSP = Signal(p.SP_FncPressCtrl, kPressLo, kPressSpan);

  control::PiLaw(kPressLoop, p.Mode_FncPressCtrl, p.Kp_FncPressCtrl, pressSP - press,
                 p.Ti_FncPressCtrl, p.PTerm_FncPressCtrl, p.Int_FncPressCtrl, p.dInt_FncPressCtrl,
                 p.Out_FncPressCtrl);
  const double demand = Limit(p.Out_FncPressCtrl + kAirFfWeight * p.AirFlowSig, 1.0, 5.0);

  p.dFncPressActPos = (demand - p.FncPressActPos) / kDamperLag;
}
