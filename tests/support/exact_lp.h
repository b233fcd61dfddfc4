// Exact answers of small LPs and of small MIPs, in rational arithmetic (GMP),
// for the tests that judge the library against a truth that no tolerance
// blurs: every double the library is given is a rational number, so an
// answer computed here on those numbers is the model's own.
//
// The LP: minimize c·y subject to G y <= h over a few columns y (up to about
// four: a solve looks at every choice of k constraints).  G and c stay fixed
// while h changes from solve to solve (the continuous part of a MIP, whose
// sides move with each assignment of its integer columns), so the work that
// reads G and c alone is done once (prepare):
//  - the lineality space N = {d : G d = 0}.  If c·d != 0 for some d in N, the
//    LP has no finite optimum once it is feasible.  Rows d·y = 0 for a basis
//    of N (two inequalities each) are added either way: every point moves
//    along N onto them at the same cost (c ⊥ N) and as feasible, so the LP
//    keeps its answer and its feasible set now has vertices;
//  - every basis: k constraints S with G_S regular, its inverse, and its dual
//    multipliers λ_S = -G_S^{-T} c.  S is dual feasible when λ_S >= 0.
// A solve for h:
//  - with dual feasible bases (the dual, max -h·λ over G^T λ = -c, λ >= 0,
//    is feasible, so the LP is bounded or infeasible): each basis bounds the
//    optimum from below by c·y_S = -h_S·λ_S, y_S = G_S^{-1} h_S (weak
//    duality).  A feasible LP has an optimal basis, primal and dual feasible,
//    whose value is the optimum and so the largest bound; hence the LP is
//    optimal iff one of the bases of the largest bound has y_S feasible, and
//    infeasible otherwise;
//  - without any (the dual is infeasible): the LP is unbounded when feasible.
//    Feasibility is the same question for a made-up cost c' = -Σ_{i in S0} g_i
//    of a regular basis S0, for which S0 is dual feasible (λ = 1).
// A MIP (enumerate_mip) is solved by trying every assignment of its integer
// columns, each with one exact LP over its continuous columns.
#pragma once
#include <gmpxx.h>

#include <cmath>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "zolva.h"

namespace exact_lp {

using Rational = mpq_class;
using Vec = std::vector<Rational>;

enum class Verdict { kOptimal, kInfeasible, kUnbounded };

inline const char *verdict_name(Verdict v) {
  return v == Verdict::kOptimal ? "optimal" : v == Verdict::kInfeasible ? "infeasible" : "unbounded";
}

inline Rational dot(const Vec &a, const Vec &b) {
  Rational s = 0;
  for (size_t j = 0; j < a.size(); ++j)
    if (sgn(a[j]) != 0) s += a[j] * b[j];
  return s;
}

// A regular basis: its constraints, G_S^{-1} (row by row) and -G_S^{-T} c.
struct Basis {
  std::vector<int> rows;
  std::vector<Vec> inverse;
  Vec lambda;
};

// The LP min c·y, G y <= h, with what its G and c decide.
struct Prepared {
  int columns = 0;
  std::vector<Vec> g;  // the caller's constraints, then the lineality rows (h = 0)
  int given = 0;       // how many of g are the caller's
  Vec c;
  bool bounded = false;       // the dual is feasible: the LP is never unbounded
  Vec cost;                   // c when bounded, else the made-up c'
  std::vector<Basis> bases;   // the dual feasible bases for `cost`
};

// The inverse of the square matrix a, or false when a is singular.
inline bool invert(std::vector<Vec> a, std::vector<Vec> *inverse) {
  const size_t k = a.size();
  std::vector<Vec> inv(k, Vec(k, 0));
  for (size_t i = 0; i < k; ++i) inv[i][i] = 1;
  for (size_t col = 0; col < k; ++col) {
    size_t piv = col;
    while (piv < k && sgn(a[piv][col]) == 0) ++piv;
    if (piv == k) return false;
    std::swap(a[piv], a[col]);
    std::swap(inv[piv], inv[col]);
    const Rational d = a[col][col];
    for (size_t j = 0; j < k; ++j) {
      a[col][j] /= d;
      inv[col][j] /= d;
    }
    for (size_t i = 0; i < k; ++i) {
      if (i == col || sgn(a[i][col]) == 0) continue;
      const Rational f = a[i][col];
      for (size_t j = 0; j < k; ++j) {
        a[i][j] -= f * a[col][j];
        inv[i][j] -= f * inv[col][j];
      }
    }
  }
  *inverse = std::move(inv);
  return true;
}

// A basis of {d : G d = 0} (k columns), by reduction to row echelon form.
inline std::vector<Vec> null_space(std::vector<Vec> g, int k) {
  std::vector<int> pivot_col;
  size_t r = 0;
  for (int col = 0; col < k; ++col) {
    size_t piv = r;
    while (piv < g.size() && sgn(g[piv][col]) == 0) ++piv;
    if (piv == g.size()) continue;
    std::swap(g[piv], g[r]);
    const Rational d = g[r][col];
    for (int j = 0; j < k; ++j) g[r][j] /= d;
    for (size_t i = 0; i < g.size(); ++i) {
      if (i == r || sgn(g[i][col]) == 0) continue;
      const Rational f = g[i][col];
      for (int j = 0; j < k; ++j) g[i][j] -= f * g[r][j];
    }
    pivot_col.push_back(col);
    ++r;
  }
  std::vector<Vec> basis;
  for (int free_col = 0; free_col < k; ++free_col) {
    bool is_pivot = false;
    for (int pc : pivot_col) is_pivot = is_pivot || pc == free_col;
    if (is_pivot) continue;
    Vec d(k, 0);
    d[free_col] = 1;
    for (size_t i = 0; i < pivot_col.size(); ++i) d[pivot_col[i]] = -g[i][free_col];
    basis.push_back(d);
  }
  return basis;
}

// Calls visit with every choice of k of the indices in `of` (increasing).
template <class Visit>
void choose(const std::vector<int> &of, int k, std::vector<int> &chosen, size_t from,
            Visit &&visit) {
  if (static_cast<int>(chosen.size()) == k) {
    visit(chosen);
    return;
  }
  for (size_t t = from; t < of.size(); ++t) {
    chosen.push_back(of[t]);
    choose(of, k, chosen, t + 1, visit);
    chosen.pop_back();
  }
}

inline Vec multipliers(const Basis &b, const Vec &cost) {
  const size_t k = b.rows.size();
  Vec lambda(k, 0);
  for (size_t r = 0; r < k; ++r)  // λ_r = -Σ_j inverse[j][r] c_j
    for (size_t j = 0; j < k; ++j) lambda[r] -= b.inverse[j][r] * cost[j];
  return lambda;
}

inline bool nonnegative(const Vec &v) {
  for (const Rational &x : v)
    if (sgn(x) < 0) return false;
  return true;
}

// Prepares min c·y over G y <= h (g: the rows of G, each of `columns` entries).
inline Prepared prepare(int columns, std::vector<Vec> g, Vec c) {
  Prepared p;
  p.columns = columns;
  p.given = static_cast<int>(g.size());
  p.c = c;
  const std::vector<Vec> lineality = null_space(g, columns);
  bool c_across = false;
  for (const Vec &d : lineality) {
    c_across = c_across || sgn(dot(c, d)) != 0;
    Vec minus = d;
    for (Rational &v : minus) v = -v;
    g.push_back(d);
    g.push_back(minus);
  }
  p.g = std::move(g);
  std::vector<int> nonzero;
  for (int i = 0; i < static_cast<int>(p.g.size()); ++i) {
    bool any = false;
    for (const Rational &v : p.g[i]) any = any || sgn(v) != 0;
    if (any) nonzero.push_back(i);
  }
  std::vector<Basis> regular;
  std::vector<int> chosen;
  choose(nonzero, columns, chosen, 0, [&](const std::vector<int> &rows) {
    std::vector<Vec> gs;
    for (int i : rows) gs.push_back(p.g[i]);
    Basis b;
    b.rows = rows;
    if (invert(gs, &b.inverse)) regular.push_back(std::move(b));
  });
  p.cost = c;
  if (!c_across) {
    for (Basis &b : regular) {
      b.lambda = multipliers(b, c);
      if (nonnegative(b.lambda)) p.bases.push_back(b);
    }
  }
  p.bounded = !p.bases.empty();
  if (p.bounded || regular.empty()) return p;
  // The dual is infeasible: feasibility under c' = -Σ_{i in S0} g_i.
  p.cost.assign(static_cast<size_t>(columns), 0);
  for (int i : regular.front().rows)
    for (int j = 0; j < columns; ++j) p.cost[j] -= p.g[i][j];
  for (Basis &b : regular) {
    b.lambda = multipliers(b, p.cost);
    if (nonnegative(b.lambda)) p.bases.push_back(b);
  }
  return p;
}

struct Result {
  Verdict verdict = Verdict::kInfeasible;
  Rational value;  // c·y at the optimum
  Vec y;           // an optimal point (a feasible one when unbounded)
};

inline bool feasible(const Prepared &p, const Vec &h, const Vec &y) {
  for (size_t i = 0; i < p.g.size(); ++i) {
    const Rational side = static_cast<int>(i) < p.given ? h[i] : Rational(0);
    if (dot(p.g[i], y) > side) return false;
  }
  return true;
}

// Solves the prepared LP for the sides h of the caller's constraints.
inline Result solve(const Prepared &p, const Vec &h) {
  Result r;
  const int k = p.columns;
  if (k == 0) {  // no columns: the constraints hold or not
    r.verdict = feasible(p, h, {}) ? Verdict::kOptimal : Verdict::kInfeasible;
    r.value = 0;
    return r;
  }
  bool any = false;
  Rational best;
  std::vector<Vec> best_points;
  for (const Basis &b : p.bases) {
    Vec hs(static_cast<size_t>(k));
    for (int t = 0; t < k; ++t) hs[t] = b.rows[t] < p.given ? h[b.rows[t]] : Rational(0);
    Vec y(static_cast<size_t>(k), 0);
    for (int j = 0; j < k; ++j) y[j] = dot(b.inverse[j], hs);
    const Rational bound = dot(p.cost, y);
    if (any && bound < best) continue;
    if (!any || bound > best) best_points.clear();
    any = true;
    best = bound;
    best_points.push_back(std::move(y));
  }
  for (const Vec &y : best_points) {
    if (!feasible(p, h, y)) continue;
    r.verdict = p.bounded ? Verdict::kOptimal : Verdict::kUnbounded;
    r.y = y;
    r.value = dot(p.c, y);
    return r;
  }
  r.verdict = Verdict::kInfeasible;
  return r;
}

// ---- Small MIPs by enumeration ---------------------------------------------

// A bound or side beyond this is infinite, as the library takes it.
constexpr double kInfinite = ZLV_INFBOUND;
// Candidate bases of a MIP's continuous part at most (a few milliseconds of
// rational arithmetic each hundred).
constexpr double kMaxBases = 20000;

// The answer of a MIP: its verdict, the optimum in the model's sense and a
// point that reaches it (continuous columns rounded to doubles).
struct MipTruth {
  Verdict verdict = Verdict::kInfeasible;
  Rational optimum;
  std::vector<double> x;
  long points = 0;    // integer assignments tried
  long feasible = 0;  // of them, those with a feasible continuous part
};

// The sides [lo, hi] of row i (false where absent), exact: a ranged row's
// other side is rhs + range in rational arithmetic.
inline void row_sides(const DenseLp &p, int i, bool *has_lo, Rational *lo, bool *has_hi,
                      Rational *hi) {
  const char s = p.sense[i];
  const Rational b(p.rhs[i]);
  const Rational r(p.rngval.empty() ? 0.0 : p.rngval[i]);
  *has_lo = s != 'L';
  *has_hi = s != 'G';
  *lo = s == 'R' && sgn(r) < 0 ? b + r : b;
  *hi = s == 'R' && sgn(r) > 0 ? b + r : b;
}

// Whether column j is integer ('B' or 'I').
inline bool integer_column(const std::string &ctype, int j) {
  return !ctype.empty() && (ctype[j] == 'B' || ctype[j] == 'I');
}

// Solves the MIP p (costs in p's loaded sense, objsen) by trying each of its
// integer points, at most `limit` of them: false when there are more, when
// its continuous part has more than kMaxBases candidate bases, or a column
// type other than 'C', 'B' and 'I'.  Integer columns need finite
// bounds.
inline bool enumerate_mip(const DenseLp &p, const std::string &ctype, long limit,
                          MipTruth *truth) {
  const int n = p.n(), m = p.m();
  std::vector<int> ints, conts;
  long points = 1;
  std::vector<long> lo_int, hi_int;
  for (int j = 0; j < n; ++j) {
    const char t = ctype.empty() ? 'C' : ctype[j];
    if (t != 'C' && t != 'B' && t != 'I') return false;
    if (t == 'C') {
      conts.push_back(j);
      continue;
    }
    const double lo = t == 'B' ? std::fmax(0.0, p.lb[j]) : p.lb[j];
    const double hi = t == 'B' ? std::fmin(1.0, p.ub[j]) : p.ub[j];
    if (lo <= -kInfinite || hi >= kInfinite) return false;
    ints.push_back(j);
    lo_int.push_back(static_cast<long>(std::ceil(lo)));
    hi_int.push_back(static_cast<long>(std::floor(hi)));
    const long width = std::max(0L, hi_int.back() - lo_int.back() + 1);
    if (width > 0 && points > limit / width) return false;
    points *= width;
  }
  // The constraints over the continuous columns: rows' sides less the
  // integer columns' share (sign, row, side), then the finite bounds.
  struct Side {
    int row, sign, col;  // row >= 0: sign·(a_row y) <= sign·(side - a_int x); else a bound of col
    Rational value;      // sign·side
  };
  std::vector<Vec> g;
  std::vector<Side> sides;
  const int k = static_cast<int>(conts.size());
  for (int i = 0; i < m; ++i) {
    bool has_lo = false, has_hi = false;
    Rational lo, hi;
    row_sides(p, i, &has_lo, &lo, &has_hi, &hi);
    for (int sign : {1, -1}) {
      if ((sign > 0 && !has_hi) || (sign < 0 && !has_lo)) continue;
      Vec row(static_cast<size_t>(k));
      for (int t = 0; t < k; ++t) row[t] = sign * Rational(p.rows[i][conts[t]]);
      g.push_back(row);
      sides.push_back({i, sign, -1, sign > 0 ? hi : Rational(-lo)});
    }
  }
  for (int t = 0; t < k; ++t) {
    const int j = conts[t];
    for (int sign : {1, -1}) {
      const double b = sign > 0 ? p.ub[j] : p.lb[j];
      if (std::fabs(b) >= kInfinite) continue;
      Vec row(static_cast<size_t>(k), 0);
      row[t] = sign;
      g.push_back(row);
      sides.push_back({-1, sign, j, sign * Rational(b)});
    }
  }
  Vec c(static_cast<size_t>(k));
  for (int t = 0; t < k; ++t) c[t] = p.objsen * Rational(p.obj[conts[t]]);
  // Every choice of k constraints is a candidate basis: past kMaxBases of
  // them the model is too large for this enumeration.
  double bases = 1.0;
  const double constraints = static_cast<double>(g.size() + 2 * static_cast<size_t>(k));
  for (int t = 0; t < k; ++t) bases = bases * (constraints - t) / (t + 1);
  if (bases > kMaxBases) return false;
  const Prepared lp = prepare(k, g, c);
  std::vector<std::vector<Rational>> a_int(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i)
    for (int j : ints) a_int[i].push_back(Rational(p.rows[i][j]));
  *truth = MipTruth();
  truth->verdict = Verdict::kInfeasible;
  if (points == 0) return true;
  std::vector<long> at = lo_int;
  bool have = false;
  Rational best;  // minimization form
  for (;;) {
    ++truth->points;
    Vec h(sides.size());
    for (size_t s = 0; s < sides.size(); ++s) {
      h[s] = sides[s].value;
      if (sides[s].row < 0) continue;
      Rational share = 0;
      for (size_t t = 0; t < ints.size(); ++t) share += a_int[sides[s].row][t] * at[t];
      h[s] -= sides[s].sign * share;
    }
    const Result r = solve(lp, h);
    if (r.verdict != Verdict::kInfeasible) {
      ++truth->feasible;
      Rational z = r.value;
      for (size_t t = 0; t < ints.size(); ++t) z += p.objsen * Rational(p.obj[ints[t]]) * at[t];
      if (r.verdict == Verdict::kOptimal && (!have || z < best)) {
        have = true;
        best = z;
        truth->x.assign(static_cast<size_t>(n), 0.0);
        for (size_t t = 0; t < ints.size(); ++t) truth->x[ints[t]] = static_cast<double>(at[t]);
        for (int t = 0; t < k; ++t) truth->x[conts[t]] = r.y[t].get_d();
      }
      if (r.verdict == Verdict::kUnbounded) {
        truth->verdict = Verdict::kUnbounded;
        return true;
      }
    }
    size_t t = 0;
    while (t < ints.size() && at[t] == hi_int[t]) at[t] = lo_int[t], ++t;
    if (t == ints.size()) break;
    ++at[t];
  }
  if (have) {
    truth->verdict = Verdict::kOptimal;
    truth->optimum = p.objsen * best;
  }
  return true;
}

// The double nearest to q on the side `direction` (+1: not below q, -1: not
// above it), so that a cutoff or a bound given as a double keeps q.
inline double rounded(const Rational &q, int direction) {
  double d = q.get_d();  // toward zero
  if (direction > 0 && Rational(d) < q) d = std::nextafter(d, HUGE_VAL);
  if (direction < 0 && Rational(d) > q) d = std::nextafter(d, -HUGE_VAL);
  return d;
}

}  // namespace exact_lp
