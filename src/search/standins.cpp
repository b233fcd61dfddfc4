// Stand-ins for the routines of later components that the MIP driver, the
// root and the node loop call unconditionally: the threaded search.  They
// hold no data and do nothing, so that the driver runs; each is weak, and
// each component's own definition takes it over (and is removed from here)
// when it is built.
#include <cmath>
#include <cstdio>
#include <vector>

#include "env/error.h"
#include "env/param.h"
#include "mip/mip_param.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/branch.h"
#include "search/children.h"
#include "search/cut_hooks.h"
#include "search/incumbent.h"
#include "search/search.h"
#include "search/tree.h"
#include "search/standins.h"
#include "search/seq_search.h"
#include "search/incumbent.h"

// ---- Threaded search ---------------------------------------------------------------------
// Real: the node loop on the MIP threads.  Meanwhile the search runs on the
// calling thread alone, its incumbent store and cut pool set for one thread.
__attribute__((weak)) int parallel_search(Environment *env, Problem *orig, Problem *lp,
                                          Node **root, int cut_loop, int heuristic_mode) {
  SearchState *state = lp->mip->search;
  int r = incumbent_set_threads(state->incumbent, 1);
  if (!r) r = cut_hooks().set_threads(state->pool, 1);
  return r ? r : sequential_search(env, orig, lp, root, cut_loop, heuristic_mode);
}
