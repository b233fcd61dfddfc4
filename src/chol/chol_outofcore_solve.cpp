// Loading panels from the factor files, and the triangular solves with a
// factor kept in files: the panels are brought into working storage a run
// at a time (forwards for L·y = w, backwards for Lᵀ·x = y) and each
// resident run is solved by the in-memory panel routines, through a copy of
// the record whose storage offsets point into the working storage.
#include <algorithm>

#include "chol/chol_factor.h"
#include "chol/chol_outofcore.h"
#include "chol/chol_solve.h"
#include "chol/chol_workspace.h"
#include "env/mem.h"
#include "zolva.h"

namespace {

inline int first_of(const int *map, int j) { return chol_is_first(map, j) ? j : map[j]; }

bool resident(const OutOfCoreStore *s, int f) {
  return s->resident_first >= 0 && f >= s->resident_first && f < s->resident_end;
}

// Reads the panels of columns first..end-1 into working storage.
int load_run(FactorThread *r, int first, int end) {
  OutOfCoreStore *s = r->store;
  s->resident_first = first;
  s->resident_end = end;
  int64_t from = r->starts[first];
  int status = outofcore_read(s, OOC_FACTOR_SET, from, r->starts[end] - from, s->working);
  if (status) s->resident_first = s->resident_end = -1;
  return status;
}

// The record seen by the panel routines for the resident run: its values
// are the working storage, its offsets those of the run (filled in shift
// for the run's columns).
void resident_view(const FactorThread *r, FactorThread *view, int64_t *shift) {
  const OutOfCoreStore *s = r->store;
  *view = *r;
  view->store = nullptr;
  view->done_flags = nullptr;
  view->values = s->working;
  view->starts = shift;
  int64_t base = r->starts[s->resident_first];
  for (int j = s->resident_first; j <= s->resident_end; ++j) shift[j] = r->starts[j] - base;
}

// Makes panel f resident (kind 1 forwards, 2 backwards) and refreshes the view.
int ensure_resident(FactorThread *r, int f, int kind, FactorThread *view, int64_t *shift) {
  if (resident(r->store, f)) return 0;
  int status = 0;
  outofcore_panel_data(r, f, 0, kind, &status);
  if (status) return status;
  resident_view(r, view, shift);
  return 0;
}

}  // namespace

int64_t outofcore_row_offset(int a, int w) {
  int64_t a64 = a, w64 = w;
  if (a < w) return a64 * (a64 + 1) / 2;
  return w64 * (a64 - w64) + w64 * (w64 + 1) / 2;
}

double *outofcore_panel_data(FactorThread *r, int f, int a, int kind, int *status) {
  OutOfCoreStore *s = r->store;
  int w = r->panel[f] - f + 1;
  int64_t offset = outofcore_row_offset(a, w);
  if (resident(s, f))
    return s->working + (r->starts[f] - r->starts[s->resident_first]) + offset;
  int st = 0;
  double *data = nullptr;
  if (kind == 0) {
    int64_t size = outofcore_panel_storage(r, f) - offset;
    st = outofcore_read(s, OOC_FACTOR_SET, r->starts[f] + offset, size, s->update_buffer);
    data = s->update_buffer;
  } else if (kind == 1) {
    int end = outofcore_panel_run(r, s->working_size, f, 0, 0, nullptr);
    st = load_run(r, f, std::max(end, r->panel[f] + 1));
    data = s->working + offset;
  } else {
    int end = r->panel[f] + 1;
    int first = outofcore_panel_run(r, s->working_size, end, 0, 1, nullptr);
    st = load_run(r, std::min(first, f), end);
    data = s->working + (r->starts[f] - r->starts[s->resident_first]) + offset;
  }
  if (st) {
    *status = st;
    return nullptr;
  }
  return data;
}

int outofcore_solve_range(FactorThread *r, int kind, int first, int end, double *vector) {
  if (first >= end) return 0;
  int64_t *shift = mem_alloc_n<int64_t>(static_cast<size_t>(r->dimension) + 1);
  if (!shift) return ZLV_ERR_NO_MEMORY;
  FactorThread view{};
  int status = 0;
  if (r->store->resident_first >= 0) resident_view(r, &view, shift);
  if (kind == TASK_FORWARD) {
    for (int f = first; f < end && !status; f = r->panel[f] + 1) {
      status = ensure_resident(r, f, 1, &view, shift);
      if (!status) solve_forward_panel(&view, f, end, vector);
    }
  } else {
    for (int f = first_of(r->panel, end - 1); !status; f = first_of(r->panel, f - 1)) {
      status = ensure_resident(r, f, 2, &view, shift);
      if (!status) solve_backward_panel(&view, f, vector, r->dense_work);
      if (f == first) break;
    }
  }
  mem_free(shift);
  return status;
}
