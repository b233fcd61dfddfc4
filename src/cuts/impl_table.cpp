// The implication table's storage: creation, growth, addition of one
// implication with its two list links, and application when a binary is
// fixed.
#include "cuts/impl_table.h"

#include <algorithm>

#include "env/mem.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

constexpr int kMinCapacity = 10;        // room of a table over few columns
constexpr int kCapacityDivisor = 10;    // initial room: one entry per ten columns
constexpr double kFiniteBound = 1e10;   // a controlled column's upper bound must lie below

// Resizes every per-entry array to `size` entries; 0 or ZLV_ERR_NO_MEMORY (the arrays
// that were resized stay valid, capacity unchanged on failure).
int resize_entries(ImplicationTable *t, int size) {
  // A request of zero entries still asks for one element. On a new table the array pointers are
  // null, so this same call makes the first allocation.
  const size_t n = static_cast<size_t>(size > 0 ? size : 1);
  if (!mem_grow_n(&t->link_first, n) || !mem_grow_n(&t->link_second, n) ||
      !mem_grow_n(&t->premise, n) || !mem_grow_n(&t->premise_value, n) ||
      !mem_grow_n(&t->sense, n) || !mem_grow_n(&t->column, n) || !mem_grow_n(&t->bound, n))
    return ZLV_ERR_NO_MEMORY;
  t->capacity = size;
  return 0;
}

int make_table(int columns, int maximum, ImplicationTable **out) {
  // Zeroed memory leaves every array pointer null, and *out is set before anything can fail, so
  // the caller can hand a half-built table to impltable_free.
  ImplicationTable *t = mem_calloc_n<ImplicationTable>(1);
  *out = t;
  if (!t) return ZLV_ERR_NO_MEMORY;
  t->columns = columns;
  t->maximum = maximum;
  const size_t n = static_cast<size_t>(columns);
  t->controlling = mem_alloc_n<int>(n);
  t->head_first = mem_alloc_n<int>(n);
  t->head_second = mem_alloc_n<int>(n);
  if (!t->controlling || !t->head_first || !t->head_second) return ZLV_ERR_NO_MEMORY;
  std::fill(t->controlling, t->controlling + n, -1);
  std::fill(t->head_first, t->head_first + n, -1);
  std::fill(t->head_second, t->head_second + n, -1);
  return resize_entries(t, impltable_initial_capacity(columns));
}

// Whether entry e makes its binary premise the controlling binary of its column.
bool controls(const ImplicationTable *t, int e, const double *lb, const double *ub) {
  // With x >= 0 and y = 0 forcing x <= 0, x <= ub[x] * y holds for both values of y, which needs a
  // finite ub[x]. The first binary to qualify stays; later ones find controlling[x] already set.
  const int x = t->column[e];
  return t->controlling[x] < 0 && t->premise_value[e] == 0 && t->sense[e] == 'U' &&
         t->bound[e] == 0.0 && lb[x] == 0.0 && ub[x] < kFiniteBound;
}

}  // namespace

int impltable_initial_capacity(int columns) {
  // 250 columns give room for 25 entries; 40 columns would give 4 and are raised to 10.
  return std::max(columns / kCapacityDivisor, kMinCapacity);
}

int impltable_create(SearchState *state, int columns, int maximum) {
  // The old table goes first, so an array obtained earlier from impltable_controlling_binaries is
  // invalid after this call, even when it fails.
  impltable_free(&state->implications);
  const int st = make_table(columns, maximum, &state->implications);
  if (st) impltable_free(&state->implications);
  return st;
}

void impltable_free(ImplicationTable **table) {
  if (!table || !*table) return;
  ImplicationTable *t = *table;
  mem_free(t->controlling);
  mem_free(t->head_first);
  mem_free(t->head_second);
  mem_free(t->link_first);
  mem_free(t->link_second);
  mem_free(t->premise);
  mem_free(t->premise_value);
  mem_free(t->sense);
  mem_free(t->column);
  mem_free(t->bound);
  mem_free(t);
  *table = nullptr;
}

void impltable_free_in_state(SearchState *state) {
  if (state) impltable_free(&state->implications);
}

int impltable_add(ImplicationTable *t, const double *lb, const double *ub, int premise,
                  int column, char sense, double bound, int value) {
  if (t->entries >= t->maximum) return 0;
  if (t->entries >= t->capacity) {
    // Room doubles up to the maximum: with a maximum of 25 it goes 10, 20, 25. Since entries <
    // maximum here, the new room always exceeds entries.
    const int st = resize_entries(t, std::min(2 * t->capacity, t->maximum));
    if (st) return st;
  }
  const int e = t->entries++;
  t->premise[e] = premise;
  t->premise_value[e] = value;
  t->sense[e] = sense;
  t->column[e] = column;
  t->bound[e] = bound;
  t->link_first[e] = -1;
  // A row-state premise has no head of its own, so its entry is reachable only through the implied
  // column's list and impltable_apply never meets it.
  if (premise < t->columns) {
    if (controls(t, e, lb, ub)) t->controlling[column] = premise;
    int *head = value == 0 ? t->head_first : t->head_second;
    t->link_first[e] = head[premise];
    head[premise] = e;
  }
  // The same two head arrays serve here by sense instead of premise value. This is sound only
  // while the implied column is not itself a binary premise, otherwise the two kinds of list would
  // mix.
  int *head = sense == 'U' ? t->head_first : t->head_second;
  t->link_second[e] = head[column];
  head[column] = e;
  return 0;
}

const int *impltable_controlling_binaries(const SearchState *state) {
  return state && state->implications ? state->implications->controlling : nullptr;
}

void impltable_apply(const ImplicationTable *t, int y, double *lb, double *ub) {
  // y must already be fixed: any nonzero upper bound is read as y = 1, so an unfixed binary would
  // wrongly get the implications of 1.
  const int head = ub[y] != 0.0 ? t->head_second[y] : t->head_first[y];
  for (int e = head; e >= 0; e = t->link_first[e]) {
    const int x = t->column[e];
    // Bounds only tighten: an upper bound of 5 becomes 3 under an implied 3 and stays 5 under an
    // implied 7. Crossed bounds are not reported, so the caller has to compare lb with ub.
    if (t->sense[e] == 'L') lb[x] = std::max(lb[x], t->bound[e]);
    else ub[x] = std::min(ub[x], t->bound[e]);
  }
}
