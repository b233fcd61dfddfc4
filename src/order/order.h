// The fill-reducing ordering of the barrier's normal matrix A·Aᵀ (or of Q
// for the positive-semidefinite test): the driver that builds the ordering
// graph, picks the method and checks a caller's permutation, and the run of
// one method on a graph.
//
// The ordering graph has one vertex per row of A·Aᵀ (per column of Q): a
// degree array of n + 1 ints (entry v the number of neighbours of v) and n
// neighbour lists, each allocated on its own (null when empty), without
// self loops and with every edge in both lists.  Every run consumes the
// lists, so a second run needs the graph built again.
#pragma once
#include <cstdint>

#include "order/min_degree.h"
#include "zolva.h"

struct Environment;

// Values of ZLV_PARAM_BAR_ORDERING.
enum OrderingMethod {
  ORDER_AUTOMATIC = 0,      // minimum degree, nested dissection where it pays
  ORDER_MINIMUM_DEGREE = 1,
  ORDER_MINIMUM_FILL = 2,   // or the caller's ordering hook when one is installed
  ORDER_NESTED_DISSECTION = 3,
};

// Where the graph comes from: 'b' the normal matrix (context
// NormalOrderingContext), 'q' the columns of Q (QOrderingContext).
constexpr char kOrderSourceNormal = 'b';
constexpr char kOrderSourceQ = 'q';

// Builds the graph of a source into degree and lists (see order_graph.h):
// *total receives the number of list entries (both directions); scratch and
// marks are n ints each, marks all 0 on entry and on return.
using OrderGraphBuilder = int (*)(Environment *env, void *context, int64_t *total, int *degree,
                                  int **lists, int *scratch, int *marks);

// What an ordering takes from its caller: the method (OrderingMethod), the
// display level (statistics, time and progress lines when above 0), the
// caller's ordering hook (null: none), which stands in for minimum fill, and
// the threads the automatic method may run its dissection tries on.
struct OrderControls {
  int method;
  int display;
  ZLVorderhookfunc hook;
  int threads = 1;
};

// Fills perm (n >= 1 entries; perm[k] is the vertex eliminated k-th) by the
// controls' method, prints the statistics and time lines when their display
// is on.  Returns 0, ZLV_ERR_NO_MEMORY (out of memory or the hook's non-zero
// result), ZLV_ERR_BAD_PERMUTATION_VECTOR_EXTERNAL_ORDERING (the hook's
// permutation is not one) or kRunTimeUp.
int ordering_driver(Environment *env, int n, int *perm, const OrderControls &controls,
                    char source, void *source_data);

// One ordering of the graph: kind 1 minimum degree, 2 minimum fill, 3 nested
// dissection followed by minimum fill under its separator marks.  seed seeds
// the environment's random generator first; progress lines are printed when
// display is above 0.  Returns 0 or ZLV_ERR_NO_MEMORY.
int ordering_run(Environment *env, int n, int *degree, int **lists, int kind, int seed,
                 int *perm, int *factor_nonzeros, double *operation_count, double start_time,
                 int display);

// Nested dissection: reorders perm part by part and marks every separator
// vertex with 1 in marks; parts below min_part vertices are not divided.
// Returns 0 or a failure status.
int nested_dissection_mark(Environment *env, int n, int *degree, int **lists, int *marks,
                           int *perm, int min_part, OrderTimer *timer, double start_time);

// Frees the n lists (and clears them).
void ordering_graph_free(int n, int **lists);
