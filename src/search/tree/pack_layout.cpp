// The bit layout of packed node bounds: field packing of 32-bit words and
// the sorting of the columns into groups by type and root bounds.
#include <algorithm>
#include <cmath>

#include "env/mem.h"
#include "mip/mip.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/tree/pack.h"
#include "zolva.h"

int packed_word_count(int k, int b) { return k <= 0 ? 0 : (k - 1) / (32 / b) + 1; }

namespace {

// Bits of the offsets of bounded-integer group g.
int group_bits(int g) { return g - 2; }

// The group of column j by its type (continuous SOS members marked 'c')
// and its unscaled bounds; -1 for semi-continuous and semi-integer columns.
int column_group(char type, double lb, double ub) {
  switch (type) {
    case 'C':
      return lb == 0.0 && ub >= kBoundThreshold ? kPackGroupSlack : kPackGroupContinuous;
    case 'c':
      return kPackGroupContinuous;
    case 'B':
      return kPackGroupBinary;
    case 'I':
      break;
    default:
      return -1;
  }
  // A bounded group holds the lower bound as an int base with offsets up
  // to the range: bounds beyond kPackLargeValue (infinite ones too) and
  // crossed or NaN bounds, which the search finds infeasible, have none.
  if (!(lb > -kPackLargeValue && lb < kPackLargeValue && ub < kPackLargeValue && lb <= ub))
    return kPackGroupGeneral;
  const double range = std::trunc(ub - lb);
  if (range > kPackMaxBoundedRange) return kPackGroupGeneral;
  int g = kPackGroupFirstBounded;
  while ((1 << group_bits(g)) - 1 < range) g++;
  return g;
}

// Marks (mark 1) or unmarks the continuous members of SOS sets in ctype.
void mark_sos_members(const Problem *lp, char *ctype, bool mark) {
  SosView sos;
  mip_sos_view(lp, &sos);
  for (int k = 0; ctype && k < sos.members; k++) {
    char &c = ctype[sos.index[k]];
    if (mark && c == 'C') c = 'c';
    if (!mark && c == 'c') c = 'C';
  }
}

// (Re)allocates the per-column and per-bounded-column arrays; false on failure.
bool layout_arrays(PackLayout *l, int n, int bounded) {
  if (l->ncols != n || !l->order || !l->position) {
    mem_free(l->order);
    mem_free(l->position);
    l->order = mem_alloc_n<int>(static_cast<size_t>(n));
    l->position = mem_alloc_n<int>(static_cast<size_t>(n));
    l->ncols = n;
  }
  for (int **a : {&l->base, &l->range, &l->lower_off, &l->upper_off}) {
    mem_free(*a);
    *a = mem_alloc_n<int>(static_cast<size_t>(bounded));
  }
  if (!l->group_end) l->group_end = mem_calloc_n<int>(kPackGroups);
  if (!l->group_size) l->group_size = mem_calloc_n<int>(kPackGroups);
  if (!l->group_words) l->group_words = mem_calloc_n<int>(kPackGroups);
  return l->order && l->position && l->base && l->range && l->lower_off && l->upper_off &&
         l->group_end && l->group_size && l->group_words;
}

void set_section_sizes(PackLayout *l, bool has_sos) {
  int *size = l->group_size;
  int two_bit = 0, highest = 0;
  l->words_fields = 0;
  for (int g = 0; g < kPackGroups; g++) {
    int bits = g == kPackGroupSlack || g == kPackGroupBinary ? 1 : 2;
    if (g >= kPackGroupFirstBounded && g <= kPackGroupLastBounded) {
      bits = group_bits(g);
      if (size[g]) highest = g;
    }
    l->group_words[g] = g == 0 ? 0 : packed_word_count(size[g], bits);
    if (g >= kPackGroupContinuous) two_bit += size[g];
    if (g >= kPackGroupFirstBounded && g <= kPackGroupLastBounded)
      l->words_fields += 2 * l->group_words[g];
  }
  l->words_slack = packed_word_count(size[kPackGroupSlack], 1);
  l->words_status2 = packed_word_count(two_bit, 2);
  l->words_bitmap = packed_word_count(size[kPackGroupBinary], 1);
  if (size[kPackGroupGeneral] || has_sos) l->value_bits = 32;
  else if (highest) l->value_bits = group_bits(highest);
  else l->value_bits = 1;
  l->value_range = l->value_bits == 32 ? kPackLargeValue : 1 << l->value_bits;
}

}  // namespace

int node_pack_layout(Problem *lp, PackLayout *layout) {
  ProblemData *d = lp->data;
  const int n = d->ncols;
  char *ctype = d->ctype;
  SosView sos;
  mip_sos_view(lp, &sos);
  mark_sos_members(lp, ctype, true);
  // Count the groups first, then place each column after those before it.
  int counts[kPackGroups] = {};
  int *group = mem_alloc_n<int>(static_cast<size_t>(n));
  if (group) {
    for (int j = 0; j < n; j++) {
      group[j] = column_group(ctype ? ctype[j] : 'C', lp_unscaled_bound(lp, d->lb, j),
                              lp_unscaled_bound(lp, d->ub, j));
      if (group[j] >= 0) counts[group[j]]++;
    }
  }
  mark_sos_members(lp, ctype, false);
  int bounded = 0;
  for (int g = kPackGroupFirstBounded; g <= kPackGroupLastBounded; g++) bounded += counts[g];
  if (!group || !layout_arrays(layout, n, bounded)) {
    mem_free(group);
    return ZLV_ERR_NO_MEMORY;
  }
  int *size = layout->group_size;
  int next[kPackGroups];
  for (int g = 0, end = 0; g < kPackGroups; g++) {
    size[g] = counts[g];
    next[g] = end;
    end += counts[g];
    layout->group_end[g] = end;
  }
  const int first_bounded = layout->group_end[kPackGroupBinary];
  for (int j = 0; j < n; j++) {
    layout->position[j] = -1;
    if (group[j] < 0) continue;
    const int p = next[group[j]]++;
    layout->order[p] = j;
    layout->position[j] = p;
    if (group[j] >= kPackGroupFirstBounded && group[j] <= kPackGroupLastBounded) {
      const double lb = lp_unscaled_bound(lp, d->lb, j);
      layout->base[p - first_bounded] = static_cast<int>(std::trunc(lb));
      layout->range[p - first_bounded] =
          static_cast<int>(std::trunc(lp_unscaled_bound(lp, d->ub, j) - lb));
    }
  }
  // Kept: the encoder asks for a column's group once per bound entry.
  mem_free(layout->column_group);
  layout->column_group = group;
  layout->groups = kPackGroups;
  layout->bounded_count = bounded;
  layout->row_bits = d->ncols_rng == n ? 1 : 2;
  layout->index_bits = 1;
  while ((1LL << layout->index_bits) < n) layout->index_bits++;
  layout->index_range = static_cast<int>(std::min(1LL << layout->index_bits, 2147483647LL));
  set_section_sizes(layout, sos.count > 0);
  for (unsigned char &c : layout->code) c = 0;
  layout->code['L'] = 0;
  layout->code['U'] = 1;
  layout->code['B'] = 2;
  layout->letters[0] = 'L';
  layout->letters[1] = 'U';
  layout->letters[2] = 'B';
  return 0;
}

// The group of column j in the layout; -1 for a column in none.
int pack_group_of(const PackLayout *layout, int j) {
  if (layout->column_group) return layout->column_group[j];
  const int p = layout->position[j];
  if (p < 0) return -1;
  int g = 1;
  while (layout->group_end[g] <= p) g++;
  return g;
}
