// Flow path cuts.  Rows that balance nonnegative flows with coefficients
// +-1 form a network; a path of such rows, grown along arcs that carry flow
// in the LP solution, gives the inequality
//   sum_{inflow arcs j taken} x_j - sum_{outflow arcs taken} x_j
//     <= sum_{inflow arcs j taken} Q_{k_j} y_j
// where k_j is the path row arc j enters, Q_k the demand of the path from
// row k on (outflow arcs left out count with their capacity) and y_j the
// switch of arc j: its controlling binary, or the constant 1.
#pragma once

#include <vector>

struct SeparatorArgs;

// Column classes.
constexpr int kPathArc = 0;          // usable flow arc
constexpr int kPathInflow = 1;       // enters a path row (in the inflow list)
constexpr int kPathConsumed = 2;     // an outflow arc the next path row takes in
constexpr int kPathFreeOutflow = 3;  // outflow arc left out: its capacity counts in the demand
constexpr int kPathFixed = 5;
constexpr int kPathUnusable = 10;
constexpr int kPathOutflow = -1;     // leaves a path row (in the outflow list)
constexpr int kPathBackArc = -2;     // an earlier inflow arc leaving a later path row
constexpr int kPathBackArcNew = -3;  // the same while its row is being appended
// Row classes.
constexpr int kPathRowUsable = 0;
constexpr int kPathRowInPath = 9;
constexpr int kPathRowUnusable = 10;
constexpr int kPathRowListed = 11;

constexpr int kPathMaxLength = 10;

struct PathArc {
  int col;
  double y;  // switch value
  int k;     // path position where it joined
};

// The problem data a path search reads (the search's rows and bounds).
struct PathProblem {
  int n = 0, rows = 0;
  const double *lb = nullptr, *ub = nullptr, *x = nullptr, *rhs = nullptr;
  const char *ctype = nullptr, *sense = nullptr;
  const int *partner = nullptr;
  const int *rbeg = nullptr, *rend = nullptr, *rind = nullptr;  // row-wise copy
  const double *rval = nullptr;
  const int *matbeg = nullptr, *matcnt = nullptr, *matind = nullptr;  // column-wise
  const double *matval = nullptr;
};

// The work arrays of the generator: classes, the path and its arcs.
struct FlowPathWork {
  bool classified = false;
  std::vector<int> col_class, row_class, pos;
  std::vector<int> path;       // path rows in order
  std::vector<double> demand;  // r[k]: demand of the first k path rows
  std::vector<PathArc> inflow, outflow;
  std::vector<int> listed;  // candidate next rows
};

// Sets the classes of the columns and rows.
void flowpath_classify(FlowPathWork &w, const PathProblem &P);
// Score of appending row q at path position k; false when it cannot be.
bool flowpath_row_value(FlowPathWork &w, const PathProblem &P, int q, double *score);
// Appends row q to the path.
void flowpath_add_row(FlowPathWork &w, const PathProblem &P, int q);
// The rows the path may grow into from row q (in w.listed).
void flowpath_next_rows(FlowPathWork &w, const PathProblem &P, int q);
// The limits of one path search: the violation a cut must show and the
// fewest and most rows of its path.
struct PathLimits {
  double threshold;
  int min_length, max_length;
};
// One path search from start_row; the cut (ind, val, *rhs) is empty when
// none was found.  0 or ZLV_ERR_NO_MEMORY.
int flowpath_separate(FlowPathWork &w, const PathProblem &P, int start_row, const PathLimits &lim,
                      std::vector<int> &ind, std::vector<double> &val, double *rhs);
// The generator: *added cuts staged in the thread's store.  0, ZLV_ERR_NO_MEMORY or the
// pool's status.
int flowpath_cuts(const SeparatorArgs &a, int *added);
