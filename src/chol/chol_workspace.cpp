// Making, resizing and freeing the factor workspace.
//
// The lock is a block of its own (plat_lock_create) that every record points
// at, so the record array may move when it is resized.  A workspace made or
// resized for more threads than the factor was made for grows the factor's
// per-thread arrays and makes its task lists and done flags; a resize
// partitions the tasks again for the new count.  The panels stay, since the
// layout of the values follows them.
#include "chol/chol_factor.h"
#include "chol/chol_outofcore.h"
#include "chol/chol_workspace.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/platform.h"
#include "zolva.h"

namespace {

// Record 0's view of the factor's arrays (those a resize may move too).
void record_bind(FactorThread *r, Environment *env, CholFactor *f, int threads) {
  r->env = env;
  r->controls = &f->controls;
  r->thread_count = threads;
  r->index = 0;
  r->dimension = f->dimension;
  r->supernode = f->supernode;
  r->panel = f->panel;
  r->counts = f->counts;
  r->starts = f->starts;
  r->row_list = f->row_list;
  r->nonzeros = f->nonzeros;
  r->operation_count = f->operation_count;
  r->update_start = f->update_start;
  r->task_start = f->task_start;
  r->task_end = f->task_end;
  r->done_flags = f->done;
  r->position_map = f->position_map;
  r->relative = f->relative;
  r->dense_work = f->dense_work;
  r->negative_count = &f->negative_pivots;
  r->tiny_count = &f->tiny_pivots;
  r->pivot_ratio = &f->pivot_ratio;
}

// Records 1..T-1: copies of record 0 with their own index and slices.
void records_copy(FactorWorkspace *ws, const CholFactor *f) {
  size_t n = static_cast<size_t>(f->dimension);
  size_t w = static_cast<size_t>(f->work_size);
  FactorThread *r0 = ws->record;
  for (int i = 1; i < ws->count; ++i) {
    FactorThread *r = ws->record + i;
    *r = *r0;
    r->index = i;
    r->position_map = r0->position_map + i * n;
    r->relative = r0->relative + i * n;
    r->dense_work = r0->dense_work + i * w;
    r->thread = nullptr;
    r->worker_done = 0;
  }
}

// Out of core: the files are set up and the source frees what it no longer
// needs to form the columns.
int out_of_core_prepare(FactorThread *r, CholFactor *f) {
  if (!f->out_of_core) {
    r->store = nullptr;
    return 0;
  }
  int status = outofcore_setup(r, &f->store);
  if (status) return status;
  r->store = &f->store;
  if (r->source.out_of_core_release) r->source.out_of_core_release(r->source.data);
  return 0;
}

int workspace_build(Environment *env, const CholSource *source, CholFactor *f, int threads) {
  // The factor may have been made for another thread count than the one
  // the workspace runs with now.
  if (cholfactor_thread_arrays_grow(f, threads)) return ZLV_ERR_NO_MEMORY;
  auto *ws = mem_calloc_n<FactorWorkspace>(1);
  if (!ws) return ZLV_ERR_NO_MEMORY;
  f->workspace = ws;
  ws->record = mem_calloc_n<FactorThread>(static_cast<size_t>(threads));
  if (!ws->record) return ZLV_ERR_NO_MEMORY;
  ws->count = threads;
  ws->solve_parallel_floor = kSolveParallelNonzeros;
  FactorThread *r = ws->record;
  record_bind(r, env, f, threads);
  if (source) r->source = *source;
  r->formation_work = r->source.formation_work ? r->source.formation_work(r->source.data) : 0.0;
  r->kernel = kernel_variant_choose(f->controls.kernel);
  panel_width_choose(r, f);
  panel_split(r, f);
  if (update_lists_build(r, f) || factor_task_partition(r, f)) return ZLV_ERR_NO_MEMORY;
  if (factor_lock_init(r)) return ZLV_ERR_NO_MEMORY;
  int status = out_of_core_prepare(r, f);
  if (status) return status;
  records_copy(ws, f);
  r->time_mark = elapsed_seconds(env);
  return 0;
}

int workspace_resize(Environment *env, CholFactor *f, int threads) {
  FactorWorkspace *ws = f->workspace;
  // The workers read the records and the factor's per-thread arrays, both of
  // which may move below.
  factor_pool_stop(ws);
  if (cholfactor_thread_arrays_grow(f, threads)) return ZLV_ERR_NO_MEMORY;
  if (threads != ws->count) {
    FactorThread *moved = mem_realloc_n(ws->record, static_cast<size_t>(threads));
    if (!moved) return ZLV_ERR_NO_MEMORY;
    ws->record = moved;
    ws->count = threads;
  }
  FactorThread *r = ws->record;
  record_bind(r, env, f, threads);
  if (factor_task_partition(r, f)) return ZLV_ERR_NO_MEMORY;
  records_copy(ws, f);
  r->time_mark = elapsed_seconds(env);
  return 0;
}

}  // namespace

int factor_workspace_create(Environment *env, const CholSource *source, CholFactor *f,
                            int threads) {
  if (threads < 1) threads = 1;
  if (f->workspace) return workspace_resize(env, f, threads);
  int status = workspace_build(env, source, f, threads);
  if (status) factor_workspace_free(&f->workspace);
  return status;
}

void factor_workspace_free(FactorWorkspace **workspace) {
  if (!workspace || !*workspace) return;
  FactorWorkspace *ws = *workspace;
  factor_pool_stop(ws);
  if (ws->record) {
    if (ws->record->store) outofcore_remove_files(ws->record->store);
    factor_lock_delete(ws->record);
    mem_free(ws->record);
  }
  mem_free(*workspace);
}

int factor_lock_init(FactorThread *record0) {
  record0->lock = plat_lock_create();
  return record0->lock ? 0 : ZLV_ERR_NO_MEMORY;
}

void factor_lock_delete(FactorThread *record0) { plat_lock_destroy(&record0->lock); }
