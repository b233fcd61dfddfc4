// The numeric factorization's driver: hands the record to every thread,
// factors the panels on one thread or on all, then takes the pivot ratio
// and reports the time.
#include <algorithm>
#include <cmath>

#include "chol/chol_controls.h"
#include "chol/chol_factor.h"
#include "chol/chol_numeric.h"
#include "chol/chol_outofcore.h"
#include "chol/chol_panel.h"
#include "chol/chol_workspace.h"
#include "env/env.h"
#include "env/run_options.h"
#include "zolva.h"

namespace {

constexpr double kTimeFloor = 0.01;
constexpr double kNoPivot = 1e75;

// Largest pivot magnitude over the smallest nonzero one; both are tracked
// on their own, so a run of growing pivots still finds its smallest.
double pivot_ratio_of(const double *pivots, int n) {
  double largest = 0.0, smallest = kNoPivot;
  for (int i = 0; i < n; ++i) {
    double a = std::fabs(pivots[i]);
    if (a == 0.0) continue;
    largest = std::max(largest, a);
    smallest = std::min(smallest, a);
  }
  return largest / smallest;
}

void report_time(FactorThread *r0, double start) {
  Environment *env = r0->env;
  double now = elapsed_seconds(env);
  double factor_time = now - start;
  double iteration_time = now - r0->time_mark;
  r0->time_mark = now;
  if (r0->controls->display != 2) return;
  if (factor_time <= 0.0) factor_time = kTimeFloor;
  double mflops = (r0->operation_count + r0->formation_work) / factor_time * 1e-6;
  ZLVmsg(env->results_channel, "       %.2fs for iteration (%.2fs, %.0f Mflops for lin. solve)\n",
         iteration_time, factor_time, mflops);
}

}  // namespace

int numeric_factor_start(FactorRecord *record, int *drop) {
  CholFactor *f = record->factor;
  FactorWorkspace *ws = f->workspace;
  for (int i = 0; i < ws->count; ++i) {
    FactorThread *r = ws->record + i;
    r->record = record;
    r->values = f->values;
    r->pivots = f->pivots;
    r->drop = drop;
    r->negative_count = &f->negative_pivots;
    r->tiny_count = &f->tiny_pivots;
    r->pivot_ratio = &f->pivot_ratio;
  }
  return numeric_factor(ws);
}

int numeric_factor(FactorWorkspace *ws) {
  FactorThread *r0 = ws->record;
  double start = elapsed_seconds(r0->env);
  *r0->negative_count = 0;
  *r0->tiny_count = 0;
  if (r0->done_flags) std::fill(r0->done_flags, r0->done_flags + r0->dimension, 0);
  int counter = 0;
  for (int i = 0; i < ws->count; ++i) ws->record[i].task_counter = &counter;
  if (r0->store) {
    int status = outofcore_numeric_factor(ws);
    if (status) return status;
  } else if (ws->count == 1 || r0->task_count <= 1) {
    // One task: workers started now would only find the queue empty.
    factor_supernode_task(r0, 0, r0->dimension);
  } else {
    for (int i = 0; i < ws->count; ++i) ws->record[i].task_kind = TASK_FACTOR;
    run_parallel(ws);
  }
  // Panels skipped once the time was up leave the factor unfinished.
  if (run_time_up(r0->env)) return kRunTimeUp;
  *r0->pivot_ratio = pivot_ratio_of(r0->pivots, r0->dimension);
  report_time(r0, start);
  return 0;
}
