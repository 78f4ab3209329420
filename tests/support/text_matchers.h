// Tests compare a message with the system's Spanish text: a Text equals a string when its Spanish
// version does (the English one is checked where a test asks for it, with .en()).
#pragma once

#include <ostream>
#include <string_view>

#include "core/text.h"

inline bool operator==(const Text& t, std::string_view spanish) { return t.es() == spanish; }

// how gtest shows a Text in a failure
inline void PrintTo(const Text& t, std::ostream* os) { *os << "«" << t.es() << "» / «" << t.en() << "»"; }
