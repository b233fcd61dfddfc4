// The primal heuristic of the search: at the root and at every node the
// periodic test picks, it looks for an integer solution near the node's LP
// solution.  Five variants: four fix-and-propagate rounding searches that
// fix integer columns in a working copy of the node's bounds, propagate
// each fixing through the rows, load the fixings into the node LP and solve
// it again (variants 0 to 3, differing in the order they fix columns), and
// a dive that fixes columns in the node LP directly (variant 4).  Variant 0
// runs every time, the others with probabilities learnt from their past
// successes.  Every variant leaves the node LP, the node and the global
// bounds as it found them; a solution goes to the incumbent store.  A
// worker of the threaded search runs them without the search lock.
#pragma once

struct Environment;
struct Problem;
struct MipData;
struct Node;
struct SearchState;
struct NodeWork;
struct CallbackContext;

// Variants of the driver.
constexpr int kHeurVariants = 5;
constexpr int kHeurDive = 4;

// One heuristic call at a node: the search's records as the calling
// thread sees them (its settings and node LP), the node being processed,
// whether it is the root, the thread and the thread count (passed on to
// the user-cut loop) and the callback context the incumbent offers use.
struct HeurCall {
  Environment *env;
  SearchState *state;
  NodeWork *settings;
  Problem *orig, *lp, *nodelp;
  MipData *mip;
  const char *ctype;
  Node *node;
  int root;
  int thread, threads;
  CallbackContext *context;
};

// The call for thread 0 of a search on lp (its settings and node LP).
HeurCall heur_call_for_search(Environment *env, Problem *orig, Problem *lp, Node *node, int root,
                              CallbackContext *context);

// Clears the four success counts and the failure count of the settings.
void heur_reset_counters(NodeWork *settings);

// The driver: variant 0, then variants 1 to 4 as their odds and the
// frequency rules allow.  *found 1 and *objective (minimization form) when
// a new incumbent came from it.  0, a stop status (101, 102 gap reached,
// 104 solution limit, 108 time limit) or an error.
int heuristic_run(HeurCall &c, int *found, double *objective);

// The incumbent's cutoff as it stands now (a worker of the threaded search
// reads the published one, without the search lock).
double heur_cutoff(HeurCall &c);

// One rounding search of variant 0 to 3 against the cutoff.  0 or an
// error; a solution goes to the incumbent store (*found, *objective).
int heuristic_round(HeurCall &c, double cutoff, int variant, int *found, double *objective);

// The dive against the cutoff, drawing its first rule with the thread's
// random state and diving factor (the factor learns from the dive's
// success).  0 or an error.
int dive_heuristic(HeurCall &c, double cutoff, int *random_state, double *dive_factor,
                   int *found, double *objective);

// The dive's fixing rules on the node LP: spread fixing, randomized rounding
// and rounding of everything.  *count the fractional columns fixed (every
// candidate for the last).  Nothing happens unless the node LP is optimal.
// 0 or the negated status of reading the values.
int dive_fix_spread(Environment *env, Problem *nodelp, NodeWork *settings,
                    const char *ctype, int *count);
int dive_fix_random(Environment *env, Problem *nodelp, NodeWork *settings,
                    const char *ctype, int *random_state, int *count);
int dive_fix_all(Environment *env, Problem *nodelp, NodeWork *settings, const char *ctype,
                 int *count);

// Whether variants 1 to 4 may run at this node after variant 0: false
// when the frequency is 0 and the failure count asks to skip this node
// number.
bool heur_later_variants_due(int frequency, int failures, int node_number);
// Whether variant i (1 to 4) runs at a draw r in [0, 1): always at the
// root, elsewhere when r falls below its odds; the dive never on a node with
// more than 200 fractional columns and violated SOS sets.
bool heur_variant_runs(const NodeWork *settings, int variant, double r, int root);
