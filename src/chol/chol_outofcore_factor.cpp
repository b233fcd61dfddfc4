// The numeric factorization of a factor kept in files, panel by panel: the
// parts of the source panels a target needs (their rows from the first one
// in the target on) are read from the factor files into a scratch area
// beside the target, the in-memory panel routine factors the target there
// through a record whose storage offsets point into the scratch area, and
// the finished panel is written back.  The updates are applied in the same
// order and by the same kernels as in memory, so the factor is the same to
// the last bit.
//
// The scratch area is the working storage when the target and its sources'
// parts fit, else a larger block kept for the rest of the factorization.
#include <algorithm>

#include "chol/chol_factor.h"
#include "chol/chol_outofcore.h"
#include "chol/chol_panel.h"
#include "chol/chol_workspace.h"
#include "env/mem.h"
#include "zolva.h"

namespace {

struct Scratch {
  double *area;     // working storage or own
  int64_t size;
  double *own;      // allocated here when the working storage is too small
  int *shift;       // n + 1: the offsets the panel routine sees
};

int scratch_reserve(Scratch *sc, int64_t need) {
  if (need <= sc->size) return 0;
  mem_free(sc->own);
  sc->own = mem_alloc_n<double>(static_cast<size_t>(need));
  if (!sc->own) return ZLV_ERR_NO_MEMORY;
  sc->area = sc->own;
  sc->size = need;
  return 0;
}

// Offset within source g of its row at position o (o at or below its triangle).
int64_t tail_offset(const FactorThread *r, int g, int o) {
  return outofcore_row_offset(o, r->panel[g] - g + 1);
}

// Lays out panel f and its sources' parts in the scratch area, reads the
// parts, factors f and writes it.  The target sits after as much room as
// the largest source offset, so every source's base lies inside the area.
int factor_panel(FactorThread *r, int f, Scratch *sc) {
  OutOfCoreStore *s = r->store;
  int64_t pad = 0, need = outofcore_panel_storage(r, f);
  for (int e = r->update_start[f]; e < r->update_start[f + 1]; ++e) {
    int g = r->update_source[e];
    int64_t skip = tail_offset(r, g, r->update_position[e]);
    pad = std::max(pad, skip);
    need += outofcore_panel_storage(r, g) - skip;
  }
  int status = scratch_reserve(sc, pad + need);
  if (status) return status;
  int64_t place = pad;
  sc->shift[f] = static_cast<int>(place);
  place += outofcore_panel_storage(r, f);
  for (int e = r->update_start[f]; e < r->update_start[f + 1]; ++e) {
    int g = r->update_source[e];
    int64_t skip = tail_offset(r, g, r->update_position[e]);
    int64_t size = outofcore_panel_storage(r, g) - skip;
    status = outofcore_read(s, OOC_FACTOR_SET, r->starts[g] + skip, size, sc->area + place);
    if (status) return status;
    sc->shift[g] = static_cast<int>(place - skip);
    place += size;
  }
  FactorThread view = *r;
  view.store = nullptr;
  view.done_flags = nullptr;
  view.values = sc->area;
  view.starts = sc->shift;
  factor_supernode_task(&view, f, r->panel[f] + 1);
  return outofcore_write(s, OOC_FACTOR_SET, r->starts[f], outofcore_panel_storage(r, f),
                         sc->area + pad);
}

}  // namespace

int outofcore_numeric_factor(FactorWorkspace *ws) {
  FactorThread *r = ws->record;
  OutOfCoreStore *s = r->store;
  // The working storage is about to be overwritten.
  s->resident_first = s->resident_end = -1;
  Scratch sc{s->working, s->working_size, nullptr, nullptr};
  sc.shift = mem_alloc_n<int>(static_cast<size_t>(r->dimension) + 1);
  if (!sc.shift) return ZLV_ERR_NO_MEMORY;
  int status = 0;
  for (int f = 0; f < r->dimension && !status; f = r->panel[f] + 1)
    status = factor_panel(r, f, &sc);
  if (!status) {
    for (int i = 0; i < s->factor_files && !status; ++i)
      if (std::fflush(s->files[i]) != 0) status = ZLV_ERR_TEMP_FILE_WRITE;
  }
  mem_free(sc.own);
  mem_free(sc.shift);
  return status;
}
