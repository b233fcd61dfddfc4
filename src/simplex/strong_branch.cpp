// Strong branching: for each candidate column of an LP solved to
// optimality, the objective values of the two LPs in which the column's
// bounds are cut at the floor of its value (down) and at the floor plus one
// (up), each from a dual simplex run of a limited number of iterations that
// starts from the optimal basis.
//
// The candidates are solved on clones of the problem, one per worker in its
// own child environment, so that the problem itself keeps its solution,
// basis head and factorization exactly.  On a clone the candidate solves
// change the column's bounds in place, put the optimal basis back as the
// start and run the dual simplex from it, on options of their own (an
// inner run); after the last candidate the clone's bounds and start are what
// they were; the row-wise copy and the factor made for the first solve are
// kept for the others.  Workers take the
// next share of candidates under the run's one lock; the calling thread is
// worker 0 (the only one for a single thread).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/platform.h"
#include "env/run_options.h"
#include "factor/lu.h"
#include "factor/lu_keep.h"
#include "problem/cache.h"
#include "problem/caller_rows.h"
#include "problem/checks.h"
#include "problem/invalidate.h"
#include "problem/optimizers.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/start.h"
#include "problem/valid.h"
#include "simplex/common/pricing.h"
#include "simplex/common/rowwise_snapshot.h"
#include "simplex/common/strong.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/dual/dual_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// The objective value that stands for an infeasible branch (times the sense).
constexpr double kInfeasibleBranch = 1e75;
// A nonbasic candidate reports minus the sense times this for both branches.
constexpr double kNonbasicBranch = 1e20;
// Objective limits beyond the cutoff are moved this share of their size past it.
constexpr double kLimitMargin = 1e-10;

bool optimal(int stat) {
  return stat == ZLV_STAT_OPTIMAL || stat == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES;
}

bool aborted(int stat) {
  return stat >= ZLV_STAT_ABORTED_FEASIBLE && stat <= ZLV_STAT_ABORTED_CROSSOVER;
}

// A branch whose solve did not end primal feasible.
bool primal_infeasible(const Problem *lp) { return !lp_stat_is_primal_feasible(lp); }

// ---- The kept start -----------------------------------------------------------------

template <typename T>
T *copy_of(const T *from, int n) {
  if (!from || n <= 0) return nullptr;
  T *to = mem_alloc_n<T>(static_cast<size_t>(n));
  if (to) std::memcpy(to, from, sizeof(T) * static_cast<size_t>(n));
  return to;
}

void start_free(StrongBranchStart *k) {
  mem_free(k->colstat);
  mem_free(k->rowstat);
  mem_free(k->dnorm);
  mem_free(k->dnorm_head);
  mem_free(k->pnorm_col);
  mem_free(k->pnorm_row);
  *k = StrongBranchStart{};
}

// Copies the problem's start; 0 or ZLV_ERR_NO_MEMORY.
int start_keep(const Problem *lp, StrongBranchStart *k) {
  const StartRecord *s = lp->start;
  const int n = lp->data->ncols, m = lp->data->nrows;
  k->colstat = copy_of(s->colstat, n);
  k->rowstat = copy_of(s->rowstat, m);
  bool ok = (k->colstat || n == 0) && (k->rowstat || m == 0);
  if (s->dnorm && s->dnorm_head && s->ndnorm > 0) {
    k->ndnorm = s->ndnorm;
    k->dnorm = copy_of(s->dnorm, s->ndnorm);
    k->dnorm_head = copy_of(s->dnorm_head, s->ndnorm);
    ok = ok && k->dnorm && k->dnorm_head;
  }
  if (s->pnorm_col && s->pnorm_row && s->npnorm > 0) {
    k->npnorm = s->npnorm;
    k->pnorm_col = copy_of(s->pnorm_col, n);
    k->pnorm_row = copy_of(s->pnorm_row, m);
    ok = ok && (k->pnorm_col || n == 0) && (k->pnorm_row || m == 0);
  }
  if (!ok) start_free(k);
  return ok ? 0 : ZLV_ERR_NO_MEMORY;
}

// Puts the kept statuses and norms back as the problem's start.
int start_put_back(Environment *env, Problem *lp, const StrongBranchStart *k) {
  int status = lp_install_start(env, lp, k->colstat, k->rowstat, nullptr, nullptr, nullptr,
                                nullptr, 0);
  if (status == 0 && k->ndnorm > 0) {
    status = start_copy_dnorms(env, lp, k->dnorm, k->dnorm_head, k->ndnorm);
  }
  if (status == 0 && k->npnorm > 0) {
    status = start_copy_pnorms(env, lp, k->pnorm_col, k->pnorm_row, k->npnorm);
  }
  return status;
}

// ---- One run on one problem -------------------------------------------------------

// Everything one run on one problem keeps.
struct Run {
  Environment *env;
  Problem *lp;
  const StrongBranchArgs *args;
  int first, last;         // the candidates of this run
  double parent = 0.0;     // P: the optimal objective
  double sense = 1.0;      // sigma
  double cutoff = 0.0;     // R
  double deadline = kSplxInfinity;
  double markowitz = 0.0;
  double int_tol = 0.0;
  StrongBranchStart kept;
};

int run_dual(Run &r) {
  int allow = 1;
  const int status = dual_simplex_run(r.env, r.lp, 0, 0, elapsed_seconds(r.env),
                                      run_general(r.env)->dual_pricing, &r.markowitz, 0, &allow);
  if (status != 0) return status;
  return aborted(r.lp->solstat) ? ZLV_ERR_STRONG_BRANCHING_ABORTED : 0;
}

// R: sigma 1e5 Q, Q the smallest power of 10 (from 1) at or above |P|, kept
// inside the objective limit.
double cutoff_of(double parent, double sense, const GeneralParamBlock *g) {
  double q = 1.0;
  while (q < std::fabs(parent)) q *= 10.0;
  double r = sense * kStrongCutoffFactor * q;
  if (sense > 0.0 && r > g->obj_upper_limit) {
    r = g->obj_upper_limit + std::fabs(g->obj_upper_limit) * kLimitMargin;
  } else if (sense < 0.0 && r < g->obj_lower_limit) {
    r = g->obj_lower_limit - std::fabs(g->obj_lower_limit) * kLimitMargin;
  }
  return r;
}

// Integer or binary columns whose value is fractional.
int fractional_count(Run &r) {
  const StrongBranchArgs *a = r.args;
  if (!a->ctype) return -1;
  const int n = std::min(a->ctype_count, ZLVgetnumcols(r.env, r.lp));
  if (n <= 0) return 0;
  // One query for every value: a query of one column walks the whole basis.
  double *x = mem_alloc_n<double>(static_cast<size_t>(n));
  if (!x || ZLVgetx(r.env, r.lp, x, 0, n - 1) != 0) {
    mem_free(x);
    return -1;
  }
  int count = 0;
  for (int j = 0; j < n; ++j) {
    if (a->ctype[j] != 'I' && a->ctype[j] != 'B') continue;
    if (std::fabs(x[j] - std::floor(x[j] + 0.5)) > r.int_tol) ++count;
  }
  mem_free(x);
  return count;
}

int set_bounds(Environment *env, Problem *lp, int j, double lo, double hi) {
  const int indices[2] = {j, j};
  const char which[2] = {'L', 'U'};
  const double values[2] = {lo, hi};
  return -ZLVchgbds(env, lp, 2, indices, which, values);
}

// One branch of column j with bounds [lo, hi] (its own bounds are
// [lb, ub]): the objective value and, for an optimal branch, the fractional
// count.  The column's bounds are put back on every path.  0 or an error.
int solve_branch(Run &r, int j, double lo, double hi, double lb, double ub, double *value,
                 int *fractional) {
  Environment *env = r.env;
  Problem *lp = r.lp;
  int status = set_bounds(env, lp, j, lo, hi);
  if (status == 0) status = start_put_back(env, lp, &r.kept);
  bool crossed = false;
  {
    // The objective limits of this branch's runs hold for it alone.
    RunScope branch(env);
    GeneralParamBlock *g = branch.general();
    if (status == 0) {
      if (r.args->limit_flag) {
        g->obj_lower_limit = -kSplxInfinity;
        g->obj_upper_limit = kSplxInfinity;
      }
      status = run_dual(r);
    }
    if (status == 0 && primal_infeasible(lp)) {
      // Once more with crossed limits: the run stops at its first limit test.
      g->obj_lower_limit = kSplxInfinity;
      g->obj_upper_limit = -kSplxInfinity;
      status = run_dual(r);
      crossed = true;
    }
  }
  if (status == 0 && elapsed_seconds(env) > r.deadline) {
    status = ZLV_ERR_TIME_LIMIT_REACHED_STRONG_BRANCHING;
  }
  if (status == 0) {
    const int stat = lp->solstat;
    double objective = 0.0;
    ZLVgetobjval(env, lp, &objective);
    if (stat == ZLV_STAT_UNBOUNDED) {
      *value = kInfeasibleBranch * r.sense;
    } else if (stat == ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED) {
      *value = crossed ? objective : r.cutoff;
    } else if (primal_infeasible(lp)) {
      *value = r.parent;
    } else {
      *value = objective;
      if (optimal(stat) && fractional) *fractional = fractional_count(r);
    }
  }
  const int restored = set_bounds(env, lp, j, lb, ub);
  return status != 0 ? status : restored;
}

// The candidate values (unscaled) and whether each is basic, read from the
// optimal solution before any branch is solved.
struct Candidate {
  int column;
  bool basic;
  double value, lb, ub;
};

// The dual pricing of the candidate solves: a steepest-edge mode (unit
// weights unless one is set) with saved norms, the infeasibility weights
// without.
int branch_pricing(const Problem *lp, int current) {
  if (!start_has_dnorms(lp)) return kDualPriceWeights;
  const bool steep = current >= kDualPriceSteepFirst && current <= kDualPriceSteepLast;
  return steep ? current : kDualPriceUnit;
}

// Candidates first .. last - 1 of the run on r.lp.
int solve_candidates(Run &r, Candidate *cand) {
  const StrongBranchArgs *a = r.args;
  for (int k = r.first; k < r.last; ++k) {
    const Candidate &c = cand[k - r.first];
    if (!c.basic) {
      a->down[k] = a->up[k] = -r.sense * kNonbasicBranch;
      continue;
    }
    const double fl = std::floor(c.value);
    const double down_bound = std::max(fl, c.lb);
    const double up_bound = std::min(fl + 1.0, c.ub);
    int *down_count = a->down_count ? &a->down_count[k] : nullptr;
    int *up_count = a->up_count ? &a->up_count[k] : nullptr;
    int status = solve_branch(r, c.column, c.lb, down_bound, c.lb, c.ub, &a->down[k], down_count);
    if (status == 0) {
      status = solve_branch(r, c.column, up_bound, c.ub, c.lb, c.ub, &a->up[k], up_count);
    }
    if (status != 0) return status;
    const bool both_cut = r.sense > 0.0 ? a->down[k] >= r.cutoff && a->up[k] >= r.cutoff
                                        : a->down[k] <= r.cutoff && a->up[k] <= r.cutoff;
    if (both_cut) break;
  }
  return 0;
}

// Reads the candidates; -ZLV_ERR_COL_INDEX_RANGE after the message for a column out of range.
int read_candidates(Run &r, Candidate *cand) {
  const ProblemData *d = r.lp->data;
  const int *colstat = r.kept.colstat;
  for (int k = r.first; k < r.last; ++k) {
    const int j = r.args->columns[k];
    if (j < 0 || j >= d->ncols) return lp_report_index(r.env, ZLV_ERR_COL_INDEX_RANGE, j);
    Candidate &c = cand[k - r.first];
    c.column = j;
    c.basic = colstat[j] == COL_BASIC;
    if (r.args->values) {
      c.value = r.args->values[k];
    } else {
      ZLVgetx(r.env, r.lp, &c.value, j, j);
    }
    ZLVgetlb(r.env, r.lp, &c.lb, j, j);
    ZLVgetub(r.env, r.lp, &c.ub, j, j);
  }
  return 0;
}

// The set-up of a run: parameters, the optimal solve and the kept start.
int prepare(Run &r) {
  Environment *env = r.env;
  Problem *lp = r.lp;
  GeneralParamBlock *g = run_own_general(env);  // the trials' run (strong_branch_candidate)
  int limit = 0, automatic = 0;
  lp_update_freq_param(env, lp->data->nrows, &limit, &automatic);
  if (limit < r.args->itlim && r.args->itlim <= kStrongShortLimit) {
    g->refactor_frequency = r.args->itlim + 1;
  }
  if (lp->lu && lp->lu->updates > 0) lu_reset(lp->lu);
  g->advanced_start = 1;
  g->fast_finish = 0;
  g->dual_pricing = branch_pricing(lp, g->dual_pricing);
  if (g->time_limit < kSplxNoTimeLimit) r.deadline = elapsed_seconds(env) + g->time_limit;
  r.markowitz = g->markowitz_threshold;
  r.int_tol = param_current_dbl(env, ZLV_PARAM_INTEGRALITY_TOL, 0.0);
  int status = run_dual(r);
  if (status != 0) return status;
  if (!optimal(lp->solstat)) return ZLV_ERR_OPTIMAL_SOLUTION_REQUIRED;
  ZLVgetobjval(env, lp, &r.parent);
  r.sense = lp->data->objsen;
  r.cutoff = cutoff_of(r.parent, r.sense, g);
  g->iteration_limit = r.args->itlim;
  // The candidate solves stop at the objective limit, and only their
  // objective is read: no pricing of fixed columns at their end.
  g->fast_finish = kFastFinishObjectiveOnly;
  return start_keep(lp, &r.kept);
}

// Strong branching of candidates first .. last - 1 on one problem, which
// must hold an optimal solution; its bounds, start and parameters are left as
// they were found (its solution is not: see the end).
int strong_branch_candidate(Environment *env, Problem *lp, const StrongBranchArgs *args,
                            int first, int last) {
  if (!start_has_basis(lp)) return ZLV_ERR_OPTIMAL_SOLUTION_REQUIRED;
  Run r{};
  r.env = env;
  r.lp = lp;
  r.args = args;
  r.first = first;
  r.last = last;
  StrongBranchStart found;
  // Every solve below starts from the optimal basis over an unchanged
  // matrix: the row-wise copy and the factor made for the first serve the
  // others.
  RowwiseSnapshot kept_rows;
  LuKept kept_factor;
  rowwise_snapshot_attach(lp, &kept_rows);
  lu_keep_attach(lp, &kept_factor);
  Candidate *cand = mem_alloc_n<Candidate>(static_cast<size_t>(last > first ? last - first : 1));
  int status = cand ? start_keep(lp, &found) : ZLV_ERR_NO_MEMORY;
  {
    // The trials run on options of their own, set by prepare.
    RunScope trials(env);
    if (status == 0) status = prepare(r);
    if (status == 0) {
      for (int k = first; k < last; ++k) {
        args->down[k] = args->up[k] = r.parent;
        if (args->down_count) args->down_count[k] = -1;
        if (args->up_count) args->up_count[k] = -1;
      }
      status = read_candidates(r, cand);
    }
    if (status == 0) status = solve_candidates(r, cand);
  }
  // Back to the start as found.  The problem is a worker's clone: its next
  // share begins with a solve from that start (prepare), and a new call
  // clones afresh, so solving it again here would be work thrown away.
  lp_invalidate(env, lp, CHG_STRONG_BRANCH);
  if (found.colstat || found.rowstat) {
    const int restored = start_put_back(env, lp, &found);
    if (status == 0) status = restored;

  }
  rowwise_snapshot_detach(lp);
  lu_keep_detach(lp);
  start_free(&r.kept);
  start_free(&found);
  mem_free(cand);
  return status;
}

// ---- Threads ----------------------------------------------------------------------

void strong_branch_worker(void *arg) {
  auto *w = static_cast<StrongBranchWorker *>(arg);
  const int count = w->args->count;
  const int rows = w->lp->data->nrows;
  int status = 0;
  for (;;) {
    plat_lock_enter(w->lock);
    const int e = *w->next;
    const int f = e < count ? strong_branch_share(e, count, w->threads, rows) : e;
    *w->next = f;
    plat_lock_leave(w->lock);
    if (e >= f) break;
    status = strong_branch_candidate(w->env, w->lp, w->args, e, f);
    if (status != 0) break;
  }
  w->status = status;
  std::atomic_ref<int>(w->done).store(1, std::memory_order_release);
}

// Brings the kept clone of lp up to lp's objective and bounds, the only
// data of a problem that change without raising its matrix stamp (rows,
// right-hand sides, senses, ranges and column types all raise it).  A clone
// of a large problem costs a copy of the whole model, its checks and the
// test for scaling: a search calls strong branching at many nodes of one
// node LP whose bounds change.  0 or a status.
int clone_refresh(Environment *child, Problem *lp, Problem *clone) {
  const int n = lp->data->ncols;
  if (n == 0) return 0;
  double *from = mem_alloc_n<double>(static_cast<size_t>(n));
  double *to = mem_alloc_n<double>(static_cast<size_t>(n));
  int *changed = mem_alloc_n<int>(static_cast<size_t>(n));
  char *sides = mem_alloc_n<char>(static_cast<size_t>(n));
  double *values = mem_alloc_n<double>(static_cast<size_t>(n));
  int status = from && to && changed && sides && values ? 0 : ZLV_ERR_NO_MEMORY;
  if (status == 0 && lp->data->objsen != clone->data->objsen)
    status = ZLVchgobjsen(child, clone, lp->data->objsen);
  clone->data->objoffset = lp->data->objoffset;
  using Query = int (*)(ZLVenv, ZLVlp, double *, int, int);
  const Query queries[3] = {ZLVgetobj, ZLVgetlb, ZLVgetub};
  const char kinds[3] = {'O', 'L', 'U'};
  for (int q = 0; q < 3 && status == 0; ++q) {
    status = queries[q](child, lp, from, 0, n - 1);
    if (status == 0) status = queries[q](child, clone, to, 0, n - 1);
    int count = 0;
    for (int j = 0; j < n && status == 0; ++j) {
      if (from[j] == to[j]) continue;
      changed[count] = j;
      sides[count] = kinds[q];
      values[count] = from[j];
      ++count;
    }
    if (status != 0 || count == 0) continue;
    status = kinds[q] == 'O' ? ZLVchgobj(child, clone, count, changed, values)
                             : ZLVchgbds(child, clone, count, changed, sides, values);
  }
  mem_free(from);
  mem_free(to);
  mem_free(changed);
  mem_free(sides);
  mem_free(values);
  return status;
}

// Columns left out of a narrow clone must be at least this share of all
// (and this many): below, the copy costs more than the solves save.
constexpr int kNarrowShareInverse = 4;
constexpr int kNarrowLeast = 1000;

// The columns of the narrow clone, or false when a full clone serves.
bool narrow_worth_it(const Problem *lp, const StrongBranchArgs *args, std::vector<int> &kept,
                     int *count) {
  const int n = lp->data->ncols;
  *count = strong_narrow_plan(lp, args, kept);
  const int out = n - *count;
  return out >= kNarrowLeast && out * kNarrowShareInverse >= n;
}

// The arguments of the run in the narrow clone's column numbers.
struct NarrowArgs {
  StrongBranchArgs args;
  std::vector<int> columns;
  std::vector<char> ctype;
};

void narrow_args(const StrongBranchArgs *from, const std::vector<int> &kept, int count,
                 NarrowArgs *to) {
  to->args = *from;
  to->columns.resize(static_cast<size_t>(from->count));
  for (int k = 0; k < from->count; ++k) {
    const int j = from->columns[k];
    to->columns[static_cast<size_t>(k)] = j >= 0 && j < static_cast<int>(kept.size()) ? kept[j] : j;
  }
  to->args.columns = to->columns.data();
  if (from->ctype) {
    to->ctype.assign(static_cast<size_t>(count > 0 ? count : 1), 'C');
    const int n = std::min(from->ctype_count, static_cast<int>(kept.size()));
    for (int j = 0; j < n; ++j)
      if (kept[j] >= 0) to->ctype[static_cast<size_t>(kept[j])] = from->ctype[j];
    to->args.ctype = to->ctype.data();
    to->args.ctype_count = count;
  }
}

// The child environments and clones of the workers; the thread count that
// can run, or a negative status.  Clones made over the problem's present
// matrix are kept and refreshed; any other change of the matrix clones
// afresh.  With `kept`, every clone is a narrow one made afresh (its columns
// depend on the bounds and the start of the moment).
int prepare_clones(Environment *env, Problem *lp, int threads, const std::vector<int> *kept,
                   int kept_count) {
  if (env->clone_count == 0) {
    const int status = create_child_envs(env, threads);
    if (status != 0) return -status;
  }
  threads = std::min(threads, env->clone_count);
  if (!lp->clones) {
    lp->clones = static_cast<Problem **>(mem_calloc(static_cast<size_t>(threads), sizeof(Problem *)));
    if (!lp->clones) return -ZLV_ERR_NO_MEMORY;
    lp->nclones = threads;
  }
  threads = std::min(threads, lp->nclones);
  const bool same_matrix = lp_matrix_key_holds(lp->clones_key, lp);
  lp->clones_key = MatrixKey{};
  for (int t = 0; t < threads; ++t) {
    Environment *child = env->clone_list[t];
    // The child works with the caller's options of this moment.
    run_copy_to_env(env, child);
    int status = 0;
    if (kept) {
      if (lp->clones[t]) ZLVfreeprob(child, &lp->clones[t]);
      lp->clones[t] = strong_narrow_clone(child, lp, *kept, kept_count, &status);
      if (!lp->clones[t]) return -status;
      lp->clones[t]->clone_slot = &lp->clones[t];
      continue;
    }
    if (same_matrix && lp->clones[t]) {
      status = clone_refresh(child, lp, lp->clones[t]);
    } else {
      if (lp->clones[t]) ZLVfreeprob(child, &lp->clones[t]);
      lp->clones[t] = lp_clone(child, lp, false, &status);
      if (!lp->clones[t]) return -status;
      lp->clones[t]->clone_slot = &lp->clones[t];
    }
    if (status == 0) status = lp_copy_start(child, lp, lp->clones[t]);
    if (status != 0) return -status;
  }
  if (!kept) lp->clones_key = lp_matrix_key(lp);
  return threads;
}

int strong_branch_parallel(Environment *env, Problem *lp, const StrongBranchArgs *args) {
  std::vector<int> kept;
  int kept_count = 0;
  const bool narrow = narrow_worth_it(lp, args, kept, &kept_count);
  NarrowArgs narrowed;
  if (narrow) {
    narrow_args(args, kept, kept_count, &narrowed);
    args = &narrowed.args;
  }
  const int threads =
      prepare_clones(env, lp, args->threads, narrow ? &kept : nullptr, kept_count);
  if (threads < 0) return -threads;
  auto *w = static_cast<StrongBranchWorker *>(
      mem_calloc(static_cast<size_t>(threads), sizeof(StrongBranchWorker)));
  PlatLock *lock = plat_lock_create();
  if (!w || !lock) {
    mem_free(w);
    plat_lock_destroy(&lock);
    return ZLV_ERR_NO_MEMORY;
  }
  for (int t = 0; t < threads; ++t) {
    w[t].env = env->clone_list[t];
    w[t].lp = lp->clones[t];
    w[t].args = args;
    w[t].threads = threads;
    w[t].index = t;
    w[t].next = &w[0].next_position;
    w[t].lock = lock;
  }
  for (int t = 1; t < threads; ++t) w[t].thread = plat_thread_start(strong_branch_worker, &w[t]);
  strong_branch_worker(&w[0]);
  int status = 0;
  for (int t = 0; t < threads; ++t) {
    // A thread that did not start leaves its share to the others.
    if (t > 0) plat_thread_join(&w[t].thread);
    if (t > 0 && !std::atomic_ref<int>(w[t].done).load(std::memory_order_acquire)) continue;
    if (w[t].status != 0) status = w[t].status;
  }
  plat_lock_destroy(&lock);
  mem_free(w);
  return status;
}

}  // namespace

int strong_branch_share(int e, int c, int threads, int rows) {
  int f = e + (c - e) / threads;
  f = std::max(f, e + (rows > kStrongManyRows ? 1 : 2));
  return std::min(f, c);
}

int strong_branch_loop(Environment *env, Problem *lp, const StrongBranchArgs *args) {
  int status = 0;
  {
    // The optimal solve runs without fast finish, unless the caller solved
    // the problem under its own just now: the full finish would only
    // refactor and re-check that basis (and price every fixed column).
    RunScope to_the_end(env);
    if (!args->keep_finish) to_the_end.general()->fast_finish = 0;
    status = lp_optimizers().dualopt(env, lp);
  }
  if (status != 0) return -status;
  if (!optimal(lp->solstat)) return ZLV_ERR_OPTIMAL_SOLUTION_REQUIRED;
  // Bad indices are reported here, on the caller's channels: the workers'
  // messages go to their child environments.
  for (int k = 0; k < args->count; ++k) {
    const int j = args->columns[k];
    if (j < 0 || j >= lp->data->ncols) return lp_report_index(env, ZLV_ERR_COL_INDEX_RANGE, j);
  }
  PricingWeightEstimate parked{};
  DualSimplexState *ds = lp->dual;
  if (ds) {
    status = weight_estimate_save(&ds->estimate, &parked);
    if (status != 0) return status;
  }
  // The candidates are solved on clones, one thread or several: a run on the
  // problem itself could give its optimal basis back only up to the order
  // of the basic variables, and the problem is to be left exactly as found.
  status = strong_branch_parallel(env, lp, args);
  if (ds && lp->dual && lp->dual->estimate.n == parked.n) {
    weight_estimate_restore(&lp->dual->estimate, &parked);
  } else {
    mem_free(parked.estimate);
  }
  return status;
}

int strong_branch_api(Environment *env, Problem *lp, const int *columns, int count, double *down,
                      double *up, int iteration_limit) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int status = lp_resolve_parent_in(env, &lp) ? 0 : ZLV_ERR_NO_PROBLEM;
  if (status == 0) status = lp_flush_cache(env, lp);
  if (status == 0) status = lp_take_caller_arrays(env, lp);
  if (status == 0 && lp_is_mip(lp)) status = ZLV_ERR_NOT_FOR_MIP;
  if (status == 0 && lp_is_qp(lp)) status = ZLV_ERR_NOT_FOR_QP;
  if (status == 0 && count < 0) status = ZLV_ERR_BAD_ARGUMENT;
  if (status == 0 && count > 0 && (!columns || !down || !up)) status = ZLV_ERR_NULL_POINTER;
  if (status != 0) return error_return(env, status);
  if (count == 0) {
    ZLVmsgstr(env->warning_channel, "Warning:  Variable list empty.\n");
    return 0;
  }
  StrongBranchArgs args;
  args.columns = columns;
  args.count = count;
  args.down = down;
  args.up = up;
  args.itlim = iteration_limit;
  RunScope run(env);
  return error_return(env, strong_branch_loop(env, lp, &args));
}
