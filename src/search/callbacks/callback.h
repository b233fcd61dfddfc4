// The search's user callbacks: the context every callback receives, and the
// invokers that call the node, heuristic, solve, cut and incumbent callbacks
// and act on their answers.
//
// Every invoker returns 0 to go on, 113 or 114 when the callback asked the
// search to stop, or an error code: a callback's own error (1000 or more)
// unchanged, any other nonzero return ZLV_ERR_CALLBACK, and ZLV_ERR_CALLBACK when the callback left
// the node LP no longer a node LP or answered an action outside 0, 1, 2.
// Failures of library calls inside an invoker come back negated (already
// reported).  The callbacks run without any lock: in a threaded search two
// of them (other than the node callback) may run at once.
#pragma once

struct Environment;
struct Problem;
struct MipData;
struct SearchState;
struct NodeStatus;
struct NodeSlots;

// What the search hands to a callback (by address) and what the queries read
// back from it.  It owns none of its members.
struct CallbackContext {
  Problem *original;  // the caller's problem (null in a node LP solve)
  Problem *searched;  // the presolved problem, or the caller's (null in a node LP solve)
  SearchState *search;
  Environment *env;   // the environment of the calling thread
  Problem *nodelp;    // the node LP (problem type 4)
  MipData *mip;       // the searched problem's MIP data
  const char *ctype;  // the searched problem's column types (null in a node LP solve)
  int thread;         // 0 on one thread; -1 in a node LP solve
};

// The context of a search loop over lp (orig the caller's problem).
CallbackContext cbctx_for_search(Environment *env, Problem *orig, Problem *lp, int thread);

// Action words.
constexpr int kCbGoOn = 0;
constexpr int kCbStop = 1;
constexpr int kCbUse = 2;

// The solve callback, before the search solves the node LP itself.  The node
// status is cleared first; it is set when the callback solved the node (or
// declared it infeasible or unbounded with ZLV_ERR_BOUNDS_CONTRADICTORY,
// ZLV_ERR_PRESOLVE_INF_OR_UNBD, ZLV_ERR_PRESOLVE_INFEASIBLE, ZLV_ERR_PRESOLVE_UNBOUNDED), and
// *iterations grows by the node LP's iterations.  *flag is set to 0.
int invoke_solve_callback(Environment *env, CallbackContext *context, NodeStatus *status,
                          int *iterations, int *flag);
// The cut callback at a node; *added the cuts it put into the thread's
// new-cut store.  The callback must leave the node LP's solution alone.
int invoke_cut_callback(Environment *env, CallbackContext *context, int reserved, int *added);
// The incumbent callback on a candidate solution (objective in minimization
// form; x in the searched problem's columns, or null for the node LP's
// solution); *accept 0 when the callback rejected it.
int invoke_incumbent_callback(Environment *env, CallbackContext *context, double objective,
                              const double *x, int *accept);
// The heuristic callback at a node; *found 1 when its solution became the
// incumbent, *objective that solution's value in minimization form.  The
// node LP keeps the node's bounds whatever the callback did to it.
int invoke_heuristic_callback(Environment *env, CallbackContext *context, int *found,
                              double *objective, int thread);
// The node callback after the loop chose slots->current; outcome and
// children describe the node just processed.  The callback may pick another
// node; the slots and their outside count follow.
int invoke_node_callback(Environment *env, CallbackContext *context, NodeSlots *slots, int outcome,
                         int children);

// ---- Shared by the invokers --------------------------------------------------------
// A callback's return value as the invoker's result (rule: errors pass, other
// nonzero values become ZLV_ERR_CALLBACK).
int cb_return_status(int rc);
// 0 when the node LP is still a node LP, else ZLV_ERR_CALLBACK.
int cb_check_nodelp(const CallbackContext *context);
// The status for action 1: 113 with an incumbent, 114 without.
int cb_stop_status(const CallbackContext *context);
