// Callback registration and the progress information a callback can ask for.
//
// The three callbacks (LP, MIP, network) live with their handles in the
// current parameter groups, so a parameter environment starts with its
// parent's.  ZLVgetcallbackinfo hands the callback data to the answerer that
// the optimizer of the where-from code registered (see the end of this
// header); each answerer answers ZLV_ERR_BAD_ARGUMENT for a code it does not serve,
// ZLV_ERR_CALLBACK when the records it reads do not exist, else 0 with the value written through
// the result pointer.  The answerers and the progress records below are
// defined by the optimizers that own those records; the environment reads
// none of them.
#pragma once

#include "env/env.h"
#include "zolva.h"

struct Environment;
struct Problem;
struct NetProblem;
struct BarrierObject;
struct PresolveRecord;
struct CallbackContext;  // what the search passes to MIP callbacks
struct SearchState;      // progress of a branch-and-cut search
struct IncumbentStore;   // the search's best integer solution and cutoff
struct CutPool;          // the search's cut pool with its counters

// ---- Per-algorithm getters (code, result as in ZLVgetcallbackinfo) -------

int cbinfo_primal(Problem *lp, int code, void *result);
int cbinfo_dual(Problem *lp, int code, void *result);
int cbinfo_network(Environment *env, NetProblem *net, int code, void *result);
// where_from 4 (primal push) or 5 (dual push).
int cbinfo_crossover(Problem *lp, int where_from, int code, void *result);
int cbinfo_barrier(Problem *lp, int code, void *result);
int cbinfo_presolve(Problem *lp, int code, void *result);
int cbinfo_mip(CallbackContext *ctx, int code, void *result);

// Progress measures of the simplex runs, on the scaled working problem.
// Dual infeasibility seen by the primal simplex: sum of -d_j over the
// nonbasic columns with d_j < 0 (recomputing stale reduced costs and duals).
double cb_dual_infeas_measure(Problem *lp);
// Primal infeasibility seen by the dual simplex: bound violations of the
// basic values.
double cb_primal_infeas_measure(Problem *lp);

// ---- Progress records read from other subsystems -------------------------

// The barrier's iteration record and the offset of its problem.
struct BarrierProgress {
  double objoffset;  // objective offset of the barrier problem
  double primal_obj;
  double dual_obj;
  double primal_infeas[2];  // the two parts of the primal infeasibility
  double dual_infeas;
  int primal_feas;  // feasibility words (1 no, 2 yes)
  int dual_feas;
  int iterations;
};

// What the network getter reads of a network problem.
struct NetProgress {
  int status;        // network status; 6 to 10 once phase 2 is reached
  int objsen;        // 1 minimize, -1 maximize
  // The two stored objective values: [0] the phase objective, [1] the plain
  // objective (the one reported while the network display parameter is 2).
  double objval[2];
  double infeas;     // stored infeasibility value
  int iterations;
};

// Cut counter slots in cut-type order.
enum CbCutSlot : int {
  CB_CUT_COVER = 0,
  CB_CUT_GUB_COVER = 1,
  CB_CUT_FLOW_COVER = 2,
  CB_CUT_CLIQUE = 3,
  CB_CUT_FRACTIONAL = 4,
  CB_CUT_MIR = 5,
  CB_CUT_FLOW_PATH = 6,
  CB_CUT_DISJUNCTIVE = 7,
  CB_CUT_IMPLIED_BOUND = 8,
  CB_CUT_SLOTS = 9,
};

// The words of a CallbackContext that the MIP getter reads.
struct CallbackContextView {
  Problem *searched;  // the searched problem
  SearchState *search;
  Environment *env;  // the context's (possibly child) environment
  Problem *nodelp;   // null outside node solves
  int thread_index;
};

// What the MIP getter reads of a SearchState.
struct SearchProgress {
  int nodes_processed;
  int nodes_left;
  int mip_iterations;
  double best_remaining;  // best bound of the remaining nodes
  int probe_phase;
  double probe_progress;
  double fraccut_progress;
  double disjcut_progress;
  double flowmir_progress;
  int cut_counts[CB_CUT_SLOTS];  // the search state's own counter block
  IncumbentStore *incumbent;
  CutPool *cutpool;  // null when the search has none
};

// Everything the MIP answers come from, gathered from the search's records.
struct MipProgress {
  double objsen;  // 1.0 minimize, -1.0 maximize
  int has_incumbent;
  double incumbent_obj;
  double cutoff;
  double best_remaining;
  int nodes_processed;
  int nodes_left;
  int mip_iterations;
  int probe_phase;
  double probe_progress;
  double fraccut_progress;
  double disjcut_progress;
  double flowmir_progress;
  int cut_counts[CB_CUT_SLOTS];
  int thread_index;
  int thread_count;       // ZLV_PARAM_MIP_THREADS of the context's environment
  Problem *user_problem;  // caller's problem of the node LP or searched problem
};

// Answers from gathered records (the getters above gather, then call these).
int cbinfo_barrier_answer(const BarrierProgress *bp, Problem *lp, int code, void *result);
int cbinfo_network_answer(const NetProgress *np, int display, int code, void *result);
int cbinfo_presolve_answer(const int counters[4], Problem *lp, int code, void *result);
int cbinfo_mip_answer(const MipProgress *mp, int code, void *result);

// ---- Accessors owned by other subsystems ----------------------------------

// Barrier: fills *out from the object's problem and iteration record; 0, or
// ZLV_ERR_CALLBACK when the object does not hold both.
int barrier_cb_progress(const BarrierObject *barrier, BarrierProgress *out);

// Network: nonzero once an optimization has run (status 2 to 13).
int net_has_solution(const NetProblem *net);
void net_cb_progress(const NetProblem *net, NetProgress *out);

// Presolve: rows removed, columns removed, aggregator substitutions,
// coefficients modified.
void presolve_cb_counters(const PresolveRecord *record, int out[4]);

// Search.
void cbctx_view(const CallbackContext *ctx, CallbackContextView *out);
void search_cb_progress(const SearchState *search, SearchProgress *out);
// The pool's counter block (nine ints in cut-type order).
const int *cutpool_counters(const CutPool *pool);
int incumbent_has_solution(const IncumbentStore *store);
double incumbent_objective(const IncumbentStore *store);
double incumbent_reported_cutoff(const IncumbentStore *store);

// ---- Shared by the answerers --------------------------------------------

inline int cb_put_int(void *result, int value) {
  *static_cast<int *>(result) = value;
  return 0;
}

inline int cb_put_dbl(void *result, double value) {
  *static_cast<double *>(result) = value;
  return 0;
}

// The caller's problem is written as a full pointer.
inline int cb_put_problem(void *result, void *lp) {
  *static_cast<ZLVlp *>(result) = static_cast<ZLVlp>(lp);
  return 0;
}

// Where an environment keeps one kind of callback and its handle.
template <typename Fn>
struct CallbackSlot {
  Fn *callback;
  void **handle;
};

// Stores a callback and its handle in the slot of a valid environment.
template <typename Fn>
int callback_store(Environment *env, Fn callback, void *handle,
                   CallbackSlot<Fn> (*slot_of)(Environment *)) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  const CallbackSlot<Fn> slot = slot_of(env);
  *slot.callback = callback;
  *slot.handle = handle;
  return 0;
}

// Reads a callback and its handle (either pointer may be null).
template <typename Fn>
int callback_fetch(Environment *env, Fn *callback_p, void **handle_p,
                   CallbackSlot<Fn> (*slot_of)(Environment *)) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  const CallbackSlot<Fn> slot = slot_of(env);
  if (callback_p) *callback_p = *slot.callback;
  if (handle_p) *handle_p = *slot.handle;
  return 0;
}

// ---- Answerers -------------------------------------------------------------
//
// ZLVgetcallbackinfo does not read any optimizer's records itself: each
// optimizer registers an answerer for its where-from codes, and the call is
// handed to the answerer of the code it names (ZLV_ERR_CALLBACK when none is there).
using CbAnswerer = int (*)(Environment *env, void *cbdata, int where_from, int code,
                           void *result);
// Registers fn for the where-from codes first .. last.
void cb_answerer_register(int first, int last, CbAnswerer fn);

// Register the answerers of each optimizer (called once, at the first open).
void simplex_cb_register();
void barrier_cb_register();
void presolve_cb_register();
void network_cb_register();
void search_cb_register();
