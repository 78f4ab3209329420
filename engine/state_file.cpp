/*
 * Writes a saved state as lines of text closed by a checksum, and reads it back. Both classes are
 * visitors with the same calls, so one walk over the state's fields can either save or load them.
 * StateWriter gathers lines in a string until finish seals it. StateReader verifies and splits the
 * whole text in its constructor; the typed calls then look values up by name, so their order in
 * the text does not matter. A name that is absent leaves the variable as it was and is noted,
 * while a malformed value throws StateError.
 */
#include "engine/state_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/number_text.h"

namespace {

namespace T = msg::engine::state;

// Shared by finish and the reader's constructor, which finds the end of the checked text by it.
constexpr std::string_view kSumKey = "suma = crc32:";

// Works on the reflected CRC-32 polynomial, lowest bit first. Entry 128, for example, shifts down
// to 1 in seven rounds and becomes the polynomial itself in the eighth.
constexpr std::array<std::uint32_t, 256> CrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

// the shortest form that reads back exactly
void AppendReal(std::string& out, double v) { out += ShortestText(v); }

// Leaves '\n' alone; the reader's constructor removes that one itself.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool ParseReal(std::string_view s, double& v) {
  s = Trim(s);
  if (s == "nan") {
    v = std::nan("");
    return true;
  }
  if (s == "inf" || s == "-inf") {
    v = s[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  // The whole text has to be consumed, so "1.5x" fails, as does a number outside the range of
  // double. from_chars ignores the locale, so the decimal sign is always a point.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

// The type of v sets the range: "-1" fails for an unsigned counter, and "12.0" fails for any type
// because the point is left over.
template <class Int>
bool ParseInt(std::string_view s, Int& v) {
  s = Trim(s);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
  static constexpr auto kTable = CrcTable();
  // Starting from all ones and inverting at the end is part of standard CRC-32; the checksum of an
  // empty text comes out as 0.
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = kTable[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// ---- writing ----

StateWriter::StateWriter() {
  out_ += kStateFormat;
  out_ += ' ';
  out_ += std::to_string(kStateVersion);
  out_ += '\n';
}

// Names go out unescaped, so they must not contain " = " or a line break: the reader splits at the
// first " = ".
void StateWriter::line(std::string_view name, std::string_view value) {
  out_ += name;
  out_ += " = ";
  out_ += value;
  out_ += '\n';
}

// The text must be a single line, since only its first line would get the '#'.
void StateWriter::comment(std::string_view text) {
  out_ += "# ";
  out_ += text;
  out_ += '\n';
}

void StateWriter::real(std::string_view name, double& v) {
  std::string s;
  AppendReal(s, v);
  line(name, s);
}

void StateWriter::integer(std::string_view name, int& v) { line(name, std::to_string(v)); }
void StateWriter::counter(std::string_view name, std::uint64_t& v) { line(name, std::to_string(v)); }
// The maximum matters only when reading; here it is ignored.
void StateWriter::size(std::string_view name, std::size_t& n, std::size_t) { line(name, std::to_string(n)); }

// Line breaks are escaped so that the value stays on one line, as the reader's splitting needs.
void StateWriter::text(std::string_view name, std::string& v) {
  std::string s = "\"";
  for (unsigned char c : v) {
    switch (c) {
      case '"': s += "\\\""; break;
      case '\\': s += "\\\\"; break;
      case '\n': s += "\\n"; break;
      case '\r': s += "\\r"; break;
      case '\t': s += "\\t"; break;
      default:
        // The remaining control bytes become two hex digits, 0x1b as \x1b. Bytes from 0x80 up pass
        // unchanged, which keeps UTF-8 text readable.
        if (c < 0x20 || c == 0x7F) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\x%02x", c);
          s += esc;
        } else {
          s += static_cast<char>(c);
        }
    }
  }
  s += '"';
  line(name, s);
}

void StateWriter::reals(std::string_view name, std::vector<double>& v) { fixedReals(name, v); }

void StateWriter::fixedReals(std::string_view name, std::span<double> v) {
  std::string s = "[";
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) s += ", ";
    AppendReal(s, v[i]);
  }
  s += ']';
  line(name, s);
}

std::string StateWriter::finish() {
  char sum[16];
  // Computed before the checksum line is added, so it covers exactly what the reader takes as the
  // body. The padding to eight digits matters too, as the reader refuses any other length.
  std::snprintf(sum, sizeof sum, "%08x", Crc32(out_));
  out_ += kSumKey;
  out_ += sum;
  out_ += '\n';
  // out_ is a member, so without the move it would be copied.
  return std::move(out_);
}

// ---- reading ----

StateReader::StateReader(std::string_view text) {
  // the checksum line closes the text: whatever follows it, or a text without it, is not a whole file
  const std::size_t at = text.rfind(kSumKey);
  // The key counts only at the start of a line; inside a quoted text it does not pass for the
  // checksum line.
  if (at == std::string_view::npos || (at > 0 && text[at - 1] != '\n'))
    throw StateError(Tr(T::incomplete));
  std::string_view sumText = Trim(text.substr(at + kSumKey.size()));
  // One closing line break is allowed. Anything more stops the hex parse early or changes the
  // length, and is refused below.
  if (!sumText.empty() && sumText.back() == '\n') sumText.remove_suffix(1);
  std::uint32_t sum = 0;
  const auto r = std::from_chars(sumText.data(), sumText.data() + sumText.size(), sum, 16);
  if (r.ec != std::errc() || r.ptr != sumText.data() + sumText.size() || sumText.size() != 8)
    throw StateError(Tr(T::sum_damaged));
  const std::string_view body = text.substr(0, at);
  // Checked before the lines are parsed, so a damaged file is reported as such and not as some odd
  // line in it.
  if (Crc32(body) != sum)
    throw StateError(Tr(T::sum_mismatch));

  int lineNo = 0;
  std::size_t pos = 0;
  bool first = true;
  while (pos < body.size()) {
    std::size_t end = body.find('\n', pos);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view raw = body.substr(pos, end - pos);
    pos = end + 1;
    // Blank lines and comments count too, so the numbers in error messages match what an editor
    // shows.
    ++lineNo;
    const std::string_view l = Trim(raw);
    if (first) {
      first = false;
      const std::string want = std::string(kStateFormat) + " " + std::to_string(kStateVersion);
      if (l.substr(0, kStateFormat.size()) != kStateFormat)
        throw StateError(Tr(T::not_state, want));
      int version = 0;
      // What follows the format name is the version: "calda-estado 1" leaves " 1", which ParseInt
      // trims.
      if (!ParseInt(l.substr(kStateFormat.size()), version)) throw StateError(Tr(T::no_version));
      if (version != kStateVersion) throw StateError(Tr(T::version, version, kStateVersion));
      continue;
    }
    if (l.empty() || l.front() == '#') continue;
    // The first " = " divides the line, so a quoted value may contain another. A name with nothing
    // after the sign is refused, because trimming has removed the last space.
    const std::size_t eq = l.find(" = ");
    if (eq == std::string_view::npos || eq == 0)
      throw StateError(Tr(T::not_name_value, lineNo));
    std::string name(Trim(l.substr(0, eq)));
    if (entries_.count(name)) throw StateError(Tr(T::twice, lineNo, name));
    // The map sorts by name; order_ keeps the file's order for unknown().
    entries_.emplace(name, Entry{std::string(l.substr(eq + 3)), lineNo, false});
    order_.push_back(std::move(name));
  }
  // Reached with first still true when the body is empty, as in a text that is only "suma =
  // crc32:00000000".
  if (first) throw StateError(Tr(T::empty));
}

// Neither marks the value as used nor notes it as missing; only take does.
bool StateReader::has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

const StateReader::Entry* StateReader::take(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    missing_.emplace_back(name);
    return nullptr;
  }
  it->second.used = true;
  return &it->second;
}

void StateReader::Bad(const Entry& e, std::string_view name, const Text& what) {
  throw StateError(Tr(T::bad_value, e.line, name, what));
}

void StateReader::real(std::string_view name, double& v) {
  if (const Entry* e = take(name))
    if (!ParseReal(e->value, v)) Bad(*e, name, Tr(T::not_number));
}

void StateReader::integer(std::string_view name, int& v) {
  if (const Entry* e = take(name))
    if (!ParseInt(e->value, v)) Bad(*e, name, Tr(T::not_integer));
}

void StateReader::counter(std::string_view name, std::uint64_t& v) {
  if (const Entry* e = take(name))
    if (!ParseInt(e->value, v)) Bad(*e, name, Tr(T::not_counter));
}

void StateReader::size(std::string_view name, std::size_t& n, std::size_t max) {
  if (const Entry* e = take(name)) {
    if (!ParseInt(e->value, n)) Bad(*e, name, Tr(T::not_counter));
    // The limit itself is accepted.
    if (n > max) Bad(*e, name, Tr(T::over_max, max));
  }
}

void StateReader::text(std::string_view name, std::string& v) {
  const Entry* e = take(name);
  if (!e) return;
  const std::string_view s = e->value;
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') Bad(*e, name, Tr(T::not_text));
  // Built aside and moved into v at the end, so a bad escape leaves v untouched.
  std::string out;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    if (c == '"') Bad(*e, name, Tr(T::unescaped_quote));
    if (c != '\\') {
      out += c;
      continue;
    }
    // The backslash is the last character before the closing quote, so that quote would be the one
    // escaped.
    if (i + 2 >= s.size()) Bad(*e, name, Tr(T::ends_in_backslash));
    c = s[++i];
    switch (c) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        unsigned byte = 0;
        // Exactly two hex digits are needed. If only one is left, the closing quote falls within
        // the pair and stops the parse short.
        if (i + 2 >= s.size() ||
            std::from_chars(s.data() + i + 1, s.data() + i + 3, byte, 16).ptr != s.data() + i + 3)
          Bad(*e, name, Tr(T::short_hex));
        out += static_cast<char>(byte);
        // i stands on the 'x'; this skips the digits, and the loop's own step moves past the
        // second.
        i += 2;
        break;
      }
      default: Bad(*e, name, Tr(T::unknown_escape));
    }
  }
  v = std::move(out);
}

void StateReader::reals(std::string_view name, std::vector<double>& v) {
  const Entry* e = take(name);
  if (!e) return;
  const std::string_view s = Trim(e->value);
  if (s.size() < 2 || s.front() != '[' || s.back() != ']') Bad(*e, name, Tr(T::not_list));
  std::vector<double> out;
  std::string_view inner = Trim(s.substr(1, s.size() - 2));
  // An empty list "[]" skips the loop and gives an empty vector.
  while (!inner.empty()) {
    const std::size_t comma = inner.find(',');
    double x = 0.0;
    if (!ParseReal(inner.substr(0, comma), x)) Bad(*e, name, Tr(T::list_element));
    out.push_back(x);
    if (comma == std::string_view::npos) break;
    inner.remove_prefix(comma + 1);
    // "[1, 2,]" is refused here, whereas the gap in "[1,,2]" already fails in ParseReal.
    if (Trim(inner).empty()) Bad(*e, name, Tr(T::ends_in_comma));
  }
  v = std::move(out);
}

void StateReader::fixedReals(std::string_view name, std::span<double> v) {
  // Tested first because reals would leave got empty for an absent name, and that would be
  // reported as a wrong length. The call to take is there to note it as missing.
  if (!has(name)) {
    take(name);
    return;
  }
  std::vector<double> got;
  reals(name, got);
  if (got.size() != v.size()) {
    const Entry& e = entries_.find(name)->second;
    Bad(e, name, Tr(T::length, v.size(), got.size()));
  }
  // Copied only once the lengths agree, so v is replaced whole or not at all.
  std::copy(got.begin(), got.end(), v.begin());
}

// Meaningful after the state has been visited; before that, no value is marked as used and all
// names are returned.
std::vector<std::string> StateReader::unknown() const {
  std::vector<std::string> out;
  for (const std::string& n : order_)
    if (!entries_.find(n)->second.used) out.push_back(n);
  return out;
}
