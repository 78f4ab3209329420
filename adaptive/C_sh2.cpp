// Superheater spray actuator stage: loop 3's output (constant between its samples) plus two rate
// feed-forwards, on the steam-flow signal and on the burner-tilt demand, through a 5 s lag.
//
// Runs tenth in a stage, after Fwtr2 and before C_br2. StmFlowMeas (Hpt2) is of this stage;
// BurnerTiltDemand is written later in the stage by C_rh2, so this reads the previous stage's
// value. The rates are differences between successive calls (four per step) divided by 0.4.
#include "adaptive/C_sh2.h"

#include "core/instruments.h"
#include "core/signal.h"
#include "core/Plant.h"

namespace {

constexpr double kFlowWeight = 0.01;
constexpr double kTiltWeight = -0.01;
constexpr double kSprayLag = 5.0;  // s

}  // namespace

void C_sh2(Plant& p) {
  using control::Limit;

  p.SprayStmFlowSig = control::Signal(CALDA_SENSED(p, StmFlowMeas), 0.0, plant::kStmFlowSpan);
  p.StmFlowSigRate = (p.SprayStmFlowSig - p.SprayPrevFlowSig) / control::kRateDivisor;
  p.SprayTiltRate = (p.BurnerTiltDemand - p.SprayPrevTilt) / control::kRateDivisor;
  p.SprayPrevFlowSig = p.SprayStmFlowSig;
  p.SprayPrevTilt = p.BurnerTiltDemand;
  p.SprayFfFlow = kFlowWeight * p.StmFlowSigRate;
  p.SprayFfTilt = kTiltWeight * p.SprayTiltRate;
  p.SprayDemand = Limit(p.SupHtrTempCtrlOut + p.SprayFfFlow + p.SprayFfTilt, 1.0, 5.0);
  p.dSupHtrSprayAct = (p.SprayDemand - p.SupHtrSprayAct) / kSprayLag;
}
