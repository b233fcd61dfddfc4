// The records of one probing run: the two branch boxes kept equal to the
// global bounds except at the columns each probe moved, and the steps that
// build a probe's box and propagate it.
#pragma once

#include <algorithm>
#include <vector>

#include "cuts/bndprop.h"

struct Environment;
struct Problem;
struct SearchState;
struct SearchParams;

// One probe branch: its box before propagation (pre) and after (post),
// equal to the global bounds except at the columns of its log.
struct ProbeBranch {
  std::vector<double> pre_lb, pre_ub, post_lb, post_ub;
  std::vector<int> cols;
  std::vector<unsigned char> marked;
  ColumnLog log{};
  void init(const double *lb, const double *ub, int n) {
    pre_lb.assign(lb, lb + n);
    pre_ub.assign(ub, ub + n);
    post_lb = pre_lb;
    post_ub = pre_ub;
    cols.assign(static_cast<size_t>(n), 0);
    marked.assign(static_cast<size_t>(n), 0);
    log = ColumnLog{cols.data(), 0, marked.data()};
  }
  void touch(int k) { column_log_add(&log, k); }
  // The logged columns in index order.
  void sort() { std::sort(cols.begin(), cols.begin() + log.count); }
  // Back to the global bounds at column k.
  void reset(int k, const double *lb, const double *ub) {
    pre_lb[k] = post_lb[k] = lb[k];
    pre_ub[k] = post_ub[k] = ub[k];
  }
};

struct ProbeRun {
  Environment *env;
  Problem *lp;
  SearchState *state;
  const SearchParams *par;    // the run's display, start time and time limit
  bool coefs;                 // coefficient changes allowed
  int cols;                   // columns the propagation sees
  int matrix_cols;            // structural and range columns
  std::vector<int> col_end;
  PropagationContext global{};  // over the global bounds, logging its changes
  ProbeBranch branch[2]{};
  std::vector<int> global_cols{};
  std::vector<unsigned char> global_marked{};
  ColumnLog global_log{};
  std::vector<int> fixed_binaries{};  // fixed globally: their implications apply to every box
  std::vector<unsigned char> listed{};
  std::vector<int> changed{};
  std::vector<char> kinds{};
  std::vector<int> excluded{};
  std::vector<int> queue_items{}, queue_flags{};  // the propagation queue, one per row side
  double work = 0.0;
  int tightened = 0, sense_changes = 0;
  double t0 = 0.0, last_call = 0.0, last_line = 0.0;
  bool continuing_shown = false;
};

// The propagation arrays of the run (its own queue, no marks).
PropagationArrays probe_arrays(ProbeRun &p);
// The context over the global bounds (again after the matrix changed).
void probe_make_contexts(ProbeRun &p);
bool probe_binary(const ProbeRun &p, int k);
// Both branches at the global bounds, the globally fixed binaries listed.
void probe_records_init(ProbeRun &p);
// After a probe: both branches back to the global bounds, which the probe
// may have moved, and the binaries it fixed listed.
void probe_records_rest(ProbeRun &p);
// Callback, progress line and time limit; 0, 114 or 108.
int probe_report(ProbeRun &p, int phase, double fraction);
// Applies the implications of every binary fixed in the branch's pre box,
// lists the columns whose bounds differ from the global ones and
// propagates the post box; 1 when it is infeasible.
int probe_propagate_box(ProbeRun &p, ProbeBranch &b, double *objective_bound);
// Fixes x_j = v in the pre box of branch v with its clique consequences,
// propagates, and keeps the objective bound of a feasible branch as the
// column's probing bound; 1 when infeasible.
int probe_branch(ProbeRun &p, int j, int v);
