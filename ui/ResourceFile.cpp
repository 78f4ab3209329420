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

namespace ui {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kFormatTag = "calda-uir-1";
// A strip chart preallocates history × traces doubles; this keeps a typo from asking for gigabytes.
constexpr long long kMaxChartValues = 1LL << 24;

std::string Quote(std::string_view s) { return "«" + std::string(s) + "»"; }

const char* JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "un booleano";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "un entero";
    case Json::value_t::number_float: return "un número con decimales";
    case Json::value_t::string: return "una cadena";
    case Json::value_t::array: return "una lista";
    case Json::value_t::object: return "un objeto";
    default: return "un valor de otro tipo";
  }
}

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
constexpr KindInfo kKinds[] = {
    {"input", ControlKind::NumericInput}, {"indicator", ControlKind::NumericIndicator},
    {"switch", ControlKind::Switch},      {"led", ControlKind::Led},
    {"selector", ControlKind::Selector},  {"button", ControlKind::Button},
    {"stripchart", ControlKind::StripChart}, {"text", ControlKind::Text},
    {"timer", ControlKind::Timer},
};

// The data type a kind always has; nullopt for the numeric kinds, whose type the file states.
std::optional<DataType> FixedType(ControlKind k) {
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
  ObjectReader(const Json& obj, const std::string& source, std::string where)
      : obj_(obj), source_(source), where_(std::move(where)) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw ResourceError(source_ + ": " + (where_.empty() ? "" : where_ + ": ") + what);
  }

  void setWhere(std::string where) { where_ = std::move(where); }
  const std::string& where() const { return where_; }

  const Json* get(const char* key) const {
    auto it = obj_.find(key);
    return it == obj_.end() ? nullptr : &*it;
  }

  const Json& require(const char* key) const {
    const Json* j = get(key);
    if (!j) fail("falta el campo " + Quote(key));
    return *j;
  }

  [[noreturn]] void wrongType(const char* key, const char* expected, const Json& j) const {
    fail("el campo " + Quote(key) + " debe ser " + expected + ", no " + JsonTypeName(j));
  }

  int toInt(const char* key, const Json& j) const {
    if (!j.is_number_integer()) wrongType(key, "un entero", j);
    if (j.is_number_unsigned()) {
      auto u = j.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(INT_MAX)) fail("el campo " + Quote(key) + " es demasiado grande");
      return static_cast<int>(u);
    }
    auto s = j.get<std::int64_t>();
    if (s < INT_MIN || s > INT_MAX) fail("el campo " + Quote(key) + " está fuera del rango de un entero");
    return static_cast<int>(s);
  }

  int requireInt(const char* key) const { return toInt(key, require(key)); }
  int optInt(const char* key, int fallback) const {
    const Json* j = get(key);
    return j ? toInt(key, *j) : fallback;
  }

  double toNumber(const char* key, const Json& j) const {
    if (!j.is_number()) wrongType(key, "un número", j);
    return j.get<double>();
  }
  std::optional<double> optNumber(const char* key) const {
    const Json* j = get(key);
    if (!j) return std::nullopt;
    return toNumber(key, *j);
  }

  std::string toString(const char* key, const Json& j) const {
    if (!j.is_string()) wrongType(key, "una cadena", j);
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
    if (!j->is_boolean()) wrongType(key, "true o false", *j);
    return j->get<bool>();
  }

  // An array field; nullptr when absent and not required.
  const Json* array(const char* key, bool required) const {
    const Json* j = required ? &require(key) : get(key);
    if (j && !j->is_array()) wrongType(key, "una lista", *j);
    return j;
  }

  // An element of an array field that must be an object.
  const Json& element(const char* key, const Json& arr, std::size_t i) const {
    const Json& e = arr[i];
    if (!e.is_object())
      fail("el elemento " + std::to_string(i + 1) + " de " + Quote(key) + " debe ser un objeto, no " +
           JsonTypeName(e));
    return e;
  }

 private:
  const Json& obj_;
  const std::string& source_;
  std::string where_;
};

std::string PanelWhere(const PanelDef& p) {
  return "panel " + p.name + " (recurso " + std::to_string(p.resource) + ")";
}

ControlDef ParseControl(const Json& j, const std::string& source, const std::string& panelWhere,
                        std::size_t index) {
  ObjectReader r(j, source, panelWhere + ", control en la posición " + std::to_string(index + 1));
  ControlDef c;
  c.id = r.requireInt("id");
  r.setWhere(panelWhere + ", control " + std::to_string(c.id));

  const std::string kind = r.requireString("kind");
  auto k = std::find_if(std::begin(kKinds), std::end(kKinds),
                        [&](const KindInfo& ki) { return kind == ki.name; });
  if (k == std::end(kKinds))
    r.fail("tipo de control " + Quote(kind) +
           " desconocido (se admiten input, indicator, switch, led, selector, button, stripchart, "
           "text y timer)");
  c.kind = k->kind;

  std::optional<DataType> stated;
  if (const Json* t = r.get("type")) {
    const std::string s = r.toString("type", *t);
    if (s == "double") stated = DataType::Double;
    else if (s == "int") stated = DataType::Int;
    else r.fail("tipo de dato " + Quote(s) + " desconocido (se admiten double e int)");
  }
  if (auto fixed = FixedType(c.kind)) {
    if (stated && *stated != *fixed) {
      if (*fixed == DataType::None)
        r.fail("un control " + Quote(k->name) + " no tiene valor; sobra el campo «type»");
      r.fail("un control " + Quote(k->name) + " es siempre de tipo " + TypeName(*fixed) +
             "; sobra o está mal el campo «type»");
    }
    c.type = *fixed;
  } else {
    if (!stated) r.fail("falta el campo «type» (double o int), obligatorio en un control " + Quote(k->name));
    c.type = *stated;
  }

  c.label = r.optString("label");
  c.unit = r.optString("unit");
  c.min = r.optNumber("min");
  c.max = r.optNumber("max");
  c.initial = r.optNumber("value").value_or(0.0);
  c.precision = r.optInt("precision", c.precision);
  if (c.precision < 0 || c.precision > 17) r.fail("«precision» debe estar entre 0 y 17");
  c.text = r.optString("text");
  c.callback = r.optString("callback");
  c.dimmed = r.optBool("dimmed", false);
  c.shortcut = r.optString("shortcut");
  c.x = r.optInt("x", 0);
  c.y = r.optInt("y", 0);
  c.w = r.optInt("w", 0);
  c.h = r.optInt("h", 0);

  if (c.type == DataType::Int) {
    if (c.initial != std::trunc(c.initial) || c.initial < INT_MIN || c.initial > INT_MAX)
      r.fail("el valor inicial " + FormatNumber(c.initial) + " no es un entero");
    if (c.kind == ControlKind::Switch && c.initial != 0.0 && c.initial != 1.0)
      r.fail("el valor inicial de un interruptor debe ser 0 o 1, no " + FormatNumber(c.initial));
  }

  switch (c.kind) {
    case ControlKind::StripChart: {
      c.traces = r.optInt("traces", 0);
      c.history = r.optInt("history", 0);
      if (c.traces < 1) r.fail("«traces» debe ser al menos 1");
      if (c.history < 1) r.fail("«history» debe ser al menos 1");
      if (static_cast<long long>(c.traces) * c.history > kMaxChartValues)
        r.fail("«traces» × «history» es demasiado grande (máximo " + std::to_string(kMaxChartValues) +
               " valores)");
      if (const Json* names = r.array("traceNames", false)) {
        for (std::size_t i = 0; i < names->size(); ++i) {
          ObjectReader tr(r.element("traceNames", *names, i), source,
                          r.where() + ", traza " + std::to_string(i + 1));
          c.traceDefs.push_back({tr.requireString("name"), tr.optString("color")});
        }
        if (c.traceDefs.size() != static_cast<std::size_t>(c.traces))
          r.fail("«traceNames» tiene " + std::to_string(c.traceDefs.size()) + " nombres pero «traces» es " +
                 std::to_string(c.traces));
      }
      break;
    }
    case ControlKind::Timer:
      c.interval = r.optNumber("interval").value_or(0.0);
      if (!(c.interval > 0.0) || !std::isfinite(c.interval))
        r.fail("el intervalo de un temporizador debe ser un número de segundos mayor que 0");
      if (c.callback.empty()) r.fail("un temporizador necesita el campo «callback»");
      break;
    case ControlKind::Selector: {
      const Json* items = r.array("items", false);
      if (!items || items->empty()) r.fail("un selector necesita al menos un elemento en «items»");
      for (std::size_t i = 0; i < items->size(); ++i) {
        ObjectReader ir(r.element("items", *items, i), source,
                        r.where() + ", elemento " + std::to_string(i + 1) + " de «items»");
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
  ObjectReader r(j, source, "panel en la posición " + std::to_string(index + 1) + " de «panels»");
  PanelDef p;
  p.resource = r.requireInt("resource");
  r.setWhere("panel con recurso " + std::to_string(p.resource));
  p.name = r.requireString("name");
  if (p.name.empty()) r.fail("el campo «name» no puede estar vacío");
  const std::string where = PanelWhere(p);
  r.setWhere(where);
  p.title = r.optString("title");
  p.x = r.optInt("x", 0);
  p.y = r.optInt("y", 0);
  p.w = r.optInt("w", 0);
  p.h = r.optInt("h", 0);

  if (const Json* controls = r.array("controls", false)) {
    std::map<int, std::size_t> seen;  // id -> position
    for (std::size_t i = 0; i < controls->size(); ++i) {
      ControlDef c = ParseControl(r.element("controls", *controls, i), source, where, i);
      auto [it, fresh] = seen.emplace(c.id, i);
      if (!fresh)
        r.fail("el control " + std::to_string(c.id) + " está repetido (posiciones " +
               std::to_string(it->second + 1) + " y " + std::to_string(i + 1) + " de «controls»)");
      p.controls.push_back(std::move(c));
    }
  }
  return p;
}

void ParseMenuBar(const Json& j, const std::string& source, ResourceFile& f) {
  if (!j.is_object())
    throw ResourceError(source + ": «menuBar» debe ser un objeto, no " + JsonTypeName(j));
  ObjectReader r(j, source, "barra de menús");
  f.menuBarPanel = r.requireInt("panel");
  const Json& items = *r.array("items", true);
  std::set<int> ids;
  for (std::size_t i = 0; i < items.size(); ++i) {
    ObjectReader ir(r.element("items", items, i), source,
                    "barra de menús, opción en la posición " + std::to_string(i + 1));
    MenuItemDef m;
    m.id = ir.requireInt("id");
    ir.setWhere("barra de menús, opción " + std::to_string(m.id));
    m.menu = ir.optString("menu");
    m.label = ir.optString("label");
    m.callback = ir.optString("callback");
    if (!ids.insert(m.id).second) ir.fail("el id " + std::to_string(m.id) + " está repetido en el menú");
    f.menu.push_back(std::move(m));
  }
}

}  // namespace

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

std::shared_ptr<const ResourceFile> ParseResourceFile(std::string_view text, std::string source) {
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    throw ResourceError(source + ": el JSON está mal formado (byte " + std::to_string(e.byte) +
                        "): " + e.what());
  }
  if (!root.is_object())
    throw ResourceError(source + ": el archivo debe ser un objeto JSON, no " + JsonTypeName(root));

  auto f = std::make_shared<ResourceFile>();
  f->source = std::move(source);
  ObjectReader r(root, f->source, "");

  const std::string format = r.requireString("format");
  if (format != kFormatTag)
    r.fail("formato " + Quote(format) + " desconocido; se esperaba " + Quote(kFormatTag));
  f->fileName = r.requireString("file");
  if (f->fileName.empty()) r.fail("el campo «file» no puede estar vacío");

  const Json& panels = *r.array("panels", true);
  for (std::size_t i = 0; i < panels.size(); ++i) {
    PanelDef p = ParsePanel(r.element("panels", panels, i), f->source, i);
    ObjectReader pr(panels[i], f->source, PanelWhere(p));
    if (const PanelDef* other = f->findResource(p.resource))
      pr.fail("el recurso " + std::to_string(p.resource) + " ya lo usa el panel " + other->name);
    if (const PanelDef* other = f->findName(p.name))
      pr.fail("el nombre " + p.name + " ya lo usa el panel con recurso " + std::to_string(other->resource));
    f->panels.push_back(std::move(p));
  }

  if (const Json* bar = r.get("menuBar")) {
    ParseMenuBar(*bar, f->source, *f);
    if (!f->findResource(f->menuBarPanel))
      throw ResourceError(f->source + ": barra de menús: el panel " + std::to_string(f->menuBarPanel) +
                          " no está en el archivo");
  }
  return f;
}

std::shared_ptr<const ResourceFile> LoadResourceFile(const std::string& path) {
  // only a regular file of a sensible size: a device or a FIFO would be read without end
  constexpr std::uintmax_t kMaxBytes = 16u << 20;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status))
    throw ResourceError(path + ": es un directorio, no un archivo de recursos");
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw ResourceError(path + ": no es un archivo regular, no se lee como archivo de recursos");
  if (std::filesystem::exists(status) && std::filesystem::file_size(path, ec) > kMaxBytes)
    throw ResourceError(path + ": es demasiado grande para un archivo de recursos (más de 16 MiB)");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ResourceError(path + ": no se puede abrir el archivo de recursos");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw ResourceError(path + ": error al leer el archivo de recursos");
  return ParseResourceFile(text.str(), path);
}

}  // namespace ui
