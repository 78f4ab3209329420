// Deaerator level and condensate flow: the level PID (derivative taken on the proportional term)
// plus a load feed-forward from the reheater pressure is the set-point of the condensate flow PI,
// whose output positions the condensate valve through a 5 s lag (read by Cndr2).
//
// Runs after C_rh2 and before c_fw; the plant inputs are of this stage.
#include "control/c_cn.h"

#include "core/instruments.h"
#include "core/signal.h"
#include "core/Plant.h"

namespace {

constexpr double kReHtrPressSpan = 800.0;   // psia
constexpr double kDtrLvlLo = -20.0;         // level units
constexpr double kDtrLvlSpan = 40.0;
constexpr double kLoadFfWeight = 0.1;       // weight of the reheater-pressure feed-forward
constexpr double kFlowSigFactor = 0.1;      // share of the flow signal compared with the demand
constexpr double kCommonFactor = 1.0;       // common factor of both
constexpr double kValveLag = 5.0;           // s
// In manual both proportional terms keep their last automatic values and are still integrated.
constexpr control::PiLimits kLevelLoop{-5.0, 5.0, -5.0, 5.0, control::ManualTerm::Kept};
constexpr control::PiLimits kFlowLoop{1.0, 5.0, 1.0, 5.0, control::ManualTerm::Kept};

}  // namespace

void c_cn(Plant& p) {
  using control::Limit;
  using control::Signal;

  // rate of the proportional term between the two preceding evaluations
  p.PTermRate_DtrLevelCtrl =
      (p.PTerm_DtrLevelCtrl - p.PrevPTerm_DtrLevelCtrl) / control::kRateDivisor;
  p.PrevPTerm_DtrLevelCtrl = p.PTerm_DtrLevelCtrl;

  p.ReHtrPressSig = Signal(CALDA_SENSED(p, ReHtrOutPress), 0.0, kReHtrPressSpan);
  p.CondFlowSig = Signal(CALDA_SENSED(p, CondFlow), 0.0, plant::kCondFlowSpan);
  p.DtrLvlSig = Signal(CALDA_SENSED(p, DtrLvl), kDtrLvlLo, kDtrLvlSpan);
  p.DtrLvlSPSig = Signal(p.SP_DtrLevelCtrl, kDtrLvlLo, kDtrLvlSpan);

  // the error and the derivative term (on the rate of the proportional term) are recorded in
  // automatic only
  const double err = p.DtrLvlSPSig - p.DtrLvlSig;
  const double dTerm = p.Td_DtrLevelCtrl * p.PTermRate_DtrLevelCtrl;
  if (control::PiLaw(kLevelLoop, p.Mode_DtrLevelCtrl, p.Kp_DtrLevelCtrl, err, p.Ti_DtrLevelCtrl,
                     dTerm, p.PTerm_DtrLevelCtrl, p.Int_DtrLevelCtrl, p.dInt_DtrLevelCtrl,
                     p.Out_DtrLevelCtrl)) {
    p.Err_DtrLevelCtrl = err;
    p.DTerm_DtrLevelCtrl = dTerm;
  }

  p.SP_CondFlowCtrl = p.Out_DtrLevelCtrl + p.ReHtrPressSig * kLoadFfWeight * kCommonFactor;

  if (control::PiLaw(kFlowLoop, p.Mode_CondFlowCtrl, p.Kp_CondFlowCtrl,
                     p.SP_CondFlowCtrl - p.CondFlowSig * kFlowSigFactor * kCommonFactor,
                     p.Ti_CondFlowCtrl, p.PTerm_CondFlowCtrl, p.Int_CondFlowCtrl,
                     p.dInt_CondFlowCtrl, p.Out_CondFlowCtrl)) {
    // rescaled to a flow signal for the display; in manual it keeps the unscaled demand
    p.SP_CondFlowCtrl = p.SP_CondFlowCtrl / (kFlowSigFactor * kCommonFactor);
  }

  p.dCondVlvPos = (p.Out_CondFlowCtrl - p.CondVlvPos) / kValveLag;
}
