// Turbine load and speed control: the load control unit (PI on the power error, with the load
// demand fed forward) sets the load reference through a 1 s lag; the speed governor adds its
// proportional output with a gain of 1/0.05 = 20; the throttle valve follows the demand through a
// further 1 s lag. Superheater reads the valve opening as TurbVlvPos / 5.
//
// Runs after C_br2, whose speed signals of this stage it uses, and before C_rh2. TurbMechPower
// (Ilpt2) is of this stage.
#include "control/C_tr2.h"

#include "core/instruments.h"
#include "core/signal.h"
#include "core/Plant.h"

namespace {

constexpr double kPowerSignalScale = plant::kPowerSignalTop / plant::kPowerAtSignalTop;  // per ft·lbf/s
constexpr double kSpeedGainDivisor = 0.05;              // speed output to valve demand: x 20
constexpr double kLoadRefLag = 1.0;                     // s
constexpr double kValveLag = 1.0;                       // s
// In manual the last automatic proportional term is kept and still integrated. The output adds
// the set-point to the PI terms.
constexpr control::PiLimits kLoadLoop{-1.0, 1.0, 0.0, 5.0, control::ManualTerm::Kept};

}  // namespace

void C_tr2(Plant& p) {
  using control::Limit;

  p.TurbPowerSig = Limit(kPowerSignalScale * (CALDA_SENSED(p, TurbMechPower) - 0.0), 0.0, 6.0);
  p.TurbSpeedErr = p.TurbSpeedSPSig - p.TurbSpeedSig;

  control::PiLaw(kLoadLoop, p.Mode_LoadCtrlUnit, p.Kp_LoadCtrlUnit,
                 p.SP_LoadCtrlUnit - p.TurbPowerSig, p.Ti_LoadCtrlUnit, p.SP_LoadCtrlUnit,
                 p.PTerm_LoadCtrlUnit, p.Int_LoadCtrlUnit, p.dInt_LoadCtrlUnit, p.Out_LoadCtrlUnit);
  control::Hold(p.TurbLoadRef, 0.0, 5.0);

  if (p.Mode_SpeedCtrlUnit == 0) p.Out_SpeedCtrlUnit = p.Kp_SpeedCtrlUnit * p.TurbSpeedErr;

  p.TurbVlvDemand = Limit(p.Out_SpeedCtrlUnit / kSpeedGainDivisor + p.TurbLoadRef, 0.0, 5.0);
  control::Hold(p.TurbVlvPos, 0.0, 5.0);

  p.dTurbLoadRef = (p.Out_LoadCtrlUnit - p.TurbLoadRef) / kLoadRefLag;
  p.dTurbVlvPos = (p.TurbVlvDemand - p.TurbVlvPos) / kValveLag;
}
