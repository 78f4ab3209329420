/*
 * Finds the reference line of a chart by searching a constant table for its panel and control
 * number; the row found carries a function that reads the value from the simulation at each call.
 */
#include "web/ChartReferences.h"

#include <array>

#include "core/instruments.h"

namespace {

constexpr TextId kSetPoint = msg::web::chart::set_point;

double Sp1(const Sim& s) { return s.loop(1).SP; }  // psi: feedwater valve pressure drop
double Sp2(const Sim& s) { return s.loop(2).SP; }  // psia: main-steam pressure
double Sp3(const Sim& s) { return s.loop(3).SP; }  // °R: main-steam temperature

// The size must equal the number of rows: a spare element would hold a null panel member, which
// the search would read through.
const std::array<ChartReferenceDef, 9> kChartReferences = {{
    {&PanelHandles::SteamPanel, 52, kSetPoint, Sp2},
    // the governor's speed set-point, rad/s
    {&PanelHandles::TurbinePanel, 38, kSetPoint, [](const Sim& s) { return s.p.SP_SpeedCtrlUnit; }},
    // the load demand in MW (5.0 = 600 MW)
    {&PanelHandles::TurbinePanel, 40, msg::web::chart::load_demand, [](const Sim& s) { return plant::kMWPerDemand * s.p.SP_LoadCtrlUnit; }},
    {&PanelHandles::KREV1Panel, 26, kSetPoint, Sp1},
    {&PanelHandles::KREV2Panel, 32, kSetPoint, Sp2},
    {&PanelHandles::KREV3Panel, 26, kSetPoint, Sp3},
    {&PanelHandles::EvalPanel, 16, kSetPoint, Sp1},
    {&PanelHandles::EvalPanel, 17, kSetPoint, Sp2},
    {&PanelHandles::EvalPanel, 18, kSetPoint, Sp3},
}};

}  // namespace

const ChartReferenceDef* FindChartReference(const Sim& s, int panel, int control) {
  // `s.*r.panel` reads the handle from this Sim at each search, so the table itself holds no
  // handles.
  for (const ChartReferenceDef& r : kChartReferences)
    if (s.*r.panel == panel && r.control == control) return &r;
  return nullptr;
}
