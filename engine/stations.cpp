// The eleven conventional loops' stations: which variables each entry sets, the kind of its
// set-point, the manual output's limits and step, and the messages of its refusals.
#include "engine/stations.h"

namespace {

namespace T = msg::engine::station;

using P = Plant;
// Fills a tuning or output slot that a loop lacks, so each row keeps its columns in StationDef's
// order: kp, ti, gain, td, sp, mode, out. Rows are matched by position, and these slots except
// mode share one type, so a pointer put one column off still compiles and binds the wrong
// variable. In the SpeedCtrlUnit row the three in a row after Kp stand for ti, gain and td. A null
// member pointer must be tested before it is applied to a Plant, since going through it is
// undefined behaviour; sp is the one double slot that every row fills.
constexpr double P::*kNoDouble = nullptr;
// The same marker for the mode slot, which needs its own constant because a pointer to an int
// member and one to a double member do not convert to each other. That difference lets the
// compiler reject a row whose mode column has slipped. Only GasRecircCtrl uses it, together with a
// null out.
constexpr int P::*kNoInt = nullptr;

}  // namespace

// clang-format off
const std::array<StationDef, kStationCount> kStations = {{
  {"DrumLevelCtrl",
   &P::Kp_DrumLevelCtrl, &P::Ti_DrumLevelCtrl, kNoDouble, kNoDouble, &P::SP_DrumLevelCtrl,
   &P::Mode_DrumLevelCtrl, &P::Out_DrumLevelCtrl, SetPointKind::Plain, 0.0, -5.0, 5.0, 0.01, {}, {}},
  {"FeedWtrCtrl",
   &P::Kp_FeedWtrCtrl, &P::Ti_FeedWtrCtrl, kNoDouble, kNoDouble, &P::SP_FeedWtrCtrl,
   &P::Mode_FeedWtrCtrl, &P::Out_FeedWtrCtrl, SetPointKind::Locked, 0.0, 1.0, 5.0, 0.1,
   T::feed_water::title, T::feed_water::text},
  {"AirCtrl",
   &P::Kp_AirCtrl, &P::Ti_AirCtrl, kNoDouble, kNoDouble, &P::SP_AirCtrl,
   &P::Mode_AirCtrl, &P::Out_AirCtrl, SetPointKind::Locked, 0.0, 1.0, 5.0, 0.1,
   T::air::title, T::slave_of_pressure},
  {"FuelCtrl",
   &P::Kp_FuelCtrl, &P::Ti_FuelCtrl, kNoDouble, kNoDouble, &P::SP_FuelCtrl,
   &P::Mode_FuelCtrl, &P::Out_FuelCtrl, SetPointKind::Locked, 0.0, 1.0, 5.0, 0.1,
   T::fuel::title, T::slave_of_pressure},
  {"FncPressCtrl",
   &P::Kp_FncPressCtrl, &P::Ti_FncPressCtrl, kNoDouble, kNoDouble, &P::SP_FncPressCtrl,
   &P::Mode_FncPressCtrl, &P::Out_FncPressCtrl, SetPointKind::Plain, 0.0, 1.0, 5.0, 0.1, {}, {}},
  {"LoadCtrlUnit",
   &P::Kp_LoadCtrlUnit, &P::Ti_LoadCtrlUnit, kNoDouble, kNoDouble, &P::SP_LoadCtrlUnit,
   &P::Mode_LoadCtrlUnit, &P::Out_LoadCtrlUnit, SetPointKind::Locked, 600.0, 0.0, 5.0, 0.01,
   T::load::title, T::load::text},
  {"SpeedCtrlUnit",
   &P::Kp_SpeedCtrlUnit, kNoDouble, kNoDouble, kNoDouble, &P::SP_SpeedCtrlUnit,
   &P::Mode_SpeedCtrlUnit, &P::Out_SpeedCtrlUnit, SetPointKind::Warning, 0.0, 0.0, 5.0, 0.01,
   T::speed::title, T::speed::text},
  {"ReHtrTempCtrl",
   &P::Kp_ReHtrTempCtrl, &P::Ti_ReHtrTempCtrl, kNoDouble, kNoDouble, &P::SP_ReHtrTempCtrl,
   &P::Mode_ReHtrTempCtrl, &P::Out_ReHtrTempCtrl, SetPointKind::Plain, 0.0, 1.0, 5.0, 0.1, {}, {}},
  {"GasRecircCtrl",
   kNoDouble, kNoDouble, &P::Gain_GasRecircCtrl, kNoDouble, &P::SP_GasRecircCtrl,
   kNoInt, kNoDouble, SetPointKind::Plain, 0.0, 1.0, 5.0, 0.0,
   T::gas_recirc::title, T::gas_recirc::text},
  {"DtrLevelCtrl",
   &P::Kp_DtrLevelCtrl, &P::Ti_DtrLevelCtrl, kNoDouble, &P::Td_DtrLevelCtrl, &P::SP_DtrLevelCtrl,
   &P::Mode_DtrLevelCtrl, &P::Out_DtrLevelCtrl, SetPointKind::Plain, 0.0, -5.0, 5.0, 0.1, {}, {}},
  {"CondFlowCtrl",
   &P::Kp_CondFlowCtrl, &P::Ti_CondFlowCtrl, kNoDouble, kNoDouble, &P::SP_CondFlowCtrl,
   &P::Mode_CondFlowCtrl, &P::Out_CondFlowCtrl, SetPointKind::Locked, 0.0, 1.0, 5.0, 0.1,
   T::cond_flow::title, T::cond_flow::text},
}};
// clang-format on
