// The superadditive lifting of a flow cover.  M_1 >= M_2 >= ... are the
// capacities above lambda of the cover's large arcs (C+ and L-), and with
// prefix sums M[i] = M_1 + ... + M_{i+1} the lifting function is piecewise
// linear: flat at -h lambda on [M[h-1], M[h] - lambda] and of slope -1
// between.  Small L- arcs shift the breakpoints (v) when they allow it.
#include <algorithm>
#include <cmath>

#include "cuts/flow_cover.h"

namespace {

constexpr double kEps = 1e-6;
constexpr double kPointTol = 1e-10;

// The last prefix sum (0 without large arcs).
double last_sum(const FlowLift &L) { return L.M.empty() ? 0.0 : L.M.back(); }

}  // namespace

void flowcover_correct_breakpoints(FlowLift *L) {
  std::vector<double> &M = L->M, &v = L->v;
  const int m = static_cast<int>(M.size());
  const double lambda = L->lambda, sigma = L->sigma;
  L->e = L->c;
  if (L->mu_minus < L->mu_plus && sigma < lambda) {
    int k = 0;
    while (k < m && M[k] >= L->mu_plus) ++k;
    if (k < m - 1) {
      if (k > 0) v[k - 1] = std::min(std::min(L->mu_plus - M[k], lambda), lambda - sigma);
      for (int j = k; j <= m - 2; ++j) {
        const double s = std::min(M[j] - M[j + 1] + (j > 0 ? v[j - 1] : 0.0), lambda);
        v[j] = std::min(s, lambda - sigma);
      }
      if (sigma == 0.0) {
        double sum = 0.0;
        for (int i = 0; i < k; ++i) sum += M[i];
        L->e = -lambda + sum;
      }
    }
  }
  for (int i = 1; i < m; ++i) M[i] += M[i - 1];
}

void flowcover_lift_continuous(double *xc, double *yc, double u, double y, double x,
                               const FlowLift &L) {
  *xc = 0.0;
  *yc = 0.0;
  const int m = static_cast<int>(L.M.size());
  const double lambda = L.lambda, top = last_sum(L);
  if (m > 0 && u <= top + kEps - lambda) {
    int i = 0;
    while (i < m - 1 && L.M[i] < u) ++i;
    if (L.M[i] - lambda >= u) return;
    const double w = L.M[i] - (i + 1) * lambda;
    if (x - w > 0.0) {
      *xc = 1.0;
      *yc = -w;
    }
    return;
  }
  if (u < L.e - kEps) {
    const double w = top - m * lambda;
    if (x - w * y > 0.0) {
      *xc = 1.0;
      *yc = -w;
    }
  }
}

double flowcover_lift_value(double u, const FlowLift &L) {
  const int m = static_cast<int>(L.M.size());
  const double lambda = L.lambda, top = last_sum(L);
  if (u > L.c) return top - L.c - m * lambda;
  if (u > top - lambda) return top - u - m * lambda;
  if (m == 0) return 0.0;  // no large arcs: flat at 0 below the first breakpoint
  int h = 0;
  while (h < m - 1 && !(u < L.M[h] - L.v[h] + kPointTol)) ++h;
  return u <= L.M[h] - lambda ? -h * lambda : L.M[h] - u - (h + 1) * lambda;
}
