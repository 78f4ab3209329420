#include "console/trend_csv.h"

#include <ostream>

#include "core/number_text.h"

TrendCsv::TrendCsv(std::vector<const CatalogueEntry*> columns, Engine& e) : columns_(std::move(columns)) {
  for (const CatalogueEntry* c : columns_) addresses_.push_back(c->address(e));
}

void TrendCsv::header(std::ostream& out) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) out << (i ? "," : "") << columns_[i]->name;
  out << "\n";
}

double TrendCsv::value(std::size_t i) const {
  return columns_[i]->type == VarType::Int ? *static_cast<const int*>(addresses_[i])
                                           : *static_cast<const double*>(addresses_[i]);
}

void TrendCsv::row(std::ostream& out) const {
  // The row is put together here and handed to the stream in one write (a few for a row of
  // hundreds of columns), not a write per number and per comma.
  constexpr std::size_t kLine = 2048;
  char line[kLine];
  std::size_t used = 0;
  char buf[64];
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const std::string_view text = ShortestChars(value(i), buf);
    if (used + 1 + text.size() + 1 > kLine) {  // the comma, the number, and the end of line
      out.write(line, static_cast<std::streamsize>(used));
      used = 0;
    }
    if (i) line[used++] = ',';
    text.copy(line + used, text.size());
    used += text.size();
  }
  line[used++] = '\n';
  out.write(line, static_cast<std::streamsize>(used));
}
