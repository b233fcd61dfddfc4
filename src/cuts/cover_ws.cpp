// The cover separation's workspace: made empty, its array sets made on
// first use of a mode and kept until it is freed.
#include <algorithm>
#include <cstddef>

#include "cuts/cover.h"
#include "env/mem.h"
#include "zolva.h"

CoverWorkspace *coverws_create(int complement_inside, int columns) {
  CoverWorkspace *ws = mem_calloc_n<CoverWorkspace>(1);
  if (!ws) return nullptr;
  ws->n = columns;
  ws->complement_inside = complement_inside;
  return ws;
}

int coverws_alloc(CoverWorkspace *ws, int table_size, int list_size, int modes) {
  if (!ws) return ZLV_ERR_NULL_POINTER;
  if (!(modes & kCoverModeCover)) return 0;
  const bool made = ws->modes & kCoverModeCover;
  if (made && list_size <= ws->n && table_size <= ws->table_capacity) return 0;
  const int lists = std::max({list_size, ws->n, 1});
  const size_t n = static_cast<size_t>(lists);
  if (!mem_grow_n(&ws->cand, n) || !mem_grow_n(&ws->zero_one, n) ||
      !mem_grow_n(&ws->alpha, n) || !mem_grow_n(&ws->member_weight, n) ||
      !mem_grow_n(&ws->cand_value, n) || !mem_grow_n(&ws->prefix, n + 1))
    return ZLV_ERR_NO_MEMORY;
  ws->n = lists;
  const int table = std::max({table_size, made ? ws->table_capacity : 0, 1});
  if (!mem_grow_n(&ws->table, static_cast<size_t>(table))) return ZLV_ERR_NO_MEMORY;
  ws->table_capacity = table;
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
