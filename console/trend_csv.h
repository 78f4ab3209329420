// A trend as CSV: catalogue variables as columns (the header their names), one row of their values
// at a time, numbers in their shortest exact form. The batch run and the server's trend file write
// the same rows with it.
#pragma once

#include <iosfwd>
#include <vector>

#include "engine/catalogue.h"

class TrendCsv {
 public:
  TrendCsv(std::vector<const CatalogueEntry*> columns, Engine& e);
  void header(std::ostream& out) const;
  // The row of the values as they are now.
  void row(std::ostream& out) const;
  double value(std::size_t i) const;
  const std::vector<const CatalogueEntry*>& columns() const { return columns_; }

 private:
  std::vector<const CatalogueEntry*> columns_;
  std::vector<void*> addresses_;
};
