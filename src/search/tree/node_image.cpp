// Conversion between an open node and its image (see node_image.h), with
// every count and code of an image checked before it is trusted.
#include "search/tree/node_image.h"

#include <cstdint>
#include <cstring>

#include "env/error.h"
#include "env/mem.h"
#include "search/core/warm_start.h"
#include "search/tree/node.h"
#include "zolva.h"

namespace {

// Offset of the packed words: 4 bytes of size, 40 of doubles, 8 of zeros, 36 of integers and 4 of
// codes make 92.
constexpr size_t kWordsOffset = 92;

// Copies bytes because the doubles start at offsets such as 4 and 12, where a direct access could
// be misaligned. Values keep the byte order of the machine.
template <typename T>
void put_at(unsigned char *dst, size_t offset, T value) {
  std::memcpy(dst + offset, &value, sizeof value);
}

template <typename T>
T get_at(const unsigned char *src, size_t offset) {
  T value;
  std::memcpy(&value, src + offset, sizeof value);
  return value;
}

bool valid_direction(char c) {
  return c == 'N' || c == 'D' || c == 'U' || c == 'L' || c == 'R' || c == 'X';
}

// Bytes of the serialised warm start at ws (three counts and the data they
// announce), or 0 when a count is negative or the total is absurd.
size_t warmstart_image_bytes(const unsigned char *ws) {
  // The data take 12 bytes per unit of d and, only when p is positive, 8 per unit of p and r. With
  // d = 3, p = 2 and r = 5 that is 36 + 56 = 92 bytes after the header.
  const int32_t d = get_at<int32_t>(ws, 0), p = get_at<int32_t>(ws, 4),
                r = get_at<int32_t>(ws, 8);
  if (d < 0 || p < 0 || r < 0) return 0;
  size_t bytes = kWarmStartHeaderBytes + 12u * static_cast<size_t>(d);
  if (p > 0) bytes += 8u * (static_cast<size_t>(p) + static_cast<size_t>(r));
  return bytes;
}

}  // namespace

size_t node_serial_size(const Node *node) {
  return kNodeImageFixedBytes + 4u * static_cast<size_t>(node->word_count) +
         warmstart_data_size(node->warm_start);
}

// The caller provides node_serial_size(node) bytes at dst; nothing here checks the room.
void node_serialize(const Node *node, unsigned char *dst) {
  put_at<int32_t>(dst, 0, static_cast<int32_t>(node_serial_size(node)));
  put_at(dst, 4, node->infeas_sum);
  put_at(dst, 12, node->estimate);
  put_at(dst, 20, node->parent_objective);
  put_at(dst, 28, node->bound);
  put_at(dst, 36, node->branch_value);
  // These eight bytes carry no node data and are not read back, but they keep the integers at
  // offset 52.
  put_at<uint32_t>(dst, 44, 0);
  put_at<uint32_t>(dst, 48, 0);
  // The order is part of the format: node_deserialize lists the same fields in the same order, and
  // reads word_count on its own at offset 52 before the rest.
  const int32_t ints[] = {node->word_count,    node->list_entries,    node->branch_column,
                          node->sos_set,       node->depth,           node->parent_infeas_count,
                          node->packed_rows,   node->parent_number,   node->sequence};
  for (size_t k = 0; k < sizeof ints / sizeof ints[0]; k++) put_at(dst, 52 + 4 * k, ints[k]);
  dst[88] = static_cast<unsigned char>(node->kind);
  dst[89] = static_cast<unsigned char>(node->direction);
  dst[90] = static_cast<unsigned char>(node->binary_mode);
  dst[91] = static_cast<unsigned char>(node->integer_mode);
  const size_t wbytes = 4u * static_cast<size_t>(node->word_count);
  if (wbytes) std::memcpy(dst + kWordsOffset, node->words, wbytes);
  warmstart_serialize(node->warm_start, dst + kWordsOffset + wbytes);
}

int node_image_size(const unsigned char *image) { return get_at<int32_t>(image, 0); }

// The node's two pointers are overwritten without being freed, so it must not own words or a warm
// start on entry. On failure it may be partly filled: words already allocated stay attached for
// the caller to release.
int node_deserialize(Node *node, const unsigned char *image, size_t avail) {
  node->words = nullptr;
  node->warm_start = nullptr;
  if (avail < kNodeImageFixedBytes) return ZLV_ERR_TRE_TOO_SHORT;
  const int32_t size = node_image_size(image);
  const int32_t w = get_at<int32_t>(image, 52);
  // The tests build on each other: size is known to reach the fixed part before that is
  // subtracted, so the difference cannot wrap. Dividing by 4 bounds w before it is multiplied; 10
  // bytes beyond the fixed part allow at most 2 words.
  if (size < static_cast<int32_t>(kNodeImageFixedBytes) || static_cast<size_t>(size) > avail ||
      w < 0 || static_cast<size_t>(w) > (static_cast<size_t>(size) - kNodeImageFixedBytes) / 4)
    return ZLV_ERR_TRE_TOO_SHORT;
  const size_t wbytes = 4u * static_cast<size_t>(w);
  const unsigned char *ws = image + kWordsOffset + wbytes;
  // The parts must add up to the stored size exactly, so both missing and surplus bytes are
  // refused. A warm-start size of 0 stands for a negative count.
  if (kWordsOffset + wbytes + warmstart_image_bytes(ws) != static_cast<size_t>(size) ||
      warmstart_image_bytes(ws) == 0)
    return ZLV_ERR_TRE_TOO_SHORT;
  node->infeas_sum = get_at<double>(image, 4);
  node->estimate = get_at<double>(image, 12);
  node->parent_objective = get_at<double>(image, 20);
  node->bound = get_at<double>(image, 28);
  node->branch_value = get_at<double>(image, 36);
  int *ints[] = {&node->word_count,  &node->list_entries,        &node->branch_column,
                 &node->sos_set,     &node->depth,               &node->parent_infeas_count,
                 &node->packed_rows, &node->parent_number,       &node->sequence};
  for (size_t k = 0; k < sizeof ints / sizeof ints[0]; k++)
    *ints[k] = get_at<int32_t>(image, 52 + 4 * k);
  node->kind = static_cast<char>(image[88]);
  node->direction = static_cast<char>(image[89]);
  node->binary_mode = static_cast<char>(image[90]);
  node->integer_mode = static_cast<char>(image[91]);
  // Only packed nodes are accepted, as an unpacked node's bound changes are not in the image. The
  // modes are tested on both sides because char may be signed: byte 200 then reads as -56. Column
  // indices need the problem's column count and are left to node_check_layout.
  if (node->kind != 'T' || !valid_direction(node->direction) || node->binary_mode < 0 ||
      node->binary_mode > 2 || node->integer_mode < 0 || node->integer_mode > 2 ||
      node->list_entries < 0 || node->packed_rows < 0 || node->depth < 0)
    return ZLV_ERR_TRE_TOO_SHORT;
  // With no words the pointer stays null, which node_check_layout takes as a node without packed
  // sections.
  if (w > 0) {
    node->words = mem_alloc_n<uint32_t>(static_cast<size_t>(w));
    if (!node->words) return kStatusNodeNoMemory;
    std::memcpy(node->words, image + kWordsOffset, wbytes);
  }
  int st = 0;
  const unsigned char *pos = ws;
  node->warm_start = warmstart_deserialize(&pos, &st);
  return st;
}
