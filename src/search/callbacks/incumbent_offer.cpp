// Offers to the incumbent store (the node LP's current solution, measured
// against the caller's problem first, or a solution given as arrays), the
// merge of a thread's slot, and the steps a new incumbent sets off: held
// nodes it cuts off are freed, the search state's degradation figures and
// the pool's keys follow the new objective, reduced-cost fixing runs and the
// tree is pruned.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include "env/env.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "search/callbacks/callback.h"
#include "search/core/incumbent.h"
#include "search/core/incumbent_finish.h"
#include "search/core/point_check.h"
#include "search/core/search.h"
#include "search/core/warm_start.h"
#include "search/tree/node.h"
#include "search/tree/node_pool.h"
#include "search/tree/tree.h"
#include "zolva.h"

namespace {

// A root sum of infeasibilities below this gives no degradation per unit.
constexpr double kTinyInfeasibility = 1e-13;
// Node-selection rules whose keys depend on the incumbent's objective, and
// the variable rule whose estimates make rule 2's keys independent of it.
constexpr int kSelectEstimate = 2;
constexpr int kSelectAltEstimate = 3;
constexpr int kVariablePseudoReduced = 4;

IncumbentSlot *slot_of(IncumbentStore *store, int thread) {
  return store->threads ? &store->threads[thread] : &store->own;
}

bool better(const IncumbentStore *store, const IncumbentSlot *slot, double objective) {
  return objective < store->own.objective && objective < slot->objective;
}

// Copies n statuses into the slot's array, reallocated only when the count
// changes; without statuses, or when memory runs out, the count is 0.
void put_statuses(int *count, int **array, int n, const int *src) {
  if (!src || n <= 0) {
    mem_free(*array);
    *count = 0;
    return;
  }
  if (*count != n || !*array) {
    mem_free(*array);
    *array = mem_alloc_n<int>(static_cast<size_t>(n));
    if (!*array) {
      *count = 0;
      return;
    }
  }
  std::copy(src, src + n, *array);
  *count = n;
}

// The whole solution goes in at once: node, objective, cutoff and values,
// then the statuses and the warm start (which the slot takes over).
void fill_slot(IncumbentStore *store, IncumbentSlot *slot, int node, double objective,
               const double *x, const OfferedBasis &basis, NodeWarmStart *warm) {
  slot->node = node;
  slot->objective = objective;
  slot->cutoff = incumbent_cutoff_for(store, objective);
  std::copy(x, x + store->ncols, slot->values);
  put_statuses(&slot->ncstat, &slot->cstat, basis.ncstat, basis.cstat);
  put_statuses(&slot->nrstat, &slot->rstat, basis.nrstat, basis.rstat);
  warmstart_free(&slot->warm);
  slot->warm = warm;
}

// Frees the held nodes that the new cutoff cuts off.
void prune_pending(IncumbentPending *pending, double cutoff) {
  for (Node **ref : pending->nodes) {
    if (!ref || !*ref || !cutoff_excludes((*ref)->bound, cutoff)) continue;
    node_free(ref);
    if (pending->count) --*pending->count;
  }
}

// The degradation estimates of the search state follow the new objective,
// and so do the pool's keys under the estimate rules.
void update_state(SearchState *state, double objective) {
  state->reference_objective = objective;
  const double r = std::max(0.0, objective - state->root_objective);
  if (state->root_fractional > 0 && state->root_infeasibility > kTinyInfeasibility) {
    state->degrade_per_frac = r / state->root_fractional;
    state->degrade_per_infeas = r / state->root_infeasibility;
  }
  const SearchTree *tree = state->tree;
  if (tree_is_empty(tree)) return;
  if (tree->rule == kSelectAltEstimate ||
      (tree->rule == kSelectEstimate && tree->variable_rule != kVariablePseudoReduced))
    nodepool_update_keys(state);
}

void new_incumbent(IncumbentStore *store, int thread) {
  ++store->found;
  const double cutoff = store->own.cutoff;
  incumbent_publish_cutoff(store);
  prune_pending(store->thread_pending ? &store->thread_pending[thread] : &store->pending, cutoff);
  if (store->state) update_state(store->state, store->own.objective);
  if (store->nodelp && store->state) fix_on_new_cutoff(store->state, store->nodelp, cutoff);
  if (store->tree) {
    tree_prune(store->tree, cutoff);
    tree_update_best_bound(store->tree);
  }
}

// The problem the store's points are measured on: its searched problem
// while that has the store's columns, else none (the point is taken as it
// is).
const Problem *measured_problem(const IncumbentStore *store) {
  const Problem *lp = store->searched;
  return lp && lp->data->ncols == store->ncols ? lp : nullptr;
}

// Records a point of objective z refused only once mapped back through
// presolve: the search may end without a solution as good, which presolve's
// way back then cost it (search/driver/mipopt.cpp).
void note_mapped_refusal(IncumbentStore *store, double z) {
  std::atomic_ref<double> lost(store->lost_to_mapping);
  double now = lost.load();
  while (z < now && !lost.compare_exchange_weak(now, z)) {
  }
}

// The node LP's basis statuses (empty without a basis).
struct NodeBasis {
  std::vector<int> cstat, rstat;
  OfferedBasis view() const {
    return {static_cast<int>(cstat.size()), cstat.empty() ? nullptr : cstat.data(),
            static_cast<int>(rstat.size()), rstat.empty() ? nullptr : rstat.data()};
  }
};

void read_basis(Environment *env, Problem *nodelp, NodeBasis *b) {
  if (!nodelp->solution || !nodelp->solution->has_basis) return;
  b->cstat.resize(static_cast<size_t>(nodelp->data->ncols));
  b->rstat.resize(static_cast<size_t>(nodelp->data->nrows));
  if (ZLVgetbase(env, nodelp, b->cstat.data(), b->rstat.data())) b->cstat.clear(), b->rstat.clear();
}

// The node LP's point rounded and finished (search/core/incumbent_finish.h)
// into *f; objective, the node LP's, stands for a store whose problem no
// longer has its columns (the point is then taken as it is).  *offered is
// false when the rounded point's objective is one the caller's cutoff
// excludes (no finish is tried).  0 or a negated status.
int finish_node_point(IncumbentStore *store, int thread, const OfferedPoint &point,
                      const NodeBasis &basis, FinishedPoint *f, bool *offered) {
  Environment *env = point.env;
  std::vector<double> x(static_cast<size_t>(store->ncols), 0.0);
  if (store->ncols > 0) {
    const int st = ZLVgetx(env, point.nodelp, x.data(), 0, store->ncols - 1);
    if (st) return -st;
  }
  double z = point.objective;
  bool rounded = false;
  *offered = true;
  if (!incumbent_settle(store, x.data(), &z, &rounded)) {
    f->x = std::move(x);
    f->objective = z;
    return 0;
  }
  // A point whose integers stood at their values, with an objective the
  // caller's cutoff excludes, is not finished: the node LP's point is
  // optimal over the continuous columns already, so its LP can only lose
  // objective.  A point whose integers moved is finished even so: held at
  // the integer, a column of a wide equality moves the continuous columns
  // it pins (x2 at -1 + 2.4e-11 under an entry of 1.4e3 beside 0.0093 on a
  // column of cost 92.4: the rounded point stood 3.4e-4 short of the
  // optimum, which its finish reached, and the caller's cutoff at that
  // optimum left the search without a solution).
  *offered = rounded || incumbent_admits(store, z) != 0;
  if (!*offered) return 0;
  const OfferedBasis b = basis.view();
  return incumbent_finish(env, store, thread, x.data(), &b, f);
}

}  // namespace

double incumbent_point_objective(const IncumbentStore *store, const double *x) {
  const Problem *p = store->searched;
  return p->data->objsen * point_objective(p, x);
}

bool incumbent_settle(const IncumbentStore *store, double *x, double *objective, bool *rounded) {
  const Problem *p = measured_problem(store);
  if (!p) return false;
  *rounded = point_round_integers(p, store->inttol, x);
  *objective = incumbent_point_objective(store, x);
  return true;
}

int incumbent_update(IncumbentStore *store, int thread, int node, CallbackContext *context,
                     const OfferedPoint &point, int *accepted, double *settled) {
  Environment *env = point.env;
  Problem *nodelp = point.nodelp;
  *accepted = 0;
  NodeBasis basis;
  read_basis(env, nodelp, &basis);
  FinishedPoint f;
  bool offered = true;
  int st = finish_node_point(store, thread, point, basis, &f, &offered);
  if (st || !offered) return st;
  if (settled) *settled = f.objective;
  if (f.refused || point_missed(f.miss)) {
    if (f.miss.mapped) note_mapped_refusal(store, f.objective);
    *accepted = kOfferRefused;
    return 0;
  }
  // A solution the caller's cutoff excludes is never offered further.
  if (!incumbent_admits(store, f.objective)) return 0;
  if (context && context->mip->settings->par->incumbent_callback) {
    int accept = 1;
    // The callback sees the point and objective the store would take.
    const double *shown = measured_problem(store) ? f.x.data() : nullptr;
    st = invoke_incumbent_callback(env, context, f.objective, shown, &accept);
    if (st || !accept) return st;
  }
  IncumbentSlot *slot = slot_of(store, thread);
  if (!better(store, slot, f.objective)) return 0;
  NodeWarmStart *warm = nullptr;
  node_norms_save(env, nodelp, &warm);
  fill_slot(store, slot, node, f.objective, f.x.data(), basis.view(), warm);
  *accepted = 1;
  if (!store->threads) new_incumbent(store, thread);
  return 0;
}

int incumbent_offer(IncumbentStore *store, int thread, long long node, double objective,
                    const double *x, const OfferedBasis &basis, const NodeWarmStart *warm,
                    int *accepted) {
  *accepted = 0;
  IncumbentSlot *slot = slot_of(store, thread);
  if (!better(store, slot, objective)) return 0;
  fill_slot(store, slot, static_cast<int>(node), objective, x, basis, warmstart_clone(warm));
  *accepted = 1;
  if (!store->threads) new_incumbent(store, thread);
  return 0;
}

int incumbent_merge_threads(IncumbentStore *store, int thread) {
  if (!store->threads || store->threads[thread].objective >= store->own.objective) return 0;
  std::swap(store->own, store->threads[thread]);
  new_incumbent(store, thread);
  return 1;
}
