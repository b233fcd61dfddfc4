// Table-driven slots of the parameter groups other than the general one.
//
// Each group keeps one fixed-layout record four times (current, default,
// minimum, maximum).  A group describes its int and double parameters by a
// table of ParamSlot entries: the number, the place of the slot in the record
// and the default, minimum and maximum written into the reference copies.
#pragma once
#include <climits>
#include <cstddef>

#include "zolva.h"

struct Environment;

template <typename T>
struct ParamSlot {
  int number;
  size_t offset;  // offsetof the slot in the group's record
  T def, min, max;
};

// Marks a default or maximum that is the processor count, read when the
// reference copies are written.
constexpr int kProcessors = INT_MIN;

template <typename T, typename Block>
inline T *param_slot_at(Block *block, size_t offset) {
  return block ? reinterpret_cast<T *>(reinterpret_cast<char *>(block) + offset) : nullptr;
}

template <typename T, size_t N>
inline const ParamSlot<T> *param_slot_find(const ParamSlot<T> (&table)[N], int number) {
  for (const ParamSlot<T> &slot : table)
    if (slot.number == number) return &slot;
  return nullptr;
}

// The slot of number in each of the four copies, through every non-null out
// reference; ZLV_ERR_BAD_PARAM_NUMBER (and every out reference null) for a number not in table.
template <typename T, typename Block, size_t N>
int param_slot_lookup(const ParamSlot<T> (&table)[N], int number, Block *const copies[4],
                      T **cur, T **def, T **min, T **max) {
  const ParamSlot<T> *slot = param_slot_find(table, number);
  T **outs[4] = {cur, def, min, max};
  for (int c = 0; c < 4; ++c)
    if (outs[c]) *outs[c] = slot ? param_slot_at<T>(copies[c], slot->offset) : nullptr;
  return slot ? 0 : ZLV_ERR_BAD_PARAM_NUMBER;
}

// Writes the default, minimum and maximum of every slot of table.
template <typename T, typename Block, size_t N>
void param_slot_defaults(const ParamSlot<T> (&table)[N], Block *def, Block *min, Block *max,
                         int processors) {
  auto resolve = [processors](T v) { return v == T(kProcessors) ? T(processors) : v; };
  for (const ParamSlot<T> &slot : table) {
    *param_slot_at<T>(def, slot.offset) = resolve(slot.def);
    *param_slot_at<T>(min, slot.offset) = resolve(slot.min);
    *param_slot_at<T>(max, slot.offset) = resolve(slot.max);
  }
}

// Range test of a value: ZLV_ERR_PARAM_TOO_SMALL when it is not at least the minimum (so a NaN
// fails too), ZLV_ERR_PARAM_TOO_BIG above the maximum, else 0.  With skip_when_equal, a slot
// whose minimum equals its maximum accepts every value.
template <typename T>
inline int param_range_check(T value, T min, T max, bool skip_when_equal) {
  if (skip_when_equal && min == max) return 0;
  if (!(value >= min)) return ZLV_ERR_PARAM_TOO_SMALL;
  if (value > max) return ZLV_ERR_PARAM_TOO_BIG;
  return 0;
}

// True when table lists consecutive slots of one type starting at first, one
// after the other in record order (checked at compile time by the groups).
template <typename T, size_t N>
constexpr bool param_slots_consecutive(const ParamSlot<T> (&table)[N], size_t first) {
  for (size_t i = 0; i < N; ++i)
    if (table[i].offset != first + i * sizeof(T)) return false;
  return true;
}

// The text lookup of the groups without text parameters: clears both
// references it is given and answers ZLV_ERR_BAD_PARAM_NUMBER.
inline int param_str_lookup_none(Environment *, int, char **cur, char **def) {
  if (cur) *cur = nullptr;
  if (def) *def = nullptr;
  return ZLV_ERR_BAD_PARAM_NUMBER;
}
