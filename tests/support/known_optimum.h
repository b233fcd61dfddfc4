// Random LPs and convex QPs built around a chosen optimal primal-dual pair, so
// that the answer is known before any optimizer runs, and the measure of how
// far a returned solution is from meeting the KKT conditions of the model as
// given (unscaled, in its own units).
//
// A model of the optimal kind is drawn as a pair first: x* with every column
// either strictly between its bounds (free ones among them) or on a bound
// (lower, upper, fixed), and every row active (on one of its sides) or with
// room; duals y* on the rows and reduced costs z* on the columns of the signs
// complementary slackness asks for (zero on some active ones, so that the
// model is degenerate now and then).  The sides are then set from the row
// activities a x* and the costs from c = Aᵀy* + z* - Q x* (minimization
// form), so x* is optimal and c x* + ½ x*ᵀQ x* is the optimum, exact for
// integer data and within rounding otherwise (see "Exact labels").
// Q = Fᵀ F + D is positive semidefinite, with some columns that Q does not
// touch.
//
// Six classes of coefficients:
//  - integer: A, F, D, the pair and every distance are small integers, so
//    the data and the optimum are exact;
//  - scaled: an integer model with its rows multiplied by factors r_i and its
//    columns by factors s_j, each drawn log-uniformly from 1e-4..1e4
//    (x* / s, y* / r, z* s, F s, D s², distances along), sides and costs then
//    set from the scaled data;
//  - wide: every nonzero of A drawn on its own, log-uniformly from 1e-6..1e6
//    with a random sign (F from 1e-3..1e3), the pair of moderate size;
//  - scaled_exact: the scaled class with factors that are powers of two,
//    2^-13..2^13, so that every product and sum is the integer model's
//    times a power of two: exact;
//  - wide_exact: every nonzero of A drawn on its own as k 2^e, k in 1..7 and
//    e in -20..20 (about 1e-6..7e6, binary fractions), F as k 2^e with e in
//    -5..5, and the pair, D and every distance small integers: a row's
//    activity has at most 52 significant bits and a column's cost at most
//    51, so they too are exact;
//  - huge_room: the wide_exact class with rows whose room is 2^20..2^30 and
//    columns whose upper bound, away from x*, lies near 1e9 (exact as well).
//  - mixed_room: the huge_room class with its rows and columns scaled as in
//    scaled_exact (powers of two 2^-13..2^13, so exact still): a QP's
//    diagonal then reaches 2^26 beside entries of A from 2^-33, the mixed
//    scales on which the barrier once ended far off the optimum.
// The exact classes need no absorbing columns or rows: each of their sums is
// checked to be exact (exact_labels), and a draw where one is not is drawn
// again.
//
// Infeasible and unbounded models start from an optimal one:
//  - infeasible: a Farkas certificate, rows y_F of the signs their sides
//    allow and z_F = -Aᵀy_F (the sides of z_F made finite where absent), has
//    its value Σ y_F·side + Σ z_F·bound made positive by moving one row's
//    right-hand side; only right-hand sides and added bounds change, so the
//    dual stays feasible and the model is infeasible, not unbounded;
//  - unbounded: a primal ray d on one column, or on two columns that share a
//    row with d in that row's null space (a_ij d_j + a_ik d_k = 0, exactly),
//    on columns Q does not touch; the bounds in d's way are removed, every
//    other row d moves becomes an inequality that x* still meets, and the
//    costs are moved so that c d < 0.
// Their margin is a fixed share of the magnitudes involved (for an
// infeasible model those of x* and of the distances to the sides its
// certificate reaches), so neither is a question of tolerances.
//
// Exact labels.  Every verdict holds in exact arithmetic on the doubles the
// library is given, and the optimum to rounding:
//  - x* meets every bound and inequality row exactly: an active side is x*'s
//    activity rounded outwards past the error of its sum, another side lies
//    a distance away.  An equality's right-hand side is the activity rounded
//    to nearest, which x* misses by rounding; where more rows and bounds meet
//    at x* than it has free coordinates, that leaves no feasible point at
//    all.  Outside the exact classes each equality row has an absorbing
//    column (absorb_equalities): strictly inside two finite bounds, with a
//    coefficient of the size of the row's largest, in no other row that
//    binds at x*.  The point x* + Σ_i δ_i e_k(i), δ_i = (rhs_i - a_i x*) /
//    a_ik(i), meets every equality exactly and every other binding row as x*
//    does, and moves its columns and the rows with room by far less than
//    their room (absorbs checks that, with the error of the sums).
//  - The costs are c' = Aᵀy* + z* - Q x* rounded.  A column with a side
//    absent and z* = 0 (open_column) needs its exact reduced cost 0 (free)
//    or of one sign; outside the exact classes each has an absorbing row
//    (absorb_costs): one whose dual may move either way (dual_free_row),
//    with a coefficient of the size of the column's largest, and without
//    another open column.  Moving that row's dual makes the open column's
//    reduced cost exactly 0 and changes the others by rounding, which a
//    column inside two finite bounds takes whatever its sign and the
//    others carry with a margin (absorbs_costs).  So a dual feasible pair
//    within rounding of (y*, z*) exists exactly: the model is bounded (an
//    LP's dual, or Wolfe's dual at x* for a QP), and its optimum lies
//    between that pair's value and the objective at the point above, both
//    within rounding of c x* + ½ x*ᵀQ x*.
//  - Q is semidefinite exactly as rounded (form_q), with exact zeros in the
//    rows and columns of the columns it does not touch, where the rays lie.
// The optimal face of the pair is bounded besides: the open columns have
// full column rank, exactly, in the rows that keep their activity along it
// and Q's factor (bounded_face).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "exact_mps.h"
#include "zolva.h"

namespace known_optimum {

using Vec = std::vector<double>;
using Mat = std::vector<Vec>;

constexpr double kInf = ZLV_INFBOUND;
// Sizes of a model: small, so that a run of thousands takes a minute.  Half
// the models have up to three columns a row (as models of practice have,
// and with them free columns enough to matter), the others any shape.
constexpr int kMaxRows = 30;
constexpr int kMaxCols = 60;
// A row or pair of columns whose terms cancel to this share of their size
// has no sign we can trust: the unbounded variant avoids it.
constexpr double kCancellation = 1e-9;
// The wide class's entries lie between 10^kSmallestWide and 10^-kSmallestWide.
constexpr double kSmallestWide = -6.0;
// The binary entries k 2^e of A: e from kLowestBinary to kHighestBinary;
// of Q's factor F: e within kBinaryFactorSpan of 0.
constexpr int kLowestBinary = -20;
constexpr int kHighestBinary = 20;
constexpr int kBinaryFactorSpan = 5;
// The scaled_exact class's factors are 2^e with |e| up to this.
constexpr int kBinaryScaleSpan = 13;
// The huge_room class: rows' rooms (1..7) 2^e with e from kHugeRoomLow up to
// kHugeRoomLow + 7 (2^20..2^30), and upper bounds within kFarBoundSpread of
// kFarBound.
constexpr int kHugeRoomLow = 20;
constexpr double kFarBound = 1e9;
constexpr int kFarBoundSpread = 100;

enum class Coefficients {
  kInteger, kScaled, kWide, kScaledExact, kWideExact, kHugeRoom,
  kMixedRoom
};
enum class Verdict { kOptimal, kInfeasible, kUnbounded };

inline const char *coefficients_name(Coefficients c) {
  switch (c) {
    case Coefficients::kInteger: return "integer";
    case Coefficients::kScaled: return "scaled";
    case Coefficients::kWide: return "wide";
    case Coefficients::kScaledExact: return "scaled_exact";
    case Coefficients::kWideExact: return "wide_exact";
    case Coefficients::kHugeRoom: return "huge_room";
    case Coefficients::kMixedRoom: return "mixed_room";
  }
  return "?";
}
// Whether every label of the class holds on the data as drawn, without
// absorbing columns and rows (see the file's head).
inline bool exact_data(Coefficients c) {
  return c != Coefficients::kScaled && c != Coefficients::kWide;
}
// Whether the class draws the entries of A as binary fractions k 2^e.
inline bool binary_entries(Coefficients c) {
  return c == Coefficients::kWideExact || c == Coefficients::kHugeRoom ||
         c == Coefficients::kMixedRoom;
}
// Test names and messages print a class by its name.
inline void PrintTo(Coefficients c, std::ostream *os) { *os << coefficients_name(c); }
inline const char *verdict_name(Verdict v) {
  return v == Verdict::kOptimal ? "optimal" : v == Verdict::kInfeasible ? "infeasible" : "unbounded";
}

// min c x + ½ xᵀQx subject to the rows (sense, rhs, rng as the library takes
// them) and lb <= x <= ub, with c and Q in minimization form: the model is
// loaded with costs and Q times objsen.  For an optimal model x*, y*, z*
// (minimization form) are the chosen pair and optimum is the optimal value in
// the loaded sense.  col_unit and row_unit are the sizes of a column's values
// and of a row's dual in the model's own units (1 but in the scaled class,
// where they are 1/s_j and 1/r_i): the scale of the KKT measure.
struct Model {
  Coefficients coefficients = Coefficients::kInteger;
  Verdict verdict = Verdict::kOptimal;
  int objsen = 1;
  Mat a;
  std::string sense;
  Vec rhs, rng;
  Vec c, lb, ub;
  Mat q;  // n by n, or empty for an LP
  Vec xstar, ystar, zstar;
  Vec ray;  // of an unbounded model: x* + t ray is feasible for t >= 0, c ray < 0
  Vec col_unit, row_unit;
  double optimum = 0.0;
  int m() const { return static_cast<int>(a.size()); }
  int n() const { return static_cast<int>(c.size()); }
  bool qp() const { return !q.empty(); }
};

// The sides lo <= a_i x <= hi of row i (±kInf where absent).
inline void row_sides(const Model &p, int i, double *lo, double *hi) {
  const char s = p.sense[i];
  *lo = s == 'L' ? -kInf : p.rhs[i];
  *hi = s == 'G' ? kInf : p.rhs[i];
  if (s == 'R') {
    *lo = p.rhs[i] + std::min(p.rng[i], 0.0);
    *hi = p.rhs[i] + std::max(p.rng[i], 0.0);
  }
}

// ---- Drawing --------------------------------------------------------------

// The random choices of one model, in the sizes of its class: integral for
// small integers as the pair, distances and D (and as A and F unless
// binary), binary for entries of A and F that are binary fractions.
struct Draw {
  std::mt19937 &rng;
  bool integral;
  bool binary = false;
  double u01() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); }
  double uniform(double lo, double hi) { return lo + (hi - lo) * u01(); }
  bool coin(double p) { return u01() < p; }
  int pick(int count) { return static_cast<int>(rng() % static_cast<unsigned>(count)); }
  double sign() { return coin(0.5) ? 1.0 : -1.0; }
  double log_uniform(double lo_exp, double hi_exp) { return std::pow(10.0, uniform(lo_exp, hi_exp)); }
  // A positive size: a distance to a side, a dual on an active side.
  double size() { return integral ? 1.0 + pick(5) : log_uniform(-1.0, 1.0); }
  // A dual on an active side: zero now and then (degenerate).
  double side_dual() { return coin(0.15) ? 0.0 : size(); }
  double point() { return integral ? pick(13) - 6.0 : uniform(-10.0, 10.0); }
  // k 2^e with k in 1..7 and e in lo..hi.
  double binary_fraction(int lo, int hi) {
    return std::ldexp(1.0 + pick(7), lo + pick(hi - lo + 1));
  }
  double coefficient() {
    if (binary) return sign() * binary_fraction(kLowestBinary, kHighestBinary);
    return integral ? sign() * (1 + pick(6)) : sign() * log_uniform(kSmallestWide, -kSmallestWide);
  }
  double q_factor() {
    if (binary)
      return coin(0.2) ? 0.0 : sign() * binary_fraction(-kBinaryFactorSpan, kBinaryFactorSpan);
    return integral ? pick(5) - 2.0 : sign() * log_uniform(-3.0, 3.0);
  }
};

// Room from x* (or a x*) to a column's (row's) lower and upper side: 0 on an
// active side, kInf where the side is absent.
struct Room {
  double lo = kInf, hi = kInf;
};

// The pair and the structure around it, before sides and costs are set.
struct Pair {
  Mat a;
  Mat f;     // a QP's Q is Fᵀ F + diag (form_q)
  Vec diag;
  Mat q;
  std::string sense;
  Vec x, y, z;
  std::vector<Room> row_room, col_room;
  std::vector<bool> range_negative;  // 'R' rows with room on both sides given as [rhs + rng, rhs]
  std::vector<int> absorber;         // an equality row's absorbing column, else -1
  std::vector<int> dual_row;         // an open column's absorbing row, else -1
  Vec col_unit, row_unit;
};

// Draws the senses, the activity of each row and its dual.
inline void draw_rows(Draw &d, int m, Pair *p) {
  for (int i = 0; i < m; ++i) {
    const double t = d.u01();
    const char s = t < 0.3 ? 'L' : t < 0.6 ? 'G' : t < 0.8 ? 'E' : 'R';
    Room room;
    double y = 0.0;
    if (s == 'E') {
      room.lo = room.hi = 0.0;
      y = d.coin(0.1) ? 0.0 : d.sign() * d.size();
    } else if (s == 'L' || s == 'G') {
      const bool active = d.coin(0.6);
      double &open = s == 'L' ? room.hi : room.lo;
      open = active ? 0.0 : d.size();
      if (active) y = s == 'L' ? -d.side_dual() : d.side_dual();
    } else {
      const double where = d.u01();
      room.lo = where < 0.35 ? 0.0 : d.size();
      room.hi = where >= 0.35 && where < 0.7 ? 0.0 : d.size();
      if (where < 0.35) y = d.side_dual();
      if (where >= 0.35 && where < 0.7) y = -d.side_dual();
    }
    p->sense.push_back(s);
    p->row_room.push_back(room);
    p->y.push_back(y);
    p->range_negative.push_back(d.coin(0.5));
  }
}

// Whether row i binds at x*: an equality, or an inequality on one of its
// sides.
inline bool active_row(const Pair &p, int i) {
  return p.row_room[i].lo == 0.0 || p.row_room[i].hi == 0.0;
}

// Whether row i keeps its activity along the optimal face, and its dual may
// move either way near y*: an equality or a ranged row (both sides finite),
// or a row whose dual is not 0.
inline bool dual_free_row(const Pair &p, int i) {
  return p.sense[i] == 'E' || p.sense[i] == 'R' || p.y[i] != 0.0;
}

// Whether the optimal face may run out along column j: its reduced cost is
// zero and one of its sides is absent.
inline bool open_column(const Pair &p, int j) {
  return p.z[j] == 0.0 && (p.col_room[j].lo >= kInf || p.col_room[j].hi >= kInf);
}

// Whether column j has no quadratic term (every column of an LP).
inline bool linear_column(const Pair &p, int j) {
  for (const Vec &row : p.f)
    if (row[j] != 0.0) return false;
  return p.diag.empty() || p.diag[j] == 0.0;
}

// Draws each column's place (inside, on a bound, fixed) and reduced cost;
// at most `open` of them may be open (open_column): past that, only boxed
// and fixed columns are drawn.
inline void draw_columns(Draw &d, int n, int open, Pair *p) {
  for (int j = 0; j < n; ++j) {
    Room room;
    double z = 0.0;
    const double t = open > 0 ? d.u01() : d.uniform(0.4, 1.0);
    if (t < 0.15) {
      // free
    } else if (t < 0.4) {
      // one side only: lower (below 0.3) or upper
      const bool lower = t < 0.3, at = d.coin(0.6);
      double &side = lower ? room.lo : room.hi;
      side = at ? 0.0 : d.size();
      if (at) z = lower ? d.side_dual() : -d.side_dual();
    } else if (t < 0.88) {
      const double where = d.u01();
      room.lo = where < 0.35 ? 0.0 : d.size();
      room.hi = where >= 0.35 && where < 0.7 ? 0.0 : d.size();
      if (where < 0.35) z = d.side_dual();
      if (where >= 0.35 && where < 0.7) z = -d.side_dual();
    } else {
      room.lo = room.hi = 0.0;
      z = d.coin(0.15) ? 0.0 : d.sign() * d.size();
    }
    if (z == 0.0 && (room.lo >= kInf || room.hi >= kInf)) --open;
    p->col_room.push_back(room);
    p->z.push_back(z);
    p->x.push_back(d.point());
  }
}

// ---- Exact rank ------------------------------------------------------------

// The rank test works modulo this prime (2^31 - 1: the product of two
// residues fits in 64 bits).
constexpr uint64_t kPrime = 2147483647u;

inline uint64_t mul_mod(uint64_t a, uint64_t b) { return a * b % kPrime; }

inline uint64_t pow_mod(uint64_t base, uint64_t e) {
  uint64_t r = 1;
  for (base %= kPrime; e > 0; e >>= 1, base = mul_mod(base, base))
    if (e & 1) r = mul_mod(r, base);
  return r;
}

// A lower bound on the rank of the rows of m over the rationals, taking each
// double as the rational it is: every double is an integer times a power of
// two, so m times one power of two is an integer matrix of the same rank, and
// its rank modulo kPrime is at most that (a minor that is not 0 modulo the
// prime is not 0).  Equal to the rank but for a rare shortfall, which only
// costs a redraw.
inline int rank_lower_bound(const Mat &m) {
  if (m.empty()) return 0;
  const size_t rows = m.size(), cols = m[0].size();
  int low = std::numeric_limits<int>::max();
  for (const Vec &row : m)
    for (double v : row) {
      if (v == 0.0) continue;
      int e = 0;
      static_cast<void>(std::frexp(v, &e));
      low = std::min(low, e);
    }
  std::vector<std::vector<uint64_t>> r(rows, std::vector<uint64_t>(cols, 0));
  for (size_t i = 0; i < rows; ++i)
    for (size_t j = 0; j < cols; ++j) {
      const double v = m[i][j];
      if (v == 0.0) continue;
      int e = 0;
      // |v| = digits 2^(e - 53), digits an integer below 2^53.
      const auto digits = static_cast<uint64_t>(std::ldexp(std::frexp(std::fabs(v), &e), 53));
      const uint64_t x = mul_mod(digits % kPrime, pow_mod(2, static_cast<uint64_t>(e - low)));
      r[i][j] = v < 0.0 ? (kPrime - x) % kPrime : x;
    }
  size_t rank = 0;
  for (size_t j = 0; j < cols && rank < rows; ++j) {
    size_t pivot = rank;
    while (pivot < rows && r[pivot][j] == 0) ++pivot;
    if (pivot == rows) continue;
    std::swap(r[rank], r[pivot]);
    const uint64_t inverse = pow_mod(r[rank][j], kPrime - 2);
    for (size_t i = rank + 1; i < rows; ++i) {
      if (r[i][j] == 0) continue;
      const uint64_t f = mul_mod(r[i][j], inverse);
      for (size_t k = j; k < cols; ++k) r[i][k] = (r[i][k] + kPrime - mul_mod(f, r[rank][k])) % kPrime;
    }
    ++rank;
  }
  return static_cast<int>(rank);
}

// Whether the optimal face is bounded: the open columns (open_column) have
// full column rank (exactly, rank_lower_bound) in the rows that keep their
// activity along the face (dual_free_row) together with Q's factor rows and
// diagonal, so that no direction along which the objective stays flat is
// left.
inline bool bounded_face(const Pair &p) {
  std::vector<int> open;
  for (int j = 0; j < static_cast<int>(p.x.size()); ++j)
    if (open_column(p, j)) open.push_back(j);
  if (open.empty()) return true;
  Mat rows;
  auto take = [&](const Vec &row) {
    Vec r;
    for (int j : open) r.push_back(row[j]);
    rows.push_back(r);
  };
  for (size_t i = 0; i < p.a.size(); ++i)
    if (dual_free_row(p, static_cast<int>(i))) take(p.a[i]);
  for (const Vec &row : p.f) take(row);
  for (size_t j = 0; j < p.diag.size(); ++j) {
    if (p.diag[j] == 0.0) continue;
    Vec e(p.x.size(), 0.0);
    e[j] = p.diag[j];
    take(e);
  }
  return rank_lower_bound(rows) == static_cast<int>(open.size());
}

// Gives column j the sides it lacks, at a distance of its size from x*.
inline void close_column(Draw &d, int j, Pair *p) {
  Room &room = p->col_room[j];
  if (room.lo >= kInf) room.lo = d.size() * p->col_unit[j];
  if (room.hi >= kInf) room.hi = d.size() * p->col_unit[j];
}

// Closes the optimal face: every open column is closed.
inline void close_open_columns(Draw &d, Pair *p) {
  for (int j = 0; j < static_cast<int>(p->x.size()); ++j)
    if (open_column(*p, j)) close_column(d, j, p);
}

// Rows: mostly a few entries (singletons and doubletons among them, for the
// reductions of presolve), a fifth of them dense; every open column enters a
// row that must stay active.
inline void draw_matrix(Draw &d, int n, Pair *p) {
  const int m = static_cast<int>(p->sense.size());
  p->a.assign(m, Vec(n, 0.0));
  for (Vec &row : p->a) {
    const int count = d.coin(0.2) ? n / 2 + d.pick(n - n / 2) + 1 : 1 + d.pick(std::min(n, 4));
    for (int k = 0; k < count; ++k) row[d.pick(n)] = d.coefficient();
  }
  std::vector<int> binding;
  for (int i = 0; i < m; ++i)
    if (p->y[i] != 0.0 || p->sense[i] == 'E') binding.push_back(i);
  for (int j = 0; j < n; ++j) {
    if (!open_column(*p, j) || binding.empty()) continue;
    bool in = false;
    for (int i : binding) in = in || p->a[i][j] != 0.0;
    if (!in) p->a[binding[d.pick(static_cast<int>(binding.size()))]][j] = d.coefficient();
  }
}

// Q's factor F (a few rows) and diagonal D (with zeros), Q = Fᵀ F + D
// (form_q); the columns in `linear` (at least `linear_columns` of them) have
// no quadratic term at all.
inline void draw_q(Draw &d, int n, int linear_columns, Pair *p) {
  std::vector<bool> linear(n, false);
  for (int j = 0; j < n; ++j) linear[j] = d.coin(0.2);
  int count = static_cast<int>(std::count(linear.begin(), linear.end(), true));
  while (count < std::min(linear_columns, n)) {
    const int j = d.pick(n);
    if (!linear[j]) linear[j] = true, ++count;
  }
  p->f.assign(1 + d.pick(n), Vec(n, 0.0));
  for (Vec &row : p->f)
    for (int j = 0; j < n; ++j)
      if (!linear[j] && d.coin(0.6)) row[j] = d.q_factor();
  p->diag.assign(n, 0.0);
  for (int j = 0; j < n; ++j)
    if (!linear[j] && d.coin(0.6)) p->diag[j] = d.integral ? 1.0 + d.pick(4) : d.log_uniform(-1.0, 1.0);
}

// A coefficient of the size of `largest` (the largest of a row's or a
// column's other entries): that size in the integer stage, else drawn
// between a tenth of it and it, never below the wide class's smallest entry.
inline double absorbing_coefficient(Draw &d, double largest) {
  if (largest == 0.0) largest = std::fabs(d.coefficient());
  if (d.integral) return d.sign() * largest;
  const double top = std::log10(largest);
  return d.sign() * std::pow(10.0, d.uniform(std::max(top - 1.0, std::min(top, kSmallestWide)), top));
}

// Gives each equality row an absorbing column: a column strictly between two
// finite bounds (so with a reduced cost of 0), with a coefficient in the row
// of the size of the row's largest, and in no other row that binds at x*.
// Taken from such columns (for a QP, without quadratic terms) that are in the
// row already and in no other binding row, else from those columns, else
// from any such column, else a column on a bound or with a side absent is
// moved inside a box; its entries in the other binding rows go, where none
// of those rows is left empty.  A row that finds no column (as where there
// are more equalities than columns) becomes a ranged row on the side its
// dual allows.
inline void absorb_equalities(Draw &d, Pair *p) {
  const int m = static_cast<int>(p->a.size()), n = static_cast<int>(p->x.size());
  p->absorber.assign(m, -1);
  std::vector<bool> taken(n, false);
  // 0: column j is in no binding row other than i; 1: it is, and takes
  // entries out of them; -1: it would leave one of them empty.
  auto clearing = [&](int i, int j) {
    int result = 0;
    for (int l = 0; l < m; ++l) {
      if (l == i || !active_row(*p, l) || p->a[l][j] == 0.0) continue;
      int others = 0;
      for (int k = 0; k < n; ++k) others += k != j && p->a[l][k] != 0.0;
      if (others == 0) return -1;
      result = 1;
    }
    return result;
  };
  for (int i = 0; i < m; ++i) {
    if (p->sense[i] != 'E') continue;
    std::vector<int> tier[4];
    for (int j = 0; j < n; ++j) {
      const int clear = taken[j] ? -1 : clearing(i, j);
      if (clear < 0) continue;
      const Room &r = p->col_room[j];
      const bool boxed = r.lo > 0.0 && r.hi > 0.0 && r.lo < kInf && r.hi < kInf;
      const bool plain = boxed && linear_column(*p, j);
      tier[plain && p->a[i][j] != 0.0 && clear == 0 ? 0 : plain ? 1 : boxed ? 2 : 3].push_back(j);
    }
    int t = 0;
    while (t < 4 && tier[t].empty()) ++t;
    if (t == 4) {
      const bool lower = p->y[i] > 0.0 || (p->y[i] == 0.0 && d.coin(0.5));
      p->sense[i] = 'R';
      (lower ? p->row_room[i].hi : p->row_room[i].lo) = d.size();
      continue;
    }
    const int k = tier[t][d.pick(static_cast<int>(tier[t].size()))];
    if (t == 3) {
      p->col_room[k].lo = d.size();
      p->col_room[k].hi = d.size();
      p->z[k] = 0.0;
    }
    double largest = 0.0;
    for (int j = 0; j < n; ++j)
      if (j != k) largest = std::max(largest, std::fabs(p->a[i][j]));
    p->a[i][k] = absorbing_coefficient(d, largest);
    for (int l = 0; l < m; ++l)
      if (l != i && active_row(*p, l)) p->a[l][k] = 0.0;
    taken[k] = true;
    p->absorber[i] = k;
  }
}

// Gives each open column (open_column) an absorbing row on the dual side: a
// row whose dual may move either way (dual_free_row), with a coefficient in
// the column of the size of the column's largest, and without any other open
// column.  Taken from the rows the column is in already, else from the
// others; a column that finds none is closed (close_column).  Moving that
// row's dual takes up the rounding of the column's cost, so that its reduced
// cost is exactly 0 (see the file's head).
inline void absorb_costs(Draw &d, Pair *p) {
  const int m = static_cast<int>(p->a.size()), n = static_cast<int>(p->x.size());
  p->dual_row.assign(n, -1);
  std::vector<bool> used(m, false);
  for (int j = 0; j < n; ++j) {
    if (!open_column(*p, j)) continue;
    std::vector<int> tier[2];
    for (int r = 0; r < m; ++r) {
      if (used[r] || !dual_free_row(*p, r)) continue;
      bool other = false;
      for (int k = 0; k < n && !other; ++k) other = k != j && p->a[r][k] != 0.0 && open_column(*p, k);
      if (!other) tier[p->a[r][j] != 0.0 ? 0 : 1].push_back(r);
    }
    const int t = tier[0].empty() ? 1 : 0;
    if (tier[t].empty()) {
      close_column(d, j, p);
      continue;
    }
    const int r = tier[t][d.pick(static_cast<int>(tier[t].size()))];
    double largest = 0.0;
    for (int i = 0; i < m; ++i)
      if (i != r) largest = std::max(largest, std::fabs(p->a[i][j]));
    p->a[r][j] = absorbing_coefficient(d, largest);
    used[r] = true;
    p->dual_row[j] = r;
  }
}

// Multiplies row i by r_i and column j by s_j (factors log-uniform in
// 1e-4..1e4, or powers of two 2^-13..2^13 where binary): x* and the column
// distances by 1/s, z* and Q's factor and diagonal by s (s² on the
// diagonal), y* by 1/r and the row distances by r.
inline void scale_pair(Draw &d, bool binary, Pair *p) {
  const int m = static_cast<int>(p->a.size()), n = static_cast<int>(p->x.size());
  auto factor = [&d, binary]() {
    return binary ? std::ldexp(1.0, d.pick(2 * kBinaryScaleSpan + 1) - kBinaryScaleSpan)
                  : d.log_uniform(-4.0, 4.0);
  };
  Vec r(m), s(n);
  for (double &v : r) v = factor();
  for (double &v : s) v = factor();
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) p->a[i][j] *= r[i] * s[j];
    p->y[i] /= r[i];
    p->row_unit[i] = 1.0 / r[i];
    Room &room = p->row_room[i];
    if (room.lo < kInf) room.lo *= r[i];
    if (room.hi < kInf) room.hi *= r[i];
  }
  for (int j = 0; j < n; ++j) {
    p->x[j] /= s[j];
    p->z[j] *= s[j];
    p->col_unit[j] = 1.0 / s[j];
    Room &room = p->col_room[j];
    if (room.lo < kInf) room.lo /= s[j];
    if (room.hi < kInf) room.hi /= s[j];
    for (Vec &row : p->f) row[j] *= s[j];
    if (!p->diag.empty()) p->diag[j] *= s[j] * s[j];
  }
}

// The huge_room class's far sides: rows with room get a room of 2^20..2^30
// on a side that has room (one such row always, the others three times in
// ten), and columns not at an upper bound, three times in ten, an upper
// bound near 1e9 (an integer: x* is one).  A far side only widens what x*
// keeps away from, so the pair stays optimal and its face bounded.
inline void widen_rooms(Draw &d, Pair *p) {
  auto has_room = [](double room) { return room > 0.0 && room < kInf; };
  std::vector<int> roomy;
  for (int i = 0; i < static_cast<int>(p->row_room.size()); ++i) {
    const Room &r = p->row_room[i];
    if (has_room(r.lo) || has_room(r.hi)) roomy.push_back(i);
  }
  const int always = roomy.empty() ? -1 : roomy[d.pick(static_cast<int>(roomy.size()))];
  for (int i : roomy) {
    if (i != always && !d.coin(0.3)) continue;
    Room &r = p->row_room[i];
    const double room = d.binary_fraction(kHugeRoomLow, kHugeRoomLow + 7);
    const bool lower = has_room(r.lo) && (!has_room(r.hi) || d.coin(0.5));
    (lower ? r.lo : r.hi) = room;
  }
  for (int j = 0; j < static_cast<int>(p->col_room.size()); ++j) {
    Room &r = p->col_room[j];
    if (r.hi == 0.0 || !d.coin(0.3)) continue;
    r.hi = kFarBound + (d.pick(2 * kFarBoundSpread + 1) - kFarBoundSpread) - p->x[j];
  }
}

// v rounded to a double towards +inf (direction 1) or -inf (-1).
inline double outward(long double v, double direction) {
  double d = static_cast<double>(v);
  if (direction > 0.0 && d < v) d = std::nextafter(d, kInf);
  if (direction < 0.0 && d > v) d = std::nextafter(d, -kInf);
  return d;
}

// Q = Fᵀ F + D in doubles that keep it positive semidefinite exactly: each
// entry is summed in long double; an entry off the diagonal is rounded to
// nearest, and a diagonal one rounded up past its own error and the errors of
// the other entries of its row.  Q minus the exact Fᵀ F + D is then
// diagonally dominant with a nonnegative diagonal, so Q is semidefinite and
// its null space lies in those of F and D.  Integer data (exact set) sum
// exactly, and a column without quadratic terms keeps exact zeros.
inline void form_q(bool exact, Pair *p) {
  const int n = static_cast<int>(p->x.size());
  const long double gamma =
      exact ? 0.0L
            : (static_cast<long double>(p->f.size()) + 4.0L) * std::numeric_limits<long double>::epsilon();
  p->q.assign(n, Vec(n, 0.0));
  std::vector<std::vector<long double>> error(n, std::vector<long double>(n, 0.0L));
  for (int j = 0; j < n; ++j)
    for (int k = j + 1; k < n; ++k) {
      long double sum = 0.0L, terms = 0.0L;
      for (const Vec &row : p->f) {
        const long double t = static_cast<long double>(row[j]) * row[k];
        sum += t;
        terms += std::fabs(t);
      }
      const double q = static_cast<double>(sum);
      p->q[j][k] = p->q[k][j] = q;
      error[j][k] = error[k][j] = std::fabs(q - sum) + gamma * terms;
    }
  for (int j = 0; j < n; ++j) {
    long double sum = p->diag[j];
    for (const Vec &row : p->f) sum += static_cast<long double>(row[j]) * row[j];
    long double slack = gamma * sum;  // the terms of a diagonal entry are >= 0
    for (int k = 0; k < n; ++k) slack += error[j][k];
    p->q[j][j] = outward(sum + 2.0L * slack, 1.0);
  }
}

// A sum in long double, a bound on its error, and whether every product
// and partial sum in it was exact (the product's remainder by fma, the
// sum's by the two-sum of Knuth).
struct Sum {
  long double value = 0.0L, error = 0.0L;
  bool exact = true;
  void add(long double a, long double b) {
    const long double t = a * b;
    if (std::fmal(a, b, -t) != 0.0L) exact = false;
    const long double s = value + t, back = s - value;
    if ((value - (s - back)) + (t - back) != 0.0L) exact = false;
    value = s;
  }
  // Whether the sum is exact and a double.
  bool exact_double() const {
    return exact && static_cast<long double>(static_cast<double>(value)) == value;
  }
};

// Row i's activity at x* (the error 0 for exact data, which sums exactly).
inline Sum activity(const Pair &p, int i, bool exact) {
  Sum a;
  long double terms = 0.0L;
  const int n = static_cast<int>(p.x.size());
  for (int j = 0; j < n; ++j) {
    a.add(p.a[i][j], p.x[j]);
    terms += std::fabs(static_cast<long double>(p.a[i][j]) * p.x[j]);
  }
  if (!exact) a.error = (n + 2) * std::numeric_limits<long double>::epsilon() * terms;
  return a;
}

// Column j's cost (Aᵀy* + z* - Q x*)_j.
inline Sum cost_sum(const Pair &p, int j) {
  Sum c;
  const int m = static_cast<int>(p.a.size()), n = static_cast<int>(p.x.size());
  c.add(p.z[j], 1.0L);
  long double terms = std::fabs(p.z[j]);
  for (int i = 0; i < m; ++i) {
    c.add(p.a[i][j], p.y[i]);
    terms += std::fabs(static_cast<long double>(p.a[i][j]) * p.y[i]);
  }
  for (int k = 0; !p.q.empty() && k < n; ++k) {
    c.add(-static_cast<long double>(p.q[j][k]), p.x[k]);
    terms += std::fabs(static_cast<long double>(p.q[j][k]) * p.x[k]);
  }
  c.error = (m + n + 2) * std::numeric_limits<long double>::epsilon() * terms;
  return c;
}

// The model of a pair: sides from the activities, bounds from x*, costs from
// c = Aᵀy + z - Q x, and the optimum (sums in long double).
inline Model finish(const Pair &p, Coefficients coefficients, int objsen) {
  Model out;
  const int m = static_cast<int>(p.a.size()), n = static_cast<int>(p.x.size());
  out.coefficients = coefficients;
  out.objsen = objsen;
  out.a = p.a;
  out.q = p.q;
  out.sense = p.sense;
  out.xstar = p.x;
  out.ystar = p.y;
  out.zstar = p.z;
  out.col_unit = p.col_unit;
  out.row_unit = p.row_unit;
  for (int i = 0; i < m; ++i) {
    const Sum ax = activity(p, i, exact_data(coefficients));
    const double act = static_cast<double>(ax.value);
    const Room &room = p.row_room[i];
    // An active inequality side is rounded outwards, past the error of the
    // sum, so that x* meets it exactly: where more sides than columns meet
    // at x*, sides rounded to nearest could leave no point that meets them
    // all.  An equality's right-hand side is the activity rounded to
    // nearest; its absorbing column takes up the difference.
    const double lo = room.lo >= kInf ? -kInf
                      : room.lo > 0.0 ? act - room.lo
                                      : outward(ax.value - ax.error, -1.0);
    const double hi = room.hi >= kInf ? kInf
                      : room.hi > 0.0 ? act + room.hi
                                      : outward(ax.value + ax.error, 1.0);
    double rhs = act, range = 0.0;
    if (p.sense[i] == 'L') rhs = hi;
    if (p.sense[i] == 'G') rhs = lo;
    if (p.sense[i] == 'R') {
      // The right-hand side is the active side, which rhs + rng would
      // round: [rhs + rng, rhs] at the upper side, [rhs, rhs + rng] at the
      // lower one, either way when neither is active.
      const bool negative = room.hi == 0.0 || (room.lo > 0.0 && p.range_negative[i]);
      rhs = negative ? hi : lo;
      range = negative ? lo - hi : hi - lo;
    }
    out.rhs.push_back(rhs);
    out.rng.push_back(range);
  }
  long double value = 0.0L;
  for (int j = 0; j < n; ++j) {
    const Room &room = p.col_room[j];
    out.lb.push_back(room.lo >= kInf ? -kInf : p.x[j] - room.lo);
    out.ub.push_back(room.hi >= kInf ? kInf : p.x[j] + room.hi);
    out.c.push_back(static_cast<double>(cost_sum(p, j).value));
  }
  for (int j = 0; j < n; ++j) {
    value += static_cast<long double>(out.c[j]) * p.x[j];
    for (int k = 0; out.qp() && k < n; ++k)
      value += 0.5L * p.x[j] * static_cast<long double>(p.q[j][k]) * p.x[k];
  }
  out.optimum = objsen * static_cast<double>(value);
  return out;
}

// Whether the absorbing columns take up the rounding of the equalities'
// right-hand sides with room to spare.  Row i's exact activity at x* misses
// its right-hand side by at most |rhs - a x*| (as summed) plus the error of
// the sum, so its absorbing column moves by at most that over its
// coefficient: a quarter of the column's room at most, and every row that
// does not bind moves by a quarter of its room at most, all columns' moves
// together.  (The rows that bind have none of these columns.)
inline bool absorbs(const Pair &p, const Model &out) {
  const int m = static_cast<int>(p.a.size()), n = static_cast<int>(p.x.size());
  Vec step(n, 0.0);
  for (int i = 0; i < static_cast<int>(p.absorber.size()); ++i) {
    const int k = p.absorber[i];
    if (k < 0) continue;
    const Sum ax = activity(p, i, false);
    step[k] = static_cast<double>((std::fabs(out.rhs[i] - ax.value) + ax.error) / std::fabs(p.a[i][k]));
    if (step[k] > std::min(p.col_room[k].lo, p.col_room[k].hi) / 4.0) return false;
  }
  for (int l = 0; l < m; ++l) {
    if (active_row(p, l)) continue;
    double shift = 0.0;
    for (int k = 0; k < n; ++k) shift += std::fabs(p.a[l][k]) * step[k];
    if (shift > std::min(p.row_room[l].lo, p.row_room[l].hi) / 4.0) return false;
  }
  return true;
}

// Whether the absorbing rows take up the rounding of the open columns' costs
// with room to spare.  Column j's cost misses c'_j = (Aᵀy* + z* - Q x*)_j by
// at most e_j, |c_j - c'_j| as summed plus the error of the sum; the dual of
// its absorbing row moves by e_j over its coefficient.  That must leave three
// quarters of the dual of a row with one side (which must keep its sign),
// and with the columns' own e three quarters of the reduced cost of each
// column on its only bound (boxed and fixed columns take any reduced cost,
// open ones have theirs made 0).
inline bool absorbs_costs(const Pair &p, const Model &out) {
  const int m = static_cast<int>(p.a.size()), n = static_cast<int>(p.x.size());
  Vec e(n), move(m, 0.0);
  for (int j = 0; j < n; ++j) {
    const Sum c = cost_sum(p, j);
    e[j] = static_cast<double>(std::fabs(out.c[j] - c.value) + c.error);
  }
  for (int j = 0; j < static_cast<int>(p.dual_row.size()); ++j) {
    const int r = p.dual_row[j];
    if (r < 0) continue;
    move[r] = e[j] / std::fabs(p.a[r][j]);
    if ((p.sense[r] == 'L' || p.sense[r] == 'G') && move[r] > std::fabs(p.y[r]) / 4.0) return false;
  }
  for (int l = 0; l < n; ++l) {
    const Room &room = p.col_room[l];
    if (p.z[l] == 0.0 || (room.lo < kInf && room.hi < kInf)) continue;
    double shift = e[l];
    for (int r = 0; r < m; ++r) shift += std::fabs(p.a[r][l]) * move[r];
    if (shift > std::fabs(p.z[l]) / 4.0) return false;
  }
  return true;
}

// Whether every label of an exact class holds on the doubles drawn: each
// row's activity at x* is a double and each side set from it is that
// activity moved by its room without rounding, each cost is exactly
// (Aᵀy* + z* - Q x*)_j, and Q exactly Fᵀ F + D.
inline bool exact_labels(const Pair &p, const Model &out) {
  const int m = static_cast<int>(p.a.size()), n = static_cast<int>(p.x.size());
  for (int i = 0; i < m; ++i) {
    const Sum ax = activity(p, i, true);
    if (!ax.exact_double()) return false;
    double lo = 0.0, hi = 0.0;
    row_sides(out, i, &lo, &hi);
    const Room &room = p.row_room[i];
    if (room.lo < kInf && static_cast<long double>(lo) != ax.value - room.lo) return false;
    if (room.hi < kInf && static_cast<long double>(hi) != ax.value + room.hi) return false;
  }
  for (int j = 0; j < n; ++j) {
    const Sum c = cost_sum(p, j);
    if (!c.exact_double() || static_cast<long double>(out.c[j]) != c.value) return false;
  }
  for (int j = 0; j < n && !p.q.empty(); ++j)
    for (int k = 0; k < n; ++k) {
      Sum q;
      for (const Vec &row : p.f) q.add(row[j], row[k]);
      if (j == k) q.add(p.diag[j], 1.0L);
      if (!q.exact_double() || static_cast<long double>(p.q[j][k]) != q.value) return false;
    }
  return true;
}

// Draws of an optimal model before its open columns are closed instead.
constexpr int kFaceAttempts = 20;

// An optimal model of the class: the pair, with absorbing columns and rows
// outside the exact classes, redrawn until its optimal face is bounded
// (after kFaceAttempts draws its open columns are closed), scaled for the
// scaled classes, with far sides for huge_room, then finished; drawn again
// where its labels do not hold (absorbs, absorbs_costs, exact_labels).  A QP
// (qp set) keeps at least linear_columns columns without quadratic terms.
inline Model draw_optimal(Draw &d, Coefficients coefficients, bool qp, int linear_columns) {
  const int m = 2 + d.pick(kMaxRows - 1);
  const int n = d.coin(0.5) ? std::min(kMaxCols, m + 1 + d.pick(2 * m))
                            : 2 + d.pick(kMaxRows - 1);
  const int objsen = d.coin(0.3) ? -1 : 1;
  for (int attempt = 0;; ++attempt) {
    Pair p;
    draw_rows(d, m, &p);
    int binding = 0;
    for (int i = 0; i < m; ++i) binding += p.y[i] != 0.0 || p.sense[i] == 'E';
    draw_columns(d, n, binding, &p);
    draw_matrix(d, n, &p);
    if (qp) draw_q(d, n, linear_columns, &p);
    p.col_unit.assign(n, 1.0);
    p.row_unit.assign(m, 1.0);
    if (!exact_data(coefficients)) {
      absorb_equalities(d, &p);
      absorb_costs(d, &p);
    }
    // Before scaling: the rank is that of the integer data, which rounding
    // of the scaled data would only seem to raise.
    if (!bounded_face(p)) {
      if (attempt < kFaceAttempts) continue;
      close_open_columns(d, &p);
    }
    if (coefficients == Coefficients::kScaled || coefficients == Coefficients::kScaledExact)
      scale_pair(d, coefficients == Coefficients::kScaledExact, &p);
    if (coefficients == Coefficients::kHugeRoom) widen_rooms(d, &p);
    if (coefficients == Coefficients::kMixedRoom) {
      scale_pair(d, true, &p);
      widen_rooms(d, &p);
    }
    if (qp) form_q(exact_data(coefficients), &p);
    Model out = finish(p, coefficients, objsen);
    if (exact_data(coefficients) ? exact_labels(p, out) : absorbs(p, out) && absorbs_costs(p, out))
      return out;
  }
}

// Size of row i's terms at x* (at least its unit's share, where x* is 0).
inline double row_size_at_star(const Model &p, int i) {
  double s = 0.0;
  for (int j = 0; j < p.n(); ++j) s += std::fabs(p.a[i][j]) * std::max(std::fabs(p.xstar[j]), p.col_unit[j]);
  return s;
}

// Makes an optimal model infeasible through a Farkas certificate (see the
// file's head); a side z_F needs that the column lacks is added.
inline void make_infeasible(Draw &d, Model *p) {
  const int m = p->m(), n = p->n();
  const bool integral = p->coefficients == Coefficients::kInteger;
  Vec yf(m, 0.0);
  std::vector<int> rows;
  // Rows without terms cannot carry the certificate.
  int with_terms = 0;
  for (int i = 0; i < m; ++i) with_terms += row_size_at_star(*p, i) > 0.0;
  const int support = std::min(1 + d.pick(std::min(3, m)), with_terms);
  while (static_cast<int>(rows.size()) < support) {
    const int i = d.pick(m);
    if (yf[i] != 0.0 || row_size_at_star(*p, i) == 0.0) continue;
    const char s = p->sense[i];
    const double side = s == 'L' ? -1.0 : s == 'G' ? 1.0 : d.sign();
    const double size = integral ? 1.0 + d.pick(2) : d.uniform(0.5, 2.0) / std::max(row_size_at_star(*p, i), 1e-300);
    yf[i] = side * size;
    rows.push_back(i);
  }
  // z_F = -Aᵀy_F, with the side each sign needs made finite; where the terms
  // cancel the sign is unsure and both sides are made finite.
  Vec zf(n, 0.0);
  for (int j = 0; j < n; ++j) {
    long double w = 0.0L;
    double terms = 0.0;
    for (int i : rows) {
      w += static_cast<long double>(p->a[i][j]) * yf[i];
      terms += std::fabs(p->a[i][j] * yf[i]);
    }
    zf[j] = -static_cast<double>(w);
    if (terms == 0.0) continue;
    const bool unsure = std::fabs(zf[j]) <= kCancellation * terms;
    const double room = d.size() * p->col_unit[j];
    if ((zf[j] > 0.0 || unsure) && p->lb[j] <= -kInf) p->lb[j] = std::min(p->xstar[j], p->ub[j]) - room;
    if ((zf[j] < 0.0 || unsure) && p->ub[j] >= kInf) p->ub[j] = std::max(p->xstar[j], p->lb[j]) + room;
  }
  // The certificate's value at the current sides, each term y (side - a x*)
  // or z (bound - x*) at most 0, and its size: that of the terms at x* and
  // of the distances to the sides (which reach 2^30 and 1e9 in the
  // huge_room class: a margin below them would leave points that miss the
  // rows by a share of 1e-9 of their terms).
  long double value = 0.0L;
  double size = 0.0;
  for (int i : rows) {
    double lo = 0.0, hi = 0.0;
    row_sides(*p, i, &lo, &hi);
    long double ax = 0.0L;
    for (int j = 0; j < n; ++j) ax += static_cast<long double>(p->a[i][j]) * p->xstar[j];
    const long double term = yf[i] * ((yf[i] > 0.0 ? lo : hi) - ax);
    value += term;
    size += std::fabs(yf[i]) * row_size_at_star(*p, i) + static_cast<double>(std::fabs(term));
  }
  for (int j = 0; j < n; ++j) {
    if (zf[j] == 0.0) continue;
    const long double term = zf[j] * ((zf[j] > 0.0 ? p->lb[j] : p->ub[j]) - p->xstar[j]);
    value += term;
    size += std::fabs(zf[j]) * std::max(std::fabs(p->xstar[j]), p->col_unit[j]) +
            static_cast<double>(std::fabs(term));
  }
  // Move the first row's right-hand side (both sides of an 'E' or 'R' row)
  // until the value reaches a share of the size.
  const double margin = d.uniform(0.05, 0.5) * size;
  const int k = rows[0];
  double shift = static_cast<double>((margin - value) / yf[k]);
  if (integral) shift = shift > 0.0 ? std::ceil(shift) : std::floor(shift);
  p->rhs[k] += shift;
  p->verdict = Verdict::kInfeasible;
}

// Whether column j has no quadratic term.
inline bool linear_column(const Model &p, int j) {
  if (!p.qp()) return true;
  for (int k = 0; k < p.n(); ++k)
    if (p.q[j][k] != 0.0 || p.q[k][j] != 0.0) return false;
  return true;
}

// Makes an optimal model unbounded along a ray (see the file's head).
inline void make_unbounded(Draw &d, Model *p) {
  const int m = p->m(), n = p->n();
  const bool integral = p->coefficients == Coefficients::kInteger;
  std::vector<int> free_of_q;
  for (int j = 0; j < n; ++j)
    if (linear_column(*p, j)) free_of_q.push_back(j);
  if (free_of_q.empty()) return;  // draw_optimal was asked for linear columns
  Vec ray(n, 0.0);
  const int j = free_of_q[d.pick(static_cast<int>(free_of_q.size()))];
  const double direction = d.sign();
  // A second column sharing a row with j, the ray in that row's null space;
  // kept only when no other row's terms cancel.
  int pair_row = -1;
  if (d.coin(0.5)) {
    for (int tries = 0; tries < 10 && pair_row < 0; ++tries) {
      const int k = free_of_q[d.pick(static_cast<int>(free_of_q.size()))];
      const int i = d.pick(m);
      if (k == j || p->a[i][j] == 0.0 || p->a[i][k] == 0.0) continue;
      Vec trial(n, 0.0);
      trial[j] = direction * p->a[i][k];
      trial[k] = -direction * p->a[i][j];
      bool clean = true;
      for (int l = 0; l < m && clean; ++l) {
        if (l == i) continue;
        const double terms = std::fabs(p->a[l][j] * trial[j]) + std::fabs(p->a[l][k] * trial[k]);
        const double sum = p->a[l][j] * trial[j] + p->a[l][k] * trial[k];
        clean = terms == 0.0 || std::fabs(sum) > kCancellation * terms;
      }
      if (clean) {
        ray = trial;
        pair_row = i;
      }
    }
  }
  if (pair_row < 0) ray[j] = direction * p->col_unit[j];
  // The bounds in the ray's way go; the rows it moves open in its direction.
  for (int c = 0; c < n; ++c) {
    if (ray[c] > 0.0) p->ub[c] = kInf;
    if (ray[c] < 0.0) p->lb[c] = -kInf;
  }
  for (int i = 0; i < m; ++i) {
    if (i == pair_row) continue;
    long double move = 0.0L;
    for (int c = 0; c < n; ++c) move += static_cast<long double>(p->a[i][c]) * ray[c];
    if (move == 0.0L) continue;
    double lo = 0.0, hi = 0.0;
    row_sides(*p, i, &lo, &hi);
    long double ax = 0.0L;
    for (int c = 0; c < n; ++c) ax += static_cast<long double>(p->a[i][c]) * p->xstar[c];
    const double room = d.size() * row_size_at_star(*p, i) / 10.0;
    if (move > 0.0L && hi < kInf) {
      p->sense[i] = 'G';
      p->rhs[i] = lo > -kInf ? lo : static_cast<double>(ax) - room;
      p->rng[i] = 0.0;
    } else if (move < 0.0L && lo > -kInf) {
      p->sense[i] = 'L';
      p->rhs[i] = hi < kInf ? hi : static_cast<double>(ax) + room;
      p->rng[i] = 0.0;
    }
    if (integral) p->rhs[i] = move > 0.0L ? std::floor(p->rhs[i]) : std::ceil(p->rhs[i]);
  }
  // c d := -margin, the margin a share of the cost terms along the ray and
  // of the size of the columns' reduced costs.
  long double cd = 0.0L;
  double terms = 0.0;
  for (int c = 0; c < n; ++c) {
    if (ray[c] == 0.0) continue;
    cd += static_cast<long double>(p->c[c]) * ray[c];
    double dual_size = 0.0;
    for (int i = 0; i < m; ++i) dual_size += std::fabs(p->a[i][c]) * p->row_unit[i];
    // A column in no row has reduced costs of the size of its unit.
    dual_size = std::max(dual_size, 1.0 / p->col_unit[c]);
    terms += std::fabs(p->c[c] * ray[c]) + dual_size * std::fabs(ray[c]);
  }
  const double margin = d.uniform(0.05, 0.5) * terms;
  double change = static_cast<double>((cd + margin) / ray[j]);
  if (integral) change = ray[j] > 0.0 ? std::ceil(change) : std::floor(change);
  p->c[j] -= change;
  p->ray = ray;
  p->verdict = Verdict::kUnbounded;
}

// Model number `model` of a seed, of one class: optimal seven times in ten,
// else infeasible or unbounded (half each).  The same seed, class and number
// always give the same model.
inline Model draw_model(unsigned seed, Coefficients coefficients, bool qp, int model) {
  std::seed_seq seq{seed, static_cast<unsigned>(coefficients), static_cast<unsigned>(qp),
                    static_cast<unsigned>(model)};
  std::mt19937 rng(seq);
  Draw d{rng, coefficients != Coefficients::kWide, binary_entries(coefficients)};
  const double t = d.u01();
  const Verdict verdict = t < 0.7 ? Verdict::kOptimal : t < 0.85 ? Verdict::kInfeasible : Verdict::kUnbounded;
  Model p = draw_optimal(d, coefficients, qp, verdict == Verdict::kUnbounded ? 2 : 0);
  if (verdict == Verdict::kInfeasible) make_infeasible(d, &p);
  if (verdict == Verdict::kUnbounded) make_unbounded(d, &p);
  return p;
}

// ---- A lone tiny entry blocking a column ------------------------------------
//
// The lone-tiny variant of a model adds a column k that lowers the objective
// without end but for one entry t = 2^-e (e from kLoneTinyLow to
// kLoneTinyLow + 10) in a row r of its own, t x_k <= t X with X = 2^E (E from
// kLoneFarLow to kLoneFarLow + 10), which stops it at x_k = X.  On an
// optimal model the column also enters, with entries of its rows' size,
// inequality rows whose dual is 0 at the optimum, on the side that moves
// their activity away from their one side: the ratio tests meet it in
// several rows, and only the tiny entry blocks it.  The pair grows by x_k = X
// and y_r = c_k / t (so k's reduced cost is 0) and the optimum by c_k X, all
// exact.  On an infeasible or unbounded model the column stays in its row
// alone and the verdict holds.
constexpr int kLoneTinyLow = 26;
constexpr int kLoneFarLow = 24;

inline void add_lone_tiny_entry(Draw &d, Model *p) {
  const int m = p->m();
  const double t = std::ldexp(1.0, -(kLoneTinyLow + d.pick(11)));
  const double far = std::ldexp(1.0, kLoneFarLow + d.pick(11));
  const double cost = -std::ldexp(1.0 + d.pick(7), -2 - d.pick(4));
  Vec column(m, 0.0);
  if (p->verdict == Verdict::kOptimal) {
    for (int i = 0; i < m; ++i) {
      const char s = p->sense[i];
      if ((s != 'G' && s != 'L') || p->ystar[i] != 0.0 || !d.coin(0.5)) continue;
      double largest = 0.0;
      for (double v : p->a[i]) largest = std::max(largest, std::fabs(v));
      if (largest == 0.0) continue;
      const double entry = std::ldexp(largest, d.pick(5) - 2);
      column[i] = s == 'G' ? entry : -entry;
    }
  }
  for (int i = 0; i < m; ++i) p->a[i].push_back(column[i]);
  p->a.push_back(Vec(p->n() + 1, 0.0));
  p->a.back().back() = t;
  p->sense.push_back('L');
  p->rhs.push_back(t * far);
  p->rng.push_back(0.0);
  p->c.push_back(cost);
  p->lb.push_back(0.0);
  p->ub.push_back(kInf);
  p->col_unit.push_back(1.0);
  p->row_unit.push_back(1.0);
  if (!p->q.empty()) {
    for (Vec &row : p->q) row.push_back(0.0);
    p->q.push_back(Vec(p->n(), 0.0));
  }
  if (!p->xstar.empty()) p->xstar.push_back(far);
  if (!p->ystar.empty()) p->ystar.push_back(cost / t);
  if (!p->zstar.empty()) p->zstar.push_back(0.0);
  if (!p->ray.empty()) p->ray.push_back(0.0);
  if (p->verdict == Verdict::kOptimal) p->optimum += p->objsen * cost * far;
}

// Model number `model` of a seed and class (draw_model's) with a lone tiny
// entry blocking a column of its own.
inline Model draw_lone_tiny(unsigned seed, Coefficients coefficients, bool qp, int model) {
  Model p = draw_model(seed, coefficients, qp, model);
  std::seed_seq seq{seed, static_cast<unsigned>(coefficients), static_cast<unsigned>(qp),
                    static_cast<unsigned>(model), 0x70e7u};
  std::mt19937 rng(seq);
  Draw d{rng, coefficients != Coefficients::kWide, binary_entries(coefficients)};
  add_lone_tiny_entry(d, &p);
  return p;
}

// ---- Near-fixed columns ---------------------------------------------------

// Near-fixed ranges: k 2^e apart with k in 1..7 and e in kNearFixedLow..
// kNearFixedHigh (1.8e-12..5.1e-11), two of them around a column of zero
// reduced cost (up to 1e-10).
constexpr int kNearFixedLow = -39;
constexpr int kNearFixedHigh = -37;

// Makes columns of optimal model p near-fixed around x*, some two in five
// (one at least): a column of positive reduced cost z* (minimization form)
// gets [x*, x* + w], one of negative z* gets [x* - w, x*], and one of zero
// z* a range on both sides.  x*, y*, z* stay an optimal pair and the
// optimum stays.  Exact data only: there x* ± w is exact (checked; a
// column where it is not stays as it is), where the other classes' columns
// that absorb rounding need their ranges.
inline void near_fix_columns(Draw &d, Model *p) {
  if (!exact_data(p->coefficients) || p->verdict != Verdict::kOptimal) return;
  const int n = p->n();
  const int first = d.pick(n);
  for (int j = 0; j < n; ++j) {
    if (j != first && !d.coin(0.4)) continue;
    const double x = p->xstar[static_cast<size_t>(j)], z = p->zstar[static_cast<size_t>(j)];
    const double below = z < 0.0 || (z == 0.0 && d.coin(0.7))
                             ? d.binary_fraction(kNearFixedLow, kNearFixedHigh)
                             : 0.0;
    const double above = z > 0.0 || (z == 0.0 && (below == 0.0 || d.coin(0.5)))
                             ? d.binary_fraction(kNearFixedLow, kNearFixedHigh)
                             : 0.0;
    const double lo = x - below, hi = x + above;
    if (x - lo != below || hi - x != above) continue;
    p->lb[static_cast<size_t>(j)] = lo;
    p->ub[static_cast<size_t>(j)] = hi;
  }
}

// Model number `model` of a seed and an exact class as draw_model draws it,
// with near-fixed columns (near_fix_columns) before it is made infeasible
// or unbounded; its own stream of models.
inline Model draw_near_fixed_model(unsigned seed, Coefficients coefficients, int model) {
  constexpr unsigned kNearFixedStream = 0x4e46u;
  std::seed_seq seq{seed, static_cast<unsigned>(coefficients), kNearFixedStream,
                    static_cast<unsigned>(model)};
  std::mt19937 rng(seq);
  Draw d{rng, coefficients != Coefficients::kWide, binary_entries(coefficients)};
  const double t = d.u01();
  const Verdict verdict = t < 0.7 ? Verdict::kOptimal : t < 0.85 ? Verdict::kInfeasible : Verdict::kUnbounded;
  Model p = draw_optimal(d, coefficients, false, verdict == Verdict::kUnbounded ? 2 : 0);
  near_fix_columns(d, &p);
  if (verdict == Verdict::kInfeasible) make_infeasible(d, &p);
  if (verdict == Verdict::kUnbounded) make_unbounded(d, &p);
  return p;
}

// ---- Loading --------------------------------------------------------------

// The model as the library takes it: costs (and Q) times objsen.
inline DenseLp dense(const Model &p) {
  DenseLp d = dense_model(p.a, p.sense, p.rhs, p.c, p.lb, p.ub, p.rng);
  d.objsen = p.objsen;
  for (double &v : d.obj) v *= p.objsen;
  return d;
}

// Loads p into a new problem (null after a failed assertion).
inline ZLVlp load(ZLVenv env, const Model &p) {
  ZLVlp lp = dense_lp::load(env, dense(p), "known_optimum");
  if (!lp || !p.qp()) return lp;
  const int n = p.n();
  std::vector<int> beg, cnt, ind;
  Vec val;
  for (int j = 0; j < n; ++j) {
    beg.push_back(static_cast<int>(ind.size()));
    for (int i = 0; i < n; ++i)
      if (p.q[i][j] != 0.0) {
        ind.push_back(i);
        val.push_back(p.objsen * p.q[i][j]);
      }
    cnt.push_back(static_cast<int>(ind.size()) - beg.back());
  }
  ind.push_back(0);
  val.push_back(0.0);
  EXPECT_EQ(ZLVcopyquad(env, lp, beg.data(), cnt.data(), ind.data(), val.data()), 0);
  return lp;
}

// Writes p as an MPS file with every number to 17 digits (exact_mps.h), Q
// in QUADOBJ (lower triangle, minimization form times objsen).  False when
// the file cannot be written.
inline bool write_exact_mps(const Model &p, const std::string &path) {
  return exact_mps::write(dense(p), "", path, [&p](FILE *f) {
    if (!p.qp()) return;
    std::fprintf(f, "QUADOBJ\n");
    for (int j = 0; j < p.n(); ++j)
      for (int k = j; k < p.n(); ++k)
        if (p.q[k][j] != 0.0)
          exact_mps::field(f, "", exact_mps::name('x', j), exact_mps::name('x', k),
                           p.objsen * p.q[k][j]);
  });
}

// ---- The KKT measure -------------------------------------------------------

// What a run returned, in the loaded sense (ZLVsolution).
struct Solution {
  double objval = 0.0;
  Vec x, pi, slack, dj;
};

// The worst violation of each KKT condition, each relative to the size of
// what it compares, in the model's own units:
//  - a column's values have the size max(|x_j|, unit_j), a bound's distance
//    is measured against that or the bound;
//  - a row's activity has the size Σ_j |a_ij| max(|x_j|, unit_j) (or of its
//    sides, when larger): the size of its terms at the point, and at least
//    at the scale of its columns, so that a row whose terms are all near
//    zero is not measured against rounding;
//  - a column's reduced cost has the size of its terms: |c_j|,
//    Σ_i |a_ij| max(|y_i|, row_unit_i) and Σ_k |q_jk| max(|x_k|, unit_k);
//    but at least kNegligibleDual of the objective's size (1 + Σ |c_j x_j| +
//    ½ Σ |x_j (Q x)_j|) over the column's size: a reduced cost that moves the
//    objective by less than that when its column moves by its own size is
//    small whatever its terms (a column of entries 1e-6 and cost 1e-6 beside
//    others of 1e5 may be off by 1e-9 on a point the barrier rightly calls
//    optimal);
//  - a row's dual enters each column's reduced cost as a_ij y_i, measured
//    against that column's size;
//  - complementarity is the product of a relative distance and a relative
//    dual.
// Measured so, a row or column multiplied by any factor keeps its measure.
constexpr double kNegligibleDual = 1e-3;

struct KktError {
  double primal = 0.0;           // rows and bounds
  double slack = 0.0;            // the slacks against the rows
  double stationarity = 0.0;     // dj against c + Q x - Aᵀpi
  double sign = 0.0;             // a dual on a side that is absent
  double complementarity = 0.0;  // a dual on a side that x keeps away from
  double objective = 0.0;        // the objective value against that of x
  double worst() const {
    return std::max({primal, slack, stationarity, sign, complementarity, objective});
  }
};

inline std::ostream &operator<<(std::ostream &os, const KktError &e) {
  return os << "primal " << e.primal << ", slacks " << e.slack << ", stationarity "
            << e.stationarity << ", dual sign " << e.sign << ", complementarity "
            << e.complementarity << ", objective " << e.objective;
}

inline KktError kkt_error(const Model &p, const Solution &s) {
  const int m = p.m(), n = p.n();
  const double sigma = p.objsen;
  KktError e;
  Vec col_size(n), qx(n, 0.0), dual_size(n);
  for (int j = 0; j < n; ++j) col_size[j] = std::max(std::fabs(s.x[j]), p.col_unit[j]);
  long double fx = 0.0L;
  double f_terms = 0.0;
  for (int j = 0; j < n; ++j) {
    for (int k = 0; p.qp() && k < n; ++k) qx[j] += p.q[j][k] * s.x[k];
    fx += (static_cast<long double>(p.c[j]) + 0.5L * qx[j]) * s.x[j];
    f_terms += std::fabs(p.c[j] * s.x[j]) + 0.5 * std::fabs(qx[j] * s.x[j]);
  }
  for (int j = 0; j < n; ++j) {
    double q_terms = 0.0, a_terms = 0.0;
    for (int k = 0; p.qp() && k < n; ++k) q_terms += std::fabs(p.q[j][k]) * col_size[k];
    for (int i = 0; i < m; ++i) a_terms += std::fabs(p.a[i][j]) * std::max(std::fabs(s.pi[i]), p.row_unit[i]);
    const double negligible = kNegligibleDual * (1.0 + f_terms) / col_size[j];
    dual_size[j] = std::max({std::fabs(p.c[j]), a_terms, q_terms, negligible});
  }
  // Columns: bounds, stationarity, sign and complementarity of dj.
  for (int j = 0; j < n; ++j) {
    const double x = s.x[j], l = p.lb[j], u = p.ub[j];
    const double size = std::max({col_size[j], l > -kInf ? std::fabs(l) : 0.0, u < kInf ? std::fabs(u) : 0.0});
    e.primal = std::max({e.primal, (l - x) / size, (x - u) / size});
    long double dj = static_cast<long double>(p.c[j]) + qx[j];  // minimization form
    for (int i = 0; i < m; ++i) dj -= static_cast<long double>(p.a[i][j]) * sigma * s.pi[i];
    const double z = sigma * s.dj[j];
    e.stationarity = std::max(e.stationarity, std::fabs(static_cast<double>(z - dj)) / dual_size[j]);
    if (z == 0.0 || l == u) continue;
    const bool absent = z > 0.0 ? l <= -kInf : u >= kInf;
    const double dual = std::fabs(z) / dual_size[j];
    if (absent) {
      e.sign = std::max(e.sign, dual);
    } else {
      const double dist = z > 0.0 ? x - l : u - x;
      e.complementarity = std::max(e.complementarity, std::max(dist, 0.0) / size * dual);
    }
  }
  // Rows: sides, slacks, sign and complementarity of pi.
  for (int i = 0; i < m; ++i) {
    double lo = 0.0, hi = 0.0;
    row_sides(p, i, &lo, &hi);
    long double ax = 0.0L;
    double size = 0.0, effect = 0.0;
    const double y = sigma * s.pi[i];
    for (int j = 0; j < n; ++j) {
      ax += static_cast<long double>(p.a[i][j]) * s.x[j];
      size += std::fabs(p.a[i][j]) * col_size[j];
      effect = std::max(effect, std::fabs(p.a[i][j] * y) / dual_size[j]);
    }
    if (lo > -kInf) size = std::max(size, std::fabs(lo));
    if (hi < kInf) size = std::max(size, std::fabs(hi));
    size = std::max(size, 1e-300);
    const double act = static_cast<double>(ax);
    e.primal = std::max({e.primal, (lo - act) / size, (act - hi) / size});
    const double slack = p.sense[i] == 'R' ? act - p.rhs[i] : p.rhs[i] - act;
    e.slack = std::max(e.slack, std::fabs(s.slack[i] - slack) / size);
    if (y == 0.0 || lo == hi) continue;
    const bool absent = y > 0.0 ? lo <= -kInf : hi >= kInf;
    if (absent) {
      e.sign = std::max(e.sign, effect);
    } else {
      const double dist = y > 0.0 ? act - lo : hi - act;
      e.complementarity = std::max(e.complementarity, std::max(dist, 0.0) / size * effect);
    }
  }
  e.objective = std::fabs(s.objval - sigma * static_cast<double>(fx)) / std::max(f_terms, 1e-300);
  return e;
}

}  // namespace known_optimum
