// The columns a final basis leaves with a reduced cost of the wrong sign
// for the bound they sit at, however small, and how far a range may move
// the basic values before such a column changes the optimum.
//
// The simplex ends optimal when every reduced cost has its sign within the
// optimality tolerance.  A column k whose reduced cost d_k is wrong by less
// than that improves the objective by |d_k| per unit of its move, and its
// move theta_k is as long as the basic variables it pushes toward a limit
// allow: at the solution a degenerate or nearly degenerate one stops it
// (its blockers, the positions of the least ratio of room to push).  Every
// range of the primal form moves the basic values along a vector u.  Where
// u moves every blocker of k away from its limit, theta_k grows with the
// step, and so does the gain |d_k| theta_k that the basis does not predict:
// by 175440 through a reduced cost of 1.47e-14, once a blocker 5.4e-13 from
// its bound let a column without upper bound move by 1.2e19.  So the range
// ends on that side where the gain, at the rate of the blockers' rooms,
// reaches kGainShare of the objective.  On the other side theta_k shrinks
// to 0 by the time a blocker reaches its limit, where the ratio test ends
// the range: the gain there stays below the one the simplex accepted.
// A nonbasic column whose move costs nothing (its reduced cost zero, or of
// the wrong sign too) and pushes a lone blocker back takes the column's
// push off it: the two move together at the column's rate, as far as the
// blockers of that joint move allow (a tight row of dual 0 took x0's push
// off a wrong-signed x2, whose joint move then reached 2.1e10 and gained
// 0.25), and ranges end for either move.
// A blocker's own limit moved away from it frees the column just as well,
// when it blocks alone: the bound of a basic column ends there too.  So
// does a bound of a column that its own other bound stops first (or alone):
// its bounds' ranges end where their moves apart gain that much.
#include <cmath>

#include "analysis/ranging.h"
#include "env/compensated.h"
#include "env/mem.h"
#include "factor/lu.h"
#include "problem/solution.h"
#include "zolva.h"

namespace {

// The gain a range may leave unpredicted, as a share of 1 + |objective|:
// the accuracy of the objective of an optimal solution.
constexpr double kGainShare = 1e-9;

// The stored reduced cost of nonbasic column j in the minimization form,
// from the caller's duals pi and reduced costs dj (as objective_ranging.cpp
// forms it).
double stored_reduced_cost(const Problem *lp, const double *pi, const double *dj, int j) {
  const ProblemData *d = lp->data;
  const double sense = d->objsen;
  if (j < d->ncols) return sense * dj[j] / ranging_col_factor(lp, j);
  const int q = ranging_logical_row(d, j);
  return -sense * ranging_logical_coef(d, j) * pi[q] * ranging_row_factor(lp, q);
}

// The direction in which nonbasic column j improves the objective: +1 up
// from its lower bound, -1 down from its upper bound, 0 when its reduced
// cost rc has the right sign or it cannot move (fixed, free, artificial).
int improving_direction(const PrimalRangeWork &rw, double rc, int j) {
  const ProblemData *d = rw.d;
  if (j >= d->ncols_slk) return 0;
  const int cs = rw.sol->cstat[j];
  if (cs != COL_AT_LOWER && cs != COL_AT_UPPER) return 0;
  if (j < d->ncols_rng && d->lbkind[j] != kBoundInfinite && d->ubkind[j] != kBoundInfinite &&
      d->lb[j] == d->ub[j]) {
    return 0;
  }
  if (cs == COL_AT_LOWER) return rc < 0.0 ? 1 : 0;
  return rc > 0.0 ? -1 : 0;
}

// Whether the reduced cost rc of structural column j is rounding residue of
// c_j - a_j^T pi: 5.6e-16 beside a cost of 5 and duals of 1 is the rounding
// of a zero.  A logical's reduced cost is its row's dual alone, with no sum
// to judge it by.
bool reduced_cost_is_residue(const PrimalRangeWork &rw, const double *pi, double rc, int j) {
  const ProblemData *d = rw.d;
  if (j >= d->ncols) return false;
  ColumnView cv;
  colview_get(rw.lp, j, &cv);
  // Stored terms: the cost and a_ij pi'_i with pi'_i = pi_i R(i).
  double terms = std::fabs(d->obj[j]);
  for (int e = 0; e < cv.count; ++e) {
    const int i = cv.rows[e];
    terms += std::fabs(cv.values[e] * pi[i] * ranging_row_factor(rw.lp, i));
  }
  return ranging_is_residue_of(rc, terms, kRangeResidueShare);
}

// The distance from basic position q to the limit that a change dx of its
// value moves it toward (0 at or beyond it), or -1 for no limit that way.
double room(const PrimalRangeWork &rw, int q, double dx) {
  const BasicLimits &lim = rw.lim;
  if (dx < 0.0) {
    if (lim.lo_kind[q] == kBoundInfinite) return -1.0;
    return std::fmax(-ranging_limit_distance(lim.lo[q], rw.x_b[q]), 0.0);
  }
  if (lim.up_kind[q] == kBoundInfinite) return -1.0;
  return std::fmax(ranging_limit_distance(lim.up[q], rw.x_b[q]), 0.0);
}

// Appends a blocker: entry q (or ~q) and its |dx|; false when no memory.
bool add_blocker(WrongSigned *ws, int entry, double push) {
  if (ws->length == ws->capacity) {
    const int capacity = ws->capacity > 0 ? 2 * ws->capacity : 64;
    if (!mem_grow_n(&ws->pos, static_cast<size_t>(capacity)) ||
        !mem_grow_n(&ws->push, static_cast<size_t>(capacity))) {
      return false;
    }
    ws->capacity = capacity;
  }
  ws->pos[ws->length] = entry;
  ws->push[ws->length++] = push;
  return true;
}

// Lists the blockers of column j, moved in direction s, from the judged
// solve rw->w = B^-1 a_j: the positions it pushes toward a limit with the
// least ratio of room to push, that ratio in *least (-1 for none).  0 or
// ZLV_ERR_NO_MEMORY.
int list_blockers(PrimalRangeWork *rw, int s, double *least_out) {
  WrongSigned &ws = rw->wrong;
  const int first = ws.length;
  double &least = *least_out;
  least = -1.0;
  for (int e = 0; e < rw->w.count; ++e) {
    const int q = rw->w.index[e];
    // Moving j by s changes x_B by -s B^-1 a_j.
    const double dx = -s * rw->w.values[q];
    const double r = dx == 0.0 ? -1.0 : room(*rw, q, dx);
    if (r < 0.0) continue;
    const double ratio = r / std::fabs(dx);
    if (least >= 0.0 && ratio > least) continue;
    if (residue_judge_is_residue(&rw->judge, q)) continue;
    if (least < 0.0 || ratio < least) ws.length = first;
    least = ratio;
    if (!add_blocker(&ws, dx < 0.0 ? q : ~q, std::fabs(dx))) return ZLV_ERR_NO_MEMORY;
  }
  return 0;
}

// Scratch of the joint moves: the solved column of the wrong-signed column
// (by position), a row of B^-1 (by row) and its unit right-hand side.
struct JointWork {
  double *w = nullptr;
  double *rho = nullptr;
  double *unit = nullptr;
  JointWork() = default;
  JointWork(const JointWork &) = delete;
  JointWork &operator=(const JointWork &) = delete;
  ~JointWork() {
    mem_free(w);
    mem_free(rho);
    mem_free(unit);
  }
  bool init(int m) {
    const size_t size = static_cast<size_t>(m > 0 ? m : 1);
    w = mem_calloc_n<double>(size);
    rho = mem_calloc_n<double>(size);
    unit = mem_calloc_n<double>(size);
    return w && rho && unit;
  }
};

// The nonbasic column that frees basic position q at no cost from a push
// dq of column j: the one of the largest |alpha_qk| = |(B^-1 a_k)_q| among
// those whose move in their free direction costs nothing and moves x_q
// against dq.  Its index, direction (*dir) and alpha; -1 for none.
int free_partner(PrimalRangeWork *rw, JointWork *jw, const double *pi, const double *dj, int j,
                 int q, double dq, int *dir, double *alpha_out) {
  const ProblemData *d = rw->d;
  const int m = d->nrows;
  jw->unit[q] = 1.0;
  lu_btran(rw->lp->lu, jw->unit, jw->rho);
  jw->unit[q] = 0.0;
  int best = -1;
  double best_size = 0.0;
  for (int k = 0; k < d->ncols_slk; ++k) {
    if (k == j) continue;
    const int cs = rw->sol->cstat[k];
    if (cs != COL_AT_LOWER && cs != COL_AT_UPPER) continue;
    if (k < d->ncols_rng && d->lbkind[k] != kBoundInfinite && d->ubkind[k] != kBoundInfinite &&
        d->lb[k] == d->ub[k]) {
      continue;
    }
    const int s = cs == COL_AT_LOWER ? 1 : -1;
    const double rc = stored_reduced_cost(rw->lp, pi, dj, k);
    if (s * rc > 0.0 && !reduced_cost_is_residue(*rw, pi, rc, k)) continue;
    ColumnView cv;
    colview_get(rw->lp, k, &cv);
    double alpha = 0.0, terms = 0.0;
    for (int e = 0; e < cv.count; ++e) {
      const double t = jw->rho[cv.rows[e]] * cv.values[e];
      alpha += t;
      terms += std::fabs(t);
    }
    // Moving k by s changes x_q by -s alpha.
    const bool back = (-s * alpha > 0.0) != (dq > 0.0);
    if (!back || ranging_is_residue_of(alpha, terms, kRangeResidueShare)) continue;
    if (std::fabs(alpha) > best_size) {
      best = k;
      best_size = std::fabs(alpha);
      *dir = s;
      *alpha_out = alpha;
    }
  }
  for (int i = 0; i < m; ++i) jw->rho[i] = 0.0;
  return best;
}

// Appends the blockers of the joint move of column j (moved in direction s,
// its solved column in jw->w, its lone blocker the last one listed) with a
// free partner, where that move goes further (*least then its ratio).
// 0 or ZLV_ERR_NO_MEMORY.
int join_free_partner(PrimalRangeWork *rw, JointWork *jw, const double *pi, const double *dj, int j,
                      int s, double *least) {
  WrongSigned &ws = rw->wrong;
  const int first = ws.length;
  const int entry = ws.pos[first - 1];
  const int q = entry >= 0 ? entry : ~entry;
  const double dq = -s * jw->w[q];
  int dir = 0;
  double alpha = 0.0;
  const int k = free_partner(rw, jw, pi, dj, j, q, dq, &dir, &alpha);
  if (k < 0) return 0;
  // k moves by dir * sigma per unit of j's move, holding x_q.
  const double sigma = std::fabs(dq / alpha);
  const ProblemData *d = rw->d;
  double own = -1.0;  // the joint move's end at k's other bound
  if (k < d->ncols_rng && d->lbkind[k] != kBoundInfinite && d->ubkind[k] != kBoundInfinite) {
    own = (d->ub[k] - d->lb[k]) / sigma;
  }
  ranging_solve_column_judged(rw->lp, k, &rw->w, &rw->judge);
  const int m = d->nrows;
  double joint_least = -1.0;
  // The joint change of each basic value, then its blockers.
  for (int pass = 0; pass < 2; ++pass) {
    for (int p = 0; p < m; ++p) {
      if (p == q) continue;
      const double a = -s * jw->w[p], b = -dir * sigma * rw->w.values[p];
      const double dx = a + b;
      if (dx == 0.0 || ranging_is_residue_of(dx, std::fabs(a) + std::fabs(b), kRangeResidueShare)) {
        continue;
      }
      const double r = room(*rw, p, dx);
      if (r < 0.0) continue;
      const double ratio = r / std::fabs(dx);
      if (pass == 0) {
        if (joint_least < 0.0 || ratio < joint_least) joint_least = ratio;
      } else if (ratio == joint_least && !add_blocker(&ws, dx < 0.0 ? p : ~p, std::fabs(dx))) {
        residue_judge_end(&rw->judge);
        return ZLV_ERR_NO_MEMORY;
      }
    }
    // Nothing added when the joint move goes no further, or its partner's
    // own bound ends it first.
    if (pass == 0 && (joint_least <= *least || (own >= 0.0 && own <= joint_least))) break;
  }
  residue_judge_end(&rw->judge);
  if (ws.length > first) *least = joint_least;
  return 0;
}

}  // namespace

WrongSigned::~WrongSigned() {
  mem_free(own);
  mem_free(own_cost);
  mem_free(beg);
  mem_free(pos);
  mem_free(push);
  mem_free(cost);
}

int wrong_signed_build(Environment *env, PrimalRangeWork *rw) {
  // An infeasible or unbounded solution's basis promises no optimum.
  const int stat = rw->lp->solstat;
  if (stat != ZLV_STAT_OPTIMAL && stat != ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES) return 0;
  const ProblemData *d = rw->d;
  const int m = d->nrows, n = d->ncols;
  WrongSigned &ws = rw->wrong;
  double *pi = mem_alloc_n<double>(static_cast<size_t>(m > 0 ? m : 1));
  double *dj = mem_alloc_n<double>(static_cast<size_t>(n > 0 ? n : 1));
  // Each column with its joint move.
  ws.beg = mem_alloc_n<int32_t>(2 * static_cast<size_t>(d->ncols_slk) + 1);
  ws.cost = mem_alloc_n<double>(2 * static_cast<size_t>(d->ncols_slk) + 1);
  ws.own = mem_alloc_n<int32_t>(static_cast<size_t>(n > 0 ? n : 1));
  ws.own_cost = mem_alloc_n<double>(static_cast<size_t>(n > 0 ? n : 1));
  int status = pi && dj && ws.beg && ws.cost && ws.own && ws.own_cost ? 0 : ZLV_ERR_NO_MEMORY;
  double objective = 0.0;
  if (status == 0) {
    const int got = ZLVsolution(env, rw->lp, nullptr, &objective, nullptr, pi, nullptr, dj);
    if (got != 0) status = -got;  // printed already
  }
  if (status == 0) ws.beg[0] = 0;
  ws.gain = kGainShare * (1.0 + std::fabs(objective));
  double *y = nullptr;  // fresh duals, once a column has the wrong sign
  JointWork jw;
  for (int j = 0; status == 0 && j < d->ncols_slk; ++j) {
    if (rw->sol->cstat[j] == COL_BASIC) continue;
    double rc = stored_reduced_cost(rw->lp, pi, dj, j);
    const int s = improving_direction(*rw, rc, j);
    if (s == 0 || reduced_cost_is_residue(*rw, pi, rc, j)) continue;
    if (!y) {
      y = mem_alloc_n<double>(static_cast<size_t>(m > 0 ? m : 1));
      if (!y || !ranging_fresh_row_duals(rw->lp, rw->sol->head, y)) {
        status = ZLV_ERR_NO_MEMORY;
        break;
      }
    }
    // Its size from the fresh duals, where they keep its sign.
    const double fresh = ranging_reduced_cost_of(rw->lp, y, j);
    if (fresh != 0.0 && (fresh > 0.0) == (rc > 0.0)) rc = fresh;
    ranging_solve_column_judged(rw->lp, j, &rw->w, &rw->judge);
    const int first = ws.length;
    double least = -1.0;
    status = list_blockers(rw, s, &least);
    residue_judge_end(&rw->judge);
    if (ws.length > first) {
      ws.cost[ws.count] = std::fabs(rc);
      ws.beg[++ws.count] = ws.length;
    }
    // The joint move with a free partner, as a column of its own.
    if (status == 0 && ws.length - first == 1) {
      if (!jw.w && !jw.init(m)) {
        status = ZLV_ERR_NO_MEMORY;
        break;
      }
      for (int e = 0; e < rw->w.count; ++e) jw.w[rw->w.index[e]] = rw->w.values[rw->w.index[e]];
      status = join_free_partner(rw, &jw, pi, dj, j, s, &least);
      for (int p = 0; p < m; ++p) jw.w[p] = 0.0;
      if (ws.length > ws.beg[ws.count]) {
        ws.cost[ws.count] = std::fabs(rc);
        ws.beg[++ws.count] = ws.length;
      }
    }
    // A structural whose own other bound stops it first.
    if (j < d->ncols && d->lbkind[j] != kBoundInfinite && d->ubkind[j] != kBoundInfinite &&
        (least < 0.0 || d->ub[j] - d->lb[j] <= least)) {
      ws.own[ws.owns] = j;
      ws.own_cost[ws.owns++] = std::fabs(rc);
    }
  }
  vec_clear(&rw->w);
  mem_free(y);
  mem_free(pi);
  mem_free(dj);
  return status;
}

void wrong_signed_cap(PrimalRangeWork &rw, RatioForm form, StepRange *t) {
  const WrongSigned &ws = rw.wrong;
  // The basic values move by t u with u = w (a right-hand side) or -w.
  const double turn = form == RatioForm::kRhs ? 1.0 : -1.0;
  for (int c = 0; c < ws.count; ++c) {
    // The side (+1 rising t, -1 falling) along which every blocker's room
    // grows, and the least growth of theta_k per unit of t among them.
    int grows = 0;
    double rate = kStepNone;
    for (int e = ws.beg[c]; e < ws.beg[c + 1]; ++e) {
      const int entry = ws.pos[e];
      const int q = entry >= 0 ? entry : ~entry;
      const double u = turn * rw.w.values[q];
      // Room to a lower limit grows as x_q rises, to an upper one as it falls.
      const int side = (u > 0.0) == (entry >= 0) ? 1 : -1;
      if (u == 0.0 || (grows != 0 && side != grows) || residue_judge_is_residue(&rw.judge, q)) {
        grows = 0;
        break;
      }
      grows = side;
      rate = std::fmin(rate, std::fabs(u) / ws.push[e]);
    }
    if (grows == 0) continue;
    const double end = ws.gain / (ws.cost[c] * rate);
    if (grows > 0) t->up = std::fmin(t->up, end);
    if (grows < 0) t->lo = std::fmax(t->lo, -end);
  }
}

void wrong_signed_bound_rooms(const PrimalRangeWork &rw, double *lo, double *up) {
  const WrongSigned &ws = rw.wrong;
  for (int c = 0; c < ws.count; ++c) {
    // Beside another blocker at the same ratio the column stays stopped.
    const int e = ws.beg[c];
    if (ws.beg[c + 1] - e != 1) continue;
    const bool lower = ws.pos[e] >= 0;
    const int j = rw.sol->head[lower ? ws.pos[e] : ~ws.pos[e]];
    if (j >= rw.d->ncols) continue;
    // Each unit of room frees 1 / push units of the column's move.
    double &room = lower ? lo[j] : up[j];
    room = std::fmin(room, ws.gain * ws.push[e] / ws.cost[c]);
  }
  // A column its own other bound stops gains |d| a unit as either bound
  // moves away from the other: the bound it sits at (the basis predicts the
  // loss, the column goes to the other) or the other one (the column goes
  // there).
  for (int c = 0; c < ws.owns; ++c) {
    const int j = ws.own[c];
    lo[j] = std::fmin(lo[j], ws.gain / ws.own_cost[c]);
    up[j] = std::fmin(up[j], ws.gain / ws.own_cost[c]);
  }
}
