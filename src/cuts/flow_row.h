// The records the flow cover and MIR separators share: one inequality row
// sum_k val[k] x_ind[k] <= rhs over some column space, the per-column data
// of that space (bounds, types, LP values, controlling binaries), and the
// cut a separator hands back, in the same column space.
#pragma once

#include <vector>

// One row side: sum val[k] x_{ind[k]} <= rhs.
struct FlowRow {
  std::vector<int> ind;
  std::vector<double> val;
  double rhs = 0.0;
};

// Per column of the space the separators work in.  partner[j] is the
// controlling binary p of column j (x_j <= ub[j] x_p), or -1.
struct FlowColumns {
  int n = 0;
  const double *lb = nullptr;
  const double *ub = nullptr;
  const char *ctype = nullptr;  // 'B', 'I', 'C', ...
  const double *x = nullptr;
  const int *partner = nullptr;
};

// A cut sum val[k] x_{ind[k]} <= rhs; empty when none was found.
using FlowCut = FlowRow;

// Adds v to column j's entry of the cut, creating it on first use; pos is a
// per-column map (-1 when absent) that the caller clears afterwards.
void flowcut_add(FlowCut &cut, std::vector<int> &pos, int j, double v);
// Drops the entries of magnitude at most tol and clears pos for every column
// the cut touched.  A dropped term leaves its least value over its column's
// bounds lb, ub (indexed like pos) on the right-hand side, so that the cut
// still holds where the term was large: -4.7e-8 x on a column bounded by
// 5.4e7, dropped as it stood, left a cut that excluded the optimum.  An entry
// whose column is unbounded on that side stays.
void flowcut_compact(FlowCut &cut, std::vector<int> &pos, double tol, const double *lb,
                     const double *ub);
// Whether the term v x_j of a row sum <= rhs can leave it: then *rhs takes
// its least value over the bounds lb <= x_j <= ub.
bool flowcut_relax_term(double v, double lb, double ub, double *rhs);
// sum val[k] x[ind[k]] - rhs.
double flowcut_violation(const FlowCut &cut, const double *x);

// Lifted flow cover separation on row (p the violation parameter: a cut
// must be violated by more than |p|, and for p < 0 by more than -p per
// nonzero).  pos: cols.n entries, all -1, handed back so.  0 or ZLV_ERR_NO_MEMORY; cut
// empty when none.
int flowcover_separate(const FlowRow &row, const FlowColumns &cols, double p, std::vector<int> &pos,
                       FlowCut *cut);
// Complemented MIR separation on row (p as above, measured on the cut
// scaled by its largest coefficient); pos as above.  0 or ZLV_ERR_NO_MEMORY; cut empty
// when none.
int mir_separate(const FlowRow &row, const FlowColumns &cols, double p, std::vector<int> &pos,
                 FlowCut *cut);
