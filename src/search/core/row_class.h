// Row classes for cut separation: each row of the problem at the start of
// the search, by the kinds of columns it holds and the shape of its
// coefficients.  The flow cover and MIR separators pick rows by class.
#pragma once

struct Environment;
struct Problem;

enum RowClass {
  ROW_BINARY_KNAPSACK = 1,   // binaries only, not all ±1, 'L' or 'G'
  ROW_BINARY_UNIT = 2,       // binaries only, all ±1, 'L' or 'G'
  ROW_BINARY_EQ = 3,         // binaries only, not all ±1, 'E' or 'R'
  ROW_BINARY_UNIT_EQ = 4,    // binaries only, all ±1, 'E' or 'R'
  ROW_MIXED = 5,             // a non-binary column, not class 6
  ROW_SINGLE_BOUND = 6,      // one non-binary entry, one non-continuous entry
};

// (Re)allocates *classes with n entries and classifies rows 0..n-1.  0 or ZLV_ERR_NO_MEMORY.
int classify_rows(Environment *env, Problem *lp, int n, int **classes);
