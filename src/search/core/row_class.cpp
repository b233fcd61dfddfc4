// Classification of the rows at the start of the search for the flow cover
// and MIR separators.
#include "search/core/row_class.h"

#include <cmath>
#include <vector>

#include "env/mem.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr double kZeroTol = 1e-10;

struct RowCounts {
  int nonbinary = 0;   // entries of columns that are not binary
  int integer = 0;     // non-zero entries of columns that are not continuous
  int plus_one = 0;    // unit coefficients seen while no non-binary entry was
  int minus_one = 0;
};

char column_type(const ProblemData *d, int j) { return d->ctype ? d->ctype[j] : 'C'; }

void count_column(const ProblemData *d, int j, int n, std::vector<RowCounts> &rc) {
  const char type = column_type(d, j);
  const double sc = d->colscale ? d->colscale[j] : 1.0;
  const int end = d->matbeg[j] + d->matcnt[j];
  for (int p = d->matbeg[j]; p < end; ++p) {
    const int i = d->matind[p];
    if (i >= n) continue;
    RowCounts &r = rc[i];
    const double a = d->matval[p];
    if (type != 'B') ++r.nonbinary;
    if (type == 'C' || std::fabs(a) <= kZeroTol) continue;
    ++r.integer;
    if (r.nonbinary != 0) continue;
    const double unit = a * sc * (d->rowscale ? d->rowscale[i] : 1.0);
    if (std::fabs(unit - 1.0) < kZeroTol) ++r.plus_one;
    else if (std::fabs(unit + 1.0) < kZeroTol) ++r.minus_one;
  }
}

int row_class(const RowCounts &r, char sense) {
  const bool inequality = sense == 'L' || sense == 'G';
  if (r.nonbinary != 0)
    return r.nonbinary == 1 && r.integer == 1 ? ROW_SINGLE_BOUND : ROW_MIXED;
  if (r.plus_one + r.minus_one == r.integer)
    return inequality ? ROW_BINARY_UNIT : ROW_BINARY_UNIT_EQ;
  return inequality ? ROW_BINARY_KNAPSACK : ROW_BINARY_EQ;
}

}  // namespace

int classify_rows(Environment *, Problem *lp, int n, int **classes) {
  if (!mem_grow_n(classes, static_cast<size_t>(n > 0 ? n : 1))) return ZLV_ERR_NO_MEMORY;
  const ProblemData *d = lp->data;
  try {
    std::vector<RowCounts> rc(static_cast<size_t>(n));
    for (int j = 0; j < d->ncols; ++j) count_column(d, j, n, rc);
    for (int i = 0; i < n; ++i) (*classes)[i] = row_class(rc[i], d->sense[i]);
  } catch (const std::bad_alloc &) {
    return ZLV_ERR_NO_MEMORY;
  }
  return 0;
}
