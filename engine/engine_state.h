// The whole state of an engine as named values: every catalogue variable (the plant's states,
// derivatives and the algebraic values that later stages read from the stage before, the
// executive's clock, display cadence, run and test state, the loops' scalar fields, the alarms'
// states), the adaptive loops' arrays (histories, filters, excitation, the model with its covariance
// and estimator work arrays, the design, the structure search's candidates), the alarms' times and
// history, the action log, and the limit that froze the run.
//
// Not part of the state, because nothing carries from one tick to the next through them: the
// integrator's arrays (set at the start of every step), the notices' outbox (emptied by whoever
// presents the engine after every tick and command), and the program's fixed call order and limit
// tables (the program's, not the run's).
#pragma once

#include <optional>
#include <string>

#include "core/state_visitor.h"
#include "engine/Engine.h"

// Writes or reads every value of the engine's state. Reading checks the arrays it restored and
// throws StateError when their sizes do not fit together.
void VisitEngineState(Engine& e, StateVisitor& v);
