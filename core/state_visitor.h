// A walk over every value a saved simulation holds, each by its name. One walk both writes a state
// and reads it back, so that what is saved and what is restored cannot drift apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text.h"

// A state that cannot be restored: a value of the wrong form, arrays whose sizes do not fit. The
// reason is kept in every language; what() gives it in the process's language.
struct StateError : std::runtime_error {
  explicit StateError(Text why) : std::runtime_error(why.here()), text(std::move(why)) {}
  // a reason the same in every language
  explicit StateError(const std::string& why) : StateError(Text(why)) {}
  Text text;
};

class StateVisitor {
 public:
  virtual ~StateVisitor() = default;
  virtual void real(std::string_view name, double& v) = 0;
  virtual void integer(std::string_view name, int& v) = 0;
  virtual void counter(std::string_view name, std::uint64_t& v) = 0;
  virtual void text(std::string_view name, std::string& v) = 0;
  virtual void reals(std::string_view name, std::vector<double>& v) = 0;     // of any length
  virtual void fixedReals(std::string_view name, std::span<double> v) = 0;  // of this length only
  // The number of elements of a list, at most `max`; the caller then visits each under name.i.
  virtual void size(std::string_view name, std::size_t& n, std::size_t max) = 0;
  // True while reading a state back (the caller checks what it read); false while writing.
  virtual bool reading() const = 0;
};

// A flag visited as an integer 0 or 1.
inline void VisitFlag(StateVisitor& v, std::string_view name, bool& flag) {
  int i = flag ? 1 : 0;
  v.integer(name, i);
  if (v.reading() && i != 0 && i != 1) throw StateError(Tr(msg::engine::state::flag, name));
  flag = i == 1;
}
