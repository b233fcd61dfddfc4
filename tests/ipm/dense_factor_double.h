// A dense stand-in for the factor of the barrier's normal matrix in the
// tests: normal_matrix_factor assembles A·D·Aᵀ (with the dense columns'
// extra rows: the entries of each dense column and -1/D_j on its diagonal)
// from the object and factors it by a dense L·D·Lᵀ without pivoting;
// factor_solve solves with it.  A marked row, or a pivot below a tiny share
// of the largest diagonal, is dropped: pivot 0 and solution entry 0.
#pragma once

#include <vector>

struct DenseFactorDouble {
  int factorizations = 0;
  int solves = 0;
  int fail_with = 0;            // nonzero: the next factorization returns it
  std::vector<double> pivots;   // by factor row
  int dropped = 0;              // pivots dropped as tiny
  double pivot_ratio = -1.0;    // >= 0: reported instead of the measured ratio
  double operations = -1.0;     // >= 0: reported as the operation count
  int out_of_core = 0;          // reported as is
  std::vector<int> solves_after;  // solves made after each factorization
};

// The double's record (one per test program); reset by each fixture.
DenseFactorDouble &dense_factor_double();
