/*
 * Gives each text of a panel, control or menu item a key, and finds its English by that key. The
 * lookup functions build a PanelText through the helpers below and hand it to InLang; PanelTexts
 * uses the same helpers to list a whole file, so listed and looked-up keys have the same form. The
 * listing of the compiled-in resource file tells InLang which words the English stands for.
 */
#include "ui/PanelText.h"

#include <map>

#include "core/text.h"

namespace ui {

namespace {

std::string ControlKey(const PanelDef& p, const ControlDef& c) {
  return "uir." + p.name + "." + std::to_string(c.id);
}

std::string MenuKey(const MenuItemDef& m) { return "uir.menu." + std::to_string(m.id); }

PanelText Title(const PanelDef& p) { return {"uir." + p.name + ".title", TextPart::Title, p.title}; }

// The control's text `part` (the nth item or trace); an empty text when it has none.
PanelText OfControl(const PanelDef& p, const ControlDef& c, TextPart part, int n) {
  const std::string key = ControlKey(p, c);
  // Items and traces count from 1 and the vectors from 0. An n below 1 is held at index 0 to avoid
  // wrapping round, and the n >= 1 tests below then give an empty text.
  const std::size_t i = n >= 1 ? static_cast<std::size_t>(n) - 1 : 0;
  switch (part) {
    case TextPart::Label: return {key + ".label", part, c.label};
    case TextPart::Text: return {key + ".text", part, c.text};
    case TextPart::Unit: return {key + ".unit", part, c.unit};
    case TextPart::Item:
      return {key + ".item." + std::to_string(n), part, n >= 1 && i < c.items.size() ? c.items[i].label : ""};
    case TextPart::Trace:
      return {key + ".trace." + std::to_string(n), part, n >= 1 && i < c.traceDefs.size() ? c.traceDefs[i].name : ""};
    default: return {key, part, ""};
  }
}

PanelText OfMenu(const MenuItemDef& m, TextPart part) {
  if (part == TextPart::MenuName) return {MenuKey(m) + ".menu", part, m.menu};
  if (part == TextPart::MenuLabel) return {MenuKey(m) + ".label", part, m.label};
  return {MenuKey(m), part, ""};
}

// The Spanish texts the English table translates: those of the resource file compiled in.
const std::map<std::string, std::string, std::less<>>& Translated() {
  // Built once, at the first lookup that needs it, and kept for the rest of the run. PanelTexts
  // must not call InLang, or this initialisation would enter itself.
  static const std::map<std::string, std::string, std::less<>> texts = [] {
    std::map<std::string, std::string, std::less<>> m;
    for (const PanelText& t : PanelTexts(*EmbeddedResourceFile())) m.emplace(t.key, t.text);
    return m;
  }();
  return texts;
}

}  // namespace

std::string InLang(const PanelText& t, Lang lang) {
  // Spanish and empty texts return here, without building the map.
  if (lang == Lang::es || t.text.empty()) return t.text;
  const auto& translated = Translated();
  const auto at = translated.find(t.key);
  if (at == translated.end() || at->second != t.text) return t.text;
  const std::optional<TextId> id = FindText(t.key);
  return id ? TrIn(lang, *id) : t.text;
}

std::string PanelTitle(const PanelDef& panel, Lang lang) { return InLang(Title(panel), lang); }

std::string ControlText(const PanelDef& panel, const ControlDef& control, TextPart part, Lang lang, int n) {
  return InLang(OfControl(panel, control, part, n), lang);
}

std::string MenuText(const MenuItemDef& item, TextPart part, Lang lang) { return InLang(OfMenu(item, part), lang); }

std::vector<PanelText> PanelTexts(const ResourceFile& file) {
  std::vector<PanelText> all;
  auto add = [&](PanelText t) {
    // Dropping empty texts here lets the loops below ask each control for every part, whether it
    // has it or not.
    if (!t.text.empty()) all.push_back(std::move(t));
  };
  for (const PanelDef& p : file.panels) {
    add(Title(p));
    for (const ControlDef& c : p.controls) {
      for (TextPart part : {TextPart::Label, TextPart::Text, TextPart::Unit}) add(OfControl(p, c, part, 0));
      for (std::size_t i = 1; i <= c.items.size(); ++i) add(OfControl(p, c, TextPart::Item, static_cast<int>(i)));
      for (std::size_t i = 1; i <= c.traceDefs.size(); ++i) add(OfControl(p, c, TextPart::Trace, static_cast<int>(i)));
    }
  }
  for (const MenuItemDef& m : file.menu) {
    add(OfMenu(m, TextPart::MenuName));
    add(OfMenu(m, TextPart::MenuLabel));
  }
  return all;
}

}  // namespace ui
