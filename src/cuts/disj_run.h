// The work record of one call of the disjunctive generator, shared by its
// driver (candidate loop, limits, parameters), its side solves and fixings,
// and the combination of the two side bases into a cut.
#pragma once

#include <vector>

#include "cuts/disj_copy.h"
#include "zolva.h"

struct Environment;
struct Problem;
struct MipData;
struct SearchState;
struct SeparatorArgs;
struct CutPool;

// Internal status of a time limit, mapped to 107 or 108 on the way out.
constexpr int kDisjTimeLimit = 8;

// One side LP's result: its solution status (0 when the solve or the query
// of its solution failed), objective value, reduced costs and column
// statuses over the copy's T columns.
struct DisjSide {
  int lpstat = 0;
  double obj = 0.0;
  std::vector<double> dj;
  std::vector<int> stat;
};

struct DisjRun {
  Environment *env = nullptr;
  Problem *lp = nullptr;      // the searched problem
  Problem *nodelp = nullptr;
  MipData *mip = nullptr;
  SearchState *state = nullptr;
  const SeparatorArgs *a = nullptr;  // the node: parameters, objective, candidates
  const char *ctype = nullptr;  // the searched problem's column types
  CutPool *pool = nullptr;
  int thread = 0;
  int limit = 0;
  DisjCopy c;
  ZLVlp disjd = nullptr;        // the cut LP
  std::vector<int> head;        // node LP basis head
  std::vector<int> index;       // 0 .. T-1 for ZLVchgobj
  std::vector<double> score, y, alpha, objective;
  std::vector<double> pen_down, pen_up;  // per candidate
  DisjSide down, up;
  double gap = 0.0;
  int count = 0;
  bool warned = false;          // the low-memory warning was printed
  double t0 = 0.0, last_callback = 0.0, last_log = 0.0;
};

// The cut LP's objective for the k-th candidate (basis position p, column
// j): the copy's objective, or the tableau-row objective.  0 or a status.
int disj_candidate_objective(DisjRun &R, int k, int c, int p, int j);
// Both sides of candidate j (value xj): fixings when a side is empty, a
// cut when both end optimal at the bound nearest xj.  0, a status that ends
// the generator (kDisjTimeLimit, an error), or 1 to end it quietly.
int disj_candidate_sides(DisjRun &R, int j, double xj);
// Penalty fixing of candidate c (column j at xj); *moved 1 when a bound moved.
// 0 or kStatusNodeNoMemory.
int disj_penalty_fixing(DisjRun &R, int c, int j, double xj, int *moved);
// Moves bound kind ('L' or 'U') of column j to value in the node's bound
// list, the node LP and the global bounds.  0 or kStatusNodeNoMemory.
int disj_fix_bound(DisjRun &R, int j, char kind, double value);
