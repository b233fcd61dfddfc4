// The combination of a disjunctive candidate's two optimal side bases: the
// difference lists, the adjustment of the down side's coefficients along
// directions that keep the two sides' inequalities equal, the consistency
// checks, the coefficients of the common columns, the strengthening of
// integer columns and the final scaling and tests of the cut.
#include "cuts/disj_combine.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "cuts/cut_pool.h"
#include "cuts/disj_dense.h"
#include "cuts/disj_run.h"
#include "env/env.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "search/core/search.h"

namespace {

constexpr int kMaxDiffer = 200;        // columns of differing status a cut may combine
constexpr double kTiny = 1e-10;
constexpr double kCheckTol = 1e-6;     // dual infeasibility and inconsistency allowed
constexpr double kStrengthenGap = 1e-5;
constexpr double kStepLimit = 100.0;   // steps this far from zero score nothing
constexpr double kMinScale = 1e-5;     // a cut whose largest coefficient is smaller is dropped
constexpr double kMinViolation = 1e-5;
constexpr double kTolPlain = 1e-8;     // smallest kept coefficient after scaling
constexpr double kTolCutRows = 1e-4;   // ... when slacks of earlier cuts enter
constexpr double kInfinite = 1e20;
constexpr int kAtLower = 0, kBasic = 1, kAtUpper = 2, kFree = 3;

enum Outcome { NO_CUT = 0, END_GENERATOR = 1 };

// Work data of one candidate.  DL: down-nonbasic columns of differing
// status, j last (a before it); UL the same on the up side (b before j).
struct Combine {
  DisjRun &R;
  int j = 0, a = 0, b = 0;
  double down = 0.0, xj = 0.0;
  std::vector<int> DL, UL, p;         // p: up basis position, or -1 - UL index
  std::vector<double> lam, mu, W, y, w, cvec, z, q, g;
  std::vector<int> head, ul_of, dl_of;  // per column: UL / DL index or -1
  std::vector<double> xU;
  std::vector<signed char> mark;
  std::vector<double> markval;
  explicit Combine(DisjRun &r) : R(r) {}
};

const std::vector<int> &sD(const Combine &C) { return C.R.down.stat; }
const std::vector<int> &sU(const Combine &C) { return C.R.up.stat; }

// Value of column k on the down side (at a bound, 0 when free).
double down_value(const Combine &C, int k) {
  const int s = sD(C)[k];
  return s == kAtLower ? C.R.c.lb[k] : s == kAtUpper ? C.R.c.ub[k] : 0.0;
}

double up_value(const Combine &C, int k, int pos) {
  const int s = sU(C)[k];
  if (s == kBasic) return C.xU[pos];
  return s == kAtLower ? C.R.c.lb[k] : s == kAtUpper ? C.R.c.ub[k] : 0.0;
}

bool nonbasic(int s) { return s != kBasic; }

// Step 1: the two difference lists with j appended, and their coefficients.
bool build_lists(Combine &C) {
  const DisjCopy &c = C.R.c;
  std::vector<int> down = sD(C);
  down[C.j] = kAtLower;
  for (int k = 0; k < c.T; ++k) {
    if (down[k] == sU(C)[k]) continue;
    if (nonbasic(down[k])) C.DL.push_back(k);
    if (nonbasic(sU(C)[k])) C.UL.push_back(k);
  }
  C.a = static_cast<int>(C.DL.size());
  C.b = static_cast<int>(C.UL.size());
  if (C.a > kMaxDiffer) return false;
  C.DL.push_back(C.j);
  C.UL.push_back(C.j);
  const double delta = C.R.down.obj - C.R.up.obj;
  for (int i = 0; i < C.a; ++i) C.lam.push_back(C.R.down.dj[C.DL[i]]);
  C.lam.push_back(C.R.down.dj[C.j] + delta);
  for (int u = 0; u < C.b; ++u) C.mu.push_back(C.R.up.dj[C.UL[u]]);
  C.mu.push_back(C.R.up.dj[C.j] + delta);
  return true;
}

void swap_dl(Combine &C, int r1, int r2) {
  std::swap(C.DL[r1], C.DL[r2]);
  std::swap(C.p[r1], C.p[r2]);
  std::swap(C.lam[r1], C.lam[r2]);
}

// Step 2: up basis positions and the value gaps; column 0 of W.  False when
// no DL column changes value between the sides.
bool build_gaps(Combine &C) {
  const int T = C.R.c.T, m = C.R.c.m;
  std::vector<int> pos_of(static_cast<size_t>(T), -1);
  for (int r = 0; r < m; ++r)
    if (C.head[r] >= 0) pos_of[C.head[r]] = r;
  C.ul_of.assign(static_cast<size_t>(T), -1);
  C.dl_of.assign(static_cast<size_t>(T), -1);
  for (int u = 0; u <= C.b; ++u) C.ul_of[C.UL[u]] = u;
  C.p.resize(static_cast<size_t>(C.a) + 1);
  for (int i = 0; i <= C.a; ++i) {
    const int k = C.DL[i];
    C.p[i] = sU(C)[k] == kBasic ? pos_of[k] : -1 - C.ul_of[k];
  }
  std::vector<double> v(static_cast<size_t>(C.a));
  int first = -1;
  for (int i = 0; i < C.a; ++i) {
    const int k = C.DL[i];
    v[i] = down_value(C, k) - up_value(C, k, C.p[i] >= 0 ? C.p[i] : 0);
    if (first < 0 && std::fabs(v[i]) > kTiny) first = i;
  }
  if (first < 0) return false;
  swap_dl(C, 0, first);
  std::swap(v[0], v[first]);
  C.W.assign(static_cast<size_t>(C.a) * std::max(C.a - 1, 1), 0.0);
  for (int i = 0; i < C.a; ++i) dense_at(C.W.data(), C.a, i, 0) = v[i];
  return true;
}

void index_dl(Combine &C) {
  std::fill(C.dl_of.begin(), C.dl_of.end(), -1);
  for (int i = 0; i <= C.a; ++i) C.dl_of[C.DL[i]] = i;
}

// z := the row vector with values at the up basis positions of the DL
// entries i < limit (basic on the up side), times the up basis inverse.
int btran_from(Combine &C, const double *values, int limit) {
  std::fill(C.z.begin(), C.z.end(), 0.0);
  for (int i = 0; i < limit; ++i)
    if (C.p[i] >= 0) C.z[C.p[i]] = values[i];
  const int st = ZLVbtran(C.R.env, C.R.disjd, C.z.data());
  return st ? -st : 0;
}

// The score of a step t: squared distance of the cut from x* after the step.
double step_value(double t, double c0, double S1, double S2, double P, double Q) {
  const double num = c0 + S1 * t;
  if (std::fabs(t) >= kStepLimit || num >= 0.0) return 0.0;
  return num * num / (Q + 2.0 * P * t + S2 * t * t);
}

struct Step {
  double t = 0.0;
  int beta = 0;
};

// Step 3.2 to 3.5: the direction on both sides, the ratio tests and the
// chosen step with its blocking entry.
int choose_step(Combine &C, int it, Step *out) {
  const DisjCopy &c = C.R.c;
  double S1 = 0.0, S2 = 0.0, c0 = (C.xj - C.down) * C.lam[C.a], Q = C.lam[C.a] * C.lam[C.a];
  double P = 0.0;
  for (int i = 0; i < C.a; ++i) {
    const double e = c.x[C.DL[i]] - down_value(C, C.DL[i]);
    if (i <= it) {
      S1 += C.y[i] * e;
      S2 += C.y[i] * C.y[i];
    }
    c0 += C.lam[i] * e;
    Q += C.lam[i] * C.lam[i];
    P += C.y[i] * C.lam[i];
  }
  std::fill(C.w.begin(), C.w.end(), 0.0);
  for (int i = 0; i <= it; ++i)
    if (C.p[i] < 0) C.w[-1 - C.p[i]] = C.y[i];
  const int st = btran_from(C, C.y.data(), it + 1);
  if (st) return st;
  for (int u = 0; u <= C.b; ++u) C.w[u] -= disj_copy_column_dot(c, C.z.data(), C.UL[u]);
  const RatioPair r1 =
      dense_ratio_pair(it + 1, C.y.data(), sD(C).data(), C.DL.data(), C.lam.data());
  const RatioPair r2 =
      dense_ratio_pair(C.b + 1, C.w.data(), sU(C).data(), C.UL.data(), C.mu.data());
  const double tP1 = r1.tpos, tN1 = r1.tneg, tP2 = r2.tpos, tN2 = r2.tneg;
  const int iP1 = r1.ipos, iN1 = r1.ineg, iP2 = r2.ipos, iN2 = r2.ineg;
  Step s;
  if (tP1 < kTiny) s = {0.0, iP1};
  else if (tN1 > -kTiny) s = {0.0, iN1};
  else if (tP2 < kTiny) s = {0.0, -1 - iP2};
  else if (tN2 > -kTiny) s = {0.0, -1 - iN2};
  else {
    const Step pos = tP1 <= tP2 ? Step{tP1, iP1} : Step{tP2, -1 - iP2};
    const Step neg = tN1 >= tN2 ? Step{tN1, iN1} : Step{tN2, -1 - iN2};
    const double vp = step_value(pos.t, c0, S1, S2, P, Q);
    const double vn = step_value(neg.t, c0, S1, S2, P, Q);
    s = vp < vn ? neg : pos;
    if ((vp < vn ? vn : vp) == 0.0) s = {0.0, it};
  }
  *out = s;
  return 0;
}

// Row r enters as the pivot of column it: rows r and it exchanged.
void pivot_rows(Combine &C, int it, int r) {
  if (r == it) return;
  dense_swap_rows(it, C.a, r, C.W.data());
  swap_dl(C, r, it);
}

// Step 3.7: the blocking entry enters W as column it.  0, END_GENERATOR or
// a negated library status.
int enter_column(Combine &C, int it, int beta) {
  double *W = C.W.data();
  if (beta >= it) {
    dense_set_unit_column(it, C.a, beta, W);
    pivot_rows(C, it, beta);
    return 0;
  }
  std::fill(C.cvec.begin(), C.cvec.end(), 0.0);
  if (beta >= 0) {
    C.cvec[beta] = 1.0;
  } else {
    const int u = -1 - beta, k = C.UL[u];
    std::fill(C.q.begin(), C.q.end(), 0.0);
    const DisjCopy &c = C.R.c;
    for (int t = c.beg[k]; t < c.end[k]; ++t) C.q[c.ind[t]] = -c.val[t];
    const int st = ZLVftran(C.R.env, C.R.disjd, C.q.data());
    if (st) return -st;
    if (nonbasic(sD(C)[k]) && u != C.b) {
      index_dl(C);
      if (C.dl_of[k] < 0 || C.dl_of[k] >= C.a) return END_GENERATOR;
      C.cvec[C.dl_of[k]] = 1.0;
    }
    for (int i = 0; i < C.a; ++i)
      if (C.p[i] >= 0) C.cvec[i] = C.q[C.p[i]];
  }
  dense_lower_solve_update(it, C.a, C.cvec.data(), W);
  int r = -1;
  for (int i = it; i < C.a; ++i)
    if (std::fabs(dense_at(W, C.a, i, it)) > kTiny &&
        (r < 0 || std::fabs(dense_at(W, C.a, i, it)) > std::fabs(dense_at(W, C.a, r, it))))
      r = i;
  if (r < 0) {
    dense_set_unit_column(it, C.a, it, W);
    r = it;
  }
  pivot_rows(C, it, r);
  return 0;
}

// Step 3: the adjustment iterations.
int iterate(Combine &C) {
  for (int it = 1; it < C.a; ++it) {
    dense_upper_solve(it, C.a, C.W.data(), C.y.data());
    Step s;
    int st = choose_step(C, it, &s);
    if (st) return st;
    if (s.t > kTiny) {
      for (int i = 0; i < C.a; ++i) C.lam[i] += s.t * C.y[i];
      for (int u = 0; u <= C.b; ++u) C.mu[u] += s.t * C.w[u];
    }
    if (it == C.a - 1) break;
    st = enter_column(C, it, s.beta);
    if (st) return st;
  }
  return 0;
}

double sign_violation(int s, double v) {
  return s == kAtLower ? -v : s == kAtUpper ? v : std::fabs(v);
}

// Step 4: both sides dual feasible and describing the same inequality.
// Leaves z = lam at the up basis positions times the up basis inverse.
int check_sides(Combine &C, bool *ok) {
  *ok = false;
  std::vector<int> &down = C.R.down.stat;
  down[C.j] = kAtUpper;
  double worst = 0.0;
  for (int i = 0; i <= C.a; ++i) worst = std::max(worst, sign_violation(down[C.DL[i]], C.lam[i]));
  for (int u = 0; u <= C.b; ++u) worst = std::max(worst, sign_violation(sU(C)[C.UL[u]], C.mu[u]));
  if (worst > kCheckTol) return 0;
  const int st = btran_from(C, C.lam.data(), C.a);
  if (st) return st;
  index_dl(C);
  for (int u = 0; u < C.b; ++u) {
    const int k = C.UL[u];
    double r = -disj_copy_column_dot(C.R.c, C.z.data(), k);
    if (nonbasic(down[k]) && C.dl_of[k] >= 0) r += C.lam[C.dl_of[k]];
    const double err = std::fabs(r) < 1.0 ? std::fabs(C.mu[u] - r) : std::fabs(C.mu[u] / r - 1.0);
    if (err > kCheckTol) return 0;
  }
  *ok = true;
  return 0;
}

bool integer_column(const Combine &C, int k) {
  return k < C.R.c.n && (C.R.ctype[k] == 'B' || C.R.ctype[k] == 'I');
}

void set_mark(Combine &C, int k, int kind, double value) {
  if (!integer_column(C, k) || C.mark[k] >= 0) return;
  C.mark[k] = static_cast<signed char>(kind);
  C.markval[k] = value;
}

// Steps 5 and 6: coefficients of every column and the strengthening marks.
// False when a free common column carries a coefficient.
bool coefficients(Combine &C) {
  const DisjCopy &c = C.R.c;
  C.g.assign(static_cast<size_t>(c.T), 0.0);
  C.mark.assign(static_cast<size_t>(c.T), -1);
  C.markval.assign(static_cast<size_t>(c.T), 0.0);
  for (int i = 0; i <= C.a; ++i)
    if (std::fabs(C.lam[i]) > kTiny) C.g[C.DL[i]] = C.lam[i];
  for (int i = 0; i < C.a; ++i) set_mark(C, C.DL[i], 0, C.lam[i]);
  for (int u = 0; u < C.b; ++u) set_mark(C, C.UL[u], 1, C.mu[u]);
  for (int k = 0; k < c.T; ++k) {
    const int s = sD(C)[k];
    if (!nonbasic(s) || s != sU(C)[k]) continue;
    const double r = disj_copy_column_dot(c, C.z.data(), k);
    if (s == kFree) {
      if (std::fabs(r) > kTiny) return false;
      continue;
    }
    if (s == kAtLower ? r > kTiny : r < -kTiny) C.g[k] = r;
    if (std::fabs(r) <= kTiny) continue;
    const bool down_side = s == kAtLower ? r > kTiny : r < -kTiny;
    set_mark(C, k, down_side ? 0 : 1, down_side ? r : -r);
  }
  return true;
}

// Step 7 and the elimination of range and slack columns; the tolerance of
// the smallest kept coefficient.
double rhs_and_elimination(Combine &C, double *tau) {
  const DisjCopy &c = C.R.c;
  double rhs = C.g[C.j] * C.down;
  for (int k = 0; k < c.N; ++k) {
    if (k == C.j || C.g[k] == 0.0) continue;
    const int s = sD(C)[k];
    if (s == kAtLower) rhs += C.g[k] * c.lb[k];
    else if (s == kAtUpper) rhs += C.g[k] * c.ub[k];
  }
  *tau = kTolPlain;
  for (int k = c.N; k < c.T; ++k)
    if (C.g[k] != 0.0 && c.row_of[k] >= C.R.state->base_rows) *tau = kTolCutRows;
  for (int k = c.n; k < c.T; ++k) {
    const int i = c.row_of[k];
    const double v = -C.g[k] * c.val[c.beg[k]];
    if (v == 0.0) continue;
    rhs += v * c.rhs[i];
    for (int t = c.rbeg[i]; t < c.rend[i]; ++t) C.g[c.rind[t]] += v * c.rval[t];
  }
  return rhs;
}

// Step 9: integer columns strengthened through the disjunction.
void strengthen(Combine &C, double *rhs) {
  const double la = C.lam[C.a], mb = C.mu[C.b], D = la - mb;
  if (std::fabs(D) <= kStrengthenGap) return;
  const DisjCopy &c = C.R.c;
  for (int k = 0; k < c.n; ++k) {
    if (C.mark[k] < 0) continue;
    const double h = C.markval[k];
    const bool at_lower = (C.mark[k] == 0 ? sD(C)[k] : sU(C)[k]) == kAtLower;
    const double bound = at_lower ? c.lb[k] : c.ub[k];
    if (std::fabs(bound) >= kInfinite) continue;
    double s = 0.0;
    if (C.mark[k] == 0) {
      const double m = std::floor(h / D);
      s = at_lower ? std::max((-1.0 - m) * mb, h - m * la) : std::min(-m * mb, h - (1.0 + m) * la);
    } else {
      const double m = std::floor(h / (mb - la));
      s = at_lower ? std::max(-m * la, h - (1.0 + m) * mb) : std::min(h - m * mb, -(1.0 + m) * la);
    }
    C.g[k] -= s;
    *rhs -= s * bound;
  }
}

// Leaves the term g x(k) out of a cut  sum g x >= rhs  by moving its
// largest value over the bounds of column k to the right-hand side; a
// column without that bound leaves it as it is.
void relax_term(const DisjCopy &c, int k, double g, double *rhs) {
  const double bound = g > 0.0 ? c.ub[k] : c.lb[k];
  if (std::fabs(bound) < kInfinite) *rhs -= g * bound;
}

// Step 10: the cut as an 'L' row over the structural columns, scaled by its
// largest coefficient and tested; 0 or a pool status.  A coefficient too
// small to keep leaves over its column's bounds: 2.7e-6 beside 3.4e4, left
// out as it stood, on a column that the optimum puts at 3.7e5 (a flow
// under a big-M row), cut the optimum off by 3e-5 of the cut's 1.
int finish_cut(Combine &C, double rhs, double tau) {
  const DisjCopy &c = C.R.c;
  double M = 0.0;
  for (int k = 0; k < c.n; ++k)
    if (std::fabs(C.g[k]) > kTiny) M = std::max(M, std::fabs(C.g[k]));
  if (M < kMinScale) return 0;
  std::vector<int> ind;
  std::vector<double> val;
  for (int k = 0; k < c.n; ++k) {
    if (C.g[k] == 0.0) continue;
    const double v = -C.g[k] / M;
    if (std::fabs(C.g[k]) <= kTiny || std::fabs(v) <= kTiny) {
      relax_term(c, k, C.g[k], &rhs);
      continue;
    }
    if (std::fabs(v) < tau) return 0;
    ind.push_back(k);
    val.push_back(v);
  }
  double activity = 0.0;
  for (size_t e = 0; e < ind.size(); ++e) activity += val[e] * c.x[ind[e]];
  const double right = -rhs / M;
  if (ind.empty() || activity - right < kMinViolation) return 0;
  int duplicate = 0, position = 0;
  const int nnz = static_cast<int>(ind.size());
  const CutRow row{CUT_DISJUNCTIVE, 'L', right, nnz, ind.data(), val.data()};
  const int st = cutpool_add_cut(C.R.pool, C.R.thread, row, &duplicate, &position);
  if (!st) ++C.R.count;
  return st;
}

void allocate(Combine &C) {
  const size_t m = static_cast<size_t>(C.R.c.m), a = static_cast<size_t>(C.a);
  C.head.assign(m, 0);
  C.xU.assign(m, 0.0);
  C.z.assign(m, 0.0);
  C.q.assign(m, 0.0);
  C.y.assign(a + 1, 0.0);
  C.cvec.assign(a + 1, 0.0);
  C.w.assign(static_cast<size_t>(C.b) + 1, 0.0);
}

int combine(Combine &C) {
  if (!build_lists(C)) return NO_CUT;
  allocate(C);
  int st = ZLVgetbhead(C.R.env, C.R.disjd, C.head.data(), C.xU.data());
  if (st) return -st;
  if (!build_gaps(C)) return NO_CUT;
  st = iterate(C);
  if (st) return st;
  bool ok = false;
  st = check_sides(C, &ok);
  if (st || !ok) return st;
  if (!coefficients(C)) return END_GENERATOR;
  double tau = kTolPlain;
  double rhs = rhs_and_elimination(C, &tau);
  strengthen(C, &rhs);
  return finish_cut(C, rhs, tau);
}

void warn_low_memory(DisjRun &R) {
  if (R.warned || run_mip(R.env)->mip_display <= 0) return;
  R.warned = true;
  ZLVmsgstr(R.env->warning_channel, "Warning: memory low for generating disjunctive cuts.\n");
}

}  // namespace

int disj_combine_sides(DisjRun &R, int j, double xj) {
  Combine C(R);
  C.j = j;
  C.xj = xj;
  C.down = std::floor(xj);
  int st = 0;
  try {
    st = combine(C);
  } catch (const std::bad_alloc &) {
    warn_low_memory(R);
    st = 0;
  }
  R.down.stat[j] = kAtUpper;
  return st;
}
