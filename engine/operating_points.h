// The two built-in operating points (100 % and 77.5 % load): the load demand, the 44 states and
// the adaptive loops' fresh histories with the point's last sample.
#pragma once

#include "engine/Engine.h"

void InitStdySt100(Engine& e);
void InitStdySt77(Engine& e);
