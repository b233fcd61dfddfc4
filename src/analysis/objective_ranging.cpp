// Objective ranging (ZLVobjsa): for each requested column the interval of
// objective coefficients over which the final basis stays optimal (dual
// feasible).
//
// A nonbasic column keeps the basis optimal as long as its own reduced cost
// keeps its sign (stays 0 for a free or superbasic one, which may move
// either way): the range follows from c - dj alone.  Changing the cost of
// the basic column at position p by delta changes every nonbasic reduced
// cost d_j by -delta alpha_j with alpha_j = e_p^T B^-1 a_j, so a dual ratio
// test over the nonbasic columns gives the range; a free nonbasic column
// with alpha_j != 0 pins delta to d_j / alpha_j (about 0).  The alphas come
// either row-wise (one transposed solve per requested basic column, then a
// pass over all nonbasic columns) or column-wise (one forward solve per
// nonbasic column, shared by all requested basic columns); the cheaper way
// is chosen by the number of requested basic columns.  Both give the same
// ranges.
//
// A nonbasic column's range also keeps its reduced cost's sign in the basis
// that each column left with a reduced cost of the wrong sign enters
// (objsa_neighbours): there the optimizers end once they take that column.
//
// Ratios are formed in stored units of the minimization form: objsen dj_j /
// S(j) is the stored reduced cost of a structural column, and a logical of
// row q with coefficient v has the stored reduced cost -v objsen pi_q R(q).
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "analysis/ranging.h"
#include "env/error.h"
#include "env/mem.h"
#include "factor/lu.h"
#include "problem/change.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// The row-wise way serves while 4 x (requested basic columns) <= m.
constexpr int kRowWiseFactor = 4;
// A product r a_c of a row of B^-1 that exceeds this many times the share
// of the row's size times its reach is more than the residue entries of r
// (each below twice that share) could make: real without a solve of its own.
constexpr double kRowResidueReach = 4.0;

// The record of one call: the problem, the caller's duals and reduced costs
// and the basis position of every basic structural column.
struct ObjWork {
  Problem *lp;
  const ProblemData *d;
  const Solution *sol;
  bool unbounded;        // the solution status is 3
  double *pi = nullptr;  // m, caller units
  double *dj = nullptr;  // n, caller units
  int *pos = nullptr;    // n: basis position of a basic structural column, else -1
  ResidueJudge judge;    // of the forward solves B^-1 a_c
  WorkVector w{};        // m, their result
  ~ObjWork() {
    mem_free(pi);
    mem_free(dj);
    mem_free(pos);
    vec_free(&w);
  }
};

// The dual ratio test of one basic column, and the candidate that ends each
// side (-1 for none).
struct DualSteps {
  double lo = -kStepNone;
  double up = kStepNone;
  int lo_by = -1;
  int up_by = -1;
};

// The duals and reduced costs of an optimal final basis solved afresh from
// the data into ow->pi and ow->dj (the caller's units): y from
// ranging_fresh_row_duals and d = c - A^T y.  The simplex's own carry its
// updates' rounding: a reduced cost of 64.0062919 where its basis gives
// 64.0062922 moved a cost range's end by 3.7e-7.  False when no memory (the
// simplex's stay).
bool fresh_duals(ObjWork *ow) {
  const ProblemData *d = ow->d;
  const int m = d->nrows, n = d->ncols;
  double *y = mem_calloc_n<double>(static_cast<size_t>(m > 0 ? m : 1));
  const bool ok = y && ranging_fresh_row_duals(ow->lp, ow->sol->head, y);
  if (ok) {
    for (int i = 0; i < m; ++i) ow->pi[i] = d->objsen * y[i] / ranging_row_factor(ow->lp, i);
    for (int j = 0; j < n; ++j) {
      ow->dj[j] = ow->pos[j] >= 0 ? 0.0
                                  : d->objsen * ranging_reduced_cost_of(ow->lp, y, j) *
                                        ranging_col_factor(ow->lp, j);
    }
  }
  mem_free(y);
  return ok;
}

int obj_work_init(Environment *env, Problem *lp, ObjWork *ow) {
  const ProblemData *d = lp->data;
  const int m = d->nrows, n = d->ncols;
  ow->lp = lp;
  ow->d = d;
  ow->sol = lp->solution;
  ow->unbounded = lp->solstat == ZLV_STAT_UNBOUNDED;
  ow->pi = mem_alloc_n<double>(static_cast<size_t>(m));
  ow->dj = mem_alloc_n<double>(static_cast<size_t>(n));
  ow->pos = mem_alloc_n<int>(static_cast<size_t>(n));
  if (!ow->pi || !ow->dj || !ow->pos) return ZLV_ERR_NO_MEMORY;
  const int got = ZLVsolution(env, lp, nullptr, nullptr, nullptr, ow->pi, nullptr, ow->dj);
  if (got != 0) return -got;  // printed already
  for (int j = 0; j < n; ++j) ow->pos[j] = -1;
  for (int k = 0; k < m; ++k) {
    if (ow->sol->head[k] < n) ow->pos[ow->sol->head[k]] = k;
  }
  if (!ow->unbounded && !fresh_duals(ow)) return ZLV_ERR_NO_MEMORY;
  if (vec_create(&ow->w, m) != 0) return ZLV_ERR_NO_MEMORY;
  return residue_judge_init(lp, &ow->judge);
}

// w = B^-1 a_c for candidate c, judged, and the factor alpha = v w_p carries
// (v the coefficient of a logical, whose solve is that of its unit column).
double solve_candidate(ObjWork &ow, int c) {
  if (c < ow.d->ncols) {
    ranging_solve_column_judged(ow.lp, c, &ow.w, &ow.judge);
    return 1.0;
  }
  ranging_solve_unit_judged(ow.lp, ranging_logical_row(ow.d, c), 1.0, &ow.w, &ow.judge);
  return ranging_logical_coef(ow.d, c);
}

// Whether alpha = r a_c of the row r of position p is rounding residue:
// cancelled in its sum; real when it exceeds what residue entries of r
// could make of a_c (each entry r_i below twice the share of `size` over the
// largest entry of B's row i, see objsa_by_rows); else as the judged forward
// solve B^-1 a_c says of its entry p.
bool row_alpha_is_residue(ObjWork &ow, const double *row, int c, int p, double size) {
  ColumnView cv;
  colview_get(ow.lp, c, &cv);
  double alpha = 0.0, terms = 0.0, reach = 0.0;
  for (int e = 0; e < cv.count; ++e) {
    const int i = cv.rows[e];
    if (row[i] == 0.0) continue;
    const double t = row[i] * cv.values[e];
    alpha += t;
    terms += std::fabs(t);
    reach += std::fabs(cv.values[e]) / ow.judge.row_max[i];
  }
  if (ranging_is_residue_of(alpha, terms, kRangeResidueShare)) return true;
  if (std::fabs(alpha) > kRowResidueReach * kRangeResidueShare * size * reach) return false;
  solve_candidate(ow, c);
  return residue_judge_is_residue(&ow.judge, p);
}

// The caller's objective coefficient of column j.
double caller_cost(const ObjWork &ow, int j) {
  return ow.d->obj[j] * ranging_col_factor(ow.lp, j);
}

// Whether structural or range column j is fixed: its bounds are equal, so
// that no cost moves it.
bool is_fixed(const ObjWork &ow, int j) {
  return ow.d->lb[j] == ow.d->ub[j];
}

// Nonbasic structural, range and slack columns take part in the ratio test,
// fixed structural and range columns and artificials do not.
bool is_candidate(const ObjWork &ow, int j) {
  if (ow.sol->cstat[j] == COL_BASIC) return false;
  return j >= ow.d->ncols_rng || !is_fixed(ow, j);
}

// The stored reduced cost of candidate j in the minimization form.
double stored_dj(const ObjWork &ow, int j) {
  const double sense = ow.d->objsen;
  if (j < ow.d->ncols) return sense * ow.dj[j] / ranging_col_factor(ow.lp, j);
  const int q = ranging_logical_row(ow.d, j);
  return -sense * ranging_logical_coef(ow.d, j) * ow.pi[q] * ranging_row_factor(ow.lp, q);
}

// The bound nonbasic column j sits at for the ranges: its status, but a
// column whose bounds lie closer than kFixedBoundGap in the caller's units
// (the simplex takes it for fixed and puts it at whichever bound its reduced
// cost asks for) at the bound of its reduced cost's sign.  The basis changes
// when that sign turns: the column moves to its other bound.
int bound_status(const ObjWork &ow, int j) {
  return ow.sol->cstat[j];
}

// Narrows the steps of a basic column by candidate j with its alpha, unless
// residue() judges alpha rounding residue (asked only of an alpha that
// would narrow them); notes the candidate that ends each side.
template <class Residue>
void dual_ratio(const ObjWork &ow, int j, double alpha, DualSteps *s, Residue residue) {
  if (alpha == 0.0) return;
  const double rho = stored_dj(ow, j) / alpha;
  const int cs = bound_status(ow, j);
  // A free (or superbasic) column may move either way: its reduced cost
  // must stay 0, which only the step rho itself keeps.  At the lower bound
  // the reduced cost must stay >= 0, at the upper bound <= 0.
  const bool free = cs == COL_FREE;
  const bool up_side = free || (cs == COL_AT_LOWER) == (alpha > 0.0);
  const bool down_side = free || !up_side;
  const bool up = up_side && rho < s->up, down = down_side && rho > s->lo;
  if (!up && !down) return;
  if (residue()) return;
  if (up) s->up = rho, s->up_by = j;
  if (down) s->lo = rho, s->lo_by = j;
}

// The range of basic column j from its dual steps.
void finish_basic(const ObjWork &ow, int j, DualSteps s, double *lower, double *upper) {
  if (!ow.unbounded) {
    s.up = std::fmax(s.up, 0.0);
    s.lo = std::fmin(s.lo, 0.0);
  }
  const double f = ranging_col_factor(ow.lp, j);
  s.lo *= f;
  s.up *= f;
  if (ow.unbounded && s.up < s.lo &&
      !ranging_is_residue_of(s.lo - s.up, std::fabs(s.lo) + std::fabs(s.up), kRangeZeroShare)) {
    // The ratios contradict each other: no cost keeps this basis.
    *lower = kRangeInfinity;
    *upper = -kRangeInfinity;
    return;
  }
  const double c = caller_cost(ow, j);
  if (ow.d->objsen == 1) {
    *lower = ranging_lower_end(c + s.lo);
    *upper = ranging_upper_end(c + s.up);
  } else {
    *lower = ranging_lower_end(c - s.up);
    *upper = ranging_upper_end(c - s.lo);
  }
}

// The range of nonbasic column j from its reduced cost.
void finish_nonbasic(const ObjWork &ow, int j, double *lower, double *upper) {
  const ProblemData *d = ow.d;
  const double c = caller_cost(ow, j);
  const bool lb_finite = d->lbkind[j] != kBoundInfinite, ub_finite = d->ubkind[j] != kBoundInfinite;
  if (is_fixed(ow, j)) {
    *lower = -kRangeInfinity;
    *upper = kRangeInfinity;
  } else if (!lb_finite && !ub_finite) {
    *lower = *upper = c;
  } else {
    // The cost at which the reduced cost turns; a reduced cost of the wrong
    // sign within the tolerance puts it past c, which stays in the range.
    const double turn = c - ow.dj[j];
    const int status = bound_status(ow, j);
    if (status == COL_FREE) {
      // Superbasic between its bounds: any other cost moves it.
      *lower = ranging_lower_end(std::fmin(turn, c));
      *upper = ranging_upper_end(std::fmax(turn, c));
      return;
    }
    const int h = status == COL_AT_LOWER ? 1 : -1;
    const bool rises = h * d->objsen == 1;
    *lower = rises ? ranging_lower_end(std::fmin(turn, c)) : -kRangeInfinity;
    *upper = rises ? kRangeInfinity : ranging_upper_end(std::fmax(turn, c));
  }
}

// The row r = e_p^T B^-1 of position p, dense, with its nonzero list; its
// size (the bound on the terms of B^T r = e_p, see row_alpha_is_residue)
// is taken at the first question about residue.
struct BasisRow {
  double *dense = nullptr;  // m
  PackedVector list{};
  int p = -1;
  double size = -1.0;
};

// Whether alpha = r a_c is rounding residue (row_alpha_is_residue), with the
// row's size taken first.
bool basis_row_residue(ObjWork &ow, BasisRow &br, int c) {
  if (br.size < 0.0) {
    residue_judge_norms(&ow.judge);
    br.size = 1.0;
    for (int e = 0; e < br.list.length; ++e) {
      br.size += std::fabs(br.list.values[e]) * ow.judge.row_max[br.list.index[e]];
    }
  }
  return row_alpha_is_residue(ow, br.dense, c, br.p, br.size);
}

// One dual ratio test of the row over every candidate, leaving out the
// alphas that cancelled in their sum; with `checked`, every other alpha that
// would narrow the steps is asked about residue.
DualSteps row_pass(ObjWork &ow, BasisRow &br, bool checked) {
  const ProblemData *d = ow.d;
  DualSteps s;
  ColumnView cv;
  for (int c = 0; c < d->ncols_slk; ++c) {
    if (!is_candidate(ow, c)) continue;
    colview_get(ow.lp, c, &cv);
    double alpha = 0.0, terms = 0.0;
    for (int e = 0; e < cv.count; ++e) {
      const double t = br.dense[cv.rows[e]] * cv.values[e];
      alpha += t;
      terms += std::fabs(t);
    }
    dual_ratio(ow, c, alpha, &s, [&] {
      return ranging_is_residue_of(alpha, terms, kRangeResidueShare) ||
             (checked && basis_row_residue(ow, br, c));
    });
  }
  return s;
}

// Row-wise: per requested basic column one row of B^-1, then every
// candidate's alpha as that row times its column.  The candidates that end
// the steps are asked about residue; when one is, the pass runs again asking
// every candidate that would narrow them.
int objsa_by_rows(ObjWork &ow, int begin, int end, double *lower, double *upper) {
  const int m = ow.d->nrows;
  BasisRow br;
  br.dense = mem_calloc_n<double>(static_cast<size_t>(m));
  if (!br.dense || spvec_create(&br.list, m) != 0) {
    mem_free(br.dense);
    return ZLV_ERR_NO_MEMORY;
  }
  PackedVector &r = br.list;
  for (int j = begin; j <= end; ++j) {
    const int k = j - begin;
    if (ow.pos[j] < 0) {
      finish_nonbasic(ow, j, &lower[k], &upper[k]);
      continue;
    }
    // The row, solved lifted as the ranging solves are.
    const double lift = ranging_lift(1.0);
    br.p = ow.pos[j];
    br.size = -1.0;
    spvec_set_unit(&r, br.p);
    r.values[0] = lift;
    lu_btran_sparse(ow.lp->lu, &r, &r);
    for (int e = 0; e < r.length; ++e) r.values[e] /= lift;
    spvec_scatter(br.dense, &r);
    DualSteps s = row_pass(ow, br, false);
    const bool lo_real = s.lo_by < 0 || !basis_row_residue(ow, br, s.lo_by);
    bool up_real = lo_real;
    if (s.up_by != s.lo_by) up_real = s.up_by < 0 || !basis_row_residue(ow, br, s.up_by);
    if (!lo_real || !up_real) s = row_pass(ow, br, true);
    for (int e = 0; e < r.length; ++e) br.dense[r.index[e]] = 0.0;
    finish_basic(ow, j, s, &lower[k], &upper[k]);
  }
  mem_free(br.dense);
  spvec_free(&br.list);
  return 0;
}

// Takes again the sides of steps s that candidate c ends, with its alpha
// from the refined solve (asked of no residue: the refined entry stands).
void retake_sides(const ObjWork &ow, int c, double alpha, DualSteps *s) {
  DualSteps fresh;
  dual_ratio(ow, c, alpha, &fresh, [] { return false; });
  if (s->lo_by == c) s->lo = fresh.lo_by == c ? fresh.lo : 0.0;
  if (s->up_by == c) s->up = fresh.up_by == c ? fresh.up : 0.0;
}

// The entries that end the steps of the positions list[0 .. count), each
// deciding candidate solved once: when one misses in the rows it was solved
// from (residue_judge_entry_misses), the candidate's solve is refined and
// the sides it ends are taken again with the refined entries.
void check_deciders(ObjWork &ow, const int *list, int count, DualSteps *steps) {
  std::vector<std::pair<int, int>> ends;  // (candidate, position)
  for (int t = 0; t < count; ++t) {
    const DualSteps &s = steps[list[t]];
    if (s.lo_by >= 0) ends.emplace_back(s.lo_by, list[t]);
    if (s.up_by >= 0 && s.up_by != s.lo_by) ends.emplace_back(s.up_by, list[t]);
  }
  std::sort(ends.begin(), ends.end());
  bool refined = false;
  double v = 0.0;
  for (size_t e = 0; e < ends.size(); ++e) {
    const int c = ends[e].first, k = ends[e].second;
    if (e == 0 || c != ends[e - 1].first) {
      v = solve_candidate(ow, c);
      refined = false;
    }
    if (!refined && residue_judge_entry_misses(&ow.judge, k)) {
      residue_judge_refine(&ow.judge, &ow.w);
      refined = true;
      // The positions this candidate ended before the refinement.
      for (size_t f = e; f > 0 && ends[f - 1].first == c; --f) {
        retake_sides(ow, c, v * ow.w.values[ends[f - 1].second], &steps[ends[f - 1].second]);
      }
    }
    if (refined) retake_sides(ow, c, v * ow.w.values[k], &steps[k]);
  }
}

// Column-wise: per candidate one forward solve, read at the positions of all
// requested basic columns at once; then the entries that end the steps are
// checked (a threshold pivot left one 7.9e-8 off).
int objsa_by_columns(ObjWork &ow, int begin, int end, double *lower, double *upper) {
  const ProblemData *d = ow.d;
  const int m = d->nrows;
  int *list = mem_alloc_n<int>(static_cast<size_t>(end - begin + 1));
  DualSteps *steps = mem_alloc_n<DualSteps>(static_cast<size_t>(m));
  const int status = list && steps ? 0 : ZLV_ERR_NO_MEMORY;
  int count = 0;
  for (int j = begin; status == 0 && j <= end; ++j) {
    if (ow.pos[j] < 0) {
      finish_nonbasic(ow, j, &lower[j - begin], &upper[j - begin]);
    } else {
      list[count++] = ow.pos[j];
      steps[ow.pos[j]] = DualSteps{};
    }
  }
  for (int c = 0; status == 0 && count > 0 && c < d->ncols_slk; ++c) {
    if (!is_candidate(ow, c)) continue;
    const double v = solve_candidate(ow, c);
    for (int t = 0; t < count; ++t) {
      const int k = list[t];
      dual_ratio(ow, c, v * ow.w.values[k], &steps[k],
                 [&] { return residue_judge_is_residue(&ow.judge, k); });
    }
  }
  if (status == 0) check_deciders(ow, list, count, steps);
  for (int t = 0; status == 0 && t < count; ++t) {
    const int j = ow.sol->head[list[t]];
    finish_basic(ow, j, steps[list[t]], &lower[j - begin], &upper[j - begin]);
  }
  mem_free(list);
  mem_free(steps);
  return status;
}

// Narrows the range [*lower, *upper] of nonbasic column j (caller's units)
// by the neighbour basis of a wrong-signed column: that column enters at
// blocker position q, where its reduced cost d_k over its entry alpha_qk
// changes every other reduced cost d_j by -(d_k / alpha_qk) alpha_qj.  The
// optimizers that clean the wrong sign end in that basis, whose reduced
// cost of j then decides: a row dual of 2.6e-13 of the wrong sign, free to
// move its slack by 1.3e13, left a cost range down to 0 where the
// neighbour's turns at 158.8 (below it the optimum was 2.3e3 better than
// the basis promised).  `row` is row q of B^-1, dense.
void neighbour_narrow(const ObjWork &ow, const double *row, double ratio, int j, double *lower,
                      double *upper) {
  const ProblemData *d = ow.d;
  if (is_fixed(ow, j) || bound_status(ow, j) == COL_FREE) return;
  if (d->lbkind[j] == kBoundInfinite && d->ubkind[j] == kBoundInfinite) return;
  ColumnView cv;
  colview_get(ow.lp, j, &cv);
  double alpha = 0.0, terms = 0.0;
  for (int e = 0; e < cv.count; ++e) {
    const double t = row[cv.rows[e]] * cv.values[e];
    alpha += t;
    terms += std::fabs(t);
  }
  if (alpha == 0.0 || ranging_is_residue_of(alpha, terms, kRangeResidueShare)) return;
  // j's reduced cost in that basis, exactly zero when it is the rounding
  // of zero beside its terms (an end of 2.3e-41 for a cost of 0).
  const double shift = d->objsen * ratio * alpha * ranging_col_factor(ow.lp, j);
  double turned = ow.dj[j] - shift;
  if (ranging_is_residue_of(turned, std::fabs(ow.dj[j]) + std::fabs(shift), kRangeZeroShare)) {
    turned = 0.0;
  }
  const double c = caller_cost(ow, j);
  const double turn = c - turned;
  const int h = bound_status(ow, j) == COL_AT_LOWER ? 1 : -1;
  if (h * d->objsen == 1) {
    *lower = std::fmax(*lower, ranging_lower_end(std::fmin(turn, c)));
  } else {
    *upper = std::fmin(*upper, ranging_upper_end(std::fmax(turn, c)));
  }
}

// The gain of wrong-signed column c's move as far as its blockers allow:
// |d_k| times the room of its first blocker over that blocker's push.
double wrong_signed_move_gain(const PrimalRangeWork &rw, int c) {
  const WrongSigned &ws = rw.wrong;
  const int e = ws.beg[c], entry = ws.pos[e];
  const int q = entry >= 0 ? entry : ~entry;
  const double room = entry >= 0 ? -ranging_limit_distance(rw.lim.lo[q], rw.x_b[q])
                                  : ranging_limit_distance(rw.lim.up[q], rw.x_b[q]);
  return ws.cost[c] * std::fmax(room, 0.0) / ws.push[e];
}

// The ranges of the requested nonbasic columns narrowed by the neighbour
// basis of each wrong-signed column (ranging_wrong_sign.cpp) at each of its
// blockers, when that column's move gains more than the accuracy of the
// objective (rw.wrong.gain): the optimizers' optimum is then not this
// basis's; a lesser gain leaves the basis as good as its neighbour.  Only
// an optimal solution has them.
int objsa_neighbours(Environment *env, ObjWork &ow, int begin, int end, double *lower,
                     double *upper) {
  const int stat = ow.lp->solstat;
  if (stat != ZLV_STAT_OPTIMAL && stat != ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES) return 0;
  bool any = false;
  for (int j = begin; j <= end && !any; ++j) any = ow.pos[j] < 0;
  if (!any) return 0;
  PrimalRangeWork rw;
  int status = primal_range_work_init(env, ow.lp, &rw);
  const WrongSigned &ws = rw.wrong;
  if (status != 0 || ws.count == 0) return status;
  const int m = ow.d->nrows;
  double *row = mem_calloc_n<double>(static_cast<size_t>(m));
  double *unit = mem_calloc_n<double>(static_cast<size_t>(m));
  if (!row || !unit) status = ZLV_ERR_NO_MEMORY;
  for (int c = 0; status == 0 && c < ws.count; ++c) {
    if (wrong_signed_move_gain(rw, c) <= ws.gain) continue;
    for (int e = ws.beg[c]; e < ws.beg[c + 1]; ++e) {
      // The blocker's entry alpha_qk has |push| and the sign that moves it
      // toward the limit; d_k has the sign against the column's move.
      const int q = ws.pos[e] >= 0 ? ws.pos[e] : ~ws.pos[e];
      const double ratio = (ws.pos[e] >= 0 ? -1.0 : 1.0) * ws.cost[c] / ws.push[e];
      unit[q] = 1.0;
      lu_btran(ow.lp->lu, unit, row);
      std::fill(unit, unit + m, 0.0);
      for (int j = begin; j <= end; ++j) {
        if (ow.pos[j] < 0) neighbour_narrow(ow, row, ratio, j, &lower[j - begin], &upper[j - begin]);
      }
    }
  }
  mem_free(row);
  mem_free(unit);
  return status;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVobjsa(ZLVenv env, ZLVlp lp, int begin, int end, double *lower, double *upper) {
  // These first failures are returned without a message.
  int status = ranging_enter(env, &lp, lower && upper, RangingGate::kObjective);
  if (status != 0) return status;
  status = ranging_check_request(lp, begin, end, lp->data->ncols);
  ObjWork ow;
  if (status == 0) status = obj_work_init(env, lp, &ow);
  if (status == 0) {
    int count = 0;
    for (int j = begin; j <= end; ++j) count += ow.pos[j] >= 0;
    status = kRowWiseFactor * count > lp->data->nrows
                 ? objsa_by_columns(ow, begin, end, lower, upper)
                 : objsa_by_rows(ow, begin, end, lower, upper);
  }
  if (status == 0) status = objsa_neighbours(env, ow, begin, end, lower, upper);
  return error_return(env, status);
}

}  // extern "C"
