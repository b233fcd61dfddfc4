// Packing of a node's bound list and the node LP's basis into 32-bit words
// (the sections and the explicit list shared with the decoder).
#include <algorithm>
#include <cstring>

#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "search/core/warm_start.h"
#include "search/tree/node.h"
#include "search/tree/pack.h"

namespace {

// Entries the list scratch grows by beyond what a node needs.
constexpr int kListSlack = 20;
// Three kind codes, 0 to 2, need two bits.
constexpr int kKindBits = 2;
constexpr int kStatusBits = 2;

// Index of a bounded-integer column among the bounded columns (layout order).
int bounded_index(const PackLayout *l, int j) {
  // Groups 4..12 follow the binaries directly, so with binaries ending at position 40 the column
  // at position 43 has index 3. Valid for bounded-integer columns only; the result indexes base,
  // range and the offset scratch.
  return l->position[j] - l->group_end[kPackGroupBinary];
}

}  // namespace

// Each of the three parts is rounded up to whole words by itself. For 20 entries with 7 index bits
// and 4 value bits: 2 + 5 + 3 = 10 words.
int pack_list_words(const PackLayout *l, int k) {
  return packed_word_count(k, kKindBits) + packed_word_count(k, l->index_bits) +
         packed_word_count(k, l->value_bits);
}

// With null words this only computes fixed_words, so a caller can size the array first and call
// again for the pointers. The node's modes and packed_rows must be set before either call.
void pack_sections(const PackLayout *l, const Node *node, uint32_t *words, PackSections *s) {
  *s = PackSections{};
  int at = 0;
  auto take = [&](uint32_t **section, int n) {
    if (words) *section = words + at;
    at += n;
  };
  // Both modes 0 means no basis: the other sections stay null and the list starts at word 0.
  if (node->binary_mode || node->integer_mode) {
    take(&s->slack, l->words_slack);
    take(&s->status2, l->words_status2);
    if (node->binary_mode == 1) take(&s->bitmap, l->words_bitmap);
    take(&s->rows, packed_word_count(node->packed_rows, l->row_bits));
    if (node->integer_mode == 1) take(&s->fields, l->words_fields);
  }
  // The list takes no words here, since its length is not part of fixed_words.
  take(&s->list, 0);
  s->fixed_words = at;
}

void pack_list_write(const PackLayout *l, uint32_t *list, int k, const int *cols,
                     const char *kinds, const int *values) {
  uint32_t *index = list + packed_word_count(k, kKindBits);
  uint32_t *value = index + packed_word_count(k, l->index_bits);
  PackCursor kind_at(kKindBits, 0), index_at(l->index_bits, 0), value_at(l->value_bits, 0);
  for (int e = 0; e < k; e++) {
    const int j = cols[e];
    const int g = pack_group_of(l, j);
    // Subtracting the base keeps the value within the group's few bits: base 1000 and value 1004
    // store 4.
    const int v = pack_is_bounded_group(g) ? values[e] - l->base[bounded_index(l, j)] : values[e];
    kind_at.set(list, l->code[static_cast<unsigned char>(kinds[e])]);
    index_at.set(index, static_cast<uint32_t>(j));
    value_at.set(value, static_cast<uint32_t>(v));
  }
}

void pack_list_read(const PackLayout *l, const uint32_t *list, int k, int *cols, char *kinds,
                    int *values) {
  const uint32_t *index = list + packed_word_count(k, kKindBits);
  const uint32_t *value = index + packed_word_count(k, l->index_bits);
  PackCursor kind_at(kKindBits, 0), index_at(l->index_bits, 0), value_at(l->value_bits, 0);
  for (int e = 0; e < k; e++) {
    // The column comes first, because its group decides whether a base must be added back to the
    // value.
    const int j = static_cast<int>(index_at.get(index));
    const int g = pack_group_of(l, j);
    int v = static_cast<int>(value_at.get(value));
    if (pack_is_bounded_group(g)) v += l->base[bounded_index(l, j)];
    cols[e] = j;
    // Two bits can also hold 3, which has no letter; the remainder keeps the index inside the
    // three letters.
    kinds[e] = l->letters[kind_at.get(list) % 3];
    values[e] = v;
  }
}

// Zeroed memory matters: unused top bits must stay 0, and the bitmap is filled by OR alone. Words
// the node already holds are not freed here, and list_entries is left to the caller.
int node_alloc_words(Node *node, const PackLayout *layout, int fixed_words, int list_entries) {
  const int total = fixed_words + pack_list_words(layout, list_entries);
  node->words = mem_calloc_n<uint32_t>(static_cast<size_t>(total));
  if (!node->words) {
    node->word_count = 0;
    return kStatusNodeNoMemory;
  }
  node->word_count = total;
  return 0;
}

namespace {

// The bound list of one node as the encoder reads it.
struct EntryList {
  // The arrays belong to the caller of node_encode and are only read.
  const int *cols;
  const char *kinds;
  const int *values;
  int count;
};

// Grows a scratch array to n entries, keeping it on failure.
template <typename T>
bool grow(T **a, int n) {
  T *b = *a ? mem_realloc_n(*a, static_cast<size_t>(n)) : mem_alloc_n<T>(static_cast<size_t>(n));
  if (b) *a = b;
  return b != nullptr;
}

// Grows the layout's explicit-list scratch to n entries; false on failure.
bool reserve_list(PackLayout *l, int n) {
  if (n <= l->list_capacity && l->list_cols) return true;
  const int cap = n + kListSlack;
  // The single & makes all three arrays grow even if one fails. The capacity rises only when all
  // succeeded, so it never exceeds the smallest array.
  const bool ok = grow(&l->list_cols, cap) & grow(&l->list_kinds, cap) &
                  grow(&l->list_values, cap);
  if (ok) l->list_capacity = cap;
  return ok;
}

// Appends the entries whose column falls in the class that keep accepts.
template <typename Keep>
int append_entries(PackLayout *l, const EntryList &in, int k, Keep keep) {
  // Writes from entry k on and returns the new count, keeping the input order. reserve_list must
  // have made room beforehand.
  for (int e = 0; e < in.count; e++) {
    if (!keep(e)) continue;
    l->list_cols[k] = in.cols[e];
    l->list_kinds[k] = in.kinds[e];
    l->list_values[k] = in.values[e];
    k++;
  }
  return k;
}

// Packs the column statuses (1 bit for group 1, 2 bits for groups 2..13)
// and the first packed_rows row statuses.
void pack_statuses(const PackLayout *l, const StartRecord *start, int rows,
                   const PackSections &s) {
  const int slack_start = pack_group_start(l, kPackGroupSlack);
  const int slack_end = l->group_end[kPackGroupSlack];
  // Fields are numbered by layout position, so those of group 0 come first and stay 0. With three
  // empty columns the first status lands in field 3, which is bit 28 of word 0.
  PackCursor slack(1, slack_start);
  for (int p = slack_start; p < slack_end; p++)
    slack.set(s.slack, static_cast<uint32_t>(start->colstat[l->order[p]] % 2));
  // This section starts at field 0, so position p goes to field p - slack_end. Binaries are
  // included, and their statuses must already carry the fixed values.
  PackCursor status2(kStatusBits, 0);
  for (int p = slack_end; p < l->group_end[kPackGroupGeneral]; p++)
    status2.set(s.status2, static_cast<uint32_t>(start->colstat[l->order[p]]));
  PackCursor row(l->row_bits, 0);
  for (int i = 0; i < rows; i++) row.set(s.rows, static_cast<uint32_t>(start->rowstat[i]));
}

// Packs the lower and upper offsets of every bounded-integer group, each
// relative to the column's base lower bound.
void pack_offsets(PackLayout *l, const EntryList &in, uint32_t *fields) {
  // A column without an entry keeps offsets 0 and its full range, which stand for its root bounds.
  for (int k = 0; k < l->bounded_count; k++) {
    l->lower_off[k] = 0;
    l->upper_off[k] = l->range[k];
  }
  for (int e = 0; e < in.count; e++) {
    const int j = in.cols[e];
    if (!pack_is_bounded_group(pack_group_of(l, j))) continue;
    const int k = bounded_index(l, j);
    // With base 2 and range 5, a 'U' entry of 4 gives offsets 0 and 2. A 'B' entry sets both
    // alike, and a later entry for the same column and side wins.
    const int v = in.values[e] - l->base[k];
    if (in.kinds[e] != 'U') l->lower_off[k] = v;
    if (in.kinds[e] != 'L') l->upper_off[k] = v;
  }
  const int first = l->group_end[kPackGroupBinary];
  // Group g uses g - 2 bits: ten columns of group 6 take 4 bits each, 8 to a word, so 2 words of
  // lower offsets and then 2 of upper ones. fields moves past both before the next group.
  for (int g = kPackGroupFirstBounded; g <= kPackGroupLastBounded; g++) {
    const int size = l->group_size[g], bits = g - 2, k0 = pack_group_start(l, g) - first;
    if (!size) continue;
    uint32_t *upper = fields + l->group_words[g];
    PackCursor lower_at(bits, 0), upper_at(bits, 0);
    for (int i = 0; i < size; i++) {
      lower_at.set(fields, static_cast<uint32_t>(l->lower_off[k0 + i]));
      upper_at.set(upper, static_cast<uint32_t>(l->upper_off[k0 + i]));
    }
    fields = upper + l->group_words[g];
  }
}

// Encoding with the node LP's basis: chooses the two modes, moves the
// nonbasic binaries into the bitmap (their statuses record the fixed
// value) and builds the explicit list of what remains.
int encode_with_basis(Problem *nodelp, PackLayout *l, Node *node, const EntryList &in) {
  // This is the node LP's own status array, not a copy; the bitmap step below changes it.
  int *colstat = nodelp->start->colstat;
  int bounded = 0, general = 0, binary = 0;
  for (int e = 0; e < in.count; e++) {
    const int g = pack_group_of(l, in.cols[e]);
    bounded += pack_is_bounded_group(g);
    general += g == kPackGroupGeneral;
    binary += g == kPackGroupBinary;
  }
  // Mode 2 lists the entries and mode 1 uses the fixed section, which also wins a tie. With no
  // binaries both sizes are 0 and the mode is 1, so a node packed with basis never has both modes
  // 0.
  const char bin_mode = pack_list_words(l, binary) < l->words_bitmap ? 2 : 1;
  const char int_mode = pack_list_words(l, bounded) < l->words_fields ? 2 : 1;
  // No entry is appended twice, so in.count is room enough.
  if (!reserve_list(l, in.count)) return kStatusNodeNoMemory;
  auto group = [&](int e) { return pack_group_of(l, in.cols[e]); };
  auto integer = [&](int e) { return group(e) == kPackGroupGeneral || pack_is_bounded_group(group(e)); };
  auto other = [&](int e) { return group(e) != kPackGroupBinary && !integer(e); };
  int k = 0;
  if (bin_mode == 2 && int_mode == 2) {
    k = append_entries(l, in, 0, [](int) { return true; });
  } else {
    // A basic binary must keep its basic status, which leaves no place for its fixed value, so its
    // entry goes to the list even in bitmap mode.
    if (bin_mode == 1)
      k = append_entries(l, in, k, [&](int e) {
        return group(e) == kPackGroupBinary && colstat[in.cols[e]] == COL_BASIC;
      });
    // General integers have no offset section, so they are listed in either mode. Bounded ones are
    // left out here because pack_offsets stores them.
    if (int_mode == 1)
      k = append_entries(l, in, k, [&](int e) { return group(e) == kPackGroupGeneral; });
    k = append_entries(l, in, k, other);
    if (bin_mode == 2)
      k = append_entries(l, in, k, [&](int e) { return group(e) == kPackGroupBinary; });
    else if (int_mode == 2)
      k = append_entries(l, in, k, integer);
  }
  // pack_sections reads these modes, so they are set before it sizes the sections.
  node->binary_mode = bin_mode;
  node->integer_mode = int_mode;
  PackSections s;
  pack_sections(l, node, nullptr, &s);
  if (node_alloc_words(node, l, s.fixed_words, k)) return kStatusNodeNoMemory;
  pack_sections(l, node, node->words, &s);
  if (bin_mode == 1) {
    const int first = pack_group_start(l, kPackGroupBinary);
    for (int e = 0; e < in.count; e++) {
      const int j = in.cols[e];
      if (group(e) != kPackGroupBinary || colstat[j] == COL_BASIC) continue;
      // The bit marks the binary as fixed and the status tells at which value: upper for 1, lower
      // otherwise. The bitmap counts from the least significant bit, so offset 35 is bit 3 of word
      // 1.
      colstat[j] = in.values[e] == 1 ? COL_AT_UPPER : COL_AT_LOWER;
      const int bit = l->position[j] - first;
      s.bitmap[bit / 32] |= 1u << (bit % 32);
    }
  }
  // Must follow the bitmap loop, which has just put the fixed values into colstat.
  pack_statuses(l, nodelp->start, node->packed_rows, s);
  if (int_mode == 1) pack_offsets(l, in, s.fields);
  pack_list_write(l, s.list, k, l->list_cols, l->list_kinds, l->list_values);
  node->list_entries = k;
  return 0;
}

}  // namespace

int node_encode(Environment *env, Problem *nodelp, MipData *mip, Node *node, const int *cols,
                const char *kinds, const int *values, int count) {
  PackLayout *l = mip->pack;
  mem_free(node->words);
  node->word_count = 0;
  // Rows added to the node LP may still wait in its cache.
  int st = lp_flush_cache(env, nodelp);
  if (st) return st;
  node_norms_save(env, nodelp, &node->warm_start);
  // Read after the flush, so that rows which were waiting in the cache are counted and their
  // statuses packed.
  node->packed_rows = nodelp->data->nrows;
  const EntryList in{cols, kinds, values, count};
  if (start_has_basis(nodelp)) {
    st = encode_with_basis(nodelp, l, node, in);
  } else {
    // Without a basis the words are the caller's list in its own order, and no scratch is needed.
    node->binary_mode = node->integer_mode = 0;
    st = node_alloc_words(node, l, 0, count);
    if (!st) pack_list_write(l, node->words, count, cols, kinds, values);
    node->list_entries = count;
  }
  if (st) return st;
  // Set only on success; a failed encoding leaves the earlier kind.
  node->kind = 'T';
  return 0;
}
