// The record of user branches, the sort of a branch's entries, the binary
// clean-up and the test of a user bound against the packed node encoding.
#include "search/callbacks/user_branch.h"

#include <vector>

#include "env/mem.h"
#include "search/core/bound_list.h"
#include "search/tree/pack.h"
#include "zolva.h"


// The record starts zeroed, with null arrays and both capacities 0, so branchlist_reserve makes
// the first allocation. If that fails, cb_free_branches releases whatever had been grown.
int branchlist_create(UserBranchList **list, int capacity, int branch_capacity) {
  *list = mem_calloc_n<UserBranchList>(1);
  if (!*list) return ZLV_ERR_NO_MEMORY;
  if (branchlist_reserve(*list, capacity, branch_capacity)) {
    cb_free_branches(list);
    return ZLV_ERR_NO_MEMORY;
  }
  return 0;
}

int branchlist_reserve(UserBranchList *l, int changes, int branches) {
  // The capacity rises only after all three arrays have grown, so a failure midway never leaves it
  // above the shortest one.
  if (changes > l->capacity) {
    const size_t n = static_cast<size_t>(changes);
    if (!mem_grow_n(&l->cols, n) || !mem_grow_n(&l->kinds, n) || !mem_grow_n(&l->values, n))
      return ZLV_ERR_NO_MEMORY;
    l->capacity = changes;
  }
  if (branches > l->branch_capacity) {
    if (!mem_grow_n(&l->begin, static_cast<size_t>(branches)) ||
        !mem_grow_n(&l->estimate, static_cast<size_t>(branches)))
      return ZLV_ERR_NO_MEMORY;
    l->branch_capacity = branches;
  }
  return 0;
}

void branchlist_clear(UserBranchList *l) { l->count = l->branches = 0; }

void cb_free_branches(UserBranchList **list) {
  UserBranchList *l = *list;
  if (!l) return;
  mem_free(l->cols);
  mem_free(l->kinds);
  mem_free(l->values);
  mem_free(l->begin);
  mem_free(l->estimate);
  mem_free(l);
  *list = nullptr;
}

// Entries of equal column may trade places: columns 2, 2, 1, 3 swap positions 0 and 2 at gap 2,
// which puts the first 2 behind the second.
void branch_sort_entries(int count, int *cols, char *kinds, int *values) {
  for (int gap = count / 2; gap > 0; gap /= 2)
    for (int i = gap; i < count; i++)
      for (int j = i - gap; j >= 0 && cols[j] > cols[j + gap]; j -= gap) {
        std::swap(cols[j], cols[j + gap]);
        std::swap(kinds[j], kinds[j + gap]);
        std::swap(values[j], values[j + gap]);
      }
}

namespace {

// The clean-up of one entry on a binary column in state *st: false when it
// is dropped, else the entry as rewritten.
bool binary_entry(char *kind, int *value, char *st) {
  // The state is 'N' for a column without a fixing, 'L' for one at 1, 'U' for one at 0 and 'C'
  // once a contradiction was kept, after which the column's later entries in this branch are
  // dropped.
  if (*st == 'C') return false;
  const char k = *kind;
  const int v = *value;
  const char s = *st;
  auto keep = [&](char nk, int nv, bool close) {
    *kind = nk;
    *value = nv;
    if (close) *st = 'C';
    return true;
  };
  // An upper bound below 0 becomes -1, under the column's lower bound 0. One of 1 or more, or one
  // on a column already at 0, changes nothing. Otherwise it is 0, a contradiction if the column is
  // at 1.
  if (k == 'U') {
    if (v < 0) return keep('U', -1, true);
    if (v >= 1 || s == 'U') return false;
    return keep('U', 0, s == 'L');
  }
  if (k == 'L') {
    if (v > 1) return keep('L', 2, true);
    if (v <= 0 || s == 'L') return false;
    return keep('L', 1, s == 'U');
  }
  // 'B': a value other than 0 or 1 leaves the column free in this branch.
  if (v == 0) return s == 'U' ? false : keep('U', 0, s == 'L');
  if (v == 1) return s == 'L' ? false : keep('L', 1, s == 'U');
  return keep('L', -1, true);
}

}  // namespace

void branch_binary_cleanup(UserBranchList *l, const BoundList *bounds, const char *ctype,
                           int ncols) {
  std::vector<char> state(static_cast<size_t>(ncols));
  int out = 0;
  for (int b = 0; b < l->branches; b++) {
    // Both ends are read before begin[b] is overwritten. The entries are packed in place, which is
    // sound because out never passes e: each entry read writes at most one.
    const int from = l->begin[b], to = branchlist_end(l, b);
    std::fill(state.begin(), state.end(), 'N');
    for (int e = 0; bounds && e < bounds->len; e++) {
      const int j = bounds->cols[e];
      if (ctype[j] != 'B') continue;
      const char k = bounds->kinds[e];
      state[j] = k == 'B' ? (bounds->values[e] > 0 ? 'L' : 'U') : k;
    }
    l->begin[b] = out;
    for (int e = from; e < to; e++) {
      const int j = l->cols[e];
      char kind = l->kinds[e];
      int value = l->values[e];
      if (ctype[j] == 'B' && !binary_entry(&kind, &value, &state[j])) continue;
      l->cols[out] = j;
      l->kinds[out] = kind;
      l->values[out] = value;
      ++out;
    }
  }
  // The count must keep its old value until here, since branchlist_end takes the last branch's end
  // from it.
  l->count = out;
}

bool branch_bound_storable(const PackLayout *l, int j, char kind, int *value, int *empty) {
  *empty = 0;
  const int g = pack_group_of(l, j);
  int lo = 0, hi = 0;
  if (g == kPackGroupBinary) {
    hi = 1;
  } else if (pack_is_bounded_group(g)) {
    // The base and range arrays start after the binary columns, hence the shifted index.
    const int k = l->position[j] - l->group_end[kPackGroupBinary];
    lo = l->base[k];
    hi = lo + l->range[k];
  } else {
    // Raw values: any at 32 bits, else what the narrow field holds.
    return l->value_bits == 32 || (*value >= 0 && *value < l->value_range);
  }
  const int v = *value;
  // With base 3 and range 4 the column spans 3 to 7: 'L' 9 leaves it empty, while 'U' 9 is clamped
  // to 7 and 'L' 1 to 3 below.
  if ((kind != 'U' && v > hi) || (kind != 'L' && v < lo)) {
    *empty = 1;
    return true;
  }
  if (kind == 'L' && v < lo) *value = lo;
  if (kind == 'U' && v > hi) *value = hi;
  return true;
}
