// The solve M·x = b for the interior-point method: the right-hand side
// normalised by a power of two (so neither substitution over- or
// underflows), the substitutions, then both that power and the scale of D
// during the factorization undone, exactly.  A file of its own, as the
// factorization's driver.
#include <algorithm>
#include <cmath>

#include "barrier/barrier_records.h"
#include "chol/chol_factor.h"
#include "chol/chol_numeric.h"
#include "chol/chol_solve.h"
#include "chol/chol_workspace.h"
#include "ipm/normal_factor.h"

namespace {

constexpr double kZeroRightHandSide = 1e-15;

}  // namespace

int factor_solve(BarrierObject *object, double *x, const double *b, int) {
  CholFactor *f = object->factor;
  int n = f->dimension;
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += std::fabs(b[i]);
  if (s < kZeroRightHandSide) {
    std::fill(x, x + n, 0.0);
    return 0;
  }
  double *w = f->workspace->record[0].dense_work + n;
  std::copy(b, b + n, w);
  double k = power_of_two_below(s);
  double inverse = 1.0 / k;
  for (int i = 0; i < n; ++i) w[i] *= inverse;
  int status = solve_with_factor(f, x, w);
  if (status) return status;
  double back = f->diagonal_scale * k;
  for (int i = 0; i < n; ++i) x[i] *= back;
  return 0;
}
