// Binary knapsacks read off one side of a constraint row:
//   sum_j a_j z_j <= b,  a_j > 0,  z_j = y_j or (complemented) 1 - y_j,
// with y_j binary.  The other columns of the row enter at the bound that
// gives the row its least activity, except a column x with negative
// coefficient c and a controlling binary y (x <= ub_x * y), whose term is
// bounded by c * ub_x * y and so adds to y's weight.
#pragma once

struct Problem;
struct SearchState;

// A binary knapsack sum weight[k] z_k <= capacity over `count` items: item
// k is column ind[k], complemented (z = 1 - y) when complement[k] is 1.
// The arrays are the caller's.
struct Knapsack {
  int count;
  double capacity;
  int *ind;
  double *weight;
  int *complement;
};

// Row-flag bits of the search state: the row's <= side (bit 1) or >= side
// (bit 2) gives a knapsack.
constexpr int kKnapsackLeFlag = 1;
constexpr int kKnapsackGeFlag = 2;

// The knapsack of side 0 (<=) or 1 (>=) of `row` over the search state's
// global bounds and row-wise copy.  accumulator: one double per column,
// handed in and back all zero.  k's arrays receive k->count items (at most
// the row's length); k->count is -1 when the side gives no knapsack: the
// binaries alone cannot violate it, or reject_unit is set and every weight
// is 1.  k->capacity is b in every case.  Returns 0.
int knapsack_from_row(Problem *lp, const SearchState *state, int row, int side, int reject_unit,
                      double *accumulator, Knapsack *k);
