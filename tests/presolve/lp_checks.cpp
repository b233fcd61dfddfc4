/*
 * Checks LP solutions against the optimality conditions rather than against stored answers. A
 * dense checker takes the test's own model, while a sparse one reads the model back through the
 * API and scales its tolerances. Both recompute activities and reduced costs from x and pi, then
 * test feasibility, reported values and dual signs. Faults accumulate as text, so an empty string
 * means that no check failed. The remaining helpers fetch a solution and print a model for test
 * traces.
 */
#include "lp_checks.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

// Sizes the arrays from p, so p must have the dimensions of lp. The call's return code is not
// kept, and v.status is left to the caller.
void read_values(ZLVenv env, ZLVlp lp, const DenseLp &p, Values &v) {
  v.x.assign(p.n(), 0.0);
  v.dj.assign(p.n(), 0.0);
  v.pi.assign(p.m(), 0.0);
  v.slack.assign(p.m(), 0.0);
  ZLVsolution(env, lp, &v.stat, &v.obj, v.x.data(), v.pi.data(), v.slack.data(), v.dj.data());
}

std::string optimality_faults(const DenseLp &p, const Values &v) {
  std::ostringstream out;
  // Multiplying duals by objsen (1 or -1) lets one set of sign tests, written for minimization,
  // serve both senses.
  const double sense = p.objsen;
  double objective = 0.0;
  for (int j = 0; j < p.n(); ++j) {
    const double x = v.x[j];
    if (x < p.lb[j] - kTol || x > p.ub[j] + kTol) out << "x" << j << " out of bounds; ";
    objective += p.obj[j] * x;
    double d = p.obj[j];
    for (int i = 0; i < p.m(); ++i) d -= p.rows[i][j] * v.pi[i];
    if (std::fabs(d - v.dj[j]) > kTol) out << "dj" << j << " " << v.dj[j] << " != " << d << "; ";
    // Complementary slackness: with x = 2 in [0, 10], a minimization needs d near 0, since d = 0.5
    // fails here and d = -0.5 fails on the next line. A column fixed by equal bounds passes with
    // either sign.
    if (x > p.lb[j] + kTol && sense * d > kTol) out << "dj" << j << " sign (above lb); ";
    if (x < p.ub[j] - kTol && sense * d < -kTol) out << "dj" << j << " sign (below ub); ";
  }
  if (std::fabs(objective - v.obj) > kTol) out << "objective " << v.obj << " != " << objective;
  for (int i = 0; i < p.m(); ++i) {
    double ax = 0.0;
    for (int j = 0; j < p.n(); ++j) ax += p.rows[i][j] * v.x[j];
    const double b = p.rhs[i];
    const double pm = sense * v.pi[i];
    const char s = p.sense[i];
    // Range rows report slack as activity minus rhs, the opposite of the other senses.
    const double reported = s == 'R' ? ax - b : b - ax;
    if (std::fabs(reported - v.slack[i]) > kTol) out << "slack" << i << "; ";
    double lo = s == 'L' ? -ZLV_INFBOUND : b;
    double hi = s == 'G' ? ZLV_INFBOUND : b;
    if (s == 'R') {
      // The range value may have either sign: b = 4 with range -3 gives [1, 4].
      lo = std::min(b, b + p.rngval[i]);
      hi = std::max(b, b + p.rngval[i]);
    }
    if (ax < lo - kTol || ax > hi + kTol) out << "row" << i << " violated; ";
    // A positive dual is allowed only at the row's lower limit and a negative one only at its
    // upper limit. An equality row has lo = hi, so its dual may have either sign.
    if (ax > lo + kTol && pm > kTol) out << "pi" << i << " sign (above lo); ";
    if (ax < hi - kTol && pm < -kTol) out << "pi" << i << " sign (below hi); ";
  }
  return out.str();
}

std::string describe(const DenseLp &p) {
  std::ostringstream out;
  out << (p.objsen < 0 ? "max" : "min");
  for (double c : p.obj) out << " " << c;
  for (int i = 0; i < p.m(); ++i) {
    out << "\n ";
    for (double a : p.rows[i]) out << " " << a;
    out << " " << p.sense[i] << " " << p.rhs[i];
    if (p.sense[i] == 'R') out << " range " << p.rngval[i];
  }
  out << "\n bounds";
  for (int j = 0; j < p.n(); ++j) out << " [" << p.lb[j] << ", " << p.ub[j] << "]";
  return out.str();
}

namespace {

// The model of a problem, read through the API, column-wise.
struct SparseModel {
  int m = 0, n = 0, objsen = 1;
  double offset = 0.0;
  std::vector<double> obj, lb, ub, rhs, rng;
  std::string sense;
  std::vector<int> beg, ind;
  std::vector<double> val;

  void read(ZLVenv env, ZLVlp lp) {
    m = ZLVgetnumrows(env, lp);
    n = ZLVgetnumcols(env, lp);
    objsen = ZLVgetobjsen(env, lp);
    ZLVgetobjoffset(env, lp, &offset);
    obj.resize(n);
    lb.resize(n);
    ub.resize(n);
    rhs.resize(m);
    rng.assign(m, 0.0);
    sense.assign(m, ' ');
    ZLVgetobj(env, lp, obj.data(), 0, n - 1);
    ZLVgetlb(env, lp, lb.data(), 0, n - 1);
    ZLVgetub(env, lp, ub.data(), 0, n - 1);
    ZLVgetrhs(env, lp, rhs.data(), 0, m - 1);
    ZLVgetsense(env, lp, sense.data(), 0, m - 1);
    // Without range rows, rng keeps its zeros.
    if (sense.find('R') != std::string::npos) ZLVgetrngval(env, lp, rng.data(), 0, m - 1);
    const int nz = ZLVgetnumnz(env, lp);
    beg.resize(n + 1);
    // The extra element keeps the buffers non-empty for a matrix without nonzeros.
    ind.resize(nz + 1);
    val.resize(nz + 1);
    int got = 0, surplus = 0;
    ZLVgetcols(env, lp, &got, beg.data(), ind.data(), val.data(), nz + 1, &surplus, 0, n - 1);
    // Closes the last column, so that column j always spans beg[j] to beg[j + 1] - 1.
    beg[n] = got;
  }
  // The row range [lo, hi] of row i.
  void row_range(int i, double *lo, double *hi) const {
    const double b = rhs[i];
    *lo = sense[i] == 'L' ? -ZLV_INFBOUND : sense[i] == 'R' ? std::min(b, b + rng[i]) : b;
    *hi = sense[i] == 'G' ? ZLV_INFBOUND : sense[i] == 'R' ? std::max(b, b + rng[i]) : b;
  }
};

}  // namespace

// Works column by column, so row activities are complete only after the first loop. The objective,
// constant included, is returned for the caller to compare; v.obj is not examined.
std::string sparse_optimality_faults(ZLVenv env, ZLVlp lp, const Values &v, double tol,
                                     double *objective) {
  SparseModel p;
  p.read(env, lp);
  std::ostringstream out;
  std::vector<double> ax(p.m, 0.0), scale(p.m, 1.0);
  *objective = p.offset;
  for (int j = 0; j < p.n; ++j) {
    const double x = v.x[j];
    *objective += p.obj[j] * x;
    double d = p.obj[j];
    // Sums the magnitudes of the terms in d, so cancellation between large terms is not reported
    // as a fault: a cost of 1000 and one product of 1000 give 2001, hence a tolerance near 0.002
    // for tol = 1e-6.
    double dscale = 1.0 + std::fabs(p.obj[j]);
    for (int k = p.beg[j]; k < p.beg[j + 1]; ++k) {
      const int i = p.ind[k];
      ax[i] += p.val[k] * x;
      scale[i] += std::fabs(p.val[k] * x);
      d -= p.val[k] * v.pi[i];
      dscale += std::fabs(p.val[k] * v.pi[i]);
    }
    const double dt = tol * dscale;
    const double xt = tol * (1.0 + std::fabs(x));
    if (x < p.lb[j] - xt || x > p.ub[j] + xt) out << "x" << j << " out of bounds; ";
    if (std::fabs(d - v.dj[j]) > dt) out << "dj" << j << " " << v.dj[j] << " != " << d << "; ";
    if (x > p.lb[j] + xt && p.objsen * d > dt) out << "dj" << j << " sign (above lb); ";
    if (x < p.ub[j] - xt && p.objsen * d < -dt) out << "dj" << j << " sign (below ub); ";
  }
  for (int i = 0; i < p.m; ++i) {
    double lo = 0.0, hi = 0.0;
    p.row_range(i, &lo, &hi);
    const double rt = tol * (scale[i] + std::fabs(p.rhs[i]));
    const double reported = p.sense[i] == 'R' ? ax[i] - p.rhs[i] : p.rhs[i] - ax[i];
    if (std::fabs(reported - v.slack[i]) > rt) out << "slack" << i << "; ";
    if (ax[i] < lo - rt || ax[i] > hi + rt) out << "row" << i << " violated; ";
    const double pm = p.objsen * v.pi[i];
    const double pt = tol * (1.0 + std::fabs(v.pi[i]));
    if (ax[i] > lo + rt && pm > pt) out << "pi" << i << " sign (above lo); ";
    if (ax[i] < hi - rt && pm < -pt) out << "pi" << i << " sign (below hi); ";
  }
  return out.str();
}
