// Rounding of zero-cost binaries in an optimal node LP.
//
// A basic binary column with objective coefficient 0 at a fractional value
// can move to 0 or 1 without changing the objective when the rows it meets
// have room for the move.  Each round works on a copy of the basic values
// and on the row slacks in less-or-equal form (s_i = b_i - a_i x for an 'L'
// row, a_i x - b_i for a 'G' row, the latter's entries negated): a column
// goes up when every entry a > 0 leaves s_i >= a (1 - w), down when every
// entry a < 0 leaves s_i >= -a w, up first.  While rounded, a column is held
// at its new value by a temporary bound.  When the move touches nonbasic
// rows, their slack columns are placed superbasic at the new slacks, which
// makes the rounded point the basic solution of the current basis; the
// primal push then takes them to bounds or into the basis, the temporary
// bounds are removed and the basis is checked for optimality.  A basis that
// is no longer optimal, or keeps superbasic columns, is re-solved by the
// dual simplex.
//
// Internal values are scaled (see simplex/common/scaling.h): with row factor
// R and column factor S, a' = a / (R S), x' = x S and the slack column's
// value is s / R.
#include <new>
#include <vector>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/optimizers.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "simplex/simplex.h"
#include "zolva.h"

namespace {

constexpr int kMaxRounds = 10;
// Smallest step a superbasic slack takes in the push: any step is taken,
// the slack is placed at a feasible value and only goes towards a bound.
constexpr double kPushMinStep = -1e-10;

struct RoundWork {
  Environment *env = nullptr;
  Problem *lp = nullptr;
  const char *ctype = nullptr;
  double inttol = 0.0;
  double feastol = 0.0;
  bool scaled = false;
  std::vector<double> slack;   // [m] less-or-equal slacks, unscaled
  std::vector<double> xb;      // [m] working copy of the basic values
  std::vector<int> rstat;      // [m] row basis statuses
  std::vector<char> marked;    // [m] row listed this round
  std::vector<int> rows;       // listed nonbasic rows touched by a move
  std::vector<int> cols;       // rounded columns with the bound that restores each
  std::vector<char> kinds;
  std::vector<double> values;
};

double col_scale(const RoundWork &W, int j) {
  return W.scaled ? W.lp->data->colscale[j] : 1.0;
}

double row_scale(const RoundWork &W, int i) {
  return W.scaled ? W.lp->data->rowscale[i] : 1.0;
}

// Unscaled value w of a rounding candidate at basis position k, or -1.
double candidate_value(const RoundWork &W, int k) {
  const ProblemData *d = W.lp->data;
  const int j = W.lp->solution->head[k];
  if (j < 0 || j >= d->ncols || W.ctype[j] != 'B' || d->obj[j] != 0.0) return -1.0;
  const double v = W.xb[k];
  const double w = v / col_scale(W, j);
  if (w <= W.inttol || w >= 1.0 - W.inttol) return -1.0;
  if (v <= W.feastol || v >= d->ub[j] - W.feastol) return -1.0;
  return w;
}

// Entry p of column j, unscaled and in less-or-equal form; false for a row
// whose slack cannot absorb a move (equality and ranged rows).
bool le_entry(const RoundWork &W, int j, int p, double *a) {
  const ProblemData *d = W.lp->data;
  const int i = d->matind[p];
  const char sense = d->sense[i];
  if (sense != 'L' && sense != 'G') return false;
  *a = d->matval[p] * row_scale(W, i) * col_scale(W, j);
  if (sense == 'G') *a = -*a;
  return true;
}

// Which ways column j at value w can move within the row slacks.
void allowed_moves(const RoundWork &W, int j, double w, bool *up, bool *down) {
  const ProblemData *d = W.lp->data;
  *up = *down = true;
  for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j] && (*up || *down); ++p) {
    double a = 0.0;
    if (!le_entry(W, j, p, &a)) {
      *up = *down = false;
      break;
    }
    const double s = W.slack[d->matind[p]];
    if (a > 0.0 && s < a * (1.0 - w)) *up = false;
    if (a < 0.0 && -a * w > s) *down = false;
  }
}

// Moves column j at basis position k by delta: the slacks follow, and the
// nonbasic rows it meets are listed.
void apply_move(RoundWork &W, int j, double delta) {
  const ProblemData *d = W.lp->data;
  for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
    double a = 0.0;
    le_entry(W, j, p, &a);
    const int i = d->matind[p];
    W.slack[i] -= a * delta;
    if (W.rstat[i] != COL_BASIC && !W.marked[i]) {
      W.marked[i] = 1;
      W.rows.push_back(i);
    }
  }
}

// One pass over the basis positions; true when a column was rounded.
bool round_pass(RoundWork &W) {
  const int m = W.lp->data->nrows;
  bool rounded = false;
  for (int k = 0; k < m; ++k) {
    const double w = candidate_value(W, k);
    if (w < 0.0) continue;
    const int j = W.lp->solution->head[k];
    bool up = false, down = false;
    allowed_moves(W, j, w, &up, &down);
    if (!up && !down) continue;
    W.cols.push_back(j);
    W.kinds.push_back(up ? 'L' : 'U');
    W.values.push_back(up ? 0.0 : 1.0);
    if (up) {
      node_lp_set_lower(W.env, W.lp, j, 1);
      W.xb[k] = W.lp->data->ub[j];
    } else {
      node_lp_set_upper(W.env, W.lp, j, 0);
      W.xb[k] = W.lp->data->lb[j];
    }
    apply_move(W, j, up ? 1.0 - w : -w);
    rounded = true;
  }
  return rounded;
}

// Copies of the basic values, row statuses and slacks for a new round.
int start_round(RoundWork &W) {
  Problem *lp = W.lp;
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  W.xb.assign(lp->solution->x_b, lp->solution->x_b + m);
  int st = ZLVgetbase(W.env, lp, nullptr, W.rstat.data());
  if (st == 0) st = ZLVgetslack(W.env, lp, W.slack.data(), 0, m - 1);
  if (st) return st;
  for (int i = 0; i < m; ++i) {
    if (d->sense[i] == 'G') W.slack[i] = -W.slack[i];
  }
  W.marked.assign(static_cast<size_t>(m), 0);
  W.rows.clear();
  W.cols.clear();
  W.kinds.clear();
  W.values.clear();
  return 0;
}

int restore_bounds(RoundWork &W) {
  if (W.cols.empty()) return 0;
  return ZLVchgbds(W.env, W.lp, static_cast<int>(W.cols.size()), W.cols.data(), W.kinds.data(),
                   W.values.data());
}

// Makes the rounded point the basic solution and pushes the listed rows'
// slacks; then gives the columns their bounds back and tests the basis.
// *optimal: an optimal basis without superbasic columns.
int settle_round(RoundWork &W, bool *optimal) {
  Problem *lp = W.lp;
  std::vector<int> index(W.rows.size());
  std::vector<double> value(W.rows.size());
  for (size_t r = 0; r < W.rows.size(); ++r) {
    const int i = W.rows[r];
    index[r] = -1 - i;
    value[r] = W.slack[i] / row_scale(W, i);
  }
  int st = advanced_simplex_setup(W.env, lp, 1, 0);
  if (st == 0) st = adv_make_superbasic(lp, static_cast<int>(index.size()), index.data(),
                                        value.data());
  if (st == 0) st = primal_push_superbasics(W.env, lp, kPushMinStep);
  if (st == 0) st = advanced_simplex_finish(W.env, lp);
  if (st == 0) st = restore_bounds(W);
  if (st == 0) st = advanced_simplex_setup(W.env, lp, 1, 0);
  if (st) return st;
  *optimal = adv_check_optimal(W.env, lp) == ZLV_STAT_OPTIMAL && lp->solution->psb.length == 0;
  return advanced_simplex_finish(W.env, lp);
}

// Solves the node LP again from its current basis; an LP that does not end
// optimal is a failed node solve.
int resolve(RoundWork &W) {
  const int st = lp_optimizers().dualopt(W.env, W.lp);
  if (st) return st;
  return W.lp->solstat == ZLV_STAT_OPTIMAL ? 0 : ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM;
}

int round_loop(RoundWork &W) {
  for (int round = 0; round < kMaxRounds; ++round) {
    int st = start_round(W);
    if (st) return st;
    while (round_pass(W)) {
    }
    if (W.rows.empty()) return restore_bounds(W);
    bool optimal = false;
    st = settle_round(W, &optimal);
    if (st) return st;
    if (!optimal) return resolve(W);
    if (W.rows.size() == W.cols.size()) return 0;
  }
  return 0;
}

bool has_candidate(const RoundWork &W) {
  for (int k = 0; k < W.lp->data->nrows; ++k) {
    if (candidate_value(W, k) >= 0.0) return true;
  }
  return false;
}

}  // namespace

int round_zero_cost_binaries(Environment *env, Problem *nodelp, const char *ctype,
                             double inttol) {
  Solution *sol = nodelp->solution;
  if (!ctype || !sol || !sol->head || !sol->x_b || nodelp->data->nrows == 0) return 0;
  RoundWork W;
  W.env = env;
  W.lp = nodelp;
  W.ctype = ctype;
  W.inttol = inttol;
  W.feastol = run_general(env)->feasibility_tol;
  W.scaled = lp_is_scaled(nodelp) != 0;
  const size_t m = static_cast<size_t>(nodelp->data->nrows);
  try {
    W.xb.assign(sol->x_b, sol->x_b + m);
    if (!has_candidate(W)) return 0;
    W.slack.resize(m);
    W.rstat.resize(m);
    W.marked.reserve(m);
    W.rows.reserve(m);
  } catch (const std::bad_alloc &) {
    return ZLV_ERR_NO_MEMORY;
  }
  // The rounding's LPs start from the node's basis: an inner run.
  RunScope round(env);
  round.general()->advanced_start = 1;
  int st = 0;
  try {
    st = round_loop(W);
  } catch (const std::bad_alloc &) {
    st = ZLV_ERR_NO_MEMORY;
  }
  // A failed round leaves no temporary bound behind.
  if (st && !W.cols.empty()) restore_bounds(W);
  return st;
}
