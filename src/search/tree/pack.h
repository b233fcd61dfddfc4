// Packed node bounds: an open node's bound changes against the root and,
// when the node LP has a basis, its column and row statuses, held as a short
// array of 32-bit words.  The words are written verbatim into node files and
// tree files, so every width and order here is a file format.
//
// A section of k fields of b bits takes packed_word_count(k, b) words; each
// word holds c = 32 / b fields, field j (0 .. c-1) in bits (c-1-j)*b up to
// (c-j)*b - 1: the first field sits in the highest used bits and the top
// 32 - c*b bits stay 0.  The binary bitmap alone is laid out from the least
// significant bit: bit j is bit j % 32 of word j / 32.
//
// Columns are sorted into 14 groups by type and bounds at the root:
//   0  empty
//   1  continuous, lower bound 0, no upper bound      (status: 1 bit)
//   2  other continuous, and continuous SOS members   (status: 2 bits)
//   3  binary
//   4..12  integer with bounds strictly within +-2100000000, lower <= upper
//          and range r <= 1023, in the smallest g with 2^(g-2) - 1 >= r
//          (offsets: g-2 bits)
//   13 every other integer column
// Semi-continuous and semi-integer columns belong to no group.
//
// Node words with basis (a section is absent when it has no words):
//   1 group-1 statuses, 1 bit        2 statuses of groups 2..13, 2 bits
//   3 binary bitmap (binary mode 1)  4 row statuses, row_bits each
//   5 per bounded-integer group: lower offsets, then upper offsets (integer mode 1)
//   6 explicit list: 2-bit kind codes, G-bit column indices, then values
//     (value_bits each, bounded-integer values minus their base; raw words at 32 bits)
// Without basis (both modes 0) the words are the explicit list alone.
#pragma once

#include <cstdint>

struct Environment;
struct Problem;
struct MipData;
struct Node;

constexpr int kPackGroups = 14;
constexpr int kPackGroupSlack = 1;     // continuous at lower bound 0, no upper bound
constexpr int kPackGroupContinuous = 2;
constexpr int kPackGroupBinary = 3;
constexpr int kPackGroupFirstBounded = 4;
constexpr int kPackGroupLastBounded = 12;
constexpr int kPackGroupGeneral = 13;
// Integer columns with a lower bound at or above this are general integers;
// also the value range recorded for 32-bit values.
constexpr int kPackLargeValue = 2100000000;
constexpr int kPackMaxBoundedRange = 1023;

struct PackLayout {
  int groups;            // 14
  int row_bits;          // 1 without range columns, else 2
  int words_slack;       // group-1 status section
  int words_status2;     // two-bit status section of groups 2..13
  int words_bitmap;      // binary bitmap
  int words_fields;      // bounded-integer offsets of groups 4..12
  int index_bits;        // G: smallest G >= 1 with 2^G >= columns
  int value_bits;        // 1, g - 2 of the highest bounded group, or 32
  int index_range;       // 2^G
  int value_range;       // 2^value_bits; 2100000000 at 32 bits
  int *group_end;        // per group: layout position past its last column
  int *group_size;       // per group
  int *group_words;      // per group (groups 4..12: one offset section)
  int *order;            // per column: columns by group, increasing index within
  int *position;         // per column: its position in the layout order
  int *column_group;     // per column: its group, -1 for none (null until laid out)
  int *base;             // per bounded-integer column (layout order): lower bound
  int *range;            // per bounded-integer column: upper minus lower bound
  int *lower_off;        // scratch per bounded-integer column
  int *upper_off;
  int list_capacity;     // entries of the explicit-list scratch
  int *list_cols;        // explicit-list scratch (columns, kinds, values)
  char *list_kinds;
  int *list_values;
  unsigned char code[256];  // kind letter -> code: 'L' 0, 'U' 1, 'B' 2
  char letters[3];          // code -> kind letter
  int bounded_count;        // columns of groups 4..12
  int ncols;                // columns the layout was made for
};

inline bool pack_is_bounded_group(int g) {
  return g >= kPackGroupFirstBounded && g <= kPackGroupLastBounded;
}
// Layout position where group g starts.
inline int pack_group_start(const PackLayout *l, int g) { return g == 0 ? 0 : l->group_end[g - 1]; }

// Words for k fields of b bits: 0 for none, else (k - 1) / (32 / b) + 1.
int packed_word_count(int k, int b);
// Field j of a section of b-bit fields starting at words[0]: a word holds
// 32 / b fields, the first in its most significant bits.  Inline, so that a
// constant width turns the division into a shift.
inline uint32_t pack_field_get(const uint32_t *words, int b, int j) {
  if (b == 32) return words[j];
  const int c = 32 / b;
  const int shift = (c - 1 - j % c) * b;
  return (words[j / c] >> shift) & ((1u << b) - 1u);
}
inline void pack_field_set(uint32_t *words, int b, int j, uint32_t value) {
  if (b == 32) {
    words[j] = value;
    return;
  }
  const int c = 32 / b;
  const int shift = (c - 1 - j % c) * b;
  const uint32_t mask = ((1u << b) - 1u) << shift;
  words[j / c] = (words[j / c] & ~mask) | ((value << shift) & mask);
}

// Fields j, j + 1, ... of a section of b-bit fields read or written in
// turn, in the layout of pack_field_get and pack_field_set, with one
// division at the start instead of one per field.
class PackCursor {
 public:
  PackCursor(int b, int j)
      : word_(j / (32 / b)), b_(b), top_((32 / b - 1) * b), shift_(top_ - j % (32 / b) * b),
        mask_(b == 32 ? ~0u : (1u << b) - 1u) {}
  uint32_t get(const uint32_t *words) {
    const uint32_t v = (words[word_] >> shift_) & mask_;
    step();
    return v;
  }
  void set(uint32_t *words, uint32_t value) {
    const uint32_t m = mask_ << shift_;
    words[word_] = (words[word_] & ~m) | ((value << shift_) & m);
    step();
  }

 private:
  void step() {
    shift_ -= b_;
    if (shift_ < 0) {
      shift_ = top_;
      ++word_;
    }
  }
  int word_, b_, top_, shift_;
  uint32_t mask_;
};
// The group of column j in the layout; -1 for a column in none.
int pack_group_of(const PackLayout *layout, int j);

// Where each section of a node's words starts (null when absent), from the
// layout, the node's modes and its packed row count; fixed_words counts the
// words before the explicit list.
struct PackSections {
  uint32_t *slack, *status2, *bitmap, *rows, *fields, *list;
  int fixed_words;
};
void pack_sections(const PackLayout *layout, const Node *node, uint32_t *words,
                   PackSections *sections);
// Words of an explicit list of k entries.
int pack_list_words(const PackLayout *layout, int k);
// Writes and reads an explicit list of k entries at list (values of
// bounded-integer columns relative to their base lower bound).
void pack_list_write(const PackLayout *layout, uint32_t *list, int k, const int *cols,
                     const char *kinds, const int *values);
void pack_list_read(const PackLayout *layout, const uint32_t *list, int k, int *cols,
                    char *kinds, int *values);

// Fills the layout from the problem's column types, bounds and SOS sets;
// 0 or ZLV_ERR_NO_MEMORY.
int node_pack_layout(Problem *lp, PackLayout *layout);
// Packs the bound list (count entries of column, kind 'L'/'U'/'B', value)
// and the node LP's basis into the node's words (old words freed), saves the
// node LP's norms with the node and sets its kind to 'T'.  0 or kStatusNodeNoMemory.
int node_encode(Environment *env, Problem *nodelp, MipData *mip, Node *node, const int *cols,
                const char *kinds, const int *values, int count);
// Unpacks the node into the search settings' bound list and, for a node
// packed with basis, its statuses and warm start into the node LP; frees the
// words, appends the node's branching bound and sets its kind to 'F'.
// 0, ZLV_ERR_NO_MEMORY or kStatusNodeNoMemory.
int node_decode(Environment *env, Problem *nodelp, MipData *mip, const char *ctype, Node *node);
// Allocates fixed words plus the explicit list's words for list_entries
// entries into the node and records the count; 0 or kStatusNodeNoMemory.
int node_alloc_words(Node *node, const PackLayout *layout, int fixed_words, int list_entries);
