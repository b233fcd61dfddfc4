// What the callback information reads of the barrier's work object: the
// objective offset of its problem and the measures of its current point.
#include "barrier/barrier_records.h"
#include "env/callback.h"

int barrier_cb_progress(const BarrierObject *object, BarrierProgress *out) {
  if (!object || !object->problem || !object->point) return ZLV_ERR_CALLBACK;
  const BarrierPoint *pt = object->point;
  out->objoffset = object->problem->objoffset;
  out->primal_obj = pt->primal_obj;
  out->dual_obj = pt->dual_obj;
  out->primal_infeas[0] = pt->primal_inf;
  out->primal_infeas[1] = pt->upper_inf;
  out->dual_infeas = pt->dual_inf;
  out->primal_feas = pt->primal_state;
  out->dual_feas = pt->dual_state;
  out->iterations = pt->iteration;
  return 0;
}
