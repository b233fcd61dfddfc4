// Whether a problem has a row whose entries span more than kWideRowSpan.
#include "search/core/wide_rows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "problem/problem.h"
#include "search/core/search.h"
#include "simplex/common/scaling.h"

bool search_has_wide_row(Environment *env, Problem *lp) {
  unscale_problem(env, lp);
  const ProblemData *d = lp->data;
  std::vector<double> largest(static_cast<size_t>(d->nrows), 0.0);
  std::vector<double> smallest(largest.size(), kSearchNone);
  for (int j = 0; j < d->ncols; ++j) {
    for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
      const double a = std::fabs(d->matval[p]);
      if (a == 0.0) continue;
      const int i = d->matind[p];
      largest[i] = std::max(largest[i], a);
      smallest[i] = std::min(smallest[i], a);
    }
  }
  for (size_t i = 0; i < largest.size(); ++i)
    if (largest[i] > kWideRowSpan * smallest[i]) return true;
  return false;
}
