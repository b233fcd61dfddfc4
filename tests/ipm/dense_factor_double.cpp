// Strong definitions of the factor calls for the tests (see
// dense_factor_double.h).
#include "dense_factor_double.h"

#include <algorithm>
#include <cmath>

#include "barrier/barrier_records.h"
#include "chol/chol_numeric.h"
#include "chol/chol_query.h"
#include "ipm/kernels.h"
#include "ipm/normal_factor.h"

namespace {

// Relative to the largest absolute diagonal entry of the assembled matrix, taken before
// elimination: with a largest entry of 1e6, pivots up to 1e-24 in size are dropped.
constexpr double kDropShare = 1e-30;

// Factoring overwrites the entries below the diagonal with L in place, while D goes to the
// record's pivots. factor_solve needs both from the same factorization, so resetting the record
// calls for a new factorization before the next solve.
std::vector<double> g_l;  // dense L·D·Lᵀ, row-major d×d (D on the diagonal)
int g_dim = 0;

void assemble(const BarrierObject *o, std::vector<double> &a) {
  const BarrierProblem *bp = o->problem;
  const BarrierIterState *st = o->state;
  const int m = bp->rows, n = bp->cols;
  const int k = o->dense ? o->dense->count : 0;
  const int d = m + k;
  a.assign(static_cast<size_t>(d) * d, 0.0);
  for (int j = 0; j < n; ++j) {
    // Dense columns enter through the extra rows below; adding their products here too would count
    // them twice.
    if (bp->dense_mark && bp->dense_mark[j]) continue;
    for (int p = bp->matbeg[j]; p < bp->matend[j]; ++p) {
      for (int q = bp->matbeg[j]; q < bp->matend[j]; ++q) {
        a[bp->matind[p] * d + bp->matind[q]] += st->scaling[j] * bp->matval[p] * bp->matval[q];
      }
    }
  }
  for (int i = 0; i < m; ++i) {
    const double sign = barrier_slack_sign(bp->sense[i]);
    a[i * d + i] += st->scaling[n + i] * sign * sign;
  }
  for (int c = 0; c < k; ++c) {
    const int j = o->dense->columns[c];
    for (int p = bp->matbeg[j]; p < bp->matend[j]; ++p) {
      a[bp->matind[p] * d + m + c] = bp->matval[p];
      a[(m + c) * d + bp->matind[p]] = bp->matval[p];
    }
    // Eliminating this row restores the product skipped above: with D_j = 4 and a single entry 3
    // the diagonal is -0.25, and 0 - 3*3/(-0.25) = 36 = 4*3*3. The negative diagonal makes the
    // matrix indefinite, hence the absolute values in the pivot tests.
    a[(m + c) * d + m + c] = -1.0 / st->scaling[j];
  }
}

}  // namespace

DenseFactorDouble &dense_factor_double() {
  static DenseFactorDouble record;
  return record;
}

int normal_matrix_factor(Environment *, BarrierObject *o) {
  DenseFactorDouble &f = dense_factor_double();
  ++f.factorizations;
  // Pushed before the failure check, so a failed call has its entry too and the indices match the
  // factorization count.
  f.solves_after.push_back(0);
  // Cleared once used, so a retry succeeds; the previous factor stays in place.
  if (f.fail_with != 0) {
    const int code = f.fail_with;
    f.fail_with = 0;
    return code;
  }
  const int d = o->problem->rows + (o->dense ? o->dense->count : 0);
  assemble(o, g_l);
  g_dim = d;
  double largest = 0.0;
  for (int i = 0; i < d; ++i) largest = std::max(largest, std::fabs(g_l[i * d + i]));
  f.pivots.assign(d, 0.0);
  f.dropped = 0;
  const int *mark = o->state->row_mark;
  // Column by column, since column c needs the finished columns before it: {{4, 2}, {2, 3}} gives
  // pivot 4, L entry 0.5, then pivot 3 - 0.5*0.5*4 = 2.
  for (int c = 0; c < d; ++c) {
    double piv = g_l[c * d + c];
    for (int p = 0; p < c; ++p) piv -= g_l[c * d + p] * g_l[c * d + p] * f.pivots[p];
    const bool drop = mark[c] != 0 || std::fabs(piv) <= kDropShare * largest;
    if (drop && mark[c] == 0) ++f.dropped;
    f.pivots[c] = drop ? 0.0 : piv;
    for (int r = c + 1; r < d; ++r) {
      double v = g_l[r * d + c];
      for (int p = 0; p < c; ++p) v -= g_l[r * d + p] * g_l[c * d + p] * f.pivots[p];
      // A zero column keeps a dropped pivot out of all later ones and avoids dividing by zero.
      g_l[r * d + c] = drop ? 0.0 : v / piv;
    }
  }
  return 0;
}

int factor_solve(BarrierObject *, double *x, const double *b, int) {
  DenseFactorDouble &f = dense_factor_double();
  ++f.solves;
  if (!f.solves_after.empty()) ++f.solves_after.back();
  const int d = g_dim;
  // Working on a copy lets x and b be the same array.
  std::vector<double> v(b, b + d);
  for (int r = 0; r < d; ++r) {
    for (int p = 0; p < r; ++p) v[r] -= g_l[r * d + p] * v[p];
  }
  for (int r = 0; r < d; ++r) v[r] = f.pivots[r] != 0.0 ? v[r] / f.pivots[r] : 0.0;
  for (int r = d - 1; r >= 0; --r) {
    for (int p = r + 1; p < d; ++p) v[r] -= g_l[p * d + r] * v[p];
    if (f.pivots[r] == 0.0) v[r] = 0.0;
  }
  std::copy(v.begin(), v.end(), x);
  return 0;
}

void cholfactor_figures(const CholFactor *, CholFactorFigures *out) {
  const DenseFactorDouble &f = dense_factor_double();
  *out = CholFactorFigures{};
  double largest = 0.0, smallest = 0.0;
  // Dropped pivots are left out, so pivots 4, -2 and 0 give a ratio of 2.
  for (double p : f.pivots) {
    if (p == 0.0) continue;
    largest = std::max(largest, std::fabs(p));
    smallest = smallest == 0.0 ? std::fabs(p) : std::min(smallest, std::fabs(p));
  }
  out->pivot_ratio = smallest > 0.0 ? largest / smallest : 0.0;
  if (f.pivot_ratio >= 0.0) out->pivot_ratio = f.pivot_ratio;
  out->tiny_pivots = f.dropped;
  const double d = static_cast<double>(f.pivots.size());
  out->operation_count = d * d * d / 3.0;
  out->nonzeros = d * (d + 1) / 2.0;
  if (f.operations >= 0.0) out->operation_count = f.operations;
  out->out_of_core = f.out_of_core;
}

double cholfactor_pivot(const CholFactor *, int row) {
  const DenseFactorDouble &f = dense_factor_double();
  return row < static_cast<int>(f.pivots.size()) ? f.pivots[row] : 0.0;
}
