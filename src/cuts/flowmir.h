// The flow cover and MIR cut driver.  It reads each mixed row of the
// problem, side by side, as a flow set or an MIR base row; when neither
// gives a violated cut it adds multiples of other rows that cancel a
// continuous column lying strictly inside its bounds, and tries again.
//
// The column space it works in: the structural columns 0 .. n-1, the range
// columns of the ranged rows n .. nr-1 (nr the matrix column count; a
// ranged row reads a x + c r = rhs with its range column r, and is tried
// like an equality), and, when rows are aggregated, one slack column per
// row at nr + i (a x + s = rhs for 'L', a x - s = rhs for 'G').  Range and
// slack columns are substituted out of every cut before it is stored.
#pragma once

#include <vector>

#include "cuts/flow_row.h"

struct Environment;
struct Problem;
struct SearchState;

// Distance marks of the extended system.
constexpr double kFlowMarkEliminated = -1.0;  // eliminated, or at its variable upper bound
constexpr double kFlowMarkFractional = -2.0;  // integer column strictly inside its bounds

// Row statuses of the extended system.
enum FlowRowStatus { FLOW_ROW_FREE = 0, FLOW_ROW_USED = 1, FLOW_ROW_SKIP = 2, FLOW_ROW_ELIM = 3 };

// The rows and columns the driver separates on.  Row i's entries are
// ind/val[beg[i] .. beg[i] + len[i]); its slack (when it has one and the
// system is extended) is the last of them.
struct FlowSystem {
  int n = 0;   // structural columns
  int nr = 0;  // matrix columns: structural and range columns
  int rows = 0;
  int dim = 0;  // nr + rows when extended, else nr
  bool extended = false;
  std::vector<double> lb, ub, x;
  std::vector<char> ctype;
  std::vector<int> partner;
  std::vector<double> dist;               // distance from the nearer bound, or a mark
  std::vector<int> beg, len, structural;  // structural: entries before the slack
  std::vector<int> ind;
  std::vector<double> val;
  std::vector<char> sense;  // 'L', 'G', 'E' ('R' rows read as 'E')
  std::vector<double> rhs;
  std::vector<int> status, inside, fractional;
  std::vector<int> elim_row;  // per column: its elimination row or -1
  std::vector<double> elim_coef;
  std::vector<int> range_row;  // per range column n + k: its row and coefficient
  std::vector<double> range_coef;
  // The problem's column-wise matrix (the rows of each structural column).
  const int *matbeg = nullptr, *matcnt = nullptr, *matind = nullptr;
  const double *matval = nullptr;
  FlowColumns columns() const;
};

// Builds the rows (row-wise copy, range and slack entries) and the column
// data of the system: extended (aggregation on) or not.  x: the LP values
// of the structural columns.  0 or ZLV_ERR_NO_MEMORY.
int flowmir_build_system(Problem *lp, SearchState *state, const double *x, bool extended,
                         FlowSystem *S);
// The slack index of row i.
inline int flowmir_slack(const FlowSystem &S, int i) { return S.nr + i; }

// The aggregated row: entries, a position map over the system's columns and
// the rows added.
struct FlowAggregate {
  FlowRow row;
  std::vector<int> pos;
  std::vector<int> added_rows;
};

// Row i's side (multiplier +1 or -1) without its slack, fixed columns moved
// to the right-hand side.
void flowmir_load_row_side(const FlowSystem &S, int i, double multiplier, FlowRow *out);
// agg += multiplier times row i (its slack included); fixed columns to the
// right-hand side; tiny entries dropped.
void flowmir_add_row(const FlowSystem &S, FlowAggregate &agg, int i, double multiplier);
// Cancels every entry whose column has an elimination row.
void flowmir_eliminate_columns(const FlowSystem &S, FlowAggregate &agg);
// The row to add next and its multiplier; *row -1 when none.
void flowmir_choose_aggregation(const FlowSystem &S, const FlowAggregate &agg, int *column,
                                int *row, double *multiplier);
// Replaces the slack and range columns of a cut by their rows; the cut is
// then over the structural columns.
void flowmir_cut_to_structural(const FlowSystem &S, FlowCut *cut, std::vector<int> &pos);

// The generator: mode 0 per row, 1 flow covers, 2 MIR cuts, 3 both;
// aggregation the most rows taking part in one cut.  Cuts go to the pool's
// store of the thread.  0, ZLV_ERR_NO_MEMORY, 107/108 at the time limit, 114 at the
// user's request, or the pool's status.
struct SeparatorArgs;
int flowmir_cuts(const SeparatorArgs &a, int mode, int aggregation, int *flow_count,
                 int *mir_count);
// Installs the flow cover/MIR and flow path separators in the search.
void cuts_flow_register();
