// The resource file: panels, controls, the menu bar and the timer, as the program's panels are laid out.
// Our own JSON format (see ui/Calda2Tst.uir); parsed once and shared read-only by every runtime.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A start-up failure of the resource file: malformed text, a duplicate id, an unknown callback.
// The message names the file, and the panel and control where there is one.
class ResourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ControlKind {
  NumericInput,      // operator types a number; its callback runs on commit
  NumericIndicator,  // written by the program only
  Switch,            // two-position integer switch (0/1), operator-operated
  Led,               // integer lamp, written by the program only
  Selector,          // integer selector with listed items, operator-operated
  Button,            // command button: a press is a commit without a value
  StripChart,        // traces of doubles in a bounded history
  Text,              // fixed text or a read-only text box
  Timer,             // delivers timer ticks (event 15) to its callback
};

// The data type of a control's value, as GetCtrlVal/SetCtrlVal see it.
enum class DataType { None, Double, Int };

struct TraceDef {
  std::string name;
  std::string color;  // CSS colour for the browser; empty = front end's choice
  bool operator==(const TraceDef&) const = default;
};

struct SelectorItem {
  std::string label;
  int value = 0;
  bool operator==(const SelectorItem&) const = default;
};

struct ControlDef {
  int id = 0;
  ControlKind kind = ControlKind::Text;
  DataType type = DataType::None;
  std::string label;
  std::string unit;
  std::optional<double> min, max;  // shown range (inputs, indicators, chart y axis)
  double initial = 0.0;            // initial value of a numeric control
  int precision = 2;               // digits after the point when shown
  std::string text;                // caption of a button, content of a text control
  std::string callback;            // empty = no callback
  int traces = 0;                  // strip charts: traces per point
  int history = 0;                 // strip charts: points kept
  std::vector<TraceDef> traceDefs;
  std::vector<SelectorItem> items;  // selectors
  double interval = 0.0;            // timer: seconds between ticks at real time
  bool dimmed = false;              // initial input mode: true = dimmed
  std::string shortcut;             // keyboard shortcut shown to the operator, e.g. "Alt+V"
  int x = 0, y = 0, w = 0, h = 0;   // layout hint, pixels
  bool operator==(const ControlDef&) const = default;
};

struct PanelDef {
  int resource = 0;
  std::string name;   // handle name used by scripts and the browser (SteamPanel)
  std::string title;  // window title
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<ControlDef> controls;

  const ControlDef* find(int id) const;
  bool operator==(const PanelDef&) const = default;
};

struct MenuItemDef {
  int id = 0;
  std::string menu;   // the menu bar entry it sits under (its title)
  std::string label;  // item text
  std::string callback;
  bool operator==(const MenuItemDef&) const = default;
};

struct ResourceFile {
  std::string fileName;  // name the program loads it by (Calda2Tst.uir)
  std::string source;    // where it was read from, for messages
  std::vector<PanelDef> panels;
  int menuBarPanel = 0;  // resource of the panel the menu bar sits on
  std::vector<MenuItemDef> menu;

  const PanelDef* findResource(int resource) const;
  const PanelDef* findName(std::string_view name) const;
  const MenuItemDef* findMenuCallback(std::string_view callback) const;
  const MenuItemDef* findMenuItem(int id) const;
  bool operator==(const ResourceFile&) const = default;
};

// Parses the JSON text; `source` names it in messages. Checks structure, kinds, duplicate panel
// resources, names and control ids, and strip-chart/timer/selector fields. Throws ResourceError.
std::shared_ptr<const ResourceFile> ParseResourceFile(std::string_view text, std::string source);

// Reads and parses a file from disk. Throws ResourceError (also when it cannot be read).
std::shared_ptr<const ResourceFile> LoadResourceFile(const std::string& path);

// The copy of ui/Calda2Tst.uir compiled into the program: its text, and the structures parsed from
// it at build time (the same as ParseResourceFile gives for the text, built without parsing).
std::string_view EmbeddedResourceText();
std::shared_ptr<const ResourceFile> EmbeddedResourceFile();

const char* KindName(ControlKind k);

}  // namespace ui
