// Running the workspace's tasks on several threads.
//
// Every thread takes tasks from one shared counter under the workspace's
// lock (forwards for the factorization and the forward solve, backwards for
// the backward solve) until none is left; tasks are listed so that each
// waits only for panels of tasks taken before it.  No lock is held while a
// task runs; the ordering between tasks is carried by the per-panel done
// flags alone (release when set, acquire when polled).
#include "chol/chol_panel.h"
#include "chol/chol_solve.h"
#include "chol/chol_workspace.h"
#include "env/platform.h"
#include "zolva.h"

namespace {

// Takes the next task: the counter's value, then moves it by step.  With
// one thread no lock is needed.
int task_take(FactorThread *r, int step) {
  if (r->thread_count > 1) plat_lock_enter(r->lock);
  int taken = *r->task_counter;
  *r->task_counter = taken + step;
  if (r->thread_count > 1) plat_lock_leave(r->lock);
  return taken;
}

// The columns of task t; a factor made for one thread has no task lists
// and one task over all columns.
void task_range(const FactorThread *r, int t, int *first, int *end) {
  if (r->task_start) {
    *first = r->task_start[t];
    *end = r->task_end[t];
  } else {
    *first = 0;
    *end = r->dimension;
  }
}

int task_total(const FactorThread *r) { return r->task_start ? r->task_count : 1; }

}  // namespace

void spin_wait_ready(const int *flag) {
  int *f = const_cast<int *>(flag);
  for (int round = 0; !plat_flag_get(f); ++round) plat_spin_pause(round);
}

void factor_task_loop(FactorThread *r) {
  for (int t = task_take(r, 1); t < task_total(r); t = task_take(r, 1)) {
    int first, end;
    task_range(r, t, &first, &end);
    factor_supernode_task(r, first, end);
  }
}

void solve_forward_loop(FactorThread *r) {
  for (int t = task_take(r, 1); t < task_total(r); t = task_take(r, 1)) {
    int first, end;
    task_range(r, t, &first, &end);
    solve_forward_range(r, first, end, r->solve_vector);
  }
}

void solve_backward_loop(FactorThread *r) {
  for (int t = task_take(r, -1); t >= 0; t = task_take(r, -1)) {
    int first, end;
    task_range(r, t, &first, &end);
    solve_backward_range(r, first, end, r->solve_vector);
  }
}

void worker_entry(void *arg) {
  auto *r = static_cast<FactorThread *>(arg);
  switch (r->task_kind) {
    case TASK_FACTOR: factor_task_loop(r); break;
    case TASK_FORWARD: solve_forward_loop(r); break;
    case TASK_BACKWARD: solve_backward_loop(r); break;
    default: break;
  }
  plat_flag_set(&r->worker_done, 1);
}

void run_parallel(FactorWorkspace *ws) {
  FactorThread *r = ws->record;
  // A worker that cannot be started leaves its tasks to the others: tasks
  // are taken from one queue, so every task still runs.
  for (int i = 1; i < ws->count; ++i) {
    plat_flag_set(&r[i].worker_done, 0);
    r[i].thread = plat_thread_start(worker_entry, r + i);
  }
  worker_entry(r);
  // Every worker is joined before the records can move or be freed.
  for (int i = 1; i < ws->count; ++i) plat_thread_join(&r[i].thread);
}

// Exported lock hooks kept for programs that call them: they do nothing.
extern "C" void ZLVZarava_C_lock(void *) {}
extern "C" void ZLVZarava_C_unlock(void *) __attribute__((alias("ZLVZarava_C_lock")));
