// The text form of a saved state. The first line names the format and its version; then come the
// values, one per line as `name = value`, in the order they were written (lines starting with `#`
// are comments); the last line carries the CRC-32 of everything before it:
//
//   calda-estado 1
//   info.name = "Carga al 50 %"
//   DrumPress = 2415.0032119861
//   KREV2.Theta = [0.0123, -0.97]
//   suma = crc32:1c291ca3
//
// Reals are written in their shortest form that reads back to the same double (nan and inf as
// such), lists of reals in brackets, texts in double quotes with backslash escapes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/state_visitor.h"

inline constexpr std::string_view kStateFormat = "calda-estado";
inline constexpr int kStateVersion = 1;

std::uint32_t Crc32(std::string_view bytes);

class StateWriter : public StateVisitor {
 public:
  StateWriter();
  void real(std::string_view name, double& v) override;
  void integer(std::string_view name, int& v) override;
  void counter(std::string_view name, std::uint64_t& v) override;
  void text(std::string_view name, std::string& v) override;
  void reals(std::string_view name, std::vector<double>& v) override;
  void fixedReals(std::string_view name, std::span<double> v) override;
  void size(std::string_view name, std::size_t& n, std::size_t max) override;
  bool reading() const override { return false; }
  void comment(std::string_view text);

  // The text with its checksum line; the writer is spent.
  std::string finish();

 private:
  void line(std::string_view name, std::string_view value);
  std::string out_;
};

class StateReader : public StateVisitor {
 public:
  // Takes the text apart. Refuses (StateError) another format or version, a checksum that does not
  // match (a truncated or altered file), a line that is not `name = value`, a name given twice.
  explicit StateReader(std::string_view text);

  void real(std::string_view name, double& v) override;
  void integer(std::string_view name, int& v) override;
  void counter(std::string_view name, std::uint64_t& v) override;
  void text(std::string_view name, std::string& v) override;
  void reals(std::string_view name, std::vector<double>& v) override;
  void fixedReals(std::string_view name, std::span<double> v) override;
  void size(std::string_view name, std::size_t& n, std::size_t max) override;
  bool reading() const override { return true; }

  // Whether the text has a value of that name.
  bool has(std::string_view name) const;
  // The names asked for that the text lacks: they kept the value they had (their default).
  const std::vector<std::string>& missing() const { return missing_; }
  // The names of the text that nothing asked for, in file order.
  std::vector<std::string> unknown() const;

 private:
  struct Entry {
    std::string value;
    int line = 0;
    bool used = false;
  };
  // The value of `name`, marked used; nullptr (and noted missing) when the text has none.
  const Entry* take(std::string_view name);
  [[noreturn]] static void Bad(const Entry& e, std::string_view name, const Text& what);

  std::map<std::string, Entry, std::less<>> entries_;
  std::vector<std::string> order_;
  std::vector<std::string> missing_;
};
