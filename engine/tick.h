// The timer tick of the engine: load-ramp test actions, one Runge-Kutta step through the fixed call
// order, the adaptive loops' samples, simulated time, the display cadence and the limits of
// simulation. What changed that a presentation shows is reported, never drawn.
#pragma once

#include <array>

#include "engine/Engine.h"

// What one tick did to adaptive loop n, for whoever shows the loop.
struct LoopTickEvents {
  bool sampled = false;           // a controller sample was taken
  bool structureChanged = false;  // the sample changed the model structure or the mode
  bool testMarkCleared = false;   // the loop was refused a part in the test (no model)
  bool modeSet = false;           // the test set the loop's mode
  bool estimatorReset = false;    // the test reset the loop's Pinit and Gain
};

struct TickReport {
  bool stepped = false;     // the plant was stepped (running, not paused, not frozen)
  bool displayDue = false;  // a plant display refresh is due (once per simulated second)
  bool sampled = false;     // some loop took a sample
  bool testActed = false;   // the test acted on some loop (its mark, mode or estimator)
  bool alarmsChanged = false;  // some process alarm was raised or cleared
  bool stoppedAtTime = false;  // the run paused itself at the time asked for (RunUntil)
  std::array<LoopTickEvents, 3> loops{};
};

// One tick of SimDt: nothing while not started, paused or frozen by a limit of simulation.
TickReport Tick(Engine& e);
