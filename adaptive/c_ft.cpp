// Feed-pump-turbine valve stage: a first-order lag from loop 1's output to the valve position,
// unclamped here (the IP/LP turbine limits the state when it reads it).
//
// Runs sixteenth in a stage, after c_fw and before c_fn.
#include "adaptive/c_ft.h"

#include "core/Plant.h"

void c_ft(Plant& p) {
  p.dFeedPmpTurbValvePos = (p.FeedPmpTurbCtrlOut - p.FeedPmpTurbValvePos) / p.KREV1ActTime;
}
