// Three-element drum level control: the level PI trims the steam-flow signal into the set-point of
// the feedwater flow PI, whose output positions the feedwater valve through a 5 s lag (read by
// Fwtr2). The steam and feedwater flow signals share one scale (2054.8 / 1.64384 = 1250 lb/s).
//
// Runs after c_cn and before c_ft; the plant inputs are of this stage.
#include "control/c_fw.h"

#include "core/signal.h"
#include "core/Plant.h"

namespace {

constexpr double kFwFlowSpan = 1250.0;     // lb/s
constexpr double kStmFlowSpan = 2054.8;    // measurement units (1.64384 x 1250 lb/s)
constexpr double kLevelLo = -15.0;         // level units
constexpr double kLevelSpan = 30.0;
constexpr double kDrumPressSpan = 4000.0;  // psia
constexpr double kPressWeight = 0.0;       // pressure compensation of the level: not used
constexpr double kValveLag = 5.0;          // s

}  // namespace

void c_fw(Plant& p) {
  using control::Limit;
  using control::Signal;

  p.FwFlowMeas = p.FwFlow + p.SupHtrSprayFlow;
  const double fwFlow = Signal(p.FwFlowMeas, 0.0, kFwFlowSpan);
  const double stmFlow = Signal(p.StmFlowMeas, 0.0, kStmFlowSpan);
  const double level = Signal(p.DrumLevel, kLevelLo, kLevelSpan);
  const double levelSP = Signal(p.SP_DrumLevelCtrl, kLevelLo, kLevelSpan);
  const double press = Signal(p.DrumPress, 0.0, kDrumPressSpan);

  // In manual the proportional terms are 0, so the integral states hold where they were, and
  // DrumLvlSig keeps its last value.
  p.PTerm_DrumLevelCtrl = 0.0;
  if (p.Mode_DrumLevelCtrl == 0) {
    p.DrumLvlSig = level + kPressWeight * press;
    p.PTerm_DrumLevelCtrl = p.Kp_DrumLevelCtrl * (levelSP - p.DrumLvlSig);
    control::Hold(p.Int_DrumLevelCtrl, -5.0, 5.0);
    p.Out_DrumLevelCtrl = Limit(p.PTerm_DrumLevelCtrl + p.Int_DrumLevelCtrl, -5.0, 5.0);
  }

  p.SP_FeedWtrCtrl = p.FwFlowSigGain * stmFlow + p.Out_DrumLevelCtrl;  // not clamped

  p.PTerm_FeedWtrCtrl = 0.0;
  if (p.Mode_FeedWtrCtrl == 0) {
    p.PTerm_FeedWtrCtrl = p.Kp_FeedWtrCtrl * (p.SP_FeedWtrCtrl - p.FwFlowSigGain * fwFlow);
    control::Hold(p.Int_FeedWtrCtrl, 1.0, 5.0);
    p.Out_FeedWtrCtrl = Limit(p.PTerm_FeedWtrCtrl + p.Int_FeedWtrCtrl, 1.0, 5.0);
  }

  p.dInt_DrumLevelCtrl = p.PTerm_DrumLevelCtrl / p.Ti_DrumLevelCtrl;
  p.dInt_FeedWtrCtrl = p.PTerm_FeedWtrCtrl / p.Ti_FeedWtrCtrl;
  p.dFwVlvPos = (p.Out_FeedWtrCtrl - p.FwVlvPos) / kValveLag;
}
