// The incumbent store: creation with the user's cutoff, thread slots,
// attached references, readers, and the two cutoff rules (the cutoff of a
// new incumbent, and lowering the cutoff to a user's value).
#include "search/core/incumbent.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/core/incumbent_finish.h"
#include "search/core/search.h"
#include "search/core/warm_start.h"
#include "zolva.h"

namespace {

// Objective differences and steps below this are taken as none.
constexpr double kTinyDiff = 1e-10;
// The cutoff of a new incumbent lies this fraction of its size below it, so
// that nodes with the incumbent's objective are cut off.
constexpr double kCutoffMargin = 1e-10;

void slot_init(IncumbentSlot *slot, double objective, double cutoff) {
  *slot = IncumbentSlot{};
  slot->node = -1;
  slot->objective = objective;
  slot->cutoff = cutoff;
}

void slot_release(IncumbentSlot *slot) {
  mem_free(slot->values);
  mem_free(slot->cstat);
  mem_free(slot->rstat);
  warmstart_free(&slot->warm);
}

// Empties the slot but keeps its values array (the cutoff stays).
void drop_solution(IncumbentSlot *slot) {
  slot->node = -1;
  slot->objective = kSearchNone;
  mem_free(slot->cstat);
  mem_free(slot->rstat);
  slot->ncstat = slot->nrstat = 0;
  warmstart_free(&slot->warm);
}

// The caller's cutoff widened by the store's tolerance; none stays none.
double caller_limit(const IncumbentStore *store, double c) {
  if (c >= kSearchNone) return c;
  return c + store->caller_tol * (1.0 + std::fabs(c));
}

// The search's cutoff for the caller's cutoff c: c widened, and with an
// objective step no further than c plus the margin an incumbent's cutoff
// keeps above a grid point (S E, or E when S <= 1).  An optimum lies on the
// grid, and the search already trusts a node bound to that margin when it
// cuts off at an incumbent's grid point; on a large objective the widening
// alone would keep whole steps of nodes beyond the cutoff.
double caller_search_cutoff(const IncumbentStore *store, double c) {
  const double w = caller_limit(store, c), s = store->step;
  if (w >= kSearchNone || s <= kTinyDiff) return w;
  const double margin = s > 1.0 ? s * store->inttol : store->inttol;
  return std::min(w, c + margin);
}

void free_threads(IncumbentStore *store) {
  for (int t = 0; store->threads && t < store->slots; ++t) slot_release(&store->threads[t]);
  mem_free(store->threads);
  mem_free(store->thread_pending);
  store->slots = 1;
}

// Room for a finishing LP per thread; the ones made stay.
int grow_finish(IncumbentStore *store, int threads) {
  if (threads <= store->finish_count) return 0;
  FinishLp **grown = mem_calloc_n<FinishLp *>(static_cast<size_t>(threads));
  if (!grown) return ZLV_ERR_NO_MEMORY;
  std::copy(store->finish, store->finish + store->finish_count, grown);
  mem_free(store->finish);
  store->finish = grown;
  store->finish_count = threads;
  return 0;
}

}  // namespace

double incumbent_caller_cutoff(Environment *env, const Problem *lp) {
  const MipParamBlock *p = run_mip(env);
  return lp->data->objsen == -1 ? -p->lower_cutoff : p->upper_cutoff;
}

int incumbent_create(Environment *env, Problem *lp, SearchState *state) {
  IncumbentStore *store = mem_calloc_n<IncumbentStore>(1);
  if (!store) return ZLV_ERR_NO_MEMORY;
  const MipParamBlock *p = run_mip(env);
  const double cutoff = incumbent_caller_cutoff(env, lp);
  const GeneralParamBlock *g = run_general(env);
  store->caller_tol = std::max(g->feasibility_tol, g->optimality_tol);
  store->deadline = elapsed_seconds(env) + g->time_limit;
  store->caller_cutoff = cutoff;
  slot_init(&store->own, kSearchNone, caller_limit(store, cutoff));
  store->ncols = lp->data->ncols;
  store->searched = lp;
  store->lost_to_mapping = kSearchNone;
  store->own.values = mem_calloc_n<double>(static_cast<size_t>(store->ncols));
  store->own.nvalues = store->ncols;
  store->finish = mem_calloc_n<FinishLp *>(1);
  store->finish_count = store->finish ? 1 : 0;
  const char *ctype = lp->data->ctype;
  if (ctype) {
    store->ctype = mem_alloc_n<char>(static_cast<size_t>(std::max(store->ncols, 1)));
    if (store->ctype) std::copy(ctype, ctype + store->ncols, store->ctype);
  }
  if (!store->own.values || !store->finish || (ctype && !store->ctype)) {
    incumbent_free(&store);
    return ZLV_ERR_NO_MEMORY;
  }
  store->slots = 1;
  store->inttol = p->integrality_tol;
  store->abs_diff = p->obj_difference;
  store->rel_diff = p->rel_obj_difference;
  incumbent_publish_cutoff(store);
  state->incumbent = store;
  return 0;
}

void incumbent_free(IncumbentStore **store) {
  if (!*store) return;
  free_threads(*store);
  incumbent_finish_release(*store);
  mem_free((*store)->finish);
  slot_release(&(*store)->own);
  mem_free((*store)->ctype);
  mem_free(*store);
}

int incumbent_set_threads(IncumbentStore *store, int threads) {
  free_threads(store);
  incumbent_publish_cutoff(store);
  if (threads < 2) return 0;
  if (grow_finish(store, threads)) return ZLV_ERR_NO_MEMORY;
  const size_t n = static_cast<size_t>(threads);
  store->threads = mem_calloc_n<IncumbentSlot>(n);
  store->thread_pending = mem_calloc_n<IncumbentPending>(n);
  if (!store->threads || !store->thread_pending) {
    free_threads(store);
    return ZLV_ERR_NO_MEMORY;
  }
  store->slots = threads;
  for (int t = 0; t < threads; ++t) {
    IncumbentSlot *slot = &store->threads[t];
    slot_init(slot, store->own.objective, store->own.cutoff);
    slot->values = mem_calloc_n<double>(static_cast<size_t>(store->ncols));
    slot->nvalues = store->ncols;
    if (!slot->values) {
      free_threads(store);
      return ZLV_ERR_NO_MEMORY;
    }
  }
  return 0;
}

void incumbent_attach_tree(IncumbentStore *store, SearchTree *tree) { store->tree = tree; }
void incumbent_attach_nodelp(IncumbentStore *store, Problem *nodelp) { store->nodelp = nodelp; }
void incumbent_attach_state(IncumbentStore *store, SearchState *state) { store->state = state; }

void incumbent_set_pending(IncumbentStore *store, int thread, Node **current, Node **first,
                           Node **second, int *count) {
  IncumbentPending *p = store->thread_pending ? &store->thread_pending[thread] : &store->pending;
  p->nodes[0] = current;
  p->nodes[1] = first;
  p->nodes[2] = second;
  p->count = count;
}

void incumbent_set_step(IncumbentStore *store, double step) { store->step = step; }

double incumbent_objective(const IncumbentStore *store) {
  return store ? store->own.objective : kSearchNone;
}
double incumbent_objective_of_thread(const IncumbentStore *store, int thread) {
  if (!store) return kSearchNone;
  const double own = store->own.objective;
  if (!store->threads || thread < 0 || thread >= store->slots) return own;
  return std::min(own, store->threads[thread].objective);
}
double incumbent_cutoff(const IncumbentStore *store) {
  return store ? store->own.cutoff : kSearchNone;
}
double incumbent_cutoff_of_thread(const IncumbentStore *store, int thread) {
  if (!store) return kSearchNone;
  const double own = store->own.cutoff;
  if (!store->threads || thread < 0 || thread >= store->slots) return own;
  return std::min(own, store->threads[thread].cutoff);
}
double incumbent_reported_cutoff(const IncumbentStore *store) {
  return store ? std::min(store->own.cutoff, store->caller_cutoff) : kSearchNone;
}
double incumbent_cutoff_unlocked(const IncumbentStore *store) {
  if (!store) return kSearchNone;
  // The field is only ever touched atomically; the reference is const-cast
  // because atomic_ref needs a mutable object even for loads.
  double &published = const_cast<IncumbentStore *>(store)->published_cutoff;
  return std::atomic_ref<double>(published).load(std::memory_order_acquire);
}
void incumbent_publish_cutoff(IncumbentStore *store) {
  std::atomic_ref<double>(store->published_cutoff)
      .store(store->own.cutoff, std::memory_order_release);
}
int incumbent_node(const IncumbentStore *store) { return store ? store->own.node : -1; }
int incumbent_has_solution(const IncumbentStore *store) { return store && store->own.node >= 0; }
int incumbent_count(const IncumbentStore *store) { return store ? store->found : 0; }
int incumbent_solution_count(const IncumbentStore *store) { return incumbent_count(store); }
void incumbent_clear_count(IncumbentStore *store) { store->found = 0; }

double incumbent_cutoff_for(const IncumbentStore *store, double z) {
  const double a = store->abs_diff, r = store->rel_diff;
  double d = std::fabs(a) < kTinyDiff && r > kTinyDiff ? z - r * std::fabs(z) : z - a;
  d -= std::fabs(kCutoffMargin * d);
  const double s = store->step, e = store->inttol;
  if (s <= kTinyDiff) return d;
  // The grid point below z; a solution off the grid (costed continuous
  // columns short of their best values) has the grid point under it still
  // to find.
  const double q = z / s;
  const double below = std::fabs(q - std::round(q)) * s > e ? std::floor(q) * s : z - s;
  const double margin = s > 1.0 ? s * e : e;
  return d > below + margin ? below + margin : d;
}

int incumbent_admits(const IncumbentStore *store, double z) {
  return !cutoff_excludes(z, caller_limit(store, store->caller_cutoff));
}

int incumbent_set_cutoff(IncumbentStore *store, double value) {
  store->caller_cutoff = value;
  if (incumbent_has_solution(store) && !incumbent_admits(store, store->own.objective))
    drop_solution(&store->own);
  double d = kSearchNone;
  if (incumbent_has_solution(store)) {
    const double z = store->own.objective;
    if (std::fabs(store->abs_diff) > kTinyDiff)
      d = z - store->abs_diff;
    else if (store->rel_diff > kTinyDiff)
      d = z - store->rel_diff * std::fabs(z);
    else
      d = z;
  }
  const double cutoff = std::min({caller_search_cutoff(store, value), store->own.cutoff, d});
  if (cutoff == store->own.cutoff) return 0;
  store->own.cutoff = cutoff;
  incumbent_publish_cutoff(store);
  return 1;
}
