// The complementarity pairs of the interior-point method and the small
// questions every routine of the iteration asks about a column or a row.
//
// Pairs: (x'_j, z_j) for a column with a lower bound, where
// x'_j = x_j - tau*lower_j (every column has one when all lower bounds are
// zero: their kinds are then all BAR_BOUND_ZERO); (s_j, w_j) for a column
// with an upper bound; (x_{n+i}, z_{n+i}) for a row that is not 'E'.  tau is
// 1 in the standard variant.
#pragma once

#include "barrier/barrier_records.h"

inline bool ipm_has_lower(const BarrierProblem *bp, int j) {
  return bp->lower_kind[j] != BAR_BOUND_INFINITE;
}
inline bool ipm_has_upper(const BarrierProblem *bp, int j) {
  return (bp->bound_flags & BAR_HAS_UPPER) && bp->upper_kind[j] != BAR_BOUND_INFINITE;
}
inline bool ipm_row_pair(const BarrierProblem *bp, int i) { return bp->sense[i] != 'E'; }
// x'_j: the distance of column j from its lower bound.
inline double ipm_lower_gap(const BarrierProblem *bp, const BarrierPoint *pt, int j) {
  return pt->x[j] - pt->tau * bp->lb[j];
}
inline double ipm_qdiag(const BarrierProblem *bp, int j) { return bp->qdiag ? bp->qdiag[j] : 0.0; }
inline bool ipm_homogeneous(const BarrierIterState *st) { return st->variant >= 1; }
inline bool ipm_nonzero_lower(const BarrierProblem *bp) {
  return (bp->bound_flags & BAR_HAS_NONZERO_LOWER) != 0;
}
// Rows of the factored matrix: m plus one per dense column.
inline int ipm_dense_count(const BarrierObject *o) { return o->dense ? o->dense->count : 0; }
inline int ipm_factor_rows(const BarrierObject *o) { return o->problem->rows + ipm_dense_count(o); }
// The number of complementarity pairs.
int complementarity_pair_count(const BarrierProblem *bp);
