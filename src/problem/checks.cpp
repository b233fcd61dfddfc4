// Argument checks of the loading and modification entry points.
#include "problem/checks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "env/channel.h"
#include "env/error.h"
#include "env/mem.h"

namespace {

// End limit used where a matrix is described by begins and counts.
constexpr int kAnyEnd = 2100000000;

// Prints the text of code with the entry's position and returns -code.
int fail_at(Environment *env, int code, int position) { return lp_report_index(env, code, position); }

// An index out of range, reported by what the indices refer to.
int bad_index(Environment *env, char letter, int position) {
  switch (letter) {
    case 'c':
      return fail_at(env, ZLV_ERR_COL_INDEX_RANGE, position);
    case 'r':
      return fail_at(env, ZLV_ERR_ROW_INDEX_RANGE, position);
    case 'n':
      return fail_at(env, ZLV_ERR_NODE_INDEX_OUT_RANGE, position);
    case 'a':
      return fail_at(env, ZLV_ERR_ARC_INDEX_OUT_RANGE, position);
    default:
      return ZLV_ERR_INDEX_RANGE;
  }
}

// First entry of the array that the predicate refuses, printed with code.
template <typename T, typename Pred>
int scan(Environment *env, int count, const T *array, int code, Pred ok) {
  // A null array ends the loop before its first step, so the check passes whatever count says.
  for (int i = 0; array && i < count; ++i) {
    if (!ok(array[i])) return fail_at(env, code, i);
  }
  return 0;
}

// An infinite coefficient is refused under the code of a NaN, with a line
// of its own that says what is wrong with it.
int fail_infinite(Environment *env, int position) {
  ZLVmsg(env->error_channel, "ZOLVA Error %5d: Numeric entry %d is infinite.\n", ZLV_ERR_NAN_ENTRY,
         position);
  return -ZLV_ERR_NAN_ENTRY;
}

// NaN entries of values[first .. end-1]; with finite also infinite ones.
int scan_numbers(Environment *env, int first, int end, const double *values, bool finite) {
  // Positions count from the start of values, not from first, so the one printed is right for the
  // whole array even when a single vector is scanned.
  for (int p = first; p < end; ++p) {
    if (std::isnan(values[p])) return fail_at(env, ZLV_ERR_NAN_ENTRY, p);
    if (finite && std::isinf(values[p])) return fail_infinite(env, p);
  }
  return 0;
}

// The range is half open and positions count from the start of list. With limit 3, index 2 passes
// while 3 and -1 are refused. Callers run this before lp_check_duplicates, which uses the indices
// as subscripts.
int scan_range(Environment *env, char letter, int limit, int first, int end, const int *list) {
  for (int p = first; p < end; ++p) {
    if (list[p] < 0 || list[p] >= limit) return bad_index(env, letter, p);
  }
  return 0;
}

bool sense_ok(char c) { return c == 'E' || c == 'G' || c == 'L' || c == 'R'; }

}  // namespace

int lp_check_objsen(Environment *, int objsen) {
  return objsen == 1 || objsen == -1 ? 0 : ZLV_ERR_BAD_ARGUMENT;
}

int lp_check_name_array(Environment *env, int count, char **names) {
  return scan(env, count, names, ZLV_ERR_NULL_POINTER_NAME_ARRAY,
              [](const char *name) { return name != nullptr; });
}

int lp_check_numbers(Environment *env, int count, const double *values) {
  return values ? scan_numbers(env, 0, count, values, false) : 0;
}

int lp_check_coefficients(Environment *env, int count, const double *values) {
  return values ? scan_numbers(env, 0, count, values, true) : 0;
}

// Here position serves the message alone; value has already been read by the caller.
int lp_check_value_at(Environment *env, int position, double value, bool finite) {
  if (std::isnan(value)) return fail_at(env, ZLV_ERR_NAN_ENTRY, position);
  return finite && std::isinf(value) ? fail_infinite(env, position) : 0;
}

int lp_check_senses(Environment *env, int count, const char *senses) {
  return scan(env, count, senses, ZLV_ERR_ILLEGAL_SENSE, sense_ok);
}

bool lp_senses_valid(int count, const char *senses) {
  for (int i = 0; senses && i < count; ++i) {
    if (!sense_ok(senses[i])) return false;
  }
  return true;
}

int lp_check_ctypes(Environment *env, int count, const char *ctypes) {
  return scan(env, count, ctypes, ZLV_ERR_ILLEGAL_CTYPE, [](char c) {
    return c == 'B' || c == 'C' || c == 'I' || c == 'N' || c == 'S';
  });
}

int lp_check_bound_types(Environment *env, int count, const char *types) {
  return scan(env, count, types, ZLV_ERR_ILLEGAL_BOUND_CHANGE_INDICATOR,
              [](char c) { return c == 'B' || c == 'L' || c == 'U'; });
}

int lp_check_sos_types(Environment *env, int count, const char *types) {
  return scan(env, count, types, ZLV_ERR_ILLEGAL_SOSTYPE,
              [](char c) { return c == '1' || c == '2'; });
}

int lp_check_priorities(Environment *env, int count, const int *priorities) {
  return scan(env, count, priorities, ZLV_ERR_NEGATIVE_PRIORITY, [](int v) { return v >= 0; });
}

int lp_check_directions(Environment *env, int count, const int *directions) {
  return scan(env, count, directions, ZLV_ERR_ILLEGAL_DIRECTION,
              [](int v) { return v >= -1 && v <= 1; });
}

int lp_check_basis_status(Environment *env, int count, const int *status) {
  return scan(env, count, status, ZLV_ERR_INVALID_STATUS_BASIS_SPECIFICATION,
              [](int v) { return v >= 0 && v <= 3; });
}

// The first loop counts how often each index occurs, the second looks for a count above one and
// clears the slots. Just the slots named by list are touched, so one scratch array serves many
// vectors without being cleared in full. For {4, 1, 4} slot 4 reaches 2 and the second loop
// returns at once, leaving counts behind; scratch must then not be used for another vector.
int lp_check_duplicates(Environment *, int count, const int *list, int *scratch) {
  for (int i = 0; i < count; ++i) ++scratch[list[i]];
  for (int i = 0; i < count; ++i) {
    if (scratch[list[i]] > 1) return ZLV_ERR_DUPLICATE_ENTRY;
    // Clearing during the same loop is sound because a repeated index returns at its first visit,
    // so no cleared slot is read again.
    scratch[list[i]] = 0;
  }
  return 0;
}

// Sorting a copy puts equal indices side by side: {5, 2, 5} becomes {2, 5, 5}. Unlike
// lp_check_duplicates this needs no array as long as the index range.
bool lp_list_repeats(int count, const int *list, int *work) {
  if (count < 2) return false;
  std::copy(list, list + count, work);
  std::sort(work, work + count);
  return std::adjacent_find(work, work + count) != work + count;
}

int lp_matrix_repeats(int count, const int *beg, const int *cnt, int end, const int *ind) {
  if (count <= 0 || !beg || !ind) return 0;
  // Counts take precedence, and end is then not read. Without them beg {0, 3} and end 5 give the
  // lengths 3 and 2.
  auto length = [&](int k) { return cnt ? cnt[k] : (k + 1 < count ? beg[k + 1] : end) - beg[k]; };
  int longest = 0;
  // One buffer of the longest length serves all vectors, since lp_list_repeats overwrites it each
  // time.
  for (int k = 0; k < count; ++k) longest = std::max(longest, length(k));
  // Vectors of at most one entry cannot repeat an index, so no memory is asked for.
  if (longest < 2) return 0;
  int *work = mem_alloc_n<int>(static_cast<size_t>(longest));
  if (!work) return ZLV_ERR_NO_MEMORY;
  int st = 0;
  // The loop ends at the first repeat instead of returning, so that work is freed on both
  // outcomes.
  for (int k = 0; k < count && st == 0; ++k) {
    if (lp_list_repeats(length(k), ind + beg[k], work)) st = ZLV_ERR_DUPLICATE_ENTRY;
  }
  mem_free(work);
  return st;
}

int lp_check_indices(Environment *env, char letter, int limit, int count, const int *list) {
  if (!list || count <= 0) return 0;
  const int st = scan_range(env, letter, limit, 0, count, list);
  // A range failure must leave here, before the indices become subscripts of scratch.
  if (st != 0 || limit <= 0) return st;
  int *scratch = mem_calloc_n<int>(static_cast<size_t>(limit));
  if (!scratch) return ZLV_ERR_NO_MEMORY;
  const int dup = lp_check_duplicates(env, count, list, scratch);
  mem_free(scratch);
  return dup;
}

// Both bounds are exclusive: low -4 and high 10 accept -3 to 9. For 'c', -4 is then reported as a
// row index and 10 as a column index. Repeated entries are not looked for.
int lp_check_head_indices(Environment *env, char letter, int low, int high, int count,
                          const int *list) {
  for (int i = 0; list && i < count; ++i) {
    const int v = list[i];
    if (v > low && v < high) continue;
    // In a basis head a negative entry stands for the slack of a row.
    if (letter == 'c' && v < 0) return fail_at(env, ZLV_ERR_ROW_INDEX_RANGE, i);
    return bad_index(env, letter, i);
  }
  return 0;
}

int lp_check_begins(Environment *env, int count, int end_limit, const int *begins) {
  if (!begins) return 0;
  // Equal neighbours pass, as they describe an empty vector.
  for (int i = 1; i < count; ++i) {
    if (begins[i] < begins[i - 1]) return fail_at(env, ZLV_ERR_ARRAY_NOT_ASCENDING, i);
  }
  // Once the order is known, the first begin is the smallest and the last the largest, so these
  // two tests bound them all.
  if (count > 0 && (begins[0] < 0 || begins[count - 1] > end_limit)) return ZLV_ERR_INDEX_RANGE;
  return 0;
}

int lp_check_counts(Environment *env, int limit, int count, int end_limit, const int *begins,
                    const int *counts) {
  if (!begins || !counts) return 0;
  int result = 0;
  for (int i = 0; i < count; ++i) {
    // A bad count returns at once, even after an overlap was printed for an earlier vector.
    if (counts[i] < 0 || counts[i] > limit) return fail_at(env, ZLV_ERR_BAD_COUNT_ENTRY, i);
    // The sum is formed in 64 bits because begin plus count may exceed an int. With begins {0, 2}
    // and counts {3, 1}, vector 0 ends at 3 and reaches into vector 1. The loop goes on, so each
    // further overlap is printed too.
    if (i + 1 < count && static_cast<int64_t>(begins[i]) + counts[i] > begins[i + 1]) {
      result = fail_at(env, ZLV_ERR_OVERLAPPING_COUNTS, i);
    }
  }
  // The last vector has no successor to run into and is measured against end_limit instead.
  if (count > 0 && static_cast<int64_t>(begins[count - 1]) + counts[count - 1] > end_limit) {
    return fail_at(env, ZLV_ERR_OVERLAPPING_COUNTS, count - 1);
  }
  return result;
}

int lp_check_sparse(Environment *env, char letter, int limit, int count, int end,
                    const int *begins, const int *indices, const double *values) {
  if (!begins || !indices || !values || end <= 0 || limit <= 0) return 0;
  int st = lp_check_begins(env, count, end, begins);
  if (st != 0 || count <= 0) return st;
  // The vectors lie end to end, so one sweep from the first begin covers them all. The begins were
  // checked first, which keeps begins[0] from being negative.
  st = scan_range(env, letter, limit, begins[0], end, indices);
  if (st == 0) st = scan_numbers(env, begins[0], end, values, true);
  if (st != 0) return st;
  int *scratch = mem_calloc_n<int>(static_cast<size_t>(limit));
  if (!scratch) return ZLV_ERR_NO_MEMORY;
  // Stopping at the first failure matters, as scratch is all zero again just after a vector that
  // passed.
  for (int k = 0; k < count && st == 0; ++k) {
    const int to = k + 1 < count ? begins[k + 1] : end;
    st = lp_check_duplicates(env, to - begins[k], indices + begins[k], scratch);
  }
  mem_free(scratch);
  return st;
}

int lp_check_quad(Environment *env, char letter, int dimension, int count, const int *begins,
                  const int *counts, const int *indices, const double *values) {
  if (!begins || !counts || !indices || !values || dimension <= 0) return 0;
  // The caller gives no end position, so kAnyEnd is the limit. It also keeps every begin plus
  // count within an int for the loop below.
  int st = lp_check_begins(env, count, kAnyEnd, begins);
  if (st == 0) st = lp_check_counts(env, dimension, count, kAnyEnd, begins, counts);
  if (st != 0) return st;
  int *scratch = mem_calloc_n<int>(static_cast<size_t>(dimension));
  if (!scratch) return ZLV_ERR_NO_MEMORY;
  for (int i = 0; i < count && st == 0; ++i) {
    const int b = begins[i], e = begins[i] + counts[i];
    // Vectors may have gaps between them, so each is scanned by itself and entries in a gap are
    // not read. The range test comes first because the duplicate test subscripts scratch with the
    // indices.
    st = scan_range(env, letter, dimension, b, e, indices);
    if (st == 0) st = lp_check_duplicates(env, counts[i], indices + b, scratch);
    if (st == 0) st = scan_numbers(env, b, e, values, true);
  }
  mem_free(scratch);
  return st;
}

int lp_report_index(Environment *env, int code, int index) {
  // The text of the code serves as the format that index is printed through.
  ZLVmsg(env->error_channel, error_format(env, code), index);
  return -code;
}
