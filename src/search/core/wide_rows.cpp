// Whether a problem holds a row of large and tiny entries.
#include "search/core/wide_rows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "problem/problem.h"

namespace {

// Multiplying instead of dividing keeps an empty row or column narrow: its 0.0 never exceeds an
// infinite product. Entries 1e-3 and 2e4 are wide, since 2e4 > 1e4.
bool wide_span(double smallest, double largest) { return largest > kWideRowSpan * smallest; }

}  // namespace

bool problem_has_wide_row(const Problem *lp, bool columns) {
  const ProblemData *d = lp->data;
  const bool scaled = d->scale_mode >= 0 && d->colscale;
  // Scaled column entries still carry differing row factors, which the column factor alone cannot
  // remove.
  columns = columns && !scaled;
  std::vector<double> largest(static_cast<size_t>(d->nrows), 0.0);
  std::vector<double> smallest(largest.size(), HUGE_VAL);
  for (int j = 0; j < d->ncols; ++j) {
    // A scaled entry is a / (r_i s_j) (wide_rows.h).
    const double unit = scaled ? d->colscale[j] : 1.0;
    double col_largest = 0.0, col_smallest = HUGE_VAL;
    for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
      const double a = std::fabs(d->matval[p]) * unit;
      // A stored zero would make the smallest entry 0, so one nonzero beside it would pass as
      // wide.
      if (a == 0.0) continue;
      const int i = d->matind[p];
      largest[i] = std::max(largest[i], a);
      smallest[i] = std::min(smallest[i], a);
      col_largest = std::max(col_largest, a);
      col_smallest = std::min(col_smallest, a);
    }
    if (columns && wide_span(col_smallest, col_largest)) return true;
  }
  // Rows are judged only now, because their entries lie scattered across the columns.
  for (size_t i = 0; i < largest.size(); ++i)
    if (wide_span(smallest[i], largest[i])) return true;
  return false;
}
