// The saved points of the iteration: the previous point (both parts, for
// the step reduction) and the best point, whose primal part and dual part
// may come from different iterations.
#include <algorithm>

#include "ipm/best_point.h"
#include "ipm/iterate.h"
#include "ipm/kernels.h"

namespace {

// Relative infeasibility below which a side counts as feasible.
constexpr double kFeasible = 1e-8;
constexpr double kNoValue = 1e75;

void copy_array(const double *from, double *to, int count) {
  if (from && to) std::copy(from, from + count, to);
}

// The primal part of a point (x, s and their measures) and its dual part
// (y, z, w and theirs), the same fields both ways between a point and a
// saved point.
void copy_primal_part(const BarrierPoint *from, BarrierPoint *to, int n, int m) {
  copy_array(from->x, to->x, n + m);
  copy_array(from->s, to->s, n);
  to->primal_inf = from->primal_inf;
  to->upper_inf = from->upper_inf;
  to->primal_obj = from->primal_obj;
  to->rel_primal_inf = from->rel_primal_inf;
  to->tau = from->tau;
  to->primal_state = from->primal_state;
}

void copy_dual_part(const BarrierPoint *from, BarrierPoint *to, int n, int m) {
  copy_array(from->y, to->y, m);
  copy_array(from->z, to->z, n + m);
  copy_array(from->w, to->w, n);
  to->dual_inf = from->dual_inf;
  to->dual_obj = from->dual_obj;
  to->rel_dual_inf = from->rel_dual_inf;
  to->dual_state = from->dual_state;
}

// Saving also keeps the norms, and the tau the dual part was taken at; a
// restore recomputes the norms.
void save_primal(const BarrierObject *o, BarrierPoint *to) {
  const BarrierPoint *pt = o->point;
  copy_primal_part(pt, to, o->problem->cols, o->problem->rows);
  to->xnorm = pt->xnorm;
  to->xnorm_cols = pt->xnorm_cols;
}

void save_dual(const BarrierObject *o, BarrierPoint *to) {
  const BarrierPoint *pt = o->point;
  copy_dual_part(pt, to, o->problem->cols, o->problem->rows);
  to->tau_copy = pt->tau;
  to->ynorm = pt->ynorm;
  to->znorm = pt->znorm;
}

void stamp(const BarrierObject *o, BarrierPoint *to, int iteration) {
  to->kappa = o->point->kappa;
  to->iteration = iteration;
}

bool replace_primal(const BarrierObject *o, const SavedPoint *best) {
  if (best->primal_iteration < 0) return true;
  const BarrierPoint *pt = o->point, *b = best->point;
  const double sense = o->problem->objsense;
  if (b->rel_primal_inf > kFeasible && pt->rel_primal_inf < b->rel_primal_inf) return true;
  if (b->rel_primal_inf > kFeasible && pt->primal_inf < b->primal_inf && pt->upper_inf < b->upper_inf) {
    return true;
  }
  if (b->rel_primal_inf < kFeasible && pt->rel_primal_inf < kFeasible) {
    return sense * pt->primal_obj < sense * b->primal_obj;
  }
  return pt->primal_inf < b->primal_inf && pt->upper_inf < b->upper_inf &&
         sense * pt->primal_obj < sense * b->primal_obj;
}

bool replace_dual(const BarrierObject *o, const SavedPoint *best) {
  if (best->dual_iteration < 0) return true;
  const BarrierPoint *pt = o->point, *b = best->point;
  const double sense = o->problem->objsense;
  if (b->rel_dual_inf > kFeasible && pt->rel_dual_inf < b->rel_dual_inf) return true;
  if (b->rel_dual_inf > kFeasible && pt->dual_inf < b->dual_inf) return true;
  if (b->rel_dual_inf < kFeasible && pt->rel_dual_inf < kFeasible) {
    return sense * pt->dual_obj > sense * b->dual_obj;
  }
  return pt->dual_inf < b->dual_inf && sense * pt->dual_obj > sense * b->dual_obj;
}

}  // namespace

void best_point_save(BarrierObject *o, SavedPoint *saved, int iteration) {
  save_primal(o, saved->point);
  save_dual(o, saved->point);
  stamp(o, saved->point, iteration);
  saved->point->complementarity = o->point->complementarity;
  saved->point->gap = o->point->gap;
  saved->primal_iteration = iteration;
  saved->dual_iteration = iteration;
}

void best_point_update(BarrierObject *o, int iteration) {
  SavedPoint *best = &o->state->best;
  const bool primal = replace_primal(o, best), dual = replace_dual(o, best);
  if (primal) {
    save_primal(o, best->point);
    best->primal_iteration = iteration;
  }
  if (dual) {
    save_dual(o, best->point);
    best->dual_iteration = iteration;
  }
  if (primal || dual) {
    stamp(o, best->point, iteration);
    best->point->complementarity = kNoValue;
    best->point->gap = kNoValue;
  }
}

void best_point_restore(BarrierObject *o, const SavedPoint *saved) {
  BarrierPoint *pt = o->point;
  const BarrierPoint *from = saved->point;
  const int n = o->problem->cols, m = o->problem->rows;
  if (saved->primal_iteration >= 0) copy_primal_part(from, pt, n, m);
  if (saved->dual_iteration >= 0) {
    copy_dual_part(from, pt, n, m);
    pt->tau_copy = from->tau_copy;
  }
  if (saved->primal_iteration < 0 && saved->dual_iteration < 0) return;
  pt->kappa = from->kappa;
  pt->iteration = from->iteration;
  pt->complementarity = from->complementarity;
  pt->gap = from->gap;
  point_norms(o->problem, pt);
}
