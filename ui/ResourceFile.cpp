// Reading the resource file (our JSON "calda-uir-1" format) into ResourceFile, with every check that
// has to hold before a runtime can be built on it. Errors name the file, and the panel and control
// they were found in, so that a broken layout is fixed without hunting for it.
#include "ui/ResourceFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/text.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// Turns JSON text into panels, controls and a menu bar, throwing ResourceError at the first
// problem met. LoadResourceFile screens a path and passes the bytes to ParseResourceFile, which
// works down through ParsePanel and ParseControl and reads the menu bar last, since that refers to
// a panel. At each level an ObjectReader wraps one JSON object; its getters check presence and
// type and prefix errors with the source and place. The result is handed out as const once the
// checks have passed, and its find functions are linear searches returning pointers into its
// vectors, or null.
constexpr std::string_view kFormatTag = "calda-uir-1";
// A strip chart preallocates history × traces doubles; this keeps a typo from asking for gigabytes.
constexpr long long kMaxChartValues = 1LL << 24;

// The messages are written in the process's language (CurrentLang); the resource compiler, which
// never sets it, writes them in Spanish.
std::string JsonTypeName(const Json& j) {
  // The library tags integers by sign: a parsed 5 is unsigned and -5 is signed, so both tags share
  // one name here. A literal such as 2.0 is a float and is reported as real.
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return TrHere(msg::ui::json::boolean);
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return TrHere(msg::ui::json::integer);
    case Json::value_t::number_float: return TrHere(msg::ui::json::real);
    case Json::value_t::string: return TrHere(msg::ui::json::string);
    case Json::value_t::array: return TrHere(msg::ui::json::list);
    case Json::value_t::object: return TrHere(msg::ui::json::object);
    default: return TrHere(msg::ui::json::other);
  }
}

// Fifteen digits show 0.1 as 0.1 and keep 1234567.5 whole; the stream's default of six would print
// 1.23457e+06.
std::string FormatNumber(double v) {
  std::ostringstream os;
  os.precision(15);
  os << v;
  return os.str();
}

struct KindInfo {
  const char* name;
  ControlKind kind;
};
// Read in both directions: ParseControl looks a name up to get the kind, KindName a kind to get
// the name. A kind without a row can't be written in a file.
constexpr KindInfo kKinds[] = {
    {"input", ControlKind::NumericInput}, {"indicator", ControlKind::NumericIndicator},
    {"switch", ControlKind::Switch},      {"led", ControlKind::Led},
    {"selector", ControlKind::Selector},  {"button", ControlKind::Button},
    {"stripchart", ControlKind::StripChart}, {"text", ControlKind::Text},
    {"timer", ControlKind::Timer},
};

// The data type a kind always has; nullopt for the numeric kinds, whose type the file states.
std::optional<DataType> FixedType(ControlKind k) {
  // The default covers buttons, strip charts, texts and timers. A new kind that carries a value
  // needs its own case, or it ends up with None.
  switch (k) {
    case ControlKind::NumericInput:
    case ControlKind::NumericIndicator: return std::nullopt;
    case ControlKind::Switch:
    case ControlKind::Led:
    case ControlKind::Selector: return DataType::Int;
    default: return DataType::None;
  }
}

const char* TypeName(DataType t) {
  switch (t) {
    case DataType::Double: return "double";
    case DataType::Int: return "int";
    default: return "ninguno";
  }
}

// Reads one JSON object, reporting problems with the place it sits in (`where_`).
class ObjectReader {
 public:
  // The object and the source name are held by reference, so both must outlive the reader. The
  // place is an owned copy because it changes while reading.
  ObjectReader(const Json& obj, const std::string& source, std::string where)
      : obj_(obj), source_(source), where_(std::move(where)) {}

  // An empty place drops the middle part of the message, as for fields of the root object. Being
  // noreturn, it lets callers go on after a failed check without an else.
  [[noreturn]] void fail(const std::string& what) const {
    throw ResourceError(source_ + ": " + (where_.empty() ? "" : where_ + ": ") + what);
  }

  // Readers start with a position ("third control") and switch to the id or name once that is
  // read, so even a missing id can be located.
  void setWhere(std::string where) { where_ = std::move(where); }
  const std::string& where() const { return where_; }

  // Null means the key is absent. A key whose value is JSON null is still returned, so it fails
  // the type check instead of taking the default.
  const Json* get(const char* key) const {
    auto it = obj_.find(key);
    return it == obj_.end() ? nullptr : &*it;
  }

  const Json& require(const char* key) const {
    const Json* j = get(key);
    if (!j) fail(TrHere(msg::ui::file::missing_field, key));
    return *j;
  }

  [[noreturn]] void wrongType(const char* key, TextId expected, const Json& j) const {
    fail(TrHere(msg::ui::file::wrong_type, key, TrHere(expected), JsonTypeName(j)));
  }

  // Takes only numbers stored as integers: 2.0 is refused although its value is whole.
  int toInt(const char* key, const Json& j) const {
    if (!j.is_number_integer()) wrongType(key, msg::ui::json::integer, j);
    // Unsigned values are compared as unsigned before any narrowing. Read as int64,
    // 18446744073709551615 would turn into -1 and pass a range check.
    if (j.is_number_unsigned()) {
      auto u = j.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(INT_MAX)) fail(TrHere(msg::ui::file::too_large, key));
      return static_cast<int>(u);
    }
    auto s = j.get<std::int64_t>();
    if (s < INT_MIN || s > INT_MAX) fail(TrHere(msg::ui::file::int_range, key));
    return static_cast<int>(s);
  }

  int requireInt(const char* key) const { return toInt(key, require(key)); }
  // The fallback stands in for an absent field only; a field of the wrong type or out of range
  // still throws.
  int optInt(const char* key, int fallback) const {
    const Json* j = get(key);
    return j ? toInt(key, *j) : fallback;
  }

  double toNumber(const char* key, const Json& j) const {
    if (!j.is_number()) wrongType(key, msg::ui::json::number, j);
    return j.get<double>();
  }
  std::optional<double> optNumber(const char* key) const {
    const Json* j = get(key);
    if (!j) return std::nullopt;
    return toNumber(key, *j);
  }

  std::string toString(const char* key, const Json& j) const {
    if (!j.is_string()) wrongType(key, msg::ui::json::string, j);
    return j.get<std::string>();
  }
  std::string requireString(const char* key) const { return toString(key, require(key)); }
  std::string optString(const char* key, std::string fallback = {}) const {
    const Json* j = get(key);
    return j ? toString(key, *j) : std::move(fallback);
  }

  bool optBool(const char* key, bool fallback) const {
    const Json* j = get(key);
    if (!j) return fallback;
    if (!j->is_boolean()) wrongType(key, msg::ui::json::true_false, *j);
    return j->get<bool>();
  }

  // An array field; nullptr when absent and not required.
  const Json* array(const char* key, bool required) const {
    // With required set the result is never null, so callers may dereference it at once; otherwise
    // they must test it.
    const Json* j = required ? &require(key) : get(key);
    if (j && !j->is_array()) wrongType(key, msg::ui::json::list, *j);
    return j;
  }

  // An element of an array field that must be an object.
  const Json& element(const char* key, const Json& arr, std::size_t i) const {
    // The index must be below the array's size, as this access is unchecked. Messages count from
    // 1, so i = 0 is reported as element 1.
    const Json& e = arr[i];
    if (!e.is_object()) fail(TrHere(msg::ui::file::element_type, i + 1, key, JsonTypeName(e)));
    return e;
  }

 private:
  const Json& obj_;
  const std::string& source_;
  std::string where_;
};

std::string PanelWhere(const PanelDef& p) { return TrHere(msg::ui::where::panel, p.name, p.resource); }

ControlDef ParseControl(const Json& j, const std::string& source, const std::string& panelWhere,
                        std::size_t index) {
  ObjectReader r(j, source, TrHere(msg::ui::where::control_at, panelWhere, index + 1));
  ControlDef c;
  // The id is read before the other fields so that every later message can name the control by it.
  c.id = r.requireInt("id");
  r.setWhere(TrHere(msg::ui::where::control, panelWhere, c.id));

  const std::string kind = r.requireString("kind");
  auto k = std::find_if(std::begin(kKinds), std::end(kKinds),
                        [&](const KindInfo& ki) { return kind == ki.name; });
  if (k == std::end(kKinds)) r.fail(TrHere(msg::ui::file::unknown_kind, kind));
  c.kind = k->kind;

  // Only "double" or "int" can end up here; it stays empty when the file gives no type.
  std::optional<DataType> stated;
  if (const Json* t = r.get("type")) {
    const std::string s = r.toString("type", *t);
    if (s == "double") stated = DataType::Double;
    else if (s == "int") stated = DataType::Int;
    else r.fail(TrHere(msg::ui::file::unknown_type, s));
  }
  // A fixed kind may repeat its type but not contradict it: a switch with "int" passes, with
  // "double" it fails. For a kind without a value, stating either type is an error.
  if (auto fixed = FixedType(c.kind)) {
    if (stated && *stated != *fixed) {
      if (*fixed == DataType::None) r.fail(TrHere(msg::ui::file::type_no_value, k->name));
      r.fail(TrHere(msg::ui::file::type_fixed, k->name, TypeName(*fixed)));
    }
    c.type = *fixed;
  } else {
    if (!stated) r.fail(TrHere(msg::ui::file::type_missing, k->name));
    c.type = *stated;
  }

  c.label = r.optString("label");
  c.unit = r.optString("unit");
  c.min = r.optNumber("min");
  c.max = r.optNumber("max");
  c.initial = r.optNumber("value").value_or(0.0);
  // Passing the field's own value as fallback keeps the default of 2 from ControlDef.
  c.precision = r.optInt("precision", c.precision);
  if (c.precision < 0 || c.precision > 17) r.fail(TrHere(msg::ui::file::precision));
  c.text = r.optString("text");
  c.callback = r.optString("callback");
  c.dimmed = r.optBool("dimmed", false);
  c.shortcut = r.optString("shortcut");
  c.x = r.optInt("x", 0);
  c.y = r.optInt("y", 0);
  c.w = r.optInt("w", 0);
  c.h = r.optInt("h", 0);

  if (c.type == DataType::Int) {
    // The value 2.5 fails the whole-number test; 3e9 is whole but fails the range, as it would not
    // fit an int. An absent value counts as 0 and passes.
    if (c.initial != std::trunc(c.initial) || c.initial < INT_MIN || c.initial > INT_MAX)
      r.fail(TrHere(msg::ui::file::initial_int, FormatNumber(c.initial)));
    if (c.kind == ControlKind::Switch && c.initial != 0.0 && c.initial != 1.0)
      r.fail(TrHere(msg::ui::file::initial_switch, FormatNumber(c.initial)));
  }

  switch (c.kind) {
    case ControlKind::StripChart: {
      // Absent fields read as 0 and so fall under the at-least-one errors below. Both factors must
      // be known positive before the product is tested, and the runtime later divides by the trace
      // count.
      c.traces = r.optInt("traces", 0);
      c.history = r.optInt("history", 0);
      if (c.traces < 1) r.fail(TrHere(msg::ui::file::at_least_one, "traces"));
      if (c.history < 1) r.fail(TrHere(msg::ui::file::at_least_one, "history"));
      // Widened before multiplying: 100000 × 100000 is 10,000,000,000, beyond an int. The limit is
      // inclusive, so 16 traces × 1048576 points, exactly 16777216, still pass.
      if (static_cast<long long>(c.traces) * c.history > kMaxChartValues)
        r.fail(TrHere(msg::ui::file::chart_size, kMaxChartValues));
      // Names are optional, but a list that is present must have one entry per trace; an empty
      // list therefore fails, as there is at least one trace.
      if (const Json* names = r.array("traceNames", false)) {
        for (std::size_t i = 0; i < names->size(); ++i) {
          ObjectReader tr(r.element("traceNames", *names, i), source, TrHere(msg::ui::where::trace, r.where(), i + 1));
          c.traceDefs.push_back({tr.requireString("name"), tr.optString("color")});
        }
        if (c.traceDefs.size() != static_cast<std::size_t>(c.traces))
          r.fail(TrHere(msg::ui::file::trace_names, c.traceDefs.size(), c.traces));
      }
      break;
    }
    case ControlKind::Timer:
      c.interval = r.optNumber("interval").value_or(0.0);
      // Written as a negation so that NaN fails too. An absent interval reads as 0 and is refused;
      // Runtime treats 0 as having no timer to run.
      if (!(c.interval > 0.0) || !std::isfinite(c.interval))
        r.fail(TrHere(msg::ui::file::timer_interval));
      if (c.callback.empty()) r.fail(TrHere(msg::ui::file::timer_callback));
      break;
    case ControlKind::Selector: {
      const Json* items = r.array("items", false);
      // Runtime::checkCommit accepts only listed values, so a selector without items could never
      // be operated. After this line the pointer is known to be non-null.
      if (!items || items->empty()) r.fail(TrHere(msg::ui::file::selector_items));
      for (std::size_t i = 0; i < items->size(); ++i) {
        ObjectReader ir(r.element("items", *items, i), source, TrHere(msg::ui::where::item, r.where(), i + 1));
        c.items.push_back({ir.requireString("label"), ir.requireInt("value")});
      }
      break;
    }
    default:
      break;
  }
  return c;
}

PanelDef ParsePanel(const Json& j, const std::string& source, std::size_t index) {
  ObjectReader r(j, source, TrHere(msg::ui::where::panel_at, index + 1));
  PanelDef p;
  p.resource = r.requireInt("resource");
  // The place is sharpened in three steps, position, resource, then name with resource, each as
  // soon as its field has been read.
  r.setWhere(TrHere(msg::ui::where::panel_resource, p.resource));
  p.name = r.requireString("name");
  if (p.name.empty()) r.fail(TrHere(msg::ui::file::empty_field, "name"));
  const std::string where = PanelWhere(p);
  r.setWhere(where);
  p.title = r.optString("title");
  p.x = r.optInt("x", 0);
  p.y = r.optInt("y", 0);
  p.w = r.optInt("w", 0);
  p.h = r.optInt("h", 0);

  if (const Json* controls = r.array("controls", false)) {
    // Ids need only be unique within their panel. emplace leaves an existing entry alone, so the
    // position kept is the first one: with ids 5, 7, 5 the message names positions 1 and 3.
    std::map<int, std::size_t> seen;  // id -> position
    for (std::size_t i = 0; i < controls->size(); ++i) {
      ControlDef c = ParseControl(r.element("controls", *controls, i), source, where, i);
      auto [it, fresh] = seen.emplace(c.id, i);
      if (!fresh)
        r.fail(TrHere(msg::ui::file::duplicate_control, c.id, it->second + 1, i + 1));
      p.controls.push_back(std::move(c));
    }
  }
  return p;
}

// Fills the menu fields of f directly. Whether the panel named here exists is left to the caller,
// which holds the complete panel list.
void ParseMenuBar(const Json& j, const std::string& source, ResourceFile& f) {
  if (!j.is_object())
    throw ResourceError(TrHere(msg::ui::file::menu_bar_type, source, JsonTypeName(j)));
  ObjectReader r(j, source, TrHere(msg::ui::where::menu_bar));
  f.menuBarPanel = r.requireInt("panel");
  const Json& items = *r.array("items", true);
  std::set<int> ids;
  for (std::size_t i = 0; i < items.size(); ++i) {
    ObjectReader ir(r.element("items", items, i), source, TrHere(msg::ui::where::menu_item_at, i + 1));
    MenuItemDef m;
    m.id = ir.requireInt("id");
    ir.setWhere(TrHere(msg::ui::where::menu_item, m.id));
    m.menu = ir.optString("menu");
    m.label = ir.optString("label");
    m.callback = ir.optString("callback");
    // Ids must be unique across the whole bar, not just under one menu title.
    if (!ids.insert(m.id).second) ir.fail(TrHere(msg::ui::file::duplicate_menu_id, m.id));
    f.menu.push_back(std::move(m));
  }
}

}  // namespace

// The pointer aims into the vector and is valid only while that vector is neither changed nor
// destroyed.
const ControlDef* PanelDef::find(int id) const {
  for (const ControlDef& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

const PanelDef* ResourceFile::findResource(int resource) const {
  for (const PanelDef& p : panels)
    if (p.resource == resource) return &p;
  return nullptr;
}

const PanelDef* ResourceFile::findName(std::string_view name) const {
  for (const PanelDef& p : panels)
    if (p.name == name) return &p;
  return nullptr;
}

const MenuItemDef* ResourceFile::findMenuCallback(std::string_view callback) const {
  // Items without a callback store an empty string; without this test an empty search would return
  // the first of them.
  if (callback.empty()) return nullptr;
  for (const MenuItemDef& m : menu)
    if (m.callback == callback) return &m;
  return nullptr;
}

const MenuItemDef* ResourceFile::findMenuItem(int id) const {
  for (const MenuItemDef& m : menu)
    if (m.id == id) return &m;
  return nullptr;
}

const char* KindName(ControlKind k) {
  for (const KindInfo& ki : kKinds)
    if (ki.kind == k) return ki.name;
  return "?";
}

// Everything kept is copied out of the JSON tree, so the result refers neither to text nor to the
// tree, which ends with this call.
std::shared_ptr<const ResourceFile> ParseResourceFile(std::string_view text, std::string source) {
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    throw ResourceError(TrHere(msg::ui::file::bad_json, source, e.byte, e.what()));
  }
  if (!root.is_object()) throw ResourceError(TrHere(msg::ui::file::not_object, source, JsonTypeName(root)));

  auto f = std::make_shared<ResourceFile>();
  // Moved before the reader is made, since readers keep a reference to the name. From here on the
  // parameter is empty and f->source must be used.
  f->source = std::move(source);
  ObjectReader r(root, f->source, "");

  // Checked first, so a file of another format is reported as such and not by whichever field it
  // happens to lack.
  const std::string format = r.requireString("format");
  if (format != kFormatTag)
    r.fail(TrHere(msg::ui::file::unknown_format, format, kFormatTag));
  f->fileName = r.requireString("file");
  if (f->fileName.empty()) r.fail(TrHere(msg::ui::file::empty_field, "file"));

  const Json& panels = *r.array("panels", true);
  for (std::size_t i = 0; i < panels.size(); ++i) {
    PanelDef p = ParsePanel(r.element("panels", panels, i), f->source, i);
    // A second reader, so that clashes are reported at this panel and not at the root. The
    // searches run before the push, otherwise the panel would clash with itself.
    ObjectReader pr(panels[i], f->source, PanelWhere(p));
    if (const PanelDef* other = f->findResource(p.resource))
      pr.fail(TrHere(msg::ui::file::resource_taken, p.resource, other->name));
    if (const PanelDef* other = f->findName(p.name))
      pr.fail(TrHere(msg::ui::file::name_taken, p.name, other->resource));
    f->panels.push_back(std::move(p));
  }

  // Without a menu bar, menuBarPanel stays 0 and the menu empty, and no panel is looked up.
  if (const Json* bar = r.get("menuBar")) {
    ParseMenuBar(*bar, f->source, *f);
    if (!f->findResource(f->menuBarPanel))
      throw ResourceError(TrHere(msg::ui::file::menu_panel, f->source, f->menuBarPanel));
  }
  return f;
}

std::shared_ptr<const ResourceFile> LoadResourceFile(const std::string& path) {
  // only a regular file of a sensible size: a device or a FIFO would be read without end
  constexpr std::uintmax_t kMaxBytes = 16u << 20;
  std::error_code ec;
  // With an error code this does not throw. A missing path gives a status that doesn't exist,
  // passes the three tests below and is reported when opening fails. Links are followed, so one to
  // a regular file is accepted.
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status))
    throw ResourceError(TrHere(msg::ui::file::directory, path));
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw ResourceError(TrHere(msg::ui::file::not_regular, path));
  if (std::filesystem::exists(status) && std::filesystem::file_size(path, ec) > kMaxBytes)
    throw ResourceError(TrHere(msg::ui::file::too_big, path));
  // Binary mode prevents newline translation, so the byte position in a JSON error matches the
  // file on disk.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ResourceError(TrHere(msg::ui::file::cannot_open, path));
  std::ostringstream text;
  // An empty file leaves the text empty, which the parser then rejects as bad JSON.
  text << in.rdbuf();
  if (in.bad()) throw ResourceError(TrHere(msg::ui::file::read_error, path));
  return ParseResourceFile(text.str(), path);
}

}  // namespace ui
