/*
 * Checks and fills message patterns. ReadPlaceholder parses one placeholder for both CheckPattern
 * and FillPattern, so the two agree on what is well formed. They differ on a fault: CheckPattern
 * stops and reports it, while FillPattern copies the character and goes on. Numbers pass through
 * FormatNumber, which builds a printf format from a spec that ValidSpec has accepted.
 */
#include "core/text_format.h"

#include <cstdio>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A conversion: up to four flags, a width of up to three digits, a precision of up to two, and one
// of d f g e E s (or none, when only a width or a precision is given: the argument's own kind).
bool ValidSpec(std::string_view spec) {
  // Each run takes as many characters as it may, and whatever is left over keeps i short of the
  // end: "1234d" takes 123 as the width, then fails at the 4. This keeps a "*" or "%" out of the
  // format given to snprintf.
  std::size_t i = 0;
  const auto run = [&](auto accept, std::size_t most) {
    std::size_t n = 0;
    while (i < spec.size() && n < most && accept(spec[i])) ++i, ++n;
    return n;
  };
  run([](char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }, 4);
  run(IsDigit, 3);
  if (i < spec.size() && spec[i] == '.') {
    ++i;
    if (run(IsDigit, 2) == 0) return false;
  }
  if (i < spec.size() && std::string_view("dfgeEs").find(spec[i]) != std::string_view::npos) ++i;
  return i == spec.size() && !spec.empty();
}

// Reads the placeholder whose "{" is at `open`; its end (one past "}") in `end`.
bool ReadPlaceholder(std::string_view p, std::size_t open, Placeholder& ph, std::size_t& end) {
  const std::size_t close = p.find('}', open);
  if (close == std::string_view::npos) return false;
  const std::string_view body = p.substr(open + 1, close - open - 1);
  // The index is one digit: "{12}" fails below because the 2 is not a colon, and "{1:}" because an
  // empty spec is invalid.
  if (body.empty() || body[0] < '1' || body[0] > '9') return false;
  ph.index = body[0] - '0';
  ph.spec.clear();
  if (body.size() > 1) {
    if (body[1] != ':' || !ValidSpec(body.substr(2))) return false;
    ph.spec = std::string(body.substr(2));
  }
  end = close + 1;
  return true;
}

std::string FormatNumber(const Placeholder& ph, const TextArg& a) {
  std::string spec = ph.spec;
  char conv = '\0';  // none: the argument's own kind
  if (!spec.empty() && std::string_view("dfgeEs").find(spec.back()) != std::string_view::npos) {
    conv = spec.back();
    spec.pop_back();
  }
  const bool integer = conv == 'd' || (conv == '\0' && a.kind == TextArg::Kind::kInteger);
  char buf[128];
  if (integer) {
    const long long v = a.kind == TextArg::Kind::kInteger ? a.integer : static_cast<long long>(a.real);
    // The conversion was taken off so that the length modifier can go before it: ".3d" becomes
    // "%.3lld".
    std::snprintf(buf, sizeof buf, ("%" + spec + "lld").c_str(), v);
  } else {
    const double v = a.kind == TextArg::Kind::kReal ? a.real : static_cast<double>(a.integer);
    // With s, printf would take the double for a pointer, so it becomes g.
    const char c = conv == '\0' || conv == 's' ? 'g' : conv;
    std::snprintf(buf, sizeof buf, ("%" + spec + c).c_str(), v);
  }
  return buf;
}

}  // namespace

std::string_view LangCode(Lang lang) { return lang == Lang::en ? "en" : "es"; }

PatternCheck CheckPattern(std::string_view p) {
  PatternCheck out;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '{') {
      if (i + 1 < p.size() && p[i + 1] == '{') {
        ++i;
        continue;
      }
      Placeholder ph;
      std::size_t end = 0;
      if (!ReadPlaceholder(p, i, ph, end)) {
        out.error = "marcador mal formado en la posición " + std::to_string(i + 1) +
                    " (se esperaba {N} o {N:conversión}, N de 1 a 9; {{ para una llave)";
        return out;
      }
      out.placeholders.push_back(std::move(ph));
      // The loop's own ++i follows: for "{1:.1f}" at 0, end is 7 and i becomes 6, so the scan
      // resumes at 7.
      i = end - 1;
    } else if (p[i] == '}') {
      if (i + 1 < p.size() && p[i + 1] == '}') {
        ++i;
        continue;
      }
      out.error = "llave «}» suelta en la posición " + std::to_string(i + 1) + " (}} para una llave)";
      return out;
    }
  }
  return out;
}

std::string FillPattern(std::string_view p, std::span<const TextArg> args, Lang lang) {
  std::string out;
  out.reserve(p.size() + 32);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    // Doubled braces are tested before placeholders, so "{{1}}" comes out as "{1}" and takes no
    // argument.
    if ((c == '{' || c == '}') && i + 1 < p.size() && p[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    Placeholder ph;
    std::size_t end = 0;
    // Only this character is copied; the rest follows as ordinary text, so "{3}" with two
    // arguments stays "{3}".
    if (c != '{' || !ReadPlaceholder(p, i, ph, end) || static_cast<std::size_t>(ph.index) > args.size()) {
      out += c;
      continue;
    }
    const TextArg& a = args[static_cast<std::size_t>(ph.index - 1)];
    switch (a.kind) {
      case TextArg::Kind::kString: out += a.string; break;
      case TextArg::Kind::kText: out += a.texts[static_cast<int>(lang)]; break;
      case TextArg::Kind::kInteger:
      case TextArg::Kind::kReal: out += FormatNumber(ph, a); break;
    }
    i = end - 1;
  }
  return out;
}
