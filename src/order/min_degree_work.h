// The working record of one minimum-degree elimination, shared by its
// files (set-up and dense vertices, the elimination steps, the dense rows'
// share of the factor statistics).
//
// The quotient graph: an eliminated pivot p becomes an element whose list
// Lp holds the uneliminated variables adjacent to it in the filled graph.
// A variable's list holds first its adjacent elements (elem_count of them),
// then its adjacent variables.  A supervariable stands for several vertices
// with identical lists; its representative carries the summed weight and
// the others hang off its member chain.
#pragma once
#include <cstdint>

#include "order/min_degree.h"
#include "zolva.h"

// Scores above this are not computed: d(d-1)/2 would not fit.
constexpr int kMdScoreCap = 1000000000;
constexpr int kMdFillDegreeLimit = 29999;

// weight[] values other than a variable's positive weight.
constexpr int kMdEliminated = -1;  // a pivot turned element; reused as w(e), -1 = unvisited
constexpr int kMdAbsorbed = -2;    // absorbed element or merged vertex or dense vertex

struct MdWork {
  Environment *env;
  int n;
  int mode;
  int **list;        // n: quotient-graph lists (the caller's lists)
  int *len;          // n: list lengths (the caller's degree array)
  int *cap;          // n: allocated length of each list
  int *elem_count;   // n: elements at the front of each list
  int *level;        // n: level marks (a private copy; dense vertices get top + 1)
  int *weight;       // n: see above
  int *degree;       // n: approximate external degree; for an element, |Le| by weight
  int *score;        // n
  int *bucket_head;  // n + 1
  int *bucket_next;  // n
  int *bucket_prev;  // n
  int *bucket_of;    // n: bucket a vertex sits in, -1 when in none
  int lowest;        // no bucket below this is non-empty
  int *chain_next;   // n: next member of a supervariable, -1 at the end
  int *chain_tail;   // n: last member of a representative's chain
  int *hash_head;    // n
  int *hash_next;    // n
  int *mark;         // n: stamps of the list comparisons
  int stamp;
  int *position;     // n: elimination position, -1 until ordered
  int next_position;
  int *column_length;  // n: factor column length of each ordered vertex
  int *element_list;   // scratch n (the caller's work array): Lp while it is built
  int *visited;        // scratch n: elements whose w(e) was set
  int64_t ordered_weight;  // G
  int64_t target_weight;   // F
  int dense_count;
  // The graph as it was before dense vertices were taken out; kept only when
  // there are dense vertices, for their rows' share of the statistics.
  int *saved_start;  // n + 1
  int *saved_adj;
  // Progress messages.
  OrderTimer *timer;
  double start_time;
  int64_t last_check_weight;
  // Set when the elimination stopped because the run's time was up.
  bool time_up;
};

// Set-up: allocation (false when memory runs out), scores, dense vertices.
bool md_setup(MdWork &w, int mode, int n, int *degree, int **lists, const int *level);
void md_free(MdWork &w);
int md_top_level(const MdWork &w);

// Elimination of every vertex of level D (false when memory runs out).
// Eliminates the vertices of one level; false when memory runs out or the
// run's time is up (time_up set).
bool md_eliminate_level(MdWork &w, int level);

// Factor nonzeros and operation count from the column lengths, with the
// dense vertices' rows added (false when memory runs out).
bool md_statistics(MdWork &w, int64_t *nonzeros, double *operations);
