// The compression record: the full problem's matrix and companion arrays
// held packed while a reduced problem is solved.  Kept by the caller for the
// length of one run; its entry count is cleared at the start of the run.
#pragma once
#include <cstdint>

constexpr int kCompressMaxEntries = 30;
// Room added to a packed block and to a restored array.
constexpr int kCompressPackSlack = 32;
constexpr int kCompressRestoreSlack = 35;
constexpr double kCompressMegabyte = 1048576.0;

struct CompressionRecord {
  int count;             // entries in use, 0 .. kCompressMaxEntries
  double bytes_before;   // bytes of every array offered, plus the freed column ends
  double bytes_after;    // bytes those arrays occupy afterwards
  // Per entry, five parallel arrays:
  void *slot[kCompressMaxEntries];         // address of the problem's array slot (a
                                           // double*, int* or char* variable; read and
                                           // written through memcpy)
  int64_t used[kCompressMaxEntries];       // used length in bytes
  int64_t space[kCompressMaxEntries];      // allocated space in bytes
  void *packed[kCompressMaxEntries];       // the packed block
  int64_t packed_len[kCompressMaxEntries]; // packed length in bytes
};
