// The controller station shared by the eleven conventional loops. Callbacks act on the commit event
// only and always return 0; the next Runge-Kutta stage uses the new values.
#include "console/Station.h"

#include <cstdio>

namespace {

// A loop's set-point is produced elsewhere: the three cascade slaves' messages.
constexpr std::string_view kSlaveOfPressure =
    "No es posible cambiar el punto de ajuste de este controlador\n"
    "ya que está definido como esclavo del controlador de Presión\n"
    "en una configuración cascada.";

using P = Plant;
constexpr double P::*kNoDouble = nullptr;
constexpr int P::*kNoInt = nullptr;

}  // namespace

// clang-format off
const std::array<StationDef, kStationCount> kStations = {{
  {"DrumLevelCtrl", &PanelHandles::FeedWtrPanel, 26, 24, 0, 18, 25, 29, 27,
   &P::Kp_DrumLevelCtrl, &P::Ti_DrumLevelCtrl, kNoDouble, kNoDouble, &P::SP_DrumLevelCtrl,
   &P::Mode_DrumLevelCtrl, &P::Out_DrumLevelCtrl, SetPointKind::Plain, 0.0, -5.0, 5.0, 0.01, "", ""},
  {"FeedWtrCtrl", &PanelHandles::FeedWtrPanel, 12, 10, 0, 8, 11, 15, 13,
   &P::Kp_FeedWtrCtrl, &P::Ti_FeedWtrCtrl, kNoDouble, kNoDouble, &P::SP_FeedWtrCtrl,
   &P::Mode_FeedWtrCtrl, &P::Out_FeedWtrCtrl, SetPointKind::Locked, 0.0, 1.0, 5.0, 0.1,
   "Aviso: Controlador de Flujo de Agua de Alimentación",
   "No es posible modificar el punto de ajuste de este controlador\n"
   "ya que está definido como esclavo del controlador de Nivel en\n"
   "el Domo en una configuración cascada."},
  {"AirCtrl", &PanelHandles::SteamPanel, 18, 16, 0, 14, 17, 21, 19,
   &P::Kp_AirCtrl, &P::Ti_AirCtrl, kNoDouble, kNoDouble, &P::SP_AirCtrl,
   &P::Mode_AirCtrl, &P::Out_AirCtrl, SetPointKind::Locked, 0.0, 1.0, 5.0, 0.1,
   "Aviso: Controlador de Aire", kSlaveOfPressure},
  {"FuelCtrl", &PanelHandles::SteamPanel, 8, 6, 0, 2, 7, 11, 9,
   &P::Kp_FuelCtrl, &P::Ti_FuelCtrl, kNoDouble, kNoDouble, &P::SP_FuelCtrl,
   &P::Mode_FuelCtrl, &P::Out_FuelCtrl, SetPointKind::Locked, 0.0, 1.0, 5.0, 0.1,
   "Aviso: Controlador de Combustible", kSlaveOfPressure},
  {"FncPressCtrl", &PanelHandles::SuperHtrPanel, 9, 7, 0, 2, 8, 13, 10,
   &P::Kp_FncPressCtrl, &P::Ti_FncPressCtrl, kNoDouble, kNoDouble, &P::SP_FncPressCtrl,
   &P::Mode_FncPressCtrl, &P::Out_FncPressCtrl, SetPointKind::Plain, 0.0, 1.0, 5.0, 0.1, "", ""},
  {"LoadCtrlUnit", &PanelHandles::TurbinePanel, 11, 7, 0, 22, 9, 17, 13,
   &P::Kp_LoadCtrlUnit, &P::Ti_LoadCtrlUnit, kNoDouble, kNoDouble, &P::SP_LoadCtrlUnit,
   &P::Mode_LoadCtrlUnit, &P::Out_LoadCtrlUnit, SetPointKind::Locked, 600.0, 0.0, 5.0, 0.01,
   "Aviso: Unidad de Control de Carga",
   "El punto de ajuste de este controlador está definido por la\n"
   "señal de control de demanda de carga (LDC), por lo que no es\n"
   "posible modificarlo desde este panel."},
  {"SpeedCtrlUnit", &PanelHandles::TurbinePanel, 10, 0, 0, 2, 8, 16, 12,
   &P::Kp_SpeedCtrlUnit, kNoDouble, kNoDouble, kNoDouble, &P::SP_SpeedCtrlUnit,
   &P::Mode_SpeedCtrlUnit, &P::Out_SpeedCtrlUnit, SetPointKind::Warning, 0.0, 0.0, 5.0, 0.01,
   "Aviso: Control de Velocidad de la Turbina",
   "El cambio en este punto de ajuste no tiene ningún efecto real\n"
   "sobre la velocidad de la turbina, tal vez exista algún problema\n"
   "con el código que determina la evolución de la turbina."},
  {"ReHtrTempCtrl", &PanelHandles::ReHtrPanel, 11, 7, 0, 22, 9, 17, 13,
   &P::Kp_ReHtrTempCtrl, &P::Ti_ReHtrTempCtrl, kNoDouble, kNoDouble, &P::SP_ReHtrTempCtrl,
   &P::Mode_ReHtrTempCtrl, &P::Out_ReHtrTempCtrl, SetPointKind::Plain, 0.0, 1.0, 5.0, 0.1, "", ""},
  {"GasRecircCtrl", &PanelHandles::ReHtrPanel, 0, 6, 0, 2, 8, 0, 0,
   kNoDouble, kNoDouble, &P::Gain_GasRecircCtrl, kNoDouble, &P::SP_GasRecircCtrl,
   kNoInt, kNoDouble, SetPointKind::Plain, 0.0, 1.0, 5.0, 0.0,
   "Aviso: Control de Recirculación de Gases",
   "Este controlador no tiene estación Manual/Automático\n"
   "implementada, ya que se trata de un TRACK HOLD INTEGRATOR (Ver -\n"
   "Tesis de Marvane) y  (Ti) en realidad es el inverso de la ganancia del mismo."},
  {"DtrLevelCtrl", &PanelHandles::CondPanel, 11, 7, 5, 22, 9, 17, 13,
   &P::Kp_DtrLevelCtrl, &P::Ti_DtrLevelCtrl, kNoDouble, &P::Td_DtrLevelCtrl, &P::SP_DtrLevelCtrl,
   &P::Mode_DtrLevelCtrl, &P::Out_DtrLevelCtrl, SetPointKind::Plain, 0.0, -5.0, 5.0, 0.1, "", ""},
  {"CondFlowCtrl", &PanelHandles::CondPanel, 10, 6, 0, 2, 8, 16, 12,
   &P::Kp_CondFlowCtrl, &P::Ti_CondFlowCtrl, kNoDouble, kNoDouble, &P::SP_CondFlowCtrl,
   &P::Mode_CondFlowCtrl, &P::Out_CondFlowCtrl, SetPointKind::Locked, 0.0, 1.0, 5.0, 0.1,
   "Aviso: Controlador de Flujo de Condensado",
   "No es posible cambiar el punto de ajuste de este controlador\n"
   "ya que está definido como esclavo del controlador de Nivel del\n"
   "Deareador en una configuración cascada."},
}};
// clang-format on

int StationModKp(Sim& s, const StationDef& st, int event) {
  if (event != ui::EVENT_COMMIT || !st.kp) return 0;
  s.ui.GetCtrlVal(s.*st.panel, st.kpCtl, s.p.*st.kp);
  return 0;
}

// The law divides by the integral time (and the gas recirculation takes the inverse of its entry):
// an entry of zero or below is refused, the old value kept and put back into the control.
int StationModTi(Sim& s, const StationDef& st, int event) {
  if (event != ui::EVENT_COMMIT) return 0;
  const int panel = s.*st.panel;
  double v = 0.0;
  s.ui.GetCtrlVal(panel, st.tiCtl, v);
  if (!(v > 0.0)) {
    const double old = st.gain ? 1.0 / (s.p.*st.gain) : s.p.*st.ti;
    char text[200];
    std::snprintf(text, sizeof text,
                  "El tiempo integral debe ser mayor que cero.\n"
                  "Se conserva el valor anterior: %g s.",
                  old);
    s.ui.SetCtrlVal(panel, st.tiCtl, old);
    s.ui.MessagePopup(kTiRefusedTitle, text);
    return 0;
  }
  if (st.gain)
    s.p.*st.gain = 1.0 / v;
  else if (st.ti)
    s.p.*st.ti = v;
  return 0;
}

int StationModTd(Sim& s, const StationDef& st, int event) {
  if (event != ui::EVENT_COMMIT || !st.td) return 0;
  s.ui.GetCtrlVal(s.*st.panel, st.tdCtl, s.p.*st.td);
  return 0;
}

int StationModSP(Sim& s, const StationDef& st, int event) {
  if (event != ui::EVENT_COMMIT) return 0;
  const int panel = s.*st.panel;
  switch (st.spKind) {
    case SetPointKind::Plain:
      s.ui.GetCtrlVal(panel, st.spCtl, s.p.*st.sp);
      break;
    case SetPointKind::Locked:
      // while running the display refresh rewrites the computed set-point into the control
      if (s.SimRunning == 1)
        s.ui.MessagePopup(st.title, st.message);
      else
        s.ui.SetCtrlVal(panel, st.spCtl, st.spReset);
      break;
    case SetPointKind::Warning:
      s.ui.GetCtrlVal(panel, st.spCtl, s.p.*st.sp);
      s.ui.MessagePopup(st.title, st.message);
      break;
  }
  return 0;
}

// Toggles MAN/AUTO while running, never reading the switch; before the start the switch goes back
// to its AUTO position (1) and the mode stays. The gas recirculation has no mode: its switch is
// always put back, with a message while running.
int StationChangeMode(Sim& s, const StationDef& st, int event) {
  if (event != ui::EVENT_COMMIT) return 0;
  const int panel = s.*st.panel;
  if (!st.mode) {
    s.ui.SetCtrlVal(panel, st.modeCtl, 1);
    if (s.SimRunning == 1) s.ui.MessagePopup(st.title, st.message);
    return 0;
  }
  if (s.SimRunning != 1) {
    s.ui.SetCtrlVal(panel, st.modeCtl, 1);
    return 0;
  }
  int& mode = s.p.*st.mode;
  const int enable = mode == 1 ? 0 : 1;  // entering MAN enables the manual buttons
  mode = enable;
  s.ui.SetInputMode(panel, st.upCtl, enable);
  s.ui.SetInputMode(panel, st.downCtl, enable);
  return 0;
}

// Up and Down look neither at the mode nor at the run state: in AUTO the next evaluation overwrites
// the output (and the buttons are dimmed).
int StationUp(Sim& s, const StationDef& st, int event) {
  if (event != ui::EVENT_COMMIT || !st.out) return 0;
  double& out = s.p.*st.out;
  out = out + st.step;
  if (out > st.outHi) out = st.outHi;
  return 0;
}

int StationDown(Sim& s, const StationDef& st, int event) {
  if (event != ui::EVENT_COMMIT || !st.out) return 0;
  double& out = s.p.*st.out;
  out = out - st.step;
  if (out < st.outLo) out = st.outLo;
  return 0;
}

#define CALDA_DEFINE_STATION_CALLBACK(action, loop)           \
  int action##_##loop(Sim& s, int, int, int event) {          \
    return Station##action(s, Station(StationId::loop), event); \
  }
CALDA_STATION_CALLBACKS(CALDA_DEFINE_STATION_CALLBACK)
#undef CALDA_DEFINE_STATION_CALLBACK
