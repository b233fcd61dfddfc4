// Checks a node read from a file against the bit layout of the problem it
// is to be resumed on: its words must hold every section its modes and row
// count announce plus its explicit list, every listed column must exist and
// its branching column too.  Unpacking trusts all of these.
#include <cstdint>

#include "search/tree/node.h"
#include "search/tree/node_image.h"
#include "search/tree/pack.h"
#include "zolva.h"

namespace {
constexpr int kKindBits = 2;
// Fewest bits an explicit-list entry takes (kind, index and value).
constexpr int64_t kMinEntryBits = 4;
}  // namespace

int node_check_layout(const PackLayout *l, const Node *node, int ncols) {
  if ((node->direction == 'U' || node->direction == 'D') &&
      (node->branch_column < 0 || node->branch_column >= ncols))
    return ZLV_ERR_TRE_TOO_SHORT;
  if (!node->words) return node->list_entries == 0 ? 0 : ZLV_ERR_TRE_TOO_SHORT;
  const int64_t w = node->word_count;
  if (node->list_entries > 32 * w / kMinEntryBits || node->packed_rows > 32 * w)
    return ZLV_ERR_TRE_TOO_SHORT;
  PackSections sec;
  pack_sections(l, node, nullptr, &sec);
  const int k = node->list_entries;
  if (static_cast<int64_t>(sec.fixed_words) + pack_list_words(l, k) > w)
    return ZLV_ERR_TRE_TOO_SHORT;
  const uint32_t *index = node->words + sec.fixed_words + packed_word_count(k, kKindBits);
  for (int e = 0; e < k; e++)
    if (pack_field_get(index, l->index_bits, e) >= static_cast<uint32_t>(ncols))
      return ZLV_ERR_TRE_TOO_SHORT;
  return 0;
}
