// Compiles the resource file into C++ at build time: `calda_uirc INPUT OUTPUT` reads INPUT with
// every check the program makes when it loads a resource file (a broken layout stops the build with
// the same message the program would give), and writes OUTPUT, a source that defines
// ui::EmbeddedResourceFile() by building the same structures directly. The program then starts
// without parsing its panels' JSON; `--ui FILE` still reads JSON.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/cpp_literal.h"
#include "ui/ResourceFile.h"

namespace {

using namespace ui;

// A double as a literal that reads back as the same bits (hexadecimal floating point).
std::string Number(double v) {
  if (std::isnan(v)) return "std::numeric_limits<double>::quiet_NaN()";
  if (std::isinf(v)) return v > 0 ? "std::numeric_limits<double>::infinity()" : "-std::numeric_limits<double>::infinity()";
  char text[64];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

std::string Optional(const std::optional<double>& v) { return v ? Number(*v) : "std::nullopt"; }

void WriteControl(std::ostream& o, const ControlDef& c) {
  o << "  {\n    ControlDef& c = p.controls.emplace_back();\n";
  o << "    c.id = " << c.id << ";\n";
  o << "    c.kind = static_cast<ControlKind>(" << static_cast<int>(c.kind) << ");\n";
  o << "    c.type = static_cast<DataType>(" << static_cast<int>(c.type) << ");\n";
  if (!c.label.empty()) o << "    c.label = " << Literal(c.label) << ";\n";
  if (!c.unit.empty()) o << "    c.unit = " << Literal(c.unit) << ";\n";
  o << "    c.min = " << Optional(c.min) << ";\n";
  o << "    c.max = " << Optional(c.max) << ";\n";
  o << "    c.initial = " << Number(c.initial) << ";\n";
  o << "    c.precision = " << c.precision << ";\n";
  if (!c.text.empty()) o << "    c.text = " << Literal(c.text) << ";\n";
  if (!c.callback.empty()) o << "    c.callback = " << Literal(c.callback) << ";\n";
  o << "    c.traces = " << c.traces << ";\n";
  o << "    c.history = " << c.history << ";\n";
  for (const TraceDef& t : c.traceDefs)
    o << "    c.traceDefs.push_back(TraceDef{" << Literal(t.name) << ", " << Literal(t.color) << "});\n";
  for (const SelectorItem& it : c.items)
    o << "    c.items.push_back(SelectorItem{" << Literal(it.label) << ", " << it.value << "});\n";
  o << "    c.interval = " << Number(c.interval) << ";\n";
  o << "    c.dimmed = " << (c.dimmed ? "true" : "false") << ";\n";
  if (!c.shortcut.empty()) o << "    c.shortcut = " << Literal(c.shortcut) << ";\n";
  o << "    c.x = " << c.x << "; c.y = " << c.y << "; c.w = " << c.w << "; c.h = " << c.h << ";\n";
  o << "  }\n";
}

void Write(std::ostream& o, const ResourceFile& f, const std::string& input) {
  o << "// Generated at build time from " << input << " by tools/uir_compile.cpp; do not edit.\n"
    << "#include <limits>\n#include <memory>\n\n#include \"ui/ResourceFile.h\"\n\n"
    << "namespace ui {\n\nnamespace {\n\n";
  // one function per panel keeps each function small for the compiler
  for (std::size_t i = 0; i < f.panels.size(); ++i) {
    const PanelDef& p = f.panels[i];
    o << "void Panel" << i << "(PanelDef& p) {\n";
    o << "  p.resource = " << p.resource << ";\n";
    o << "  p.name = " << Literal(p.name) << ";\n";
    o << "  p.title = " << Literal(p.title) << ";\n";
    o << "  p.x = " << p.x << "; p.y = " << p.y << "; p.w = " << p.w << "; p.h = " << p.h << ";\n";
    o << "  p.controls.reserve(" << p.controls.size() << ");\n";
    for (const ControlDef& c : p.controls) WriteControl(o, c);
    o << "}\n\n";
  }
  o << "std::shared_ptr<const ResourceFile> Build() {\n  auto f = std::make_shared<ResourceFile>();\n";
  o << "  f->fileName = " << Literal(f.fileName) << ";\n";
  o << "  f->source = " << Literal("Calda2Tst.uir (incorporado)") << ";\n";
  o << "  f->panels.resize(" << f.panels.size() << ");\n";
  for (std::size_t i = 0; i < f.panels.size(); ++i) o << "  Panel" << i << "(f->panels[" << i << "]);\n";
  o << "  f->menuBarPanel = " << f.menuBarPanel << ";\n";
  o << "  f->menu.reserve(" << f.menu.size() << ");\n";
  for (const MenuItemDef& m : f.menu)
    o << "  f->menu.push_back(MenuItemDef{" << m.id << ", " << Literal(m.menu) << ", " << Literal(m.label) << ", "
      << Literal(m.callback) << "});\n";
  o << "  return f;\n}\n\n}  // namespace\n\n";
  o << "std::shared_ptr<const ResourceFile> EmbeddedResourceFile() {\n"
    << "  static const std::shared_ptr<const ResourceFile> file = Build();\n  return file;\n}\n\n}  // namespace ui\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "uso: calda_uirc ENTRADA.uir SALIDA.cpp\n";
    return 2;
  }
  try {
    const auto file = LoadResourceFile(argv[1]);
    std::ostringstream text;
    Write(text, *file, file->fileName);
    const std::string temp = std::string(argv[2]) + ".tmp";
    {
      std::ofstream out(temp, std::ios::binary);
      out << text.str();
      if (!out.flush()) {
        std::cerr << "calda_uirc: no se puede escribir «" << temp << "»\n";
        return 1;
      }
    }
    if (std::rename(temp.c_str(), argv[2]) != 0) {
      std::cerr << "calda_uirc: no se puede escribir «" << argv[2] << "»\n";
      return 1;
    }
  } catch (const ResourceError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
