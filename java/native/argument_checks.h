// Checks of the arguments a native takes from Java before the library or the
// native itself reads or writes through them.
//
// A Java array carries its length, which the library never sees: the library
// is told a count and reads or writes that many entries of the working copy
// or the pinned elements.  So every native compares the length of each array
// with the entries the call will touch, and the positions and indices it uses
// itself with the bounds they must keep, before anything is read or written.
// A failed check prints a message naming the native and the argument on the
// error channel (so that _getErrorMessage tells it) and signals 1003 for an
// array too short, 1200 for an index or position out of range.
//
// Indices of rows and columns are tested against the problem whatever the
// library's data-check parameter says: with it off the library takes some
// of them unseen (pending nonzeros, say), and a bad one then fails every
// later call on the problem.
#pragma once

#include <jni.h>

namespace zolvajni {

struct NativePeer;

// Signals 1003 when array is not null and holds fewer than needed entries;
// nothing is tested for needed <= 0 (the library judges a negative count).
void require_length(NativePeer &peer, const char *native, const char *what, jarray array,
                    long long needed);
// Signals 1004 when array is null although entries are needed of it.
void require_array(NativePeer &peer, const char *native, const char *what, jarray array,
                   long long needed);
// Signals 1003 when a count the native reads arrays by is negative.
void require_count(NativePeer &peer, const char *native, const char *what, long long count);
// Signals 1200 when value lies outside low..high.
void require_range(NativePeer &peer, const char *native, const char *what, long long value,
                   long long low, long long high);
// Signals 1200 unless index names a column (row) of the peer's problem,
// pending ones included; the same for each of indices[0..count-1].
void require_column(NativePeer &peer, const char *native, const char *what, long long index);
void require_row(NativePeer &peer, const char *native, const char *what, long long index);
void require_columns(NativePeer &peer, const char *native, const char *what, const int *indices,
                     int count);
void require_rows(NativePeer &peer, const char *native, const char *what, const int *indices,
                  int count);
// Signals 1200 unless begins[0..count] start within 0..nnz and never go back,
// so that every row or set reads its entries inside the first nnz.
void require_begins(NativePeer &peer, const char *native, const int *begins, int count, int nnz);
// Signals 3021 (the library's status for it) unless type is a column type
// the library knows: C, I, B, S or N.
void require_column_type(NativePeer &peer, const char *native, char type);
// Signals 1003 when value is not a number.
void require_number(NativePeer &peer, const char *native, const char *what, double value);
// Entries of a range begin..end, 0 when it is empty.
inline long long range_size(int begin, int end) {
  return end >= begin ? static_cast<long long>(end) - begin + 1 : 0;
}

}  // namespace zolvajni
