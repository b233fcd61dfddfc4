// The record of the search's row-wise copy of the constraint matrix, read
// by the search itself (the primal heuristic walks a row's columns in it)
// and built and freed by the preprocessing component.  In each row the
// binary columns come first, then the general integers, each group by
// decreasing coefficient magnitude, then the rest; the objective is held as
// a sparse row in minimization form.
#pragma once

// Entries of magnitude at or below this are left out of the copy.
constexpr double kRowwiseDropTol = 1e-13;

struct SearchRowwise {
  int rows;              // rows of the problem the copy was made from
  int *beg, *end;        // row r's entries are beg[r] .. end[r] - 1
  int *ind;              // column indices
  double *val;           // coefficients
  int obj_count;         // columns with a nonzero objective coefficient
  int *obj_ind;          // ascending
  double *obj_val;       // sense times coefficient (times the column scale)
  double obj_const;      // sense times the objective constant
  double *row_range;     // per row the largest |a| (u - l); 1e20 when unbounded
  double obj_range;      // the same over the objective row
  int unit_coefs;        // every coefficient of the copy is +1 or -1
};
