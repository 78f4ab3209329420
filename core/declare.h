// Declaration macros for the named variables of the plant, the controllers and the executive.
//
// Each module lists the variables it writes once, in an X-macro list beside its step function:
//   STATE(name, index, unit, meaning)        an integrated state and its derivative d<name> (unit/s),
//                                            at position `index` of the state registry
//   VAR(type, name, initial, unit, meaning)  any other variable, with its built-in initial value
// The list expands into the module's plain struct (members with default initialisers) here, and
// into the variable catalogue (engine/catalogue.cpp), so that names, units and meanings cannot drift.
#pragma once

#define CALDA_DECLARE_STATE(name, index, unit, meaning) \
  double name = 0.0;                             \
  double d##name = 0.0;
#define CALDA_DECLARE_VAR(type, name, initial, unit, meaning) type name = initial;
