// What the interior-point method reads of the factor after a numeric
// factorization: its size and cost figures, the pivot statistics, and the
// pivot of one row.
#pragma once

struct CholFactor;

struct CholFactorFigures {
  double operation_count;  // floating-point work of one factorization
  double nonzeros;         // entries of L
  double pivot_ratio;      // largest over smallest nonzero pivot magnitude
  int negative_pivots;     // pivots that came out negative or tiny
  int tiny_pivots;
  int out_of_core;         // 1 while the values live in temporary files
};

// The figures of the factor (all 0 for a null factor).
void cholfactor_figures(const CholFactor *factor, CholFactorFigures *out);
// The pivot d of factor row `row` after the last factorization; a dropped
// row has pivot 0.0.
double cholfactor_pivot(const CholFactor *factor, int row);
