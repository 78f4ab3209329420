// What the browser draws beside the traces of a strip chart: the set-point of the quantity the chart
// measures, read at every point the program plots, in the chart's own unit. Charts of quantities
// that no loop holds at a set-point in that unit (the drum's and the deaerator's water volumes:
// their loops hold a level) have none.
#pragma once

#include <string_view>

#include "console/Sim.h"
#include "core/text.h"

struct ChartReferenceDef {
  int PanelHandles::*panel;
  int control;
  TextId label;  // the trace's name in the legend and in an exported chart
  double (*value)(const Sim&);
};

// The reference of a chart, or nullptr when it has none.
const ChartReferenceDef* FindChartReference(const Sim& s, int panel, int control);
