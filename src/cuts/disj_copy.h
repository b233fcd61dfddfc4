// The working copy of the root node LP that the disjunctive generator solves
// its side LPs on: the node LP's internal columns (structural columns, then
// one range column per ranged row) followed by one explicit slack column per
// 'L' or 'G' row, every row an equation, every value unscaled.
//
//   columns 0 .. n-1     structural columns of the node LP
//   columns n .. N-1     range columns (entry -1.0 in their row)
//   columns N .. T-1     slack columns: +1.0 in an 'L' row, -1.0 in a 'G' row,
//                        bounds [0, 1e20]
//
// With A the T-column matrix, every row reads A(i,.) x = b(i).  x holds the
// node LP's solution over all T columns and status the basis status of each
// column (0 at lower bound, 1 basic, 2 at upper bound, 3 free); a row that
// owns a range or slack column hands its status to that column and keeps 0.
#pragma once

#include <vector>

struct Environment;
struct Problem;

struct DisjCopy {
  int n = 0, N = 0, T = 0, m = 0;
  std::vector<int> beg, end, ind;  // column-wise, T columns
  std::vector<double> val;
  std::vector<int> rbeg, rend, rind;  // row-wise copy, m rows
  std::vector<double> rval;
  std::vector<int> row_of;      // row of each column from n on (-1 before)
  std::vector<double> lb, ub, rhs;
  std::vector<double> obj;      // node LP objective in minimization form, 0 beyond n
  std::vector<double> x;        // node LP values over all T columns
  std::vector<int> status;      // basis status per column
  std::vector<int> rowstat;     // row statuses handed to the cut LP's basis
  std::vector<char> sense;      // 'E' for every row
};

// Builds the copy of the solved node LP: matrix, bounds, right-hand sides
// and objective (unscaled), its row-wise copy, the solution and the basis.
// 0, ZLV_ERR_NO_MEMORY, or the negated status of a failing ZLVsolution or ZLVgetbase.
int disj_copy_build(Environment *env, Problem *nodelp, DisjCopy *c);

// Row p of the node LP's simplex tableau over the copy's T columns: y the
// basis inverse row of position p (ZLVbtran), alpha the sum of y(i) times
// row i over the rows with |y(i)| > 1e-10.  y has m entries, alpha T.
// 0 or the negated status of ZLVbtran.
int disj_copy_tableau_row(Environment *env, Problem *nodelp, const DisjCopy &c, int p, double *y,
                          double *alpha);

// The dot product of z (one value per row) with column k of the copy.
double disj_copy_column_dot(const DisjCopy &c, const double *z, int k);
