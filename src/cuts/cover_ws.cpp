// The cover separation's workspace: made empty, its array sets made on
// first use of a mode and kept until it is freed.
#include <cstddef>

#include "cuts/cover.h"
#include "env/mem.h"
#include "zolva.h"

// The zeroed record has modes 0, which is what makes the first coverws_alloc build the arrays.
CoverWorkspace *coverws_create(int complement_inside, int columns) {
  CoverWorkspace *ws = mem_calloc_n<CoverWorkspace>(1);
  if (!ws) return nullptr;
  ws->n = columns;
  ws->complement_inside = complement_inside;
  return ws;
}

int coverws_alloc(CoverWorkspace *ws, int table_size, int list_size, int modes) {
  if (!ws) return ZLV_ERR_NULL_POINTER;
  if (!(modes & kCoverModeCover) || (ws->modes & kCoverModeCover)) return 0;
  // At least one entry is requested even for an empty list.
  const size_t n = static_cast<size_t>(list_size > 0 ? list_size : 1);
  ws->cand = mem_alloc_n<int>(n);
  ws->zero_one = mem_alloc_n<int>(n);
  ws->alpha = mem_alloc_n<int>(n);
  ws->member_weight = mem_alloc_n<double>(n);
  ws->cand_value = mem_alloc_n<double>(n);
  // One entry more than the others: a pack of p items needs the sums W[0] to W[p], so 3 items
  // packed out of 3 use 4 entries.
  ws->prefix = mem_alloc_n<double>(n + 1);
  // table_room compares against this figure before it grows the table, so it must match the real
  // allocation.
  ws->table_capacity = table_size > 0 ? table_size : 1;
  ws->table = mem_alloc_n<double>(static_cast<size_t>(ws->table_capacity));
  // Arrays that were obtained stay attached to the workspace for coverws_free, and the mode bit
  // stays unset, so a partial set is not taken for a finished one.
  if (!ws->cand || !ws->zero_one || !ws->alpha || !ws->member_weight || !ws->cand_value ||
      !ws->prefix || !ws->table)
    return ZLV_ERR_NO_MEMORY;
  ws->n = list_size;
  ws->modes |= kCoverModeCover;
  return 0;
}

void coverws_free(CoverWorkspace **ws) {
  if (!ws || !*ws) return;
  CoverWorkspace *w = *ws;
  mem_free(w->cand);
  mem_free(w->zero_one);
  mem_free(w->alpha);
  mem_free(w->member_weight);
  mem_free(w->cand_value);
  mem_free(w->prefix);
  mem_free(w->table);
  mem_free(w);
  *ws = nullptr;
}
