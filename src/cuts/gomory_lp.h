// The working LP of the Gomory separator: an unscaled copy of the node LP in
// which every row that is not an equation carries an explicit slack column,
// so that a row of the simplex tableau is y^T A over all T columns:
//
//   columns 0..n-1   structural columns of the node LP
//   columns n..N-1   the node LP's range columns (one -1 entry in their row)
//   columns N..T-1   one slack per 'L' row (+1) and per 'G' row (-1), in row
//                    order, bounds [0, ub] with ub from the row's activity
//
// Every row i reads  sum_k a(i,k) x(k) = b(i)  over these columns.  Range
// and slack columns become integer when their row forces integral values.
// The copy also holds the node LP's solution and basis statuses in this
// column space and one tableau row with the cut built from it.
#pragma once

#include <vector>

struct Environment;
struct Problem;

// Basis statuses of the working columns.
constexpr int kGomoryAtLower = 0;
constexpr int kGomoryBasic = 1;
constexpr int kGomoryAtUpper = 2;
constexpr int kGomoryFreeNonbasic = 3;

// Bounds at or beyond this magnitude are infinite.
constexpr double kGomoryInfinite = 1e20;

struct GomoryLp {
  int n = 0;  // structural columns
  int N = 0;  // structural and range columns
  int T = 0;  // all columns, slacks included
  int m = 0;  // rows
  // Column-wise matrix: entries cbeg[k] .. cbeg[k+1]-1 of column k.
  std::vector<int> cbeg, cind;
  std::vector<double> cval;
  // Row-wise copy: entries rbeg[i] .. rend[i]-1 of row i, a slack last.
  std::vector<int> rbeg, rend, rind, rlen;
  std::vector<double> rval;
  // Per row, the most one unit of its multiplier can move a term of the
  // tableau row over the columns' boxes: the largest |entry| times the
  // width of its column (times 1 for a narrower or an unbounded column).
  std::vector<double> rreach;
  std::vector<double> lb, ub, rhs;
  std::vector<char> sense, type;
  std::vector<double> x;        // values of all T columns
  std::vector<int> status;      // per column, kGomory* above
  std::vector<int> row_of;      // row of column n + k (range and slack columns)
  std::vector<double> coef_of;  // the entry of column n + k in its row
  std::vector<int> head;        // basic column of each basis position
  // Per row, whether its slack or range column is basic: the row's
  // multiplier in every tableau row of a structural column is then 0.
  std::vector<char> logical_basic;
  // Some row spans more than kWideRowSpan: the tableau row and the cut
  // weigh their small terms (by their rows' entries, over their columns'
  // bounds) rather than drop them, since rounding there can carry a cut
  // past the optimum.  Other problems keep the cuts as they were.
  bool wide = false;
};

// Steps of building the copy; each returns 0 or the negated status of the
// failing service call.  Memory failures throw std::bad_alloc.
//
// The matrix, bounds, senses, right-hand sides and the column types (the
// structural ones from ctype, 'C' for the rest), unscaled.
void gomory_lp_build(const Problem *nodelp, const char *ctype, GomoryLp *g);
// Entries of rows 0..rows-1, slack entries included.
long gomory_lp_entries(const GomoryLp &g, int rows);
// The node LP's solution and basis in the working columns.
int gomory_lp_read_solution(Environment *env, Problem *nodelp, GomoryLp *g);
// Upper bounds of the slack columns from their rows' activity bounds, then
// integrality of range and slack columns whose rows force it, then the
// rows' reach.
void gomory_lp_slack_bounds(GomoryLp *g);

// Whether v is integral within 1e-10.
bool gomory_integral(double v);
