// The factor record's life cycle: creation with every array sized for the
// dimension and the thread count, growth of the per-thread arrays for a
// larger thread count, and freeing.
#include "chol/chol_factor.h"

#include <cstddef>

#include "chol/chol_workspace.h"
#include "env/mem.h"
#include "zolva.h"

namespace {

// Doubles n in long long, so that the product cannot overflow before it is compared with the
// floor. For n = 5000 the 10000 is below it and 13442 is returned; n = 10000 gives 20000.
int dense_work_size(int n) {
  long long twice = 2LL * n;
  return twice >= kDenseWorkFloor ? static_cast<int>(twice) : kDenseWorkFloor;
}

// The task lists and done flags exist only for factors run on several
// threads.
bool task_arrays_make(CholFactor *f) {
  size_t n = static_cast<size_t>(f->dimension);
  // Only missing arrays are allocated, so a repeated call keeps those already there, and any
  // obtained before a failure stay with the factor.
  if (!f->task_start) f->task_start = mem_calloc_n<int>(n);
  if (!f->task_end) f->task_end = mem_calloc_n<int>(n);
  if (!f->done) f->done = mem_calloc_n<int>(n);
  return f->task_start && f->task_end && f->done;
}

bool thread_arrays_size(CholFactor *f, int threads) {
  size_t n = static_cast<size_t>(f->dimension);
  size_t t = static_cast<size_t>(threads);
  // The block lengths use dimension and work_size, which must be set beforehand. The chain stops
  // at the first failure, with the earlier arrays already enlarged.
  return mem_grow_n(&f->position_map, t * n) && mem_grow_n(&f->relative, t * n) &&
         mem_grow_n(&f->dense_work, t * static_cast<size_t>(f->work_size));
}

// The row lists of a supernode share one block, held by its first column.
void row_lists_free(CholFactor *f) {
  if (!f->row_list) return;
  for (int j = 0; j < f->dimension; ++j) {
    // The other columns point into their first column's block and must not be freed themselves.
    // For a supernode of columns 3 to 5 the map holds 5, 3, 3, so only column 3 passes the test.
    if (f->row_list[j] && (!f->supernode || chol_is_first(f->supernode, j)))
      mem_free(f->row_list[j]);
  }
  mem_free(f->row_list);
}

}  // namespace

int cholfactor_create(CholFactor **slot, int n, int threads, const CholControls &controls) {
  // Zeroing leaves every array pointer null, so cholfactor_free can tell what a creation that
  // stopped halfway never made.
  auto *f = mem_calloc_n<CholFactor>(1);
  *slot = f;
  if (!f) return ZLV_ERR_NO_MEMORY;
  if (threads < 1) threads = 1;
  size_t un = static_cast<size_t>(n);
  f->dimension = n;
  f->threads = threads;
  f->diagonal_scale = 1.0;
  f->work_size = dense_work_size(n);
  f->controls = controls;
  f->out_of_core = controls.out_of_core;
  outofcore_init(&f->store);
  f->diagonal = mem_calloc_n<double>(un);
  f->row_list = mem_calloc_n<int *>(un);
  f->counts = mem_calloc_n<int>(un);
  f->starts = mem_calloc_n<int64_t>(un + 1);
  f->supernode = mem_calloc_n<int>(un);
  f->update_start = mem_calloc_n<int>(un + 1);
  f->pivots = mem_calloc_n<double>(un);
  f->panel = mem_calloc_n<int>(un);
  if (!f->diagonal || !f->row_list || !f->counts || !f->starts || !f->supernode ||
      !f->update_start || !f->pivots || !f->panel)
    return ZLV_ERR_NO_MEMORY;
  if (threads > 1 && !task_arrays_make(f)) return ZLV_ERR_NO_MEMORY;
  if (!thread_arrays_size(f, threads)) return ZLV_ERR_NO_MEMORY;
  return 0;
}

int cholfactor_thread_arrays_grow(CholFactor *f, int threads) {
  if (threads > 1 && !task_arrays_make(f)) return ZLV_ERR_NO_MEMORY;
  if (threads <= f->threads) return 0;
  if (!thread_arrays_size(f, threads)) return ZLV_ERR_NO_MEMORY;
  // Raised only after all three arrays have grown: after a failure the old count stands, and a
  // retry asks for the full sizes again.
  f->threads = threads;
  return 0;
}

void cholfactor_free(CholFactor **factor, int) {
  if (!factor || !*factor) return;
  CholFactor *f = *factor;
  factor_workspace_free(&f->workspace);
  mem_free(f->values);
  // Must come before the supernode map is freed, because the map decides which columns own a list.
  row_lists_free(f);
  mem_free(f->diagonal);
  mem_free(f->counts);
  mem_free(f->starts);
  mem_free(f->supernode);
  mem_free(f->update_start);
  mem_free(f->update_source);
  mem_free(f->update_position);
  mem_free(f->pivots);
  mem_free(f->panel);
  mem_free(f->task_start);
  mem_free(f->task_end);
  mem_free(f->done);
  mem_free(f->position_map);
  mem_free(f->relative);
  mem_free(f->dense_work);
  outofcore_release(&f->store);
  mem_free(*factor);
}
