#include "core/text.h"

#include <algorithm>
#include <cstdlib>

// The tables, compiled from lang/*.txt (generated/texts.cpp): the keys in byte order, and each
// language's patterns in the same order.
namespace text_table {
extern const std::size_t kCount;
extern const std::string_view kKeys[];
const std::string_view* Patterns(Lang lang);
}  // namespace text_table

namespace {

std::atomic<Lang> gLang{Lang::es};

}  // namespace

const std::string& Text::here() const { return in(CurrentLang()); }

Lang CurrentLang() { return gLang.load(std::memory_order_relaxed); }
void SetCurrentLang(Lang lang) { gLang.store(lang, std::memory_order_relaxed); }

std::optional<Lang> ParseLang(std::string_view name) {
  // "en", "en_GB.UTF-8", "en-US", "es_MX@euro": the language is the part before the territory
  const std::string_view code = name.substr(0, name.find_first_of("_-.@"));
  if (code == "es") return Lang::es;
  if (code == "en") return Lang::en;
  return std::nullopt;
}

Lang LangFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return ParseLang(v).value_or(Lang::es);
  }
  return Lang::es;
}

std::string_view Pattern(TextId id, Lang lang) {
  return id.index < text_table::kCount ? text_table::Patterns(lang)[id.index] : std::string_view();
}

std::string_view KeyOf(TextId id) {
  return id.index < text_table::kCount ? text_table::kKeys[id.index] : std::string_view();
}

std::optional<TextId> FindText(std::string_view key) {
  const std::string_view* end = text_table::kKeys + text_table::kCount;
  const std::string_view* it = std::lower_bound(text_table::kKeys, end, key);
  if (it == end || *it != key) return std::nullopt;
  return TextId{static_cast<std::uint16_t>(it - text_table::kKeys)};
}

std::size_t TextCount() { return text_table::kCount; }
