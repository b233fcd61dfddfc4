// Complemented mixed integer rounding cuts from one row sum c_j x_j <= beta.
//
// Every variable is first measured from a bound: a column with a
// controlling binary p (x_j <= u_j x_p) that sits near its variable upper
// bound is replaced by the slack s_j = u_j x_p - x_j (status +-2), the
// others by x_j - l_j (status 1) or u_j - x_j (status -1).  Continuous terms
// with a positive coefficient are dropped (the row only gets weaker); the
// rest sum into s >= 0.  For a divisor delta with f0 = frac(beta / delta),
//   F(a) = floor(a / delta) + max(0, frac(a / delta) - f0) / (1 - f0)
// gives the valid inequality
//   sum_int F(c_k) y_k + sum_cont c_k / ((1 - f0) delta) y_k <= floor(beta / delta).
// delta is chosen among |c_i| / {1, 2, 4, 8} of the fractional integer
// terms by the efficacy V^2 / N of the cut; then integer terms are
// complemented one at a time while that improves it.
#include <algorithm>
#include <cmath>
#include <new>

#include "cuts/flow_row.h"
#include "zolva.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kVubGap = 1e-6;   // x_j this close to u_j x_p or nearer uses the slack
constexpr double kInside = 1e-5;   // an integer term this far inside both bounds is a candidate
constexpr double kFracLow = 0.05;  // f0 must lie strictly between these
constexpr double kFracHigh = 0.95;
constexpr double kDropTol = 1e-10;
constexpr double kDynamism = 1e6;  // largest over smallest |coefficient| of a cut
constexpr double kNoKey = 3e20;    // candidate key with an infinite bound
constexpr int kDivisors[] = {1, 2, 4, 8};

struct Term {
  int col;
  double c;
  int sigma;      // +1 from l, -1 from u, +2 / -2 the same for the VUB slack
  double xt;      // value of x_j or of the slack
  double lb, ub;  // bounds of the term's variable
  bool integer;
};

// Value of the transformed (nonnegative) variable.
double term_value(const Term &t) { return t.sigma > 0 ? t.xt - t.lb : t.ub - t.xt; }

struct Mir {
  double delta, f0;
  double floor_beta;
  double F(double a) const {
    const double q = a / delta, fl = std::floor(q);
    return fl + std::max(0.0, q - fl - f0) / (1.0 - f0);
  }
};

bool mir_make(double beta, double delta, Mir *m) {
  const double q = beta / delta;
  m->delta = delta;
  m->floor_beta = std::floor(q);
  m->f0 = q - m->floor_beta;
  return m->f0 > kFracLow && m->f0 < kFracHigh;
}

// Violation and squared norm over the candidates for divisor delta.
bool mir_score(const std::vector<Term> &t, const std::vector<int> &cand, double beta, double s,
               double delta, double *V, double *N) {
  Mir m{};
  if (!mir_make(beta, delta, &m)) return false;
  double v = -m.floor_beta - s / (delta * (1.0 - m.f0)), n = 0.0;
  for (int k : cand) {
    const double f = m.F(t[k].c);
    v += term_value(t[k]) * f;
    n += f * f;
  }
  *V = v;
  *N = n;
  return true;
}

bool improves(double V, double N, double best) { return V > 0.0 && V * V > best * N; }

// Step 1: variable upper bound substitution; terms with coefficient 0 dropped.
void mir_terms(const FlowRow &row, const FlowColumns &cols, std::vector<int> &pos,
               std::vector<Term> &t) {
  auto make = [&](int j, double c) {
    const bool integer = cols.ctype && cols.ctype[j] != 'C';
    return Term{j, c, 1, cols.x[j], cols.lb[j], cols.ub[j], integer};
  };
  for (size_t k = 0; k < row.ind.size(); ++k) {
    const int j = row.ind[k];
    if (pos[j] >= 0)
      t[pos[j]].c += row.val[k];
    else {
      pos[j] = static_cast<int>(t.size());
      t.push_back(make(j, row.val[k]));
    }
  }
  const size_t entries = t.size();
  for (size_t k = 0; k < entries; ++k) {
    const int j = t[k].col, p = cols.partner ? cols.partner[j] : -1;
    if (p < 0 || t[k].ub >= kInf || t[k].ub * cols.x[p] - 2.0 * cols.x[j] >= kVubGap) continue;
    const double add = t[k].c * t[k].ub;
    if (pos[p] < 0) {
      pos[p] = static_cast<int>(t.size());
      t.push_back(make(p, 0.0));
    }
    t[pos[p]].c += add;
    t[k].c = -t[k].c;
    t[k].sigma = 2;
    t[k].xt = t[k].ub * cols.x[p] - cols.x[j];
  }
  for (const Term &x : t) pos[x.col] = -1;
  t.erase(std::remove_if(t.begin(), t.end(), [](const Term &x) { return x.c == 0.0; }), t.end());
}

// Step 2: every term measured from a bound; false for a free term.
bool mir_bounds(std::vector<Term> &t, double *beta) {
  std::vector<Term> kept;
  for (Term x : t) {
    const bool lf = x.lb > -kInf, uf = x.ub < kInf;
    if (!lf && !uf) return false;
    const bool from_lower = lf && (!uf || x.lb + x.ub > 2.0 * x.xt);
    if (from_lower) {
      *beta -= x.c * x.lb;
    } else {
      *beta -= x.c * x.ub;
      x.c = -x.c;
      x.sigma = -x.sigma;
    }
    if (!x.integer && x.c >= 0.0) continue;
    kept.push_back(x);
  }
  t.swap(kept);
  return true;
}

// Candidates sorted by their distance to the middle of their bounds.
std::vector<int> mir_candidates(const std::vector<Term> &t) {
  std::vector<std::pair<double, int>> keyed;
  for (size_t k = 0; k < t.size(); ++k) {
    const Term &x = t[k];
    if (!x.integer || x.xt <= x.lb + kInside || x.xt >= x.ub - kInside) continue;
    const double key = x.lb > -kInf && x.ub < kInf ? std::fabs(2.0 * x.xt - x.lb - x.ub) : kNoKey;
    keyed.emplace_back(key, static_cast<int>(k));
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  std::vector<int> cand;
  for (const auto &kv : keyed) cand.push_back(kv.second);
  return cand;
}

// Step 6: the divisor of the best efficacy; 0 when none.
double mir_choose_delta(const std::vector<Term> &t, const std::vector<int> &cand, double beta,
                        double s, double *best) {
  double delta_best = 0.0, V = 0.0, N = 0.0;
  for (int i : cand) {
    for (int d : kDivisors) {
      const double delta = std::fabs(t[i].c) / d;
      if (delta <= 0.0 || !mir_score(t, cand, beta, s, delta, &V, &N)) continue;
      if (!improves(V, N, *best)) continue;
      *best = V * V / N;
      delta_best = delta;
    }
  }
  return delta_best;
}

// Step 7: complement candidates while the efficacy improves.
void mir_complement(std::vector<Term> &t, const std::vector<int> &cand, double *beta, double s,
                    double delta, double *best) {
  double V = 0.0, N = 0.0;
  for (int k : cand) {
    Term &x = t[k];
    if (x.lb <= -kInf || x.ub >= kInf) return;
    const double range = x.ub - x.lb, old_beta = *beta;
    x.sigma = -x.sigma;
    *beta -= x.c * range;
    x.c = -x.c;
    if (mir_score(t, cand, *beta, s, delta, &V, &N) && improves(V, N, *best)) {
      *best = V * V / N;
      continue;
    }
    x.sigma = -x.sigma;
    x.c = -x.c;
    *beta = old_beta;
  }
}

// Step 8: the rounded inequality mapped back to the columns.
void mir_build(const std::vector<Term> &t, const FlowColumns &cols, const Mir &m,
               std::vector<int> &pos, FlowCut *cut) {
  cut->rhs = m.floor_beta;
  for (const Term &x : t) {
    const double g = x.integer ? m.F(x.c) : x.c / ((1.0 - m.f0) * m.delta);
    if (g == 0.0) continue;
    const int j = x.col;
    switch (x.sigma) {
      case 1:
        flowcut_add(*cut, pos, j, g);
        cut->rhs += g * x.lb;
        break;
      case -1:
        flowcut_add(*cut, pos, j, -g);
        cut->rhs -= g * x.ub;
        break;
      case 2:
        flowcut_add(*cut, pos, j, -g);
        flowcut_add(*cut, pos, cols.partner[j], g * x.ub);
        cut->rhs += g * x.lb;
        break;
      default:
        flowcut_add(*cut, pos, j, g);
        flowcut_add(*cut, pos, cols.partner[j], -g * x.ub);
        cut->rhs -= g * x.ub;
        break;
    }
  }
  // The small coefficients leave over their columns' bounds.
  flowcut_compact(*cut, pos, kDropTol, cols.lb, cols.ub);
}

// Step 9: the cut's dynamism and its violation relative to its largest
// coefficient.
bool mir_accept(const FlowCut &cut, const double *x, double p) {
  if (cut.ind.empty()) return false;
  double big = 0.0, small = kInf;
  for (double v : cut.val) {
    big = std::max(big, std::fabs(v));
    small = std::min(small, std::fabs(v));
  }
  if (big >= kDynamism * small) return false;
  const double rel = flowcut_violation(cut, x) / big;
  return rel > std::fabs(p) && (p > 0.0 || rel >= -p * static_cast<double>(cut.ind.size()));
}

int mir_run(const FlowRow &row, const FlowColumns &cols, double p, std::vector<int> &pos,
            FlowCut *cut) {
  std::vector<Term> t;
  t.reserve(row.ind.size() * 2);
  mir_terms(row, cols, pos, t);
  double beta = row.rhs;
  if (!mir_bounds(t, &beta)) return 0;
  double s = 0.0;
  for (const Term &x : t)
    if (!x.integer) s -= x.c * term_value(x);
  const std::vector<int> cand = mir_candidates(t);
  double best = p * p;
  const double delta = mir_choose_delta(t, cand, beta, s, &best);
  if (delta <= 0.0) return 0;
  mir_complement(t, cand, &beta, s, delta, &best);
  Mir m{};
  mir_make(beta, delta, &m);
  mir_build(t, cols, m, pos, cut);
  if (!mir_accept(*cut, cols.x, p)) *cut = FlowCut{};
  return 0;
}

}  // namespace

int mir_separate(const FlowRow &row, const FlowColumns &cols, double p, std::vector<int> &pos,
                 FlowCut *cut) {
  *cut = FlowCut{};
  try {
    return mir_run(row, cols, p, pos, cut);
  } catch (const std::bad_alloc &) {
    for (int j : cut->ind) pos[j] = -1;
    *cut = FlowCut{};
    return ZLV_ERR_NO_MEMORY;
  }
}
