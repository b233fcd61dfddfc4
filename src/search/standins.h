// Routines of later components that root processing and the node loop call
// unconditionally: preprocessing tables, bound propagation, the cut pool and
// its separators, user cuts, heuristics, reduced-cost fixing, search
// callbacks and the threaded search.  Until each component is built, its
// routine is a weak stand-in in standins.cpp that does nothing and finds
// nothing; the component's own header takes the declaration over.
#pragma once

#include "search/preprocess_hooks.h"

struct Environment;
struct Problem;
struct MipData;
struct Node;
struct NodeStatus;
struct SearchState;
struct SearchSettings;
struct CutPool;
struct CutStore;
struct CliqueTable;
struct CallbackContext;

// ---- Reduced costs, heuristics and callbacks ------------------------------------------
void heur_reset_counters(SearchSettings *settings);
// The periodic heuristic at a node; *found 1 when it made a new incumbent.
int heuristic_run(Environment *env, Problem *orig, Problem *lp, Node *node, int *found);
