// The normal matrix M = A_s·D·A_sᵀ + D_r (with one extra row and column per
// dense column) as the numeric factorization assembles it: the scale of D,
// the diagonal, the columns, the pivot floors and the dropped rows.
//
// D is scaled by a power of two around the factorization so that its
// largest entry lies in [1, 1e15): the factor then keeps clear of overflow
// and underflow, and because the scale is a power of two, scaling and
// unscaling D are exact.  The solves multiply their results by the scale.
#include <algorithm>
#include <cmath>

#include "barrier/barrier_records.h"
#include "chol/chol_factor.h"
#include "chol/chol_numeric.h"
#include "ipm/normal_factor.h"

namespace {

constexpr double kLargestD = 1e15;
constexpr double kEmptyEqualityDiagonal = 1e-8;
constexpr double kDropTolerance = 1e-25;
constexpr double kDenseDropShare = 1e-10;
// Share of a row's whole diagonal below which its pivot is raised, with
// dense columns.  A raised pivot perturbs the matrix by at most this share
// of the row's diagonal, which the refinement of the directions removes,
// and its updates to the dense positions grow as the inverse.  At 1e-8 the
// perturbation left the refinement too slow on netlib models with most
// columns dense (forplan, modszk1); towards 1e-16 the rounding of the
// dense positions' pivots would swamp them.
constexpr double kPivotFloorShare = 1e-12;

bool is_dense(const BarrierProblem *p, int c) { return p->dense_mark && p->dense_mark[c]; }

// The largest D entry over the sparse columns and all rows (0 when none).
double largest_scaling(const BarrierProblem *p, const double *d) {
  double largest = 0.0;
  for (int c = 0; c < p->cols; ++c)
    if (!is_dense(p, c) && d[c] > largest) largest = d[c];
  for (int i = 0; i < p->rows; ++i)
    if (d[p->cols + i] > largest) largest = d[p->cols + i];
  return largest;
}


// Coefficient of the row-wise entry e (1 for an all-ones row).
double row_coefficient(const BarrierProblem *p, const RowCopy *rc, int i, int e) {
  if (rc->unit_row && rc->unit_row[i]) return 1.0;
  return rc->value ? rc->value[e] : p->matval[rc->position[e]];
}

bool is_dropped(const int *drop, int i) { return drop && drop[i]; }

}  // namespace

double normal_matrix_scale(const BarrierObject *object) {
  if (object->dense && object->dense->count > 0) return 1.0;
  double largest = largest_scaling(object->problem, object->state->scaling);
  if (largest <= 0.0 || !std::isfinite(largest)) return 1.0;
  if (largest < 1.0) return power_of_two_below(1.0 / largest);
  if (largest >= kLargestD) return power_of_two_below(kLargestD / largest);
  return 1.0;
}

void normal_matrix_diagonal(const BarrierObject *o, double *target) {
  const BarrierProblem *p = o->problem;
  const RowCopy *rc = p->rowcopy;
  const double *d = o->state->scaling;
  const int *drop = o->state->row_mark;
  int n = p->cols;
  for (int i = 0; i < p->rows; ++i) {
    if (is_dropped(drop, i)) {
      target[i] = 0.0;
      continue;
    }
    double s = d[n + i];
    for (int e = rc->row_start[i]; e < rc->row_start[i + 1]; ++e) {
      int c = rc->column[e];
      if (is_dense(p, c)) continue;
      double a = row_coefficient(p, rc, i, e);
      s += a * a * d[c];
    }
    target[i] = s;
  }
  if (o->dense)
    for (int j = 0; j < o->dense->count; ++j) target[p->rows + j] = -1.0 / d[o->dense->columns[j]];
}

void normal_matrix_column(const FactorRecord *record, int j, double *work) {
  const auto *o = static_cast<const BarrierObject *>(record->source);
  const BarrierProblem *p = o->problem;
  const double *d = o->state->scaling;
  int m = p->rows, n = p->cols;
  if (j >= m) {
    work[j] += -1.0 / d[o->dense->columns[j - m]];
    return;
  }
  if (is_dropped(o->state->row_mark, j)) return;
  const RowCopy *rc = p->rowcopy;
  const bool unit_row = rc->unit_row && rc->unit_row[j];
  double diagonal = d[n + j];
  for (int e = rc->row_start[j]; e < rc->row_start[j + 1]; ++e) {
    int c = rc->column[e];
    if (is_dense(p, c)) continue;
    int q = rc->position[e];
    int end = p->matbeg[c] + p->matcnt[c];
    if (p->unit_col && p->unit_col[c]) {
      double v = d[c];
      diagonal += v;
      for (int t = q + 1; t < end; ++t) work[p->matind[t]] += v;
    } else {
      double a = unit_row ? 1.0 : row_coefficient(p, rc, j, e);
      double v = a * d[c];
      diagonal += a * v;
      const int *ind = p->matind;
      const double *val = p->matval;
      for (int t = q + 1; t < end; ++t) work[ind[t]] += val[t] * v;
    }
  }
  work[j] += diagonal;
  const DenseColumns *dc = o->dense;
  if (dc && dc->count > 0)
    for (int e = dc->row_start[j]; e < dc->row_start[j + 1]; ++e)
      work[m + dc->column_number[e]] += dc->coef[e];
}

void normal_matrix_pivot_floor(const BarrierObject *o, const double *diagonal, double *floor) {
  const BarrierProblem *p = o->problem;
  const DenseColumns *dc = o->dense;
  const double *d = o->state->scaling;
  int m = p->rows;
  std::copy(diagonal, diagonal + m, floor);
  std::fill(floor + m, floor + m + dc->count, 0.0);
  for (int k = 0; k < dc->count; ++k) {
    int c = dc->columns[k];
    for (int q = p->matbeg[c]; q < p->matbeg[c] + p->matcnt[c]; ++q)
      floor[p->matind[q]] += p->matval[q] * p->matval[q] * d[c];
  }
  for (int i = 0; i < m; ++i) floor[i] *= kPivotFloorShare;
}

// Marks the equality rows whose diagonal is negligible beside the largest
// one: their pivots are made 0 and their components of every solve 0.
void normal_matrix_drop_rows(const BarrierObject *o, CholFactor *f, const double *floor) {
  const BarrierProblem *p = o->problem;
  int *drop = o->state->row_mark;
  double *diagonal = f->diagonal;
  int dimension = f->dimension;
  for (int i = 0; i < p->rows; ++i) {
    if (p->sense[i] != 'E' || diagonal[i] != 0.0 || (floor && floor[i] > 0.0)) continue;
    diagonal[i] = kEmptyEqualityDiagonal;
  }
  double largest = 0.0;
  for (int i = 0; i < dimension; ++i) {
    f->pivots[i] = diagonal[i];
    if (!drop[i] && diagonal[i] > largest) largest = diagonal[i];
  }
  double tolerance = largest * kDropTolerance;
  if (o->dense && o->dense->count > 0) tolerance *= kDenseDropShare;
  for (int i = 0; i < p->rows; ++i) {
    const double size = floor ? std::max(floor[i], diagonal[i]) : diagonal[i];
    if (!drop[i] && p->sense[i] == 'E' && size < tolerance) drop[i] = 1;
  }
}
