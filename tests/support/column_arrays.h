// Column-wise matrix arrays (start, count, row index, value) built from
// lists of (row, value) entries, as the problem loaders and the factor take
// them.
#pragma once
#include <utility>
#include <vector>

using ColumnEntries = std::vector<std::pair<int, double>>;  // (row, value)

struct ColumnArrays {
  std::vector<int> beg, cnt, ind;
  std::vector<double> val;

  ColumnArrays() = default;
  explicit ColumnArrays(const std::vector<ColumnEntries> &cols) {
    for (const ColumnEntries &c : cols) add(c);
  }

  // Appends one column.
  void add(const ColumnEntries &entries) {
    beg.push_back(static_cast<int>(ind.size()));
    cnt.push_back(static_cast<int>(entries.size()));
    for (auto [r, v] : entries) {
      ind.push_back(r);
      val.push_back(v);
    }
  }

  void clear() {
    beg.clear();
    cnt.clear();
    ind.clear();
    val.clear();
  }
};
