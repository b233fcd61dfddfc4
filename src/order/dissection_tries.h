// The automatic ordering's nested-dissection tries: seeds 1, 2, ... on
// copies of one saved graph, a few at a time on worker threads, judged one
// by one in seed order exactly as a sequential search would judge them.
#pragma once
#include <cstdint>
#include <vector>

struct Environment;

// The ordering graph saved in compressed form before a run consumes it:
// the neighbours of v are adj[start[v] .. start[v+1]-1].
struct SavedGraph {
  int n = 0;
  std::vector<int64_t> start;
  std::vector<int> adj;
};

// Copies the n lists (lengths in degree) into the saved form; false when
// memory runs out.
bool saved_graph_make(SavedGraph &graph, int n, const int *degree, int *const *lists);

// What the search takes: the saved graph, the lower triangle's nonzeros
// (diagonal included), the threads it may run tries on, the display level
// and the driver's start time (progress lines of the first try of a batch).
struct DissectionSearch {
  Environment *env;
  const SavedGraph *graph;
  double size;
  int threads;
  int display;
  double start_time;
};

// Runs the tries after minimum degree gave the operation count *best and
// its order in perm: with r = *best / size before each try and L =
// min(integer part of r / 1000, 5), a try not at least 10 percent cheaper
// than the best is weak; the search ends after L weak tries, after a weak
// first try, or at the first try that fails (run out of memory or stopped
// by the time), which leaves the best order so far.  perm and *best take
// every try that is not dearer than the best.  Returns whether dissection
// won.
bool dissection_tries(const DissectionSearch &search, double *best, int *perm);
