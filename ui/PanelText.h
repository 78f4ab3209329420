// The panels' texts in every language the program speaks. The resource file holds them in Spanish,
// the system's own; the English table (lang/en.txt) holds the English of ui/Calda2Tst.uir's texts,
// one key each:
//
//   uir.PANEL.title            the panel's window title
//   uir.PANEL.ID.label         a control's label
//   uir.PANEL.ID.text          a button's caption, a text control's content
//   uir.PANEL.ID.unit          its unit, where the unit is a word (not a symbol: psia, °R, lb/s)
//   uir.PANEL.ID.item.N        the Nth item of a selector, from 1
//   uir.PANEL.ID.trace.N       the Nth trace name of a strip chart, where it is a word
//   uir.menu.ID.label          a menu item
//   uir.menu.ID.menu           the name of the menu it sits under
//
// PANEL is the panel's handle name (SteamPanel), ID the control's or the menu item's id.
#pragma once

#include <string>
#include <vector>

#include "core/text_format.h"
#include "ui/ResourceFile.h"

namespace ui {

enum class TextPart { Title, Label, Text, Unit, Item, Trace, MenuLabel, MenuName };

// A text of a resource file: its key, what it is, and the file's own (Spanish) text.
struct PanelText {
  std::string key;
  TextPart part;
  std::string text;
};

// The text in `lang`: in Spanish the file's own; in English the table's, or the file's own where the
// table has none (a symbol, a variable's name) or where the file's text is not the one the table
// translates (another resource file, given with --ui, with other words at that place).
std::string InLang(const PanelText& t, Lang lang);

// A panel's title, a text of one of its controls (Label, Text, Unit; Item and Trace the nth, from 1:
// empty when there is none), a menu item's label or its menu's name (MenuLabel, MenuName), in `lang`.
std::string PanelTitle(const PanelDef& panel, Lang lang);
std::string ControlText(const PanelDef& panel, const ControlDef& control, TextPart part, Lang lang, int n = 0);
std::string MenuText(const MenuItemDef& item, TextPart part, Lang lang);

// Every non-empty text of the file with its key, panel by panel in the file's order, then the menu.
std::vector<PanelText> PanelTexts(const ResourceFile& file);

}  // namespace ui
