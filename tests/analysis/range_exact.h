// The sensitivity ranges of a solved LP's final basis computed from the
// basis alone, in rational arithmetic (GMP: every double the library is
// given is a rational number) and, by the same formulas, in plain double
// precision with partial pivoting.  The exact ranges are the truth of that
// basis; the double ones show how far plain arithmetic strays on it, which
// is the allowance a library range gets beside the exact one.
//
// The basis in the API's form: structural columns with their bounds, and per
// row i a logical column, +1 in row i for 'L' and 'E' rows, -1 for 'G' and
// 'R' rows, with the bounds [0, inf) ('L', 'G'), [0, 0] ('E') and the range
// interval of an 'R' row.  A nonbasic variable sits at the bound its status
// names (0 free).  With the objective in minimization form c' = objsen c,
// the ranges are those of the textbook ratio tests:
//  - rhssa(i): x_B + t B^-1 e_i within the basic bounds;
//  - boundsa(j), j nonbasic: x_B - t B^-1 a_j within them, a lower bound
//    never past the upper one nor the upper past the lower;
//  - objsa(j): nonbasic, c_j - d_j on the side its bound keeps; basic at
//    position p, d_k - t (B^-1 a_k)_p keeping the sign of each nonbasic
//    candidate's bound (fixed columns take no part);
//  - a nonbasic column whose reduced cost has the wrong sign ends the
//    rhssa and boundsa steps on a side along which they move every
//    position of its least ratio away from its limit, where its move would
//    gain 1e-9 of 1 + |objective| beyond the basis's prediction; and the
//    bound of a basic column that alone holds such a column where that
//    bound's move away from the value frees the same gain; so do the
//    bounds of such a column that its own other bound stops first, where
//    their move apart gains that much;
//  - objsa(j), j nonbasic, also keeps the side of j's reduced cost in the
//    basis such a column enters at each of its blockers, when its move
//    gains more than 1e-9 of 1 + |objective|.
// Every end is clamped to the current value (a range holds its datum) and
// ends of 1e17 or more on their side are infinite (1e20), as bounds are.
#pragma once
#include <gmpxx.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "dense_lp.h"

namespace range_exact {

constexpr double kInfinite = 1e20;
constexpr double kUnbounded = 1e17;
// A library end may miss the exact one by this many times what plain double
// precision misses on the same basis (its error is of that order, not that
// size).
constexpr double kPlainShare = 10.0;

// The ranges of every row and column, in the caller's units.
struct Ranges {
  std::vector<double> rhs_lo, rhs_up, lb_lo, lb_up, ub_lo, ub_up, obj_lo, obj_up;
};

inline double to_double(double v) { return v; }
inline double to_double(const mpq_class &v) { return v.get_d(); }
inline bool is_zero(double v) { return v == 0.0; }
inline bool is_zero(const mpq_class &v) { return sgn(v) == 0; }
inline double magnitude(double v) { return std::fabs(v); }
inline double magnitude(const mpq_class &v) { return std::fabs(v.get_d()); }

// The LP and its basis over number type T.
template <class T>
struct Basis {
  int m = 0, n = 0;
  std::vector<std::vector<T>> a;     // m x (n + m): structural columns, then logicals
  std::vector<T> lo, up;             // bounds of the n + m variables
  std::vector<bool> lo_inf, up_inf;  // infinite bounds
  std::vector<T> cost;               // minimization form; logicals 0
  std::vector<T> b;
  std::vector<int> status;  // n + m: 0 lower, 1 basic, 2 upper, 3 free
  std::vector<int> head;    // m basic variables
  std::vector<std::vector<T>> inv;  // B^-1, row by row
  std::vector<T> xb, d, value;      // basic values, reduced costs, values of all variables
  std::vector<T> y;                 // duals of the rows
  bool regular = false;
};

// B^-1 by Gauss-Jordan elimination; partial pivoting for doubles, the first
// nonzero for rationals.  False when B is singular.
template <class T>
bool invert(std::vector<std::vector<T>> a, std::vector<std::vector<T>> *out) {
  const int m = static_cast<int>(a.size());
  std::vector<std::vector<T>> e(m, std::vector<T>(m, T(0)));
  for (int i = 0; i < m; ++i) e[i][i] = T(1);
  for (int c = 0; c < m; ++c) {
    int p = -1;
    for (int r = c; r < m; ++r) {
      if (is_zero(a[r][c])) continue;
      if (p < 0 || (std::is_same<T, double>::value && magnitude(a[r][c]) > magnitude(a[p][c]))) p = r;
      if (!std::is_same<T, double>::value) break;
    }
    if (p < 0) return false;
    std::swap(a[c], a[p]);
    std::swap(e[c], e[p]);
    const T piv = a[c][c];
    for (int k = 0; k < m; ++k) {
      a[c][k] /= piv;
      e[c][k] /= piv;
    }
    for (int r = 0; r < m; ++r) {
      if (r == c || is_zero(a[r][c])) continue;
      const T f = a[r][c];
      for (int k = 0; k < m; ++k) {
        a[r][k] -= f * a[c][k];
        e[r][k] -= f * e[c][k];
      }
    }
  }
  *out = e;
  return true;
}

// The basis of p given the statuses of ZLVgetbase.
template <class T>
Basis<T> make_basis(const dense_lp::DenseLp &p, const std::vector<int> &cstat,
                    const std::vector<int> &rstat) {
  Basis<T> s;
  s.m = p.m();
  s.n = p.n();
  const int m = s.m, n = s.n, N = n + m;
  s.a.assign(m, std::vector<T>(N, T(0)));
  s.lo.assign(N, T(0));
  s.up.assign(N, T(0));
  s.lo_inf.assign(N, false);
  s.up_inf.assign(N, false);
  s.cost.assign(N, T(0));
  s.status.assign(N, 0);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) s.a[i][j] = T(p.rows[i][j]);
    s.lo_inf[j] = p.lb[j] <= -kInfinite;
    s.up_inf[j] = p.ub[j] >= kInfinite;
    if (!s.lo_inf[j]) s.lo[j] = T(p.lb[j]);
    if (!s.up_inf[j]) s.up[j] = T(p.ub[j]);
    s.cost[j] = T(p.objsen * p.obj[j]);
    s.status[j] = cstat[j];
  }
  for (int i = 0; i < m; ++i) {
    const int k = n + i;
    const char sense = p.sense[i];
    s.a[i][k] = T(sense == 'G' || sense == 'R' ? -1 : 1);
    if (sense == 'L' || sense == 'G') s.up_inf[k] = true;
    if (sense == 'R') {
      const double r = p.rngval[i];
      s.lo[k] = T(r < 0 ? r : 0.0);
      s.up[k] = T(r < 0 ? 0.0 : r);
    }
    s.status[k] = rstat[i];
  }
  s.b.resize(m);
  for (int i = 0; i < m; ++i) s.b[i] = T(p.rhs[i]);
  for (int k = 0; k < N; ++k)
    if (s.status[k] == 1) s.head.push_back(k);
  if (static_cast<int>(s.head.size()) != m) return s;
  std::vector<std::vector<T>> bm(m, std::vector<T>(m));
  for (int i = 0; i < m; ++i)
    for (int q = 0; q < m; ++q) bm[i][q] = s.a[i][s.head[q]];
  if (!invert(bm, &s.inv)) return s;
  s.regular = true;
  // Nonbasic values, then x_B = B^-1 (b - N x_N).
  s.value.assign(N, T(0));
  std::vector<T> rest = s.b;
  for (int k = 0; k < N; ++k) {
    if (s.status[k] == 1) continue;
    if (s.status[k] == 0 && !s.lo_inf[k]) s.value[k] = s.lo[k];
    if (s.status[k] == 2 && !s.up_inf[k]) s.value[k] = s.up[k];
    for (int i = 0; i < m; ++i) rest[i] -= s.a[i][k] * s.value[k];
  }
  s.xb.assign(m, T(0));
  for (int q = 0; q < m; ++q) {
    for (int i = 0; i < m; ++i) s.xb[q] += s.inv[q][i] * rest[i];
    s.value[s.head[q]] = s.xb[q];
  }
  // y = B^-T c_B, d = c - A^T y.
  std::vector<T> y(m, T(0));
  for (int i = 0; i < m; ++i)
    for (int q = 0; q < m; ++q) y[i] += s.cost[s.head[q]] * s.inv[q][i];
  s.y = y;
  s.d.assign(N, T(0));
  for (int k = 0; k < N; ++k) {
    if (s.status[k] == 1) continue;
    s.d[k] = s.cost[k];
    for (int i = 0; i < m; ++i) s.d[k] -= y[i] * s.a[i][k];
  }
  return s;
}

// A nonbasic column whose reduced cost has the wrong sign for its bound: its
// |d| and its blockers, the basis positions its improving move pushes
// toward a limit with the least ratio of room to push (+1 toward the lower
// limit, -1 toward the upper), with the push per unit of its move.
template <class T>
struct WrongSigned {
  T cost;
  std::vector<int> pos, toward;
  std::vector<T> push;
};

// The gain a range may leave unpredicted, as a share of 1 + |objective|.
constexpr double kGainShare = 1e-9;

template <class T>
std::vector<T> column_of(const Basis<T> &s, int k, double sign);

// The blockers of a move that changes x_B by a per unit (position `skip`
// held): the positions pushed toward a limit with the least ratio of room
// to push, into c; false for none.
template <class T>
bool blockers_of(const Basis<T> &s, const std::vector<T> &a, int skip, WrongSigned<T> *c,
                 T *least) {
  bool any = false;
  c->pos.clear(), c->toward.clear(), c->push.clear();
  for (int q = 0; q < s.m; ++q) {
    if (q == skip || is_zero(a[q])) continue;
    const int v = s.head[q];
    const bool down = a[q] < T(0);
    if (down ? s.lo_inf[v] : s.up_inf[v]) continue;
    T room = down ? T(s.xb[q] - s.lo[v]) : T(s.up[v] - s.xb[q]);
    if (room < T(0)) room = T(0);
    const T push = down ? T(-a[q]) : a[q];
    const T ratio = room / push;
    if (any && ratio > *least) continue;
    if (!any || ratio < *least) c->pos.clear(), c->toward.clear(), c->push.clear();
    any = true;
    *least = ratio;
    c->pos.push_back(q);
    c->toward.push_back(down ? 1 : -1);
    c->push.push_back(push);
  }
  return any;
}

// Whether nonbasic column k can move (not basic, not fixed).
template <class T>
bool movable(const Basis<T> &s, int k) {
  const int st = s.status[k];
  if (st != 0 && st != 2) return false;
  return s.lo_inf[k] || s.up_inf[k] || s.lo[k] != s.up[k];
}

// A lone blocker q of the move a of column k that a nonbasic column whose
// move costs nothing (reduced cost zero or of the wrong sign) pushes back
// (the one of the largest push on q) no longer stops it: the two move
// together as far as the blockers of that joint move allow.  Those blockers
// into *joint, when the joint move goes further (*least then its ratio) and
// the partner's own other bound does not end it first; false otherwise.
template <class T>
bool join_free_partner(const Basis<T> &s, int k, const std::vector<T> &a,
                       const WrongSigned<T> &c, WrongSigned<T> *joint, T *least) {
  const int q = c.pos[0];
  int partner = -1;
  std::vector<T> b;
  for (int p = 0; p < s.n + s.m; ++p) {
    if (p == k || !movable(s, p)) continue;
    const int sp = s.status[p];
    if (sp == 0 ? s.d[p] > T(0) : s.d[p] < T(0)) continue;
    std::vector<T> bp = column_of(s, p, sp == 0 ? -1.0 : 1.0);
    if (is_zero(bp[q]) || (bp[q] > T(0)) == (a[q] > T(0))) continue;
    if (partner < 0 || abs(bp[q]) > abs(b[q])) partner = p, b = bp;
  }
  if (partner < 0) return false;
  const T sigma = abs(a[q] / b[q]);
  std::vector<T> both(s.m);
  for (int r = 0; r < s.m; ++r) both[r] = a[r] + sigma * b[r];
  joint->cost = c.cost;
  T joint_least(0);
  if (!blockers_of(s, both, q, joint, &joint_least) || joint_least <= *least) return false;
  if (!s.lo_inf[partner] && !s.up_inf[partner] &&
      T(s.up[partner] - s.lo[partner]) / sigma <= joint_least) {
    return false;
  }
  *least = joint_least;
  return true;
}

template <class T>
std::vector<WrongSigned<T>> wrong_signed(const Basis<T> &s) {
  std::vector<WrongSigned<T>> out;
  for (int k = 0; k < s.n + s.m; ++k) {
    const int st = s.status[k];
    if (!movable(s, k)) continue;
    const bool wrong = st == 0 ? s.d[k] < T(0) : s.d[k] > T(0);
    if (!wrong) continue;
    // Moving k by dir changes x_B by -dir B^-1 a_k.
    const std::vector<T> a = column_of(s, k, st == 0 ? -1.0 : 1.0);
    WrongSigned<T> c;
    c.cost = st == 0 ? T(-s.d[k]) : T(s.d[k]);
    T least(0);
    if (!blockers_of(s, a, -1, &c, &least)) continue;
    out.push_back(c);
    WrongSigned<T> joint;
    if (c.pos.size() == 1 && join_free_partner(s, k, a, c, &joint, &least)) out.push_back(joint);
  }
  return out;
}

// Whether the LP has no finite optimum from the basis of the given
// statuses on: the primal simplex in rational arithmetic (Bland's rule,
// bounded columns) goes on from it until no reduced cost has the wrong sign
// (false) or a column improves without end, or by a step of kUnbounded or
// more (true).  A basis the optimizer ends with may keep reduced costs of
// the wrong sign by less than its tolerance, and the LP may still be
// unbounded through them; its objective is then no optimum a move could
// keep.  A basic value beyond its limit stops a move at once.
inline bool improves_without_end(const dense_lp::DenseLp &p, std::vector<int> cstat,
                                 std::vector<int> rstat) {
  const int n = p.n(), m = p.m();
  for (int pivots = 0; pivots < 100; ++pivots) {
    const Basis<mpq_class> s = make_basis<mpq_class>(p, cstat, rstat);
    if (!s.regular) return false;
    int k = 0, dir = 0;
    for (; k < n + m && dir == 0; ++k) {
      const int st = s.status[k];
      if (st == 1 || (!s.lo_inf[k] && !s.up_inf[k] && s.lo[k] == s.up[k])) continue;
      const int sign = sgn(s.d[k]);
      if (sign < 0 && st != 2) dir = 1;
      if (sign > 0 && st != 0) dir = -1;
    }
    if (dir == 0) return false;
    --k;
    // x_B moves by -dir B^-1 a_k per unit of k's move; k may reach its other bound.
    const std::vector<mpq_class> a = column_of(s, k, 1.0);
    int leave = -1;  // a basis position, or -2 for k's own bound
    mpq_class least;
    auto offer = [&](int q, const mpq_class &ratio) {
      if (leave == -1 || ratio < least) leave = q, least = ratio;
    };
    if (dir > 0 ? !s.up_inf[k] : !s.lo_inf[k]) {
      offer(-2, dir > 0 ? mpq_class(s.up[k] - s.value[k]) : mpq_class(s.value[k] - s.lo[k]));
    }
    for (int q = 0; q < m; ++q) {
      if (is_zero(a[q])) continue;
      const int v = s.head[q];
      const bool down = (dir > 0) == (a[q] > 0);
      if (down ? s.lo_inf[v] : s.up_inf[v]) continue;
      mpq_class room = down ? mpq_class(s.xb[q] - s.lo[v]) : mpq_class(s.up[v] - s.xb[q]);
      if (room < 0) room = 0;
      offer(q, room / abs(a[q]));
    }
    if (leave == -1 || least.get_d() >= kUnbounded) return true;
    std::vector<int> status = s.status;
    if (leave == -2) {
      status[k] = dir > 0 ? 2 : 0;
    } else {
      const int q = leave;
      status[s.head[q]] = ((dir > 0) == (a[q] > 0)) ? 0 : 2;
      status[k] = 1;
    }
    for (int j = 0; j < n; ++j) cstat[j] = status[j];
    for (int i = 0; i < m; ++i) rstat[i] = status[n + i];
  }
  return false;
}

// The step interval [lo, up] of x_B + t w within the basic bounds (+-inf when
// nothing limits a side), clamped to hold 0, and ended on a side along which
// w moves every blocker of a wrong-signed column away from its limit where
// that column's move gains kGainShare of 1 + |objective|.
template <class T>
void primal_steps(const Basis<T> &s, const std::vector<T> &w, double *lo, double *up);

template <class T>
void primal_steps_plain(const Basis<T> &s, const std::vector<T> &w, double *lo, double *up) {
  const double inf = std::numeric_limits<double>::infinity();
  *lo = -inf;
  *up = inf;
  bool lo_set = false, up_set = false;
  T tlo(0), tup(0);
  for (int q = 0; q < s.m; ++q) {
    if (is_zero(w[q])) continue;
    const int k = s.head[q];
    const bool pos = w[q] > T(0);
    // Rising t moves x toward up when w > 0, toward lo when w < 0.
    if (pos ? !s.up_inf[k] : !s.lo_inf[k]) {
      const T t = ((pos ? s.up[k] : s.lo[k]) - s.xb[q]) / w[q];
      if (!up_set || t < tup) tup = t, up_set = true;
    }
    if (pos ? !s.lo_inf[k] : !s.up_inf[k]) {
      const T t = ((pos ? s.lo[k] : s.up[k]) - s.xb[q]) / w[q];
      if (!lo_set || t > tlo) tlo = t, lo_set = true;
    }
  }
  if (up_set) *up = std::fmax(0.0, to_double(tup));
  if (lo_set) *lo = std::fmin(0.0, to_double(tlo));
}

template <class T>
void primal_steps(const Basis<T> &s, const std::vector<T> &w, double *lo, double *up) {
  primal_steps_plain(s, w, lo, up);
  T objective(0);
  for (int k = 0; k < s.n + s.m; ++k) objective += s.cost[k] * s.value[k];
  const double gain = kGainShare * (1.0 + std::fabs(to_double(objective)));
  for (const WrongSigned<T> &c : wrong_signed(s)) {
    int grows = 0;
    T rate(0);
    for (size_t e = 0; e < c.pos.size(); ++e) {
      const T &u = w[c.pos[e]];
      const int side = (u > T(0)) == (c.toward[e] > 0) ? 1 : -1;
      if (is_zero(u) || (grows != 0 && side != grows)) {
        grows = 0;
        break;
      }
      const T r = (u < T(0) ? T(-u) : u) / c.push[e];
      if (grows == 0 || r < rate) rate = r;
      grows = side;
    }
    if (grows == 0) continue;
    const double end = gain / to_double(T(c.cost * rate));
    if (grows > 0) *up = std::fmin(*up, end);
    if (grows < 0) *lo = std::fmax(*lo, -end);
  }
}

// How far a bound of basic variable v may move away from its value (its
// lower bound down, or its upper bound up) before a wrong-signed column
// that v alone blocks gains kGainShare of 1 + |objective|: +inf when v
// blocks no such column alone.
template <class T>
double bound_room(const Basis<T> &s, int v, bool lower) {
  T objective(0);
  for (int k = 0; k < s.n + s.m; ++k) objective += s.cost[k] * s.value[k];
  const double gain = kGainShare * (1.0 + std::fabs(to_double(objective)));
  double room = std::numeric_limits<double>::infinity();
  for (const WrongSigned<T> &c : wrong_signed(s)) {
    if (c.pos.size() != 1 || s.head[c.pos[0]] != v || (c.toward[0] > 0) != lower) continue;
    room = std::fmin(room, gain * to_double(T(c.push[0] / c.cost)));
  }
  return room;
}

// How far either bound of nonbasic structural k may move away from the other
// before k gains kGainShare of 1 + |objective|, when its reduced cost has
// the wrong sign and its own other bound stops it no later than any basic
// variable: +inf otherwise.
template <class T>
double own_bound_room(const Basis<T> &s, int k) {
  const double inf = std::numeric_limits<double>::infinity();
  const int st = s.status[k];
  if ((st != 0 && st != 2) || s.lo_inf[k] || s.up_inf[k] || s.lo[k] == s.up[k]) return inf;
  if (!(st == 0 ? s.d[k] < T(0) : s.d[k] > T(0))) return inf;
  const std::vector<T> a = column_of(s, k, st == 0 ? -1.0 : 1.0);
  WrongSigned<T> c;
  T least(0);
  if (blockers_of(s, a, -1, &c, &least)) {
    WrongSigned<T> joint;
    if (c.pos.size() == 1) join_free_partner(s, k, a, c, &joint, &least);
    if (least < T(s.up[k] - s.lo[k])) return inf;
  }
  T objective(0);
  for (int j = 0; j < s.n + s.m; ++j) objective += s.cost[j] * s.value[j];
  const double gain = kGainShare * (1.0 + std::fabs(to_double(objective)));
  return gain / std::fabs(to_double(s.d[k]));
}

// An end v + t in the caller's units: infinite for a step without limit or
// an end from kUnbounded on, on its side.
inline double end_of(double v, double t, double sign) {
  if (std::isinf(t) || sign * (v + t) >= kUnbounded) return sign * kInfinite;
  return v + t;
}

template <class T>
std::vector<T> column_of(const Basis<T> &s, int k, double sign) {
  std::vector<T> w(s.m, T(0));
  for (int q = 0; q < s.m; ++q)
    for (int i = 0; i < s.m; ++i) w[q] += s.inv[q][i] * s.a[i][k];
  if (sign < 0)
    for (auto &v : w) v = -v;
  return w;
}

// The gain of wrong-signed column c's move as far as its blockers allow.
template <class T>
double move_gain(const Basis<T> &s, const WrongSigned<T> &c) {
  const int q = c.pos[0], v = s.head[q];
  T room = c.toward[0] == 1 ? T(s.xb[q] - s.lo[v]) : T(s.up[v] - s.xb[q]);
  if (room < T(0)) room = T(0);
  return to_double(T(c.cost * room / c.push[0]));
}

// Every range of the basis; false for a singular basis or a free nonbasic
// column (no ratio test of this form describes it).
template <class T>
bool ranges(const dense_lp::DenseLp &p, const std::vector<int> &cstat,
            const std::vector<int> &rstat, Ranges *r) {
  const Basis<T> s = make_basis<T>(p, cstat, rstat);
  if (!s.regular) return false;
  const int m = s.m, n = s.n;
  for (int j = 0; j < n; ++j)
    if (s.status[j] == 3) return false;
  *r = Ranges{};
  for (auto *v : {&r->rhs_lo, &r->rhs_up}) v->assign(m, 0.0);
  for (auto *v : {&r->lb_lo, &r->lb_up, &r->ub_lo, &r->ub_up, &r->obj_lo, &r->obj_up}) v->assign(n, 0.0);
  double lo = 0.0, up = 0.0;
  const std::vector<WrongSigned<T>> wrong = wrong_signed(s);
  double objective = 0.0;
  for (int k = 0; k < n; ++k) objective += to_double(T(s.cost[k] * s.value[k]));
  const double gain = kGainShare * (1.0 + std::fabs(objective));
  for (int i = 0; i < m; ++i) {
    std::vector<T> w(m, T(0));
    for (int q = 0; q < m; ++q) w[q] = s.inv[q][i];
    primal_steps(s, w, &lo, &up);
    r->rhs_lo[i] = end_of(p.rhs[i], lo, -1.0);
    r->rhs_up[i] = end_of(p.rhs[i], up, 1.0);
  }
  for (int j = 0; j < n; ++j) {
    const double x = to_double(s.value[j]);
    const bool has_lb = p.lb[j] > -kInfinite, has_ub = p.ub[j] < kInfinite;
    if (s.status[j] == 1) {
      r->lb_lo[j] = has_lb ? end_of(p.lb[j], -bound_room(s, j, true), -1.0) : -kInfinite;
      r->lb_up[j] = x;
      r->ub_lo[j] = x;
      r->ub_up[j] = has_ub ? end_of(p.ub[j], bound_room(s, j, false), 1.0) : kInfinite;
    } else {
      primal_steps(s, column_of(s, j, -1.0), &lo, &up);
      const double own = own_bound_room(s, j);
      if (s.status[j] == 0) {
        r->lb_lo[j] = end_of(p.lb[j], std::fmax(lo, -own), -1.0);
        r->lb_up[j] = end_of(p.lb[j], up, 1.0);
        if (has_ub) r->lb_up[j] = std::fmin(r->lb_up[j], p.ub[j]);
        r->ub_lo[j] = p.lb[j];
        r->ub_up[j] = has_ub ? end_of(p.ub[j], own, 1.0) : kInfinite;
      } else {
        r->ub_lo[j] = end_of(p.ub[j], lo, -1.0);
        r->ub_up[j] = end_of(p.ub[j], std::fmin(up, own), 1.0);
        if (has_lb) r->ub_lo[j] = std::fmax(r->ub_lo[j], p.lb[j]);
        r->lb_lo[j] = has_lb ? end_of(p.lb[j], -own, -1.0) : -kInfinite;
        r->lb_up[j] = p.ub[j];
      }
    }
    // Objective, minimization form: the change t of c'_j, then the caller's.
    const double inf = std::numeric_limits<double>::infinity();
    double tlo = -inf, tup = inf;
    if (s.status[j] != 1) {
      if (p.lb[j] == p.ub[j]) {
        r->obj_lo[j] = -kInfinite;
        r->obj_up[j] = kInfinite;
        continue;
      }
      const double dj = to_double(s.d[j]);
      if (s.status[j] == 0)
        tlo = std::fmin(0.0, -dj);
      else
        tup = std::fmax(0.0, -dj);
      // The neighbour basis of each wrong-signed column whose move gains
      // more than kGainShare of the objective, at each blocker q:
      // d_j - (d_k / alpha_qk) alpha_qj keeps j's side too.
      for (const WrongSigned<T> &c : wrong) {
        if (!(move_gain(s, c) > gain)) continue;
        for (size_t e = 0; e < c.pos.size(); ++e) {
          const int q = c.pos[e];
          T alpha(0);
          for (int i = 0; i < m; ++i) alpha += s.inv[q][i] * s.a[i][j];
          if (is_zero(alpha)) continue;
          const T ratio = (c.toward[e] == 1 ? T(-c.cost) : c.cost) / c.push[e];
          const double turned = to_double(T(s.d[j] - ratio * alpha));
          if (s.status[j] == 0)
            tlo = std::fmax(tlo, std::fmin(0.0, -turned));
          else
            tup = std::fmin(tup, std::fmax(0.0, -turned));
        }
      }
    } else {
      int pos = 0;
      while (s.head[pos] != j) ++pos;
      bool lo_set = false, up_set = false;
      T qlo(0), qup(0);
      for (int k = 0; k < n + m; ++k) {
        if (s.status[k] == 1 || (!s.lo_inf[k] && !s.up_inf[k] && s.lo[k] == s.up[k])) continue;
        T alpha(0);
        for (int i = 0; i < m; ++i) alpha += s.inv[pos][i] * s.a[i][k];
        if (is_zero(alpha)) continue;
        // d_k - t alpha keeps d_k's side: >= 0 at a lower bound, <= 0 at an upper one.
        const T t = s.d[k] / alpha;
        const bool at_lower = s.status[k] == 0;
        if ((alpha > T(0)) == at_lower) {
          if (!up_set || t < qup) qup = t, up_set = true;
        } else {
          if (!lo_set || t > qlo) qlo = t, lo_set = true;
        }
      }
      if (up_set) tup = std::fmax(0.0, to_double(qup));
      if (lo_set) tlo = std::fmin(0.0, to_double(qlo));
    }
    const double c = p.obj[j];
    if (p.objsen == 1) {
      r->obj_lo[j] = end_of(c, tlo, -1.0);
      r->obj_up[j] = end_of(c, tup, 1.0);
    } else {
      r->obj_lo[j] = end_of(c, -tup, -1.0);
      r->obj_up[j] = end_of(c, -tlo, 1.0);
    }
  }
  return true;
}

// An end as the comparison reads it: from kUnbounded on, the infinity of
// its side (ends that far count as unbounded).
inline double normal_end(double e) {
  return std::fabs(e) >= kUnbounded ? std::copysign(kInfinite, e) : e;
}

// Whether the library's end `got` is the exact end `exact` to 1e-9 of the
// sizes involved (the value v the range is of, the end), or within the
// order of what plain double precision (`plain`) misses on the same basis.
inline bool end_agrees(double got, double exact, double plain, double v) {
  got = normal_end(got);
  exact = normal_end(exact);
  plain = normal_end(plain);
  const bool inf_got = std::fabs(got) >= kInfinite, inf_exact = std::fabs(exact) >= kInfinite;
  if (inf_got || inf_exact) {
    if (inf_got == inf_exact) return got == exact;
    return std::fabs(plain) >= kInfinite ? got == plain : std::fabs(got - plain) <= 1e-9 * std::fabs(plain);
  }
  const double size = std::fmax(std::fabs(exact), std::fabs(v));
  const double allowance = std::fabs(plain) >= kInfinite ? 0.0 : kPlainShare * std::fabs(plain - exact);
  return std::fabs(got - exact) <= 1e-9 * size + allowance;
}

}  // namespace range_exact
