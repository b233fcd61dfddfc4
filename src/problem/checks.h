// Entry-by-entry checks of array arguments, run by the loading and
// modification entry points when the data-check parameter is on.
//
// Every check returns 0 when its argument passes; a null array passes.  A
// check that printed the text of its code (with the offending position) on
// the error channel returns the negated code; positive codes (ZLV_ERR_BAD_ARGUMENT,
// ZLV_ERR_INDEX_RANGE, ZLV_ERR_DUPLICATE_ENTRY, ZLV_ERR_NO_MEMORY) are left for the caller's error
// report.  No check changes its arguments.
#pragma once

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"

// Whether the data-check parameter asks for the entry-by-entry checks.
inline bool lp_data_check_on(const Environment *env) { return run_general(env)->data_check != 0; }

// Prints the text of code with the offending index (or position) on the
// error channel and returns the negated code (the final report then stays
// silent).
int lp_report_index(Environment *env, int code, int index);
// 1 or -1; else ZLV_ERR_BAD_ARGUMENT.
int lp_check_objsen(Environment *env, int objsen);
// No null pointer among names[0 .. count-1]; else -ZLV_ERR_NULL_POINTER_NAME_ARRAY.
int lp_check_name_array(Environment *env, int count, char **names);
// No NaN among values[0 .. count-1]; else -ZLV_ERR_NAN_ENTRY.  Infinite values pass:
// bounds, right-hand sides and ranges may be infinite.
int lp_check_numbers(Environment *env, int count, const double *values);
// Coefficients: no NaN and no infinite value; else -ZLV_ERR_NAN_ENTRY (the line printed
// says which).  A matrix holds numbers only; an infinite coefficient would
// leave the simplex no pivot to take and a file writer no number to write.
int lp_check_coefficients(Environment *env, int count, const double *values);
// One entry at position of a list: lp_check_coefficients when finite is
// set, else lp_check_numbers.
int lp_check_value_at(Environment *env, int position, double value, bool finite);
// 'E', 'G', 'L' or 'R'; else -ZLV_ERR_ILLEGAL_SENSE.
int lp_check_senses(Environment *env, int count, const char *senses);
// 'B', 'C', 'I', 'N' or 'S'; else -ZLV_ERR_ILLEGAL_CTYPE.
int lp_check_ctypes(Environment *env, int count, const char *ctypes);
// 'B', 'L' or 'U'; else -ZLV_ERR_ILLEGAL_BOUND_CHANGE_INDICATOR.
int lp_check_bound_types(Environment *env, int count, const char *types);
// '1' or '2'; else -ZLV_ERR_ILLEGAL_SOSTYPE.
int lp_check_sos_types(Environment *env, int count, const char *types);
// Not negative; else -ZLV_ERR_NEGATIVE_PRIORITY.
int lp_check_priorities(Environment *env, int count, const int *priorities);
// -1, 0 or 1; else -ZLV_ERR_ILLEGAL_DIRECTION.
int lp_check_directions(Environment *env, int count, const int *directions);
// 0, 1, 2 or 3; else -ZLV_ERR_INVALID_STATUS_BASIS_SPECIFICATION.
int lp_check_basis_status(Environment *env, int count, const int *status);

// Indices in 0 .. limit-1 (out of range: the code of the letter, see below)
// and no index twice (ZLV_ERR_DUPLICATE_ENTRY).  Letters: 'c' column (ZLV_ERR_COL_INDEX_RANGE), 'r'
// row (ZLV_ERR_ROW_INDEX_RANGE), 'n' node (ZLV_ERR_NODE_INDEX_OUT_RANGE), 'a' arc
// (ZLV_ERR_ARC_INDEX_OUT_RANGE), negated after the message; any other letter gives
// ZLV_ERR_INDEX_RANGE without a message.
int lp_check_indices(Environment *env, char letter, int limit, int count, const int *list);
// Indices strictly between low and high; for 'c' a negative index names a
// row and is reported with ZLV_ERR_ROW_INDEX_RANGE.
int lp_check_head_indices(Environment *env, char letter, int low, int high, int count,
                          const int *list);
// Begins that do not decrease (-ZLV_ERR_ARRAY_NOT_ASCENDING with the later entry), the first not
// negative and the last not beyond end_limit (ZLV_ERR_INDEX_RANGE).
int lp_check_begins(Environment *env, int count, int end_limit, const int *begins);
// Counts in 0 .. limit (-ZLV_ERR_BAD_COUNT_ENTRY), vectors that do not reach into the next and
// end at or before end_limit (-ZLV_ERR_OVERLAPPING_COUNTS).
int lp_check_counts(Environment *env, int limit, int count, int end_limit, const int *begins,
                    const int *counts);
// No index twice (ZLV_ERR_DUPLICATE_ENTRY).  scratch holds one zero per possible index and is
// zero again after a pass; the indices must already be in range.
int lp_check_duplicates(Environment *env, int count, const int *list, int *scratch);
// Whether list[0 .. count-1] names one index twice, whatever the data-check
// parameter says (a matrix vector holding an index twice is refused by every
// loading call: the factorization and the coefficient lookups take each
// (row, column) once).  work holds count ints; nothing is printed.
bool lp_list_repeats(int count, const int *list, int *work);
// ZLV_ERR_DUPLICATE_ENTRY when a vector of a sparse matrix names one index twice, else 0
// (ZLV_ERR_NO_MEMORY without work memory).  Vector k holds the positions beg[k] .. beg[k] +
// cnt[k] - 1; without counts the vectors lie end to end, the last one up to
// position end.  The indices must already be in range.
int lp_matrix_repeats(int count, const int *beg, const int *cnt, int end, const int *ind);
// Whether every sense is 'E', 'G', 'L' or 'R' (a null array passes); the
// silent form of lp_check_senses.
bool lp_senses_valid(int count, const char *senses);
// A sparse matrix of count vectors stored end to end up to position end:
// begins, indices below limit, coefficients (lp_check_coefficients),
// duplicates per vector.
int lp_check_sparse(Environment *env, char letter, int limit, int count, int end,
                    const int *begins, const int *indices, const double *values);
// A sparse matrix of count vectors given by begins and counts over
// dimension indices: begins, counts, and per vector its indices, duplicates
// and coefficients (lp_check_coefficients).
int lp_check_quad(Environment *env, char letter, int dimension, int count, const int *begins,
                  const int *counts, const int *indices, const double *values);
