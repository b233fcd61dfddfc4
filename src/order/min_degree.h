// Minimum-degree ordering of a symmetric graph: the elimination engine
// behind every fill-reducing ordering of the barrier.
//
// The graph is given as per-vertex neighbour lists (each allocated on its
// own with the library's allocator, null for an empty one; no self loops,
// every edge in both lists).  The elimination consumes them: they are
// rewritten in place as the lists of the quotient graph, grown or freed as
// elements form, and the caller frees whatever pointers remain.
#pragma once

struct Environment;

// Time of the last progress message, shared by the orderings of one run,
// and the display level (the messages are printed when it is above 0).
struct OrderTimer {
  double last_message;
  int display;
};

enum MinDegreeMode {
  MD_MODE_DEGREE = 0,  // score: approximate external degree d
  MD_MODE_FILL = 1,    // score: approximate fill d(d-1)/2 less the part already in the element
};

// Orders the n vertices.  degree[v] is the length of lists[v] on entry
// (consumed); level (may be null: all 0) holds the level of each vertex,
// every vertex of a level being ordered before any vertex of a higher one;
// work is scratch of n ints.  On success perm[k] is the vertex placed k-th.
// The factor's nonzero count and operation count (the sum of the squared
// column lengths) are written where the pointers are not null.  timer and
// start_time drive the progress message.  Returns 0 or ZLV_ERR_NO_MEMORY (out of
// memory; the statistics are still written).
int minimum_degree_order(Environment *env, int mode, int n, int *degree, int **lists, int *level,
                         int *perm, int *work, int *factor_nonzeros, double *operation_count,
                         OrderTimer *timer, double start_time);
