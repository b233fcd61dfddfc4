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
// Frees the child environments and node LP clones of threaded work.
void free_child_envs(Environment *env, Problem *lp);

// ---- Node preprocessing, the root rounding heuristic, the threaded search -------------
// The node loop on the MIP threads; same contract as sequential_search.
int parallel_search(Environment *env, Problem *orig, Problem *lp, Node **root, int cut_loop,
                    int heuristic_mode);
