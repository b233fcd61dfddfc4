// The compression record: the full problem's matrix and companion arrays
// held packed while a reduced problem is solved.  Kept by the caller for the
// length of one run; its entry count is cleared at the start of the run.
#pragma once
#include <cstdint>

// Entries a record holds: the matrix compression offers twelve arrays, the
// rest is room for other users of the record.
constexpr int kCompressMaxEntries = 30;
// A restored array gets at least its used length plus this: the decoder
// writes whole words (up to 3 bytes past the data) and readers of the
// arrays may rely on a little room beyond the used part.
constexpr int kCompressRestoreSlack = 35;
// Bytes per megabyte in the size line of the display.
constexpr double kCompressMegabyte = 1048576.0;

struct CompressionRecord {
  int count;             // entries in use, 0 .. kCompressMaxEntries
  int names_as_offsets;  // name sides whose pointers hold offsets into their store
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

struct Environment;
struct Problem;

// Packs the problem's bounds, bound kinds, objective, right-hand sides, name
// stores, column starts and counts, row indices and values (each only when
// that saves room) and frees the column ends.  The problem must own its
// arrays; until restore_compressed_matrix it must be neither read nor
// changed.  With the LP display on, prints the time taken and the sizes.
void compress_matrix(Environment *env, Problem *lp, CompressionRecord *rec);
// Gives back what compress_matrix packed and rebuilds the column ends.
// 0, or ZLV_ERR_DECOMPRESSION_FAILED when memory ran out or a block did not decode: the problem's
// contents are then freed (it cannot be made whole again).
int restore_compressed_matrix(Environment *env, Problem *lp, CompressionRecord *rec);
