// The texts the program shows are patterns kept in one table per language (lang/es.txt,
// lang/en.txt). A pattern holds its arguments as placeholders: {1}, {2}, … by position, so that a
// language may put them in another order, optionally with a printf conversion for a number:
// {1:.1f}, {2:g}, {3:d}, {1:5.2f}. {{ and }} stand for the braces themselves. This file reads
// patterns and fills them in; it knows no table.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class Lang : unsigned char { es, en };
inline constexpr int kLangCount = 2;
inline constexpr Lang kLangs[kLangCount] = {Lang::es, Lang::en};

// "es", "en"
std::string_view LangCode(Lang lang);

struct Placeholder {
  int index = 0;     // 1…9
  std::string spec;  // the conversion after the colon ("" when none), e.g. ".1f"
  friend bool operator==(const Placeholder&, const Placeholder&) = default;
};

// The placeholders of a pattern in the order they appear, or the reason it is malformed (an
// unclosed or stray brace, an index outside 1…9, a conversion that is not one of the forms above).
struct PatternCheck {
  std::vector<Placeholder> placeholders;
  std::string error;  // empty when the pattern is sound
};
PatternCheck CheckPattern(std::string_view pattern);

// One argument of a pattern: a text to insert as it is, an integer, a real number, or a text with
// a version in every language (inserted in the language being written).
struct TextArg {
  enum class Kind : unsigned char { kString, kInteger, kReal, kText } kind = Kind::kString;
  std::string_view string;
  long long integer = 0;
  double real = 0.0;
  const std::string* texts = nullptr;  // kText: one per language, in the order of kLangs
};

// The pattern with its placeholders filled in from `args`, in `lang` (for the arguments that are
// texts). A number is written with its placeholder's conversion ("%g" for a real and "%lld" for an
// integer when it has none; an integer given to a real conversion is converted, and the other way
// round); a placeholder with no argument, or a malformed pattern, is written as it stands, so that a
// fault in a table never loses the rest of a message.
std::string FillPattern(std::string_view pattern, std::span<const TextArg> args, Lang lang);
