// The doubt of an optimal basis (optimum_doubt.h): the gain that columns of
// the wrong sign still have, by the step a primal ratio test allows them.
#include "simplex/common/optimum_doubt.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// The columns of the wrong sign whose step is measured, largest reduced
// cost first.
constexpr int kDoubtCandidates = 8;

// Column j's range in working units; a slack's is open above.
double working_range(const ProblemData *d, int j) {
  if (j >= d->ncols_rng) return kSplxInfinity;
  if (d->lbkind[j] == kBoundInfinite || d->ubkind[j] == kBoundInfinite) return kSplxInfinity;
  return d->ub[j] - d->lb[j];
}

// A column the run holds fixed, or one set aside as rounding.
bool left_out(const Problem *lp, int j) {
  const SimplexState *st = lp->splx;
  return st && st->colmark && (st->colmark[j] == kMarkFixed || st->colmark[j] == kMarkRayFailed);
}

// How far column j can move from its bound in the direction that gains
// (dir +1 up, -1 down) before a basic value reaches one of its bounds, at
// most its range; col the m values that receive B^-1 a_j.  A basic value
// within feas_tol of the bound it moves toward, at a rate below the ratio
// tests' pivot tolerance, does not cut the step: the step it allows is the
// tolerance's noise over a tiny rate, not the length of an edge, and a
// pivot on it moves nothing.  Counted, a slack 6.5e-9 from its bound cut
// another slack's step to 14 through an entry of 4.6e-10, so that its
// reduced cost of 2.8e-9 seemed to hide 4e-8, where one pivot past it the
// objective gained 1.3e-4 on an optimum of 111.  A degenerate basic value
// of a larger rate blocks: passed as well, it had mitre's search price on
// and take 7,090 iterations instead of 4,260.  One already past that bound
// does not cut the step at any rate: it is feasible only through the
// tolerance, and the step of 0 it gives is that noise, not an edge.
// Counted as a step of 0, a cut's slack 4.7e-7 past its bound (rate
// 8.6e-6) hid a slack's reduced cost of 3.9e-8 whose step of 8.4e3 gained
// 3.2e-4 on an optimum of 287; mitre keeps its 4,260 iterations.
double gaining_step(Problem *lp, int j, double dir, double feas_tol, std::vector<double> &col) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  ColumnView view;
  colview_get(lp, j, &view);
  std::fill(col.begin(), col.end(), 0.0);
  for (int k = 0; k < view.count; ++k) col[static_cast<size_t>(view.rows[k])] = view.values[k];
  lu_ftran(lp->lu, col.data(), nullptr);
  double step = working_range(d, j);
  for (int i = 0; i < d->nrows; ++i) {
    const double a = col[static_cast<size_t>(i)];
    if (std::fabs(a) <= kSplxZeroEntry) continue;
    // The basic value moves by -dir * a per unit of the step.
    const double move = -dir * a;
    double room = kSplxInfinity;
    if (move < 0.0 && sol->lbkind_b[i] != kBoundInfinite)
      room = sol->x_b[i] - sol->lb_b[i];
    else if (move > 0.0 && sol->ubkind_b[i] != kBoundInfinite)
      room = sol->ub_b[i] - sol->x_b[i];
    if (room < 0.0 || (room <= feas_tol && std::fabs(move) < kSplxPivotTol)) continue;
    step = std::min(step, room / std::fabs(move));
  }
  return step;
}

// The least reduced cost that may cast a doubt: the duals' roundoff grows
// with the costs they are solved from, so below costs of 1 the floor
// shrinks with the largest of them (a model whose costs are 4e-4 hid 2e-3,
// a share of 2 of its objective, behind a slack's reduced cost of 7.5e-15
// with a step of 2.8e11).  Larger costs keep the floor at kSplxDoubtFloor.
double doubt_floor(const ProblemData *d) {
  double largest = 0.0;
  for (int j = 0; j < d->ncols; ++j) largest = std::max(largest, std::fabs(d->obj[j]));
  return kSplxDoubtFloor * std::min(1.0, largest);
}

}  // namespace

double splx_doubtful_reduced_cost(Problem *lp, double feas_tol) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const double *dj = sol->dj;
  const int *cstat = sol->cstat;
  const double significant = kSplxDoubtShare * (1.0 + std::fabs(sol->objval));
  const double floor = doubt_floor(d);
  // Columns of the wrong sign whose range alone could gain that much.
  std::vector<std::pair<double, int>> wrong;
  for (int j = 0; j < d->ncols_slk; ++j) {
    if (cstat[j] == COL_BASIC || left_out(lp, j)) continue;
    const double size = cstat[j] == COL_FREE ? std::fabs(dj[j]) : -dj[j];
    if (size < floor || size * working_range(d, j) <= significant) continue;
    wrong.emplace_back(size, j);
  }
  if (wrong.empty()) return 0.0;
  const size_t measured = std::min(wrong.size(), static_cast<size_t>(kDoubtCandidates));
  std::partial_sort(wrong.begin(), wrong.begin() + static_cast<std::ptrdiff_t>(measured),
                    wrong.end(), std::greater<>());
  std::vector<double> col(static_cast<size_t>(d->nrows));
  double doubt = 0.0;
  for (size_t k = 0; k < measured; ++k) {
    const auto [size, j] = wrong[k];
    // A column of the wrong sign gains moving away from the bound it sits
    // at; a free one against its reduced cost.
    double dir = cstat[j] == COL_AT_UPPER ? -1.0 : 1.0;
    if (cstat[j] == COL_FREE) dir = dj[j] > 0.0 ? -1.0 : 1.0;
    if (size * gaining_step(lp, j, dir, feas_tol, col) > significant) doubt = size;
  }
  return doubt;
}
