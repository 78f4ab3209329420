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
  char buf[64];
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i) out.put(',');
    const std::string_view text = ShortestChars(value(i), buf);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  out.put('\n');
}
