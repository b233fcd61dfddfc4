// What a numeric factorization hands to every thread: the matrix the panels
// are assembled from, and the pivot rule.
#pragma once

#include <cmath>

// 2^⌊log2 x⌋ for a positive finite x: x = m·2^e with m in [0.5, 1).
inline double power_of_two_below(double x) {
  int e = 0;
  std::frexp(x, &e);
  return std::ldexp(1.0, e - 1);
}

struct CholFactor;
struct FactorThread;
struct FactorRecord;
struct FactorWorkspace;

// Adds column k of the matrix, rows k and below, into work at the rows'
// positions in the factor's order.
using ColumnLoader = void (*)(const FactorRecord *record, int k, double *work);

// One factorization's record (the record of every FactorThread): panels are
// assembled from the source's columns through load_column.
struct FactorRecord {
  CholFactor *factor;
  const void *source;      // the matrix's data, for the loader
  double multiplier;       // factor of the matrix's values, for the loader
  ColumnLoader load_column;
  // 1: each column's diagonal is the reference diagonal that the caller left
  // in the factor's pivots (assembled and adjusted before the factorization),
  // not the loader's; 0: the loader's, which becomes the reference.
  int reference_diagonal = 0;
  // Per factor row the least pivot it may take; null when there is none.
  const double *pivot_floor = nullptr;
};

// The pivot of column j from the computed value p and the reference
// diagonal x: 0 for a dropped row; p kept but counted when below
// -1e-8·(|x| + 1); raised to the record's pivot floor of j when that is
// positive and p lies below it; else 0 (counted as tiny) when
// |p| < 2.3e-16·|x|.  The counts are taken under the workspace's lock
// when there are several threads.
double pivot_check(int j, double p, double x, FactorThread *record);

// Puts the record, the factor's arrays, the drop flags and the statistics'
// addresses into every thread, then factors.  0 or an out-of-core error.
int numeric_factor_start(FactorRecord *record, int *drop);

// Factors on the workspace's threads, sets the pivot counts and the pivot
// ratio (largest over smallest nonzero pivot magnitude), and with display
// level 2 prints the iteration's and the factorization's times.
int numeric_factor(FactorWorkspace *workspace);
