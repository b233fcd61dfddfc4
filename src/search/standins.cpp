// Stand-ins for the routines of later components that the MIP driver, the
// root and the node loop call unconditionally: the periodic heuristic.
// They hold no data and do nothing, so that the driver runs; each is
// weak, and each component's own definition takes it over (and is
// removed from here) when it is built.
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

// ---- Reduced costs, heuristics, callbacks: nothing fixed, found or asked -----------------
__attribute__((weak)) void heur_reset_counters(SearchSettings *) {}
__attribute__((weak)) int heuristic_run(Environment *, Problem *, Problem *, Node *, int *found) {
  *found = 0;
  return 0;
}
