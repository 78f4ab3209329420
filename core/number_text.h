// Numbers as the program writes them in its files: the shortest text that reads back to the same
// double, nan and inf spelled so.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

inline std::string ShortestText(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}
