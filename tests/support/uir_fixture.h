// The resource file of the panel runtime's tests: the format line, a menu bar of two items (START,
// STOP) on panel 11, and two panels, MainPanel (resource 11) and SteamPanel (resource 12), with the
// controls a test gives them.
#pragma once

#include <string>
#include <string_view>

namespace fixture {

// `mainAttributes` are more members of MainPanel's object (",\"title\": ..." or empty); the control
// lists are JSON array elements.
inline std::string UirText(std::string_view file, std::string_view mainAttributes,
                           std::string_view mainControls, std::string_view steamControls) {
  std::string t = R"({
  "format": "calda-uir-1",
  "file": ")";
  t += file;
  t += R"(",
  "menuBar": { "panel": 11, "items": [
    {"id": 1, "menu": "Simulación", "label": "START", "callback": "StartFun"},
    {"id": 2, "menu": "Simulación", "label": "STOP", "callback": "StopFun"} ] },
  "panels": [
    { "resource": 11, "name": "MainPanel")";
  t += mainAttributes;
  t += R"(, "controls": [
)";
  t += mainControls;
  t += R"(
    ] },
    { "resource": 12, "name": "SteamPanel", "controls": [
)";
  t += steamControls;
  t += R"(
    ] }
  ]
})";
  return t;
}

}  // namespace fixture
