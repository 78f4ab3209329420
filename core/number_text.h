// Numbers as the program writes them in its files: the shortest text that reads back to the same
// double, nan and inf spelled so.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

#include <string_view>

// The text written into `buf`, without allocating (a trend's rows are written so).
inline std::string_view ShortestChars(double v, char (&buf)[64]) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string_view(buf, static_cast<std::size_t>(end - buf)) : std::string_view("nan");
}

inline std::string ShortestText(double v) {
  char buf[64];
  return std::string(ShortestChars(v, buf));
}
