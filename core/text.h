// The program's texts in every language it speaks: Spanish (the default, the system's own texts)
// and English. The patterns live in lang/es.txt and lang/en.txt, compiled in at build time; the
// code names each by its key, checked by the compiler: msg::engine::station::not_running is the
// key "engine.station.not_running".
//
// A message that reaches the operator (a refusal, a notice, a pop-up) is a Text: it is written in
// every language when it is made, so that each face shows it in its own (two browsers may read two
// languages at once). A text only the command line writes is written in the process's language.
#pragma once

#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/text_format.h"

struct TextId {
  std::uint16_t index = 0;
};

#include "generated/text_ids.h"  // made from the tables at build time: namespace msg

// A text with a version in every language.
class Text {
 public:
  Text() = default;
  // the same text in every language: a name, a number, what comes from outside the program
  explicit Text(std::string same) {
    for (std::string& s : s_) s = same;
  }
  Text(std::string es, std::string en) : s_{std::move(es), std::move(en)} {}

  const std::string& in(Lang lang) const { return s_[static_cast<int>(lang)]; }
  const std::string& es() const { return s_[0]; }
  const std::string& en() const { return s_[1]; }
  // in the process's language (CurrentLang)
  const std::string& here() const;
  bool empty() const { return s_[0].empty() && s_[1].empty(); }
  const std::string* data() const { return s_.data(); }

  // joined language by language
  Text& operator+=(const Text& more) {
    for (int i = 0; i < kLangCount; ++i) s_[i] += more.s_[i];
    return *this;
  }
  Text& operator+=(std::string_view same) {
    for (std::string& s : s_) s += same;
    return *this;
  }
  friend Text operator+(Text a, const Text& b) { return a += b; }
  friend Text operator+(Text a, std::string_view b) { return a += b; }
  friend bool operator==(const Text&, const Text&) = default;

 private:
  std::array<std::string, kLangCount> s_;
};

// The process's language: the command line's --lang, else LC_ALL, LC_MESSAGES, LANG (the first that
// is set), Spanish unless that names English. Messages the program makes are Texts; this chooses
// only what is written on the terminal and in files.
Lang CurrentLang();
void SetCurrentLang(Lang lang);
// "es"/"en" (also "es_MX.UTF-8", "en_GB", …), or nothing
std::optional<Lang> ParseLang(std::string_view name);
// the language the environment asks for (LC_ALL, LC_MESSAGES, LANG), Spanish when none does
Lang LangFromEnvironment();

// The pattern of a text in a language, and its key. The keys only English has (the catalogue's
// meanings, the panels' labels) have an empty Spanish pattern: their Spanish is where they are
// declared.
std::string_view Pattern(TextId id, Lang lang);
std::string_view KeyOf(TextId id);
// by key, for the texts named at run time (a panel's control, a catalogue name)
std::optional<TextId> FindText(std::string_view key);
// how many texts the tables hold
std::size_t TextCount();

namespace text_detail {

inline TextArg ToArg(const Text& t) { return {TextArg::Kind::kText, {}, 0, 0.0, t.data()}; }
inline TextArg ToArg(std::string_view s) { return {TextArg::Kind::kString, s, 0, 0.0, nullptr}; }
inline TextArg ToArg(const std::string& s) { return ToArg(std::string_view(s)); }
inline TextArg ToArg(const char* s) { return ToArg(std::string_view(s)); }
template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
TextArg ToArg(T v) {
  return {TextArg::Kind::kInteger, {}, static_cast<long long>(v), 0.0, nullptr};
}
template <std::floating_point T>
TextArg ToArg(T v) {
  return {TextArg::Kind::kReal, {}, 0, static_cast<double>(v), nullptr};
}

}  // namespace text_detail

// The text `id` with its arguments, in every language.
template <typename... A>
Text Tr(TextId id, const A&... args) {
  const std::array<TextArg, sizeof...(A)> a{text_detail::ToArg(args)...};
  return Text(FillPattern(Pattern(id, Lang::es), a, Lang::es), FillPattern(Pattern(id, Lang::en), a, Lang::en));
}

// The text `id` with its arguments, in one language (what only the terminal shows).
template <typename... A>
std::string TrIn(Lang lang, TextId id, const A&... args) {
  const std::array<TextArg, sizeof...(A)> a{text_detail::ToArg(args)...};
  return FillPattern(Pattern(id, lang), a, lang);
}

// ... in the process's language
template <typename... A>
std::string TrHere(TextId id, const A&... args) {
  return TrIn(CurrentLang(), id, args...);
}
