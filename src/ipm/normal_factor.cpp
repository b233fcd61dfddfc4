// The factorization of the normal matrix for one interior-point step: D
// scaled by a power of two, the diagonal and the dropped rows (with dense
// columns, the pivot floors), the factor, and D put back.  A file of its
// own, so that a program may bring its own factorization of the normal
// matrix without the rest of the factor's code clashing with it.
#include "barrier/barrier_records.h"
#include "chol/chol_factor.h"
#include "chol/chol_numeric.h"
#include "env/mem.h"
#include "ipm/normal_factor.h"
#include "zolva.h"

namespace {

void scale_all(double *d, int count, double factor) {
  for (int i = 0; i < count; ++i) d[i] *= factor;
}

}  // namespace

int normal_matrix_factor(Environment *, BarrierObject *object) {
  CholFactor *f = object->factor;
  double *d = object->state->scaling;
  int entries = object->problem->cols + object->problem->rows;
  double scale = normal_matrix_scale(object);
  f->diagonal_scale = scale;
  if (scale != 1.0) scale_all(d, entries, scale);
  FactorRecord record{f, object, 1.0, normal_matrix_column, 1};
  normal_matrix_diagonal(object, f->diagonal);
  double *floor = nullptr;
  if (object->dense && object->dense->count > 0) {
    floor = mem_alloc_n<double>(static_cast<size_t>(f->dimension));
    if (!floor) return ZLV_ERR_NO_MEMORY;
    normal_matrix_pivot_floor(object, f->diagonal, floor);
    record.pivot_floor = floor;
  }
  normal_matrix_drop_rows(object, f, floor);
  int status = numeric_factor_start(&record, object->state->row_mark);
  mem_free(floor);
  // D is put back also after a failure: a run stopped by its time keeps
  // the object for a later call.
  if (scale != 1.0) scale_all(d, entries, 1.0 / scale);
  return status;
}
