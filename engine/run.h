// Start, pause and end of a run.
#pragma once

#include "engine/Engine.h"

// START: from the next tick on the plant is stepped. The adaptive loops get their band-pass
// filters, fresh zero-filled filtered histories, the excitation and the PID coefficients. Without
// an operating point the run starts from the 100 % point, with a notice that says so.
void Start(Engine& e);
// PAUSE: stops the stepping, or resumes it.
void TogglePause(Engine& e);
// The end of the run (QUIT): paused for good, and the adaptive loops' arrays released.
void EndRun(Engine& e);
