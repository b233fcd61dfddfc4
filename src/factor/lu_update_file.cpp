// The update file: storage, growth and application of the row etas.
#include <algorithm>
#include <cstring>

#include "env/mem.h"
#include "env/workvec.h"
#include "factor/lu_update.h"
#include "zolva.h"

namespace {

// Entries in use by the stored updates.
inline int upd_used(const UpdateFile *f) { return f->upd_begin ? f->upd_begin[f->count] : 0; }

// First update that can change a vector whose nonzeros are the listed steps:
// the updates before it only read zeros.  A long pattern starts at 0.
int upd_first_for_pattern(const UpdateFile *f, int npat, const int32_t *index) {
  // Zero can be returned whatever the pattern, because it makes the caller run the whole file.
  // With 10 stored entries, a pattern of 20 or more steps skips the scan. The count test also
  // keeps first_update from being read before the first add has filled it.
  if (f->count == 0 || npat >= 2 * upd_used(f)) return 0;
  int start = f->count;
  const int32_t *first = f->first_update;
  for (int k = 0; k < npat; k++) {
    const int t = first[index[k]];
    // Steps no update reads hold kUpdNone, which is far above the count and so never lowers start.
    if (t < start) {
      start = t;
      if (start == 0) break;
    }
  }
  // If no listed step occurs in an entry, start is still the count and the caller's loop does not
  // run.
  return start;
}

}  // namespace

// Must run before the other operations: the resize functions tell a first allocation from a growth
// by the null pointers set here.
void lu_upd_init(UpdateFile *f) {
  std::memset(f, 0, sizeof(*f));
  f->capacity = -1;
  f->automatic = 1;
  f->entry_limit = kUpdEntryLimit;
}

int lu_upd_reserve(UpdateFile *f, int updates, int automatic, int m) {
  int status = lu_upd_resize_map(f, m);
  if (status) return status;
  return lu_upd_resize_updates(f, updates, automatic);
}

int lu_upd_resize_updates(UpdateFile *f, int n, int automatic) {
  if (n < 0) {
    mem_free(f->upd_target);
    mem_free(f->upd_begin);
    f->capacity = -1;
    f->automatic = 1;
    f->count = 0;
    return 0;
  }
  if (n == f->capacity) return 0;
  // Never cut the arrays below the updates they still hold: a smaller
  // capacity only makes the next update ask for a refactorization.
  const bool fresh = !f->upd_target && !f->upd_begin;
  // One slot more than the updates, since upd_begin also keeps the end of the last one. Asking for
  // 5 while 7 are stored gives len 8 but capacity 5.
  const int len = std::max(n, fresh ? 0 : f->count) + 1;
  int32_t *target = mem_realloc_n(f->upd_target, len);
  if (!target && !f->upd_target) target = mem_alloc_n<int32_t>(len);
  if (!target) return ZLV_ERR_NO_MEMORY;
  // Stored before the second array is tried, because the reallocation may have moved the block.
  f->upd_target = target;
  int32_t *begin = f->upd_begin ? mem_realloc_n(f->upd_begin, len) : mem_alloc_n<int32_t>(len);
  if (!begin) {
    if (fresh) mem_free(f->upd_target);
    return ZLV_ERR_NO_MEMORY;
  }
  f->upd_begin = begin;
  if (fresh) {
    f->count = 0;
    // An empty file needs this zero: upd_used and the first add read upd_begin[count] with count
    // 0.
    f->upd_begin[0] = 0;
  }
  f->capacity = n;
  f->automatic = automatic;
  return 0;
}

int lu_upd_resize_entries(UpdateFile *f, int n) {
  if (n <= 0) {
    mem_free(f->upd_index);
    mem_free(f->upd_value);
    f->entry_capacity = 0;
    // Without their entries the stored updates mean nothing, so they are dropped too.
    f->count = 0;
    return 0;
  }
  n = std::min(n, f->entry_limit);
  // The entries of the stored updates are kept whatever the request.
  const bool fresh = !f->upd_index && !f->upd_value;
  // Comes after the clamp to entry_limit so that stored entries win: a request for 300 with 500 in
  // use gives 500.
  if (!fresh) n = std::max(n, upd_used(f));
  int32_t *index = f->upd_index ? mem_realloc_n(f->upd_index, n) : mem_alloc_n<int32_t>(n);
  if (!index) return ZLV_ERR_NO_MEMORY;
  f->upd_index = index;
  double *value = f->upd_value ? mem_realloc_n(f->upd_value, n) : mem_alloc_n<double>(n);
  if (!value) {
    if (fresh) mem_free(f->upd_index);
    return ZLV_ERR_NO_MEMORY;
  }
  f->upd_value = value;
  if (fresh) f->count = 0;
  f->entry_capacity = n;
  return 0;
}

int lu_upd_resize_map(UpdateFile *f, int n) {
  if (n <= 0) {
    mem_free(f->first_update);
    f->map_len = 0;
    return 0;
  }
  // New slots are left unset here. lu_upd_add fills the whole map with kUpdNone when it stores the
  // first update of a cycle.
  int32_t *map = f->first_update ? mem_realloc_n(f->first_update, n) : mem_alloc_n<int32_t>(n);
  if (!map) return ZLV_ERR_NO_MEMORY;
  f->first_update = map;
  f->map_len = n;
  return 0;
}

void lu_upd_release(UpdateFile *f) {
  lu_upd_resize_updates(f, -1, 1);
  lu_upd_resize_entries(f, 0);
  lu_upd_resize_map(f, 0);
}

// Arrays and capacities stay for the next cycle. The old map needs no reset, as it is not
// consulted while count is 0 and the next first add rewrites it.
void lu_upd_clear(UpdateFile *f) {
  f->count = 0;
  f->trouble = 0;
}

int lu_upd_copy(UpdateFile *target, const UpdateFile *source) {
  // Emptied first, so the resizes below need not preserve old updates, and set to the real count
  // only after all copying; an early error return leaves a target without updates.
  target->count = 0;
  int status = lu_upd_resize_updates(target, source->capacity, source->automatic);
  if (status) return status;
  target->entry_limit = std::max(source->entry_limit, target->entry_capacity);
  if (target->entry_capacity < source->entry_capacity) {
    status = lu_upd_resize_entries(target, source->entry_capacity);
    if (status) return status;
  }
  if (target->map_len != source->map_len) {
    status = lu_upd_resize_map(target, source->map_len);
    if (status) return status;
  }
  const int count = source->upd_begin ? source->count : 0;
  if (count > target->capacity) {
    // The source holds more updates than its capacity (it was shrunk while
    // holding them): the copy needs the same room.
    int32_t *t = mem_realloc_n(target->upd_target, count + 1);
    if (!t) return ZLV_ERR_NO_MEMORY;
    target->upd_target = t;
    int32_t *b = mem_realloc_n(target->upd_begin, count + 1);
    if (!b) return ZLV_ERR_NO_MEMORY;
    target->upd_begin = b;
  }
  if (count > 0) {
    const int used = source->upd_begin[count];
    std::memcpy(target->upd_target, source->upd_target, sizeof(int32_t) * count);
    // The extra element is the end offset of the last update.
    std::memcpy(target->upd_begin, source->upd_begin, sizeof(int32_t) * (count + 1));
    std::memcpy(target->upd_index, source->upd_index, sizeof(int32_t) * used);
    std::memcpy(target->upd_value, source->upd_value, sizeof(double) * used);
  } else if (target->upd_begin) {
    target->upd_begin[0] = 0;
  }
  if (source->map_len > 0)
    std::memcpy(target->first_update, source->first_update, sizeof(int32_t) * source->map_len);
  target->count = count;
  // The last add travels with the updates, so that setting the last one
  // aside works on the copy as well.
  target->last_len = source->last_len;
  target->last_stored = source->last_stored;
  return 0;
}

// ---- application -------------------------------------------------------

void lu_upd_apply(const UpdateFile *f, double *w) {
  const int32_t *begin = f->upd_begin, *index = f->upd_index;
  const double *value = f->upd_value;
  // Oldest first, because an update may read a step that an earlier one has rewritten.
  for (int t = 0; t < f->count; t++) {
    double sum = 0.0;
    for (int e = begin[t]; e < begin[t + 1]; e++) sum += value[e] * w[index[e]];
    // The sum replaces the entry; the old value counts only if the target is among the entries.
    // Entries (2, 1.0) and (5, -0.5) with target 2, w[2] = 4 and w[5] = 6 give w[2] = 1.
    w[f->upd_target[t]] = sum;
  }
}

void lu_upd_apply_sparse(const UpdateFile *f, double *w, StepPattern pat) {
  const int32_t *begin = f->upd_begin, *index = f->upd_index;
  const double *value = f->upd_value;
  int n = *pat.count;
  // One lookup on the incoming pattern is enough: a step filled in by update t matters only to
  // later updates, which the loop visits anyway.
  for (int t = upd_first_for_pattern(f, n, pat.index); t < f->count; t++) {
    double sum = 0.0;
    for (int e = begin[t]; e < begin[t + 1]; e++) sum += value[e] * w[index[e]];
    const int target = f->upd_target[t];
    w[target] = sum;
    // The mark keeps a step from being listed twice. A listed step whose sum cancels to zero stays
    // listed.
    if (sum != 0.0 && !pat.mark[target]) {
      pat.mark[target] = 1;
      pat.index[n++] = target;
    }
  }
  *pat.count = n;
}

void lu_upd_apply_pair(const UpdateFile *f, double *w1, double *w2) {
  const int32_t *begin = f->upd_begin, *index = f->upd_index;
  const double *value = f->upd_value;
  for (int t = 0; t < f->count; t++) {
    double s1 = 0.0, s2 = 0.0;
    for (int e = begin[t]; e < begin[t + 1]; e++) {
      s1 += value[e] * w1[index[e]];
      s2 += value[e] * w2[index[e]];
    }
    w1[f->upd_target[t]] = s1;
    w2[f->upd_target[t]] = s2;
  }
}

void lu_upd_apply_pair_sparse2(const UpdateFile *f, double *w1, double *w2, int32_t *count,
                               int32_t *index_list, int32_t *mark) {
  const int32_t *begin = f->upd_begin, *index = f->upd_index;
  const double *value = f->upd_value;
  int n = *count;
  for (int t = upd_first_for_pattern(f, n, index_list); t < f->count; t++) {
    double s1 = 0.0, s2 = 0.0;
    for (int e = begin[t]; e < begin[t + 1]; e++) {
      s1 += value[e] * w1[index[e]];
      s2 += value[e] * w2[index[e]];
    }
    const int target = f->upd_target[t];
    w1[target] = s1;
    w2[target] = s2;
    // The pattern is shared and covers the union, so a listed step may be zero in one of the two
    // vectors.
    if ((s1 != 0.0 || s2 != 0.0) && !mark[target]) {
      mark[target] = 1;
      index_list[n++] = target;
    }
  }
  *count = n;
}

void lu_upd_apply_pair_sparse(const UpdateFile *f, double *w1, double *w2, StepPattern pat) {
  lu_upd_apply_pair_sparse2(f, w1, w2, pat.count, pat.index, pat.mark);
}

void lu_upd_apply_back(const UpdateFile *f, double *w) {
  const int32_t *begin = f->upd_begin, *index = f->upd_index;
  const double *value = f->upd_value;
  // The transpose of the forward rule, hence the reverse order.
  for (int t = f->count - 1; t >= 0; t--) {
    const int target = f->upd_target[t];
    const double y = w[target];
    if (y == 0.0) continue;
    // Cleared before the loop because the target may be among its own entries and must keep that
    // share. With the entries (2, 1.0) and (5, -0.5), w[2] = 4 ends as 4 again and w[5] drops by
    // 2.
    w[target] = 0.0;
    for (int e = begin[t]; e < begin[t + 1]; e++) w[index[e]] += y * value[e];
  }
}

void lu_upd_apply_back_sparse(const UpdateFile *f, double *w, StepPattern pat) {
  const int32_t *begin = f->upd_begin, *index = f->upd_index;
  const double *value = f->upd_value;
  int n = *pat.count;
  // All updates are visited: first_update is keyed by entries, while this direction depends on the
  // targets. Updates with a zero target cost only the test.
  for (int t = f->count - 1; t >= 0; t--) {
    const int target = f->upd_target[t];
    const double y = w[target];
    if (y == 0.0) continue;
    w[target] = 0.0;
    for (int e = begin[t]; e < begin[t + 1]; e++) {
      const int j = index[e];
      w[j] += y * value[e];
      if (!pat.mark[j]) {
        pat.mark[j] = 1;
        pat.index[n++] = j;
      }
    }
  }
  *pat.count = n;
}

// ---- adding ------------------------------------------------------------

void lu_upd_add(UpdateFile *f, int target, double pivot, int n, const int32_t *eta_index,
                const double *eta_value) {
  const int at = f->upd_begin[f->count];
  f->last_len = n;
  // Scaled, this eta would be the single multiplier 1.0 on its own step, which changes nothing
  // when applied.
  if (n == 1 && eta_index[0] == target && eta_value[0] == pivot) {
    f->upd_index[at] = target;
    f->upd_value[at] = 1.0;
    f->last_stored = 0;
    return;
  }
  f->last_stored = 1;
  // With pivot 4, eta values 4 and -2 are stored as 1 and -0.5.
  const double scale = 1.0 / pivot;
  for (int e = 0; e < n; e++) {
    f->upd_index[at + e] = eta_index[e];
    f->upd_value[at + e] = eta_value[e] * scale;
  }
  int32_t *first = f->first_update;
  const int t = f->count;
  // The first update of a cycle wipes whatever the map held from earlier cycles.
  if (t == 0) {
    for (int i = 0; i < f->map_len; i++) first[i] = kUpdNone;
    for (int e = 0; e < n; e++) first[eta_index[e]] = 0;
  } else {
    for (int e = 0; e < n; e++)
      if (first[eta_index[e]] > t) first[eta_index[e]] = t;
  }
  f->upd_target[t] = target;
  f->upd_begin[t + 1] = at + n;
  // Capacity is not tested here. lu_update checks the number of updates and calls lu_upd_room
  // before adding.
  f->count = t + 1;
}

void lu_upd_last(const UpdateFile *f, ColumnView *view) {
  int begin, len;
  // Expects the last update to be in place: after lu_upd_drop_last, count - 1 names the one before
  // it. The view points into the entry arrays, so a later resize can invalidate it.
  if (f->last_stored) {
    begin = f->upd_begin[f->count - 1];
    len = f->upd_begin[f->count] - begin;
  } else {
    begin = f->upd_begin[f->count];
    len = 1;
  }
  view->count = len;
  view->rows = f->upd_index + begin;
  view->values = f->upd_value + begin;
}

int lu_upd_room(UpdateFile *f, int n) {
  // Computed in double so that the sum cannot overflow an int.
  const double c = double(n) + upd_used(f);
  if (c < f->entry_capacity) return 0;
  if (c > f->entry_limit) return 1;
  double d = f->entry_capacity;
  // From five updates on, the size is projected from the average entries per update plus 20
  // percent. For c = 110 and count 9 in automatic mode, e is 13.2 and d becomes 1320, enough for
  // 100 such updates.
  if (f->count >= 5) {
    const double e = c * 1.2 / (f->count + 1);
    if (!f->automatic)
      d = e * f->capacity;
    else if (f->count < 100)
      d = e * 100.0;
    else
      d = c * 1.2;
  }
  // Below five updates d is still the old capacity, so the second form applies: n = 20 with 90 in
  // use gives 20 + 110 + 1 = 131.
  double want = c < d ? d : n + c + 1;
  if (want > f->entry_limit) want = f->entry_limit;
  const int old = f->entry_capacity;
  if (lu_upd_resize_entries(f, int(want))) {
    // After a failed growth the ceiling drops to the present size, so later requests above it
    // return 1 without trying to allocate again.
    f->entry_limit = old;
    return 1;
  }
  return 0;
}
