// The measure of a MIP's incumbent against the model as the caller gave it,
// and the loading of such a model with some rows as lazy constraints and
// valid user cuts, shared by the random MIP checks of the search.
//
// The measure: every row (lazy rows included) against 1 + Σ_j |a_j x_j| of
// the point as it stands, every bound against 1 + |bound|, each within
// kPointTolerance; every integer column within the integrality tolerance
// of an integer; and the objective reported is c'x (+ the objective
// constant) of the point returned, within kObjectiveOfPoint of
// 1 + Σ_j |c_j x_j|.
#pragma once
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "zolva.h"

namespace incumbent_rule {

// The default feasibility tolerance itself, which every incumbent meets in
// the caller's units: the search finishes each by the LP over its
// continuous columns (search/core/incumbent_finish.h).  Ten times it, the
// LP final check's allowance, let a continuous column of tiny entry and
// large cost buy objective better than the optimum.
constexpr double kPointTolerance = 1e-6;
// The default integrality tolerance: a column further from an integer is
// not integral by the library's own measure.
constexpr double kIntegralityTolerance = 1e-5;
// The objective of a point is a sum of products in doubles: its rounding is
// below 1e-15 of Σ|c_j x_j| for these sizes, and an objective computed on
// another point (a presolved or scaled one) differs by far more.
constexpr double kObjectiveOfPoint = 1e-9;

// The sides of row i of p: lo and hi (±ZLV_INFBOUND where absent).
inline void row_sides(const DenseLp &p, int i, double *lo, double *hi) {
  const char s = p.sense[i];
  const double r = p.rngval.empty() ? 0.0 : p.rngval[i];
  *lo = s == 'L' ? -ZLV_INFBOUND : s == 'R' ? p.rhs[i] + std::min(r, 0.0) : p.rhs[i];
  *hi = s == 'G' ? ZLV_INFBOUND : s == 'R' ? p.rhs[i] + std::max(r, 0.0) : p.rhs[i];
}

// How far x misses p's row i, over 1 + Σ_j |a_j x_j|.
inline double row_miss(const DenseLp &p, int i, const std::vector<double> &x) {
  long double act = 0.0L, size = 1.0L;
  for (int j = 0; j < p.n(); ++j) {
    const long double t = static_cast<long double>(p.rows[i][j]) * x[j];
    act += t;
    size += std::fabs(t);
  }
  double lo = 0.0, hi = 0.0;
  row_sides(p, i, &lo, &hi);
  return static_cast<double>(std::max({0.0L, lo - act, act - hi}) / size);
}

// What is wrong with x as a point of the model (p with its column types):
// each miss beyond its tolerance, named; empty when x meets the model.
inline std::string point_faults(const DenseLp &p, const std::string &ctype,
                                const std::vector<double> &x) {
  std::ostringstream out;
  for (int i = 0; i < p.m(); ++i) {
    const double miss = row_miss(p, i, x);
    if (miss > kPointTolerance) out << "row " << i << " missed by " << miss << "; ";
  }
  for (int j = 0; j < p.n(); ++j) {
    const double below = p.lb[j] > -ZLV_INFBOUND ? (p.lb[j] - x[j]) / (1 + std::fabs(p.lb[j])) : 0;
    const double above = p.ub[j] < ZLV_INFBOUND ? (x[j] - p.ub[j]) / (1 + std::fabs(p.ub[j])) : 0;
    if (std::max(below, above) > kPointTolerance)
      out << "column " << j << " at " << x[j] << " outside its bounds; ";
    const bool integer = !ctype.empty() && (ctype[j] == 'I' || ctype[j] == 'B');
    if (integer && std::fabs(x[j] - std::round(x[j])) > kIntegralityTolerance)
      out << "integer column " << j << " at " << x[j] << "; ";
  }
  return out.str();
}

// The faults of lp's incumbent, if it has one, against the model p as
// given (every row, the lazy ones included) with its column types and
// objective constant: the misses of point_faults, and an objective that is
// not c'x.  *has_incumbent says whether there was one.
inline std::string incumbent_faults(ZLVenv env, ZLVlp lp, const DenseLp &p,
                                    const std::string &ctype, bool *has_incumbent,
                                    double offset = 0.0) {
  const int n = p.n();
  std::vector<double> x(static_cast<size_t>(n));
  double z = 0.0;
  *has_incumbent = ZLVgetmipobjval(env, lp, &z) == 0 &&
                   (n == 0 || ZLVgetmipx(env, lp, x.data(), 0, n - 1) == 0);
  if (!*has_incumbent) return "";
  std::string faults = point_faults(p, ctype, x);
  long double cx = offset, size = 1.0L + std::fabs(offset);
  for (int j = 0; j < n; ++j) {
    cx += static_cast<long double>(p.obj[j]) * x[j];
    size += std::fabs(static_cast<long double>(p.obj[j]) * x[j]);
  }
  if (std::fabs(z - cx) > kObjectiveOfPoint * size) {
    std::ostringstream out;
    out.precision(17);
    out << "objective " << z << " is not c'x " << static_cast<double>(cx) << "; ";
    faults += out.str();
  }
  return faults;
}

// Rows (with their sides) as the library takes them, as one batch.
struct RowBatch {
  std::vector<double> rhs;
  std::string sense;
  std::vector<int> beg, ind;
  std::vector<double> val;
  void add(const std::vector<double> &row, double factor, double b, char s) {
    beg.push_back(static_cast<int>(ind.size()));
    for (size_t j = 0; j < row.size(); ++j)
      if (row[j] != 0.0) {
        ind.push_back(static_cast<int>(j));
        val.push_back(factor * row[j]);
      }
    rhs.push_back(b);
    sense += s;
  }
  int count() const { return static_cast<int>(beg.size()); }
  int nonzeros() const { return static_cast<int>(ind.size()); }
};

// Cuts that every point of p meets: each 'L' and 'G' row doubled (exact in
// doubles), and, where `bound` is given (bounded), the objective no better
// than it.  A row without an entry is no cut (the library refuses one), so
// an objective of zeros gives none.
inline RowBatch valid_cuts(const DenseLp &p, bool bounded, double bound) {
  RowBatch cuts;
  const auto empty = [](const std::vector<double> &row) {
    for (double a : row)
      if (a != 0.0) return false;
    return true;
  };
  for (int i = 0; i < p.m(); ++i)
    if ((p.sense[i] == 'L' || p.sense[i] == 'G') && !empty(p.rows[i]))
      cuts.add(p.rows[i], 2.0, 2.0 * p.rhs[i], p.sense[i]);
  if (bounded && !empty(p.obj)) cuts.add(p.obj, 1.0, bound, p.objsen > 0 ? 'G' : 'L');
  return cuts;
}

// Loads p with column types ctype into a new problem, the rows marked in
// `lazy` given as lazy constraints instead of rows, then the user cuts.
inline ZLVlp load_with_lazy_rows(ZLVenv env, const DenseLp &p, const std::string &ctype,
                                 const std::vector<char> &lazy, const RowBatch &cuts,
                                 const char *name) {
  DenseLp model = p;
  RowBatch lazy_rows;
  model.rows.clear();
  model.rhs.clear();
  model.sense.clear();
  model.rngval.clear();
  for (int i = 0; i < p.m(); ++i) {
    if (!lazy.empty() && lazy[i]) {
      lazy_rows.add(p.rows[i], 1.0, p.rhs[i], p.sense[i]);
      continue;
    }
    model.rows.push_back(p.rows[i]);
    model.rhs.push_back(p.rhs[i]);
    model.sense += p.sense[i];
    model.rngval.push_back(p.rngval.empty() ? 0.0 : p.rngval[i]);
  }
  ZLVlp lp = dense_lp::load(env, model, name);
  if (!lp) return lp;
  EXPECT_EQ(ZLVcopyctype(env, lp, ctype.c_str()), 0);
  if (lazy_rows.count() > 0) {
    EXPECT_EQ(ZLVaddlazyconstraints(env, lp, lazy_rows.count(), lazy_rows.nonzeros(),
                                    lazy_rows.rhs.data(), lazy_rows.sense.data(),
                                    lazy_rows.beg.data(), lazy_rows.ind.data(),
                                    lazy_rows.val.data()),
              0);
  }
  if (cuts.count() > 0) {
    EXPECT_EQ(ZLVaddusercuts(env, lp, cuts.count(), cuts.nonzeros(), cuts.rhs.data(),
                             cuts.sense.data(), cuts.beg.data(), cuts.ind.data(),
                             cuts.val.data()),
              0);
  }
  return lp;
}

}  // namespace incumbent_rule
