// Reheat temperature and gas recirculation. The temperature loop (PI with a steam-flow
// feed-forward on its error and a rate term on the measurement) moves the burner tilt; a
// track-hold integrator moves the gas recirculation while the tilt is more than 5 degrees from
// horizontal, to bring it back, and holds otherwise. The set-point is scheduled from the steam
// flow at every evaluation, so an operator entry lasts until the next one.
//
// Runs after C_tr2 and before c_cn. StmFlowSigRate (C_sh2) and BurnerTilt (Air2) are of this
// stage; C_sh2 reads BurnerTiltDemand of the previous stage.
#include "control/C_rh2.h"

#include <cmath>

#include "core/signal.h"
#include "core/Plant.h"

namespace {

constexpr double kTempLo = 1159.67;          // °R (700 °F), bottom of the temperature signal
constexpr double kTempSpan = 400.0;          // °R
constexpr double kScheduleBase = 1192.5;     // °R at zero steam flow
constexpr double kScheduleSlope = 0.4126;    // °R per lb/s of turbine steam flow
constexpr double kScheduleMin = 1259.67;     // °R (800 °F)
constexpr double kScheduleMax = 1459.67;     // °R (1000 °F)
constexpr double kFlowRateWeight = 0.01;     // feed-forward per unit of steam-flow signal rate
constexpr double kTempRateWeight = -0.01;    // rate term per unit of temperature signal rate
constexpr double kTiltDeadBand = 0.08727;    // rad (5°) either side of horizontal
constexpr double kTiltLag = 5.0;             // s
constexpr double kRecircLag = 20.0;          // s
// In manual the last automatic proportional term is kept and still integrated.
constexpr control::PiLimits kTempLoop{1.0, 5.0, 1.0, 5.0, control::ManualTerm::Kept};

}  // namespace

void C_rh2(Plant& p) {
  using control::Limit;
  using control::Signal;

  p.ReHtrTempSig = Signal(CALDA_SENSED(p, ReHtrOutTemp), kTempLo, kTempSpan);
  p.ReHtrTempSigRate = (p.ReHtrTempSig - p.PrevReHtrTempSig) / control::kRateDivisor;
  p.PrevReHtrTempSig = p.ReHtrTempSig;

  p.SP_ReHtrTempCtrl =
      Limit(kScheduleBase + kScheduleSlope * p.TurbStmFlow, kScheduleMin, kScheduleMax);
  p.ReHtrTempSPSig = Signal(p.SP_ReHtrTempCtrl, kTempLo, kTempSpan);
  p.ReHtrTempSPSigUsed = p.ReHtrTempSPSig;
  p.FF_ReHtrTempCtrl = p.StmFlowSigRate * kFlowRateWeight;

  // the error is recorded in automatic only
  const double err = (p.ReHtrTempSPSigUsed + p.FF_ReHtrTempCtrl) - p.ReHtrTempSig;
  if (control::PiLaw(kTempLoop, p.Mode_ReHtrTempCtrl, p.Kp_ReHtrTempCtrl, err, p.Ti_ReHtrTempCtrl,
                     p.PTerm_ReHtrTempCtrl, p.Int_ReHtrTempCtrl, p.dInt_ReHtrTempCtrl,
                     p.Out_ReHtrTempCtrl))
    p.Err_ReHtrTempCtrl = err;

  // the rate term acts on a manual output as well
  p.RateTerm_ReHtrTempCtrl = p.ReHtrTempSigRate * kTempRateWeight;
  p.ReHtrCtrlDemand = Limit(p.Out_ReHtrTempCtrl + p.RateTerm_ReHtrTempCtrl, 1.0, 5.0);
  p.BurnerTiltDemand = p.ReHtrCtrlDemand;

  // track-hold: integrate only outside the tilt dead band
  p.GasRecircEnable = std::fabs(p.BurnerTilt) > kTiltDeadBand ? 1 : 0;
  p.Err_GasRecircCtrl = p.BurnerTiltPos - p.SP_GasRecircCtrl;
  control::Hold(p.Int_GasRecircCtrl, 1.0, 5.0);

  p.dBurnerTiltPos = (p.BurnerTiltDemand - p.BurnerTiltPos) / kTiltLag;
  p.dInt_GasRecircCtrl = p.Err_GasRecircCtrl * p.Gain_GasRecircCtrl * p.GasRecircEnable;
  p.dGasRecircActPos = (p.Int_GasRecircCtrl - p.GasRecircActPos) / kRecircLag;
}
