// Firing control: the boiler master demand (output of the throttle-pressure loop) plus a share of
// the speed error becomes the firing demand; cross-limits make air lead fuel on a rise and follow
// it on a fall; two PI flow loops position the air and fuel actuators through 5 s lags.
//
// Runs after C_sh2 and before C_tr2 in a stage. AirFlow (Air2) is of this stage; FuelActPos is the
// state itself, already held within [1, 5] by Air2 at the start of the stage.
#include "control/C_br2.h"

#include "core/instruments.h"
#include "core/signal.h"
#include "core/Plant.h"

namespace {

constexpr double kSpeedSpan = 450.0;        // rad/s, full scale of the speed signals
constexpr double kSpeedShare = 0.5;         // firing correction per unit of speed error (signal)
constexpr double kMinAirDemand = 1.81656;   // signal: a minimum air flow of about 282 lb/s
constexpr double kActuatorLag = 5.0;        // s
// In manual the proportional term is 0, so the integral state holds where it was.
constexpr control::PiLimits kFlowLoop{1.0, 5.0, 1.0, 5.0, control::ManualTerm::Zero};

}  // namespace

void C_br2(Plant& p) {
  using control::Limit;
  using control::Signal;

  p.TurbSpeedSig = Signal(CALDA_SENSED(p, GenRotorSpeed), 0.0, kSpeedSpan);
  p.TurbSpeedSPSig = Signal(p.SP_SpeedCtrlUnit, 0.0, kSpeedSpan);
  // a slow rotor raises the firing
  p.FiringDemand = Limit(p.PresCtrlOut + kSpeedShare * (p.TurbSpeedSPSig - p.TurbSpeedSig), 1.0, 5.0);
  p.AirFlowSig = Signal(CALDA_SENSED(p, AirFlow), 0.0, plant::kAirFlowSpan);
  const double fuel = CALDA_SENSED(p, FuelActPos);  // the actuator position is the fuel-flow measurement

  // air demand: at least the present fuel, and never below the minimum air flow
  p.SP_AirCtrl = p.FiringDemand;
  if (fuel > p.SP_AirCtrl) p.SP_AirCtrl = fuel;
  if (p.SP_AirCtrl < kMinAirDemand) p.SP_AirCtrl = kMinAirDemand;

  control::PiLaw(kFlowLoop, p.Mode_AirCtrl, p.Kp_AirCtrl, p.SP_AirCtrl - p.AirFlowSig, p.Ti_AirCtrl,
                 p.PTerm_AirCtrl, p.Int_AirCtrl, p.dInt_AirCtrl, p.Out_AirCtrl);

  // fuel demand: at most the present air flow
  p.SP_FuelCtrl = p.FiringDemand;
  if (p.AirFlowSig < p.SP_FuelCtrl) p.SP_FuelCtrl = p.AirFlowSig;

  control::PiLaw(kFlowLoop, p.Mode_FuelCtrl, p.Kp_FuelCtrl, p.SP_FuelCtrl - fuel, p.Ti_FuelCtrl,
                 p.PTerm_FuelCtrl, p.Int_FuelCtrl, p.dInt_FuelCtrl, p.Out_FuelCtrl);

  p.dAirActPos = (p.Out_AirCtrl - p.AirActPos) / kActuatorLag;
  p.dFuelActPos = (p.Out_FuelCtrl - p.FuelActPos) / kActuatorLag;
}
