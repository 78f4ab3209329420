// Three-element drum level control: the level PI trims the steam-flow signal into the set-point of
// the feedwater flow PI, whose output positions the feedwater valve through a 5 s lag (read by
// Fwtr2). The steam and feedwater flow signals share one scale (2054.8 / 1.64384 = 1250 lb/s).
//
// Runs after c_cn and before c_ft; the plant inputs are of this stage.
#include "control/c_fw.h"

#include "core/instruments.h"
#include "core/signal.h"
#include "core/Plant.h"

namespace {

constexpr double kLevelLo = -15.0;         // level units
constexpr double kLevelSpan = 30.0;
constexpr double kDrumPressSpan = 4000.0;  // psia
constexpr double kPressWeight = 0.0;       // pressure compensation of the level: not used
constexpr double kValveLag = 5.0;          // s
// In manual the proportional terms are 0, so the integral states hold where they were.
constexpr control::PiLimits kLevelLoop{-5.0, 5.0, -5.0, 5.0, control::ManualTerm::Zero};
constexpr control::PiLimits kFlowLoop{1.0, 5.0, 1.0, 5.0, control::ManualTerm::Zero};

}  // namespace

void c_fw(Plant& p) {
  using control::Limit;
  using control::Signal;

  p.FwFlowMeas = p.FwFlow + p.SupHtrSprayFlow;
  const double fwFlow = Signal(CALDA_SENSED(p, FwFlowMeas), 0.0, plant::kFwFlowSpan);
  const double stmFlow = Signal(CALDA_SENSED(p, StmFlowMeas), 0.0, plant::kStmFlowSpan);
  const double level = Signal(CALDA_SENSED(p, DrumLevel), kLevelLo, kLevelSpan);
  const double levelSP = Signal(p.SP_DrumLevelCtrl, kLevelLo, kLevelSpan);
  const double press = Signal(p.DrumPress, 0.0, kDrumPressSpan);

  // DrumLvlSig keeps its last value in manual.
  const double levelSig = level + kPressWeight * press;
  if (control::PiLaw(kLevelLoop, p.Mode_DrumLevelCtrl, p.Kp_DrumLevelCtrl, levelSP - levelSig,
                     p.Ti_DrumLevelCtrl, p.PTerm_DrumLevelCtrl, p.Int_DrumLevelCtrl,
                     p.dInt_DrumLevelCtrl, p.Out_DrumLevelCtrl))
    p.DrumLvlSig = levelSig;

  p.SP_FeedWtrCtrl = p.FwFlowSigGain * stmFlow + p.Out_DrumLevelCtrl;  // not clamped

  control::PiLaw(kFlowLoop, p.Mode_FeedWtrCtrl, p.Kp_FeedWtrCtrl,
                 p.SP_FeedWtrCtrl - p.FwFlowSigGain * fwFlow, p.Ti_FeedWtrCtrl, p.PTerm_FeedWtrCtrl,
                 p.Int_FeedWtrCtrl, p.dInt_FeedWtrCtrl, p.Out_FeedWtrCtrl);

  p.dFwVlvPos = (p.Out_FeedWtrCtrl - p.FwVlvPos) / kValveLag;
}
