// Running the workspace's tasks on several threads.
//
// Every thread takes tasks from one shared counter under the workspace's
// lock (forwards for the factorization and the forward solve, backwards for
// the backward solve) until none is left; tasks are listed so that each
// waits only for panels of tasks taken before it.  No lock is held while a
// task runs; the ordering between tasks is carried by the per-panel done
// flags alone (release when set, acquire when polled; a waiter that has
// polled long enough sleeps on its flag until the flag is set).
#include "chol/chol_panel.h"
#include "chol/chol_solve.h"
#include "chol/chol_workspace.h"
#include "env/mem.h"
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

// A waiter polls its flag this many rounds, then sleeps on it.  A task
// mostly waits for a panel that another thread is finishing, which a short
// spin catches; when that thread has lost its processor (more runnable
// threads than processors), a waiter that kept spinning or yielding would
// compete with it for the time it needs, so it sleeps instead.
constexpr int kReadySpinRounds = 4096;

void spin_wait_ready(const int *flag) {
  int *f = const_cast<int *>(flag);
  for (int round = 0; round < kReadySpinRounds; ++round) {
    if (plat_flag_get(f)) return;
    plat_spin_pause(round);
  }
  while (!plat_flag_get(f)) plat_flag_wait(f, 0);
}

void panel_done_set(int *flag) {
  plat_flag_set(flag, 1);
  plat_flag_wake_all(flag);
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

// The workers that stay between runs.  A barrier solve makes several
// factorizations and many substitutions per iteration; starting and joining
// threads for each cost more than the runs themselves on all but the
// largest factors.  The pool is a block of its own and reaches the records
// only through the workspace, which does not move; the records may, but
// only after factor_pool_stop.
//
// A run: the caller sets every record, clears the workers' done flags and
// moves the generation under the pool's lock; each worker that sees a new
// generation runs its record's share, sets its done flag and wakes the
// caller.  The generation, the stop request and the sleeps are under the
// lock; the done flags are release/acquire, so the caller may see them set
// without taking the lock.
struct PoolWorker {
  FactorPool *pool;
  int index;
  PlatThread *thread;
};

struct FactorPool {
  FactorWorkspace *workspace;
  PlatLock *lock;
  PlatCond *wake;      // a new generation or stop
  PlatCond *finished;  // a worker's done flag was set
  int generation;
  int stop;
  int started;         // workers 1..started run; the rest were not started
  PoolWorker *worker;  // count - 1 entries
};

namespace {

// Polls before a waiting thread sleeps: a run's workers finish within a few
// microseconds of each other far more often than not.
constexpr int kPoolSpinRounds = 2000;
// Longest sleep between checks of a condition (a lost wake-up costs this).
constexpr int kPoolSleepMs = 50;

void pool_worker_main(void *arg) {
  auto *w = static_cast<PoolWorker *>(arg);
  FactorPool *pool = w->pool;
  int seen = 0;
  plat_lock_enter(pool->lock);
  for (;;) {
    while (pool->generation == seen && !pool->stop) plat_cond_wait(pool->wake, pool->lock, kPoolSleepMs);
    if (pool->stop) break;
    seen = pool->generation;
    plat_lock_leave(pool->lock);
    worker_entry(pool->workspace->record + w->index);
    plat_lock_enter(pool->lock);
    plat_cond_wake_all(pool->finished);
  }
  plat_lock_leave(pool->lock);
}

void pool_free(FactorPool *pool) {
  plat_cond_destroy(&pool->wake);
  plat_cond_destroy(&pool->finished);
  plat_lock_destroy(&pool->lock);
  mem_free(pool->worker);
  mem_free(pool);
}

// Starts the workers; null when even the pool cannot be made, in which case
// the caller runs every task itself.  A worker that cannot be started
// leaves its share to the others: tasks come from one queue.
FactorPool *pool_start(FactorWorkspace *ws) {
  auto *pool = mem_calloc_n<FactorPool>(1);
  if (!pool) return nullptr;
  pool->workspace = ws;
  pool->lock = plat_lock_create();
  pool->wake = plat_cond_create();
  pool->finished = plat_cond_create();
  pool->worker = mem_calloc_n<PoolWorker>(static_cast<size_t>(ws->count - 1));
  if (!pool->lock || !pool->wake || !pool->finished || !pool->worker) {
    pool_free(pool);
    return nullptr;
  }
  for (int i = 1; i < ws->count; ++i) {
    PoolWorker *w = pool->worker + (i - 1);
    w->pool = pool;
    w->index = i;
    w->thread = plat_thread_start(pool_worker_main, w);
    if (!w->thread) break;
    pool->started = i;
  }
  return pool;
}

bool pool_all_done(FactorPool *pool) {
  FactorThread *r = pool->workspace->record;
  for (int i = 1; i <= pool->started; ++i)
    if (!plat_flag_get(&r[i].worker_done)) return false;
  return true;
}

// Spins a little, then sleeps until every started worker has set its flag.
void pool_wait(FactorPool *pool) {
  for (int round = 0; round < kPoolSpinRounds; ++round) {
    if (pool_all_done(pool)) return;
    plat_spin_pause(round);
  }
  plat_lock_enter(pool->lock);
  while (!pool_all_done(pool)) plat_cond_wait(pool->finished, pool->lock, kPoolSleepMs);
  plat_lock_leave(pool->lock);
}

}  // namespace

void run_parallel(FactorWorkspace *ws) {
  if (!ws->pool) ws->pool = pool_start(ws);
  FactorPool *pool = ws->pool;
  if (!pool) {
    worker_entry(ws->record);
    return;
  }
  for (int i = 1; i <= pool->started; ++i) plat_flag_set(&ws->record[i].worker_done, 0);
  plat_lock_enter(pool->lock);
  ++pool->generation;
  plat_cond_wake_all(pool->wake);
  plat_lock_leave(pool->lock);
  worker_entry(ws->record);
  pool_wait(pool);
}

void factor_pool_stop(FactorWorkspace *ws) {
  FactorPool *pool = ws->pool;
  if (!pool) return;
  plat_lock_enter(pool->lock);
  pool->stop = 1;
  plat_cond_wake_all(pool->wake);
  plat_lock_leave(pool->lock);
  // Every worker is joined before the records can move or be freed.
  for (int i = 1; i <= pool->started; ++i) plat_thread_join(&pool->worker[i - 1].thread);
  pool_free(pool);
  ws->pool = nullptr;
}

// Exported lock hooks kept for programs that call them: they do nothing.
extern "C" void ZLVZarava_C_lock(void *) {}
extern "C" void ZLVZarava_C_unlock(void *) __attribute__((alias("ZLVZarava_C_lock")));
