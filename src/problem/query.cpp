// Problem queries: sizes and spaces, dense ranges of the model arrays, the
// matrix by columns or rows, free rows and rims, names, name lookups and
// single coefficients.  Values are handed out unscaled and only in the
// caller's numbering (the internal range and slack columns never show).
//
// Each shape of query has one worker: count queries, dense range queries,
// sparse vector queries (columns, free rows, rims), the row gatherer, single
// names with and without space, name ranges and name lookups.
#include <cstdint>
#include <cstring>

#include "env/env.h"
#include "env/error.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/storage.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// ---- Shared steps -------------------------------------------------------------

// Environment, then problem with parent resolution (*lp may be replaced).
int enter(Environment *env, Problem **lp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  // The environment is tested before the problem, so a call with both handles bad answers
  // ZLV_ERR_NO_ENVIRONMENT. The workers pass the address of their own lp parameter, so after
  // success they must read the data through that variable, which may now name the parent.
  if (!lp_resolve_parent_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  return 0;
}

// enter followed by the merge of the pending additions.
int enter_merged(Environment *env, Problem **lp) {
  int st = enter(env, lp);
  // The merge runs on the resolved problem, not on the handle the caller gave. If it fails, its
  // status comes back and the workers leave without reading the model arrays.
  if (st == 0) st = lp_flush_cache(env, *lp);
  return st;
}

// The range test with the function's printed name.
int range_status(Environment *env, const char *name, int begin, int end, int lowest, int count) {
  // Both ends are inclusive in the loops of this file; lowest is 0 except for the rims, whose
  // numbering starts after the free rows.
  return check_begin_end(env, name, begin, end, lowest, count) ? 0 : ZLV_ERR_INDEX_RANGE;
}

// Ends a query: a caller-space shortage found by a size query (space 0) is
// returned without a report, everything else goes through the error report.
int finish(Environment *env, int status, bool silent) {
  // Silence changes the reporting alone: the caller still receives the status code.
  if (silent) return status;
  return error_return(env, status);
}

// Totals are summed in 64 bits and saturate on the way out instead of wrapping: 3000000000 becomes
// 2147483647, and a shortage of that size becomes -2147483648.
int clamp_int(int64_t v) {
  if (v < INT32_MIN) return INT32_MIN;
  if (v > INT32_MAX) return INT32_MAX;
  return static_cast<int>(v);
}

// The result may be null, so the count queries test it before they add the pending columns or
// rows.
const PendingCache *pending(const ProblemData *d) { return d->cache; }

// When a kind array exists it alone decides and the number is not looked at. Without one, a bound
// at or beyond kInfBound in either direction counts as infinite, so the same test serves lower and
// upper bounds.
bool bound_infinite(const int *kind, const double *bound, int j) {
  if (kind) return kind[j] == kBoundInfinite;
  return bound[j] <= -kInfBound || bound[j] >= kInfBound;
}

// ---- Counts and spaces -----------------------------------------------------------

using CountFn = int (*)(const ProblemData *d);

// Returns the value of fn, or 0 after reporting a failure.
int count_query(Environment *env, Problem *lp, bool merge, CountFn fn) {
  // With merge false the pending additions stay pending, and fn has to account for them itself if
  // they matter to its count. Both branches may replace the local lp, which is why fn gets
  // lp->data only afterwards.
  int st = merge ? enter_merged(env, &lp) : enter(env, &lp);
  if (st != 0) {
    // The return value carries the count, so the status can reach the caller only through the
    // error report.
    error_report(env, &st);
    return 0;
  }
  return fn(lp->data);
}

// Sums the half-open range first..end-1, unlike the inclusive ranges of the queries. A null array
// gives 0. With counts 4, 1, 3 the range 1..3 adds 1 and 3 and gives 4.
int sum_counts(const int *cnt, int first, int end) {
  int64_t total = 0;
  for (int k = first; cnt && k < end; ++k) total += cnt[k];
  return clamp_int(total);
}

// ---- Dense ranges ------------------------------------------------------------------

template <typename T>
struct DenseQuery {
  // Handed to the range test as the name of the calling function.
  const char *name;
  // One more than the highest index allowed, taken after the merge so that freshly added columns
  // or rows can be asked for.
  int (*limit)(const ProblemData *d);
  int (*missing)(const ProblemData *d);  // 0 when the data exist, else the code
  // Called only once the range, the output pointer and the missing test have passed, so an
  // implementation may index its array directly.
  T (*value)(const ProblemData *d, bool scaled, int k);
};

// The checks run in a fixed order: entry and merge, range, output pointer, existence of the data;
// the first failure decides the code and leaves out untouched. On success element begin lands in
// out[0], so begin 3 and end 5 fill out[0] to out[2] and the caller needs end - begin + 1
// elements.
template <typename T>
int dense_query(Environment *env, Problem *lp, const DenseQuery<T> &q, T *out, int begin,
                int end) {
  int st = enter_merged(env, &lp);
  if (st == 0) st = range_status(env, q.name, begin, end, 0, q.limit(lp->data));
  if (st == 0 && !out) st = ZLV_ERR_NULL_POINTER;
  if (st == 0 && q.missing) st = q.missing(lp->data);
  if (st == 0) {
    const ProblemData *d = lp->data;
    const bool scaled = lp_is_scaled(lp);
    for (int k = begin; k <= end; ++k) out[k - begin] = q.value(d, scaled, k);
  }
  return error_return(env, st);
}

// These four serve as the limit functions of the query tables below.
int cols_of(const ProblemData *d) { return d->ncols; }
int rows_of(const ProblemData *d) { return d->nrows; }
int freerows_of(const ProblemData *d) { return d->nfreerows; }
int rims_of(const ProblemData *d) { return d->nrims; }

const DenseQuery<double> kObjQuery = {
    "ZLVgetobj", cols_of, nullptr,
    [](const ProblemData *d, bool scaled, int j) {
      // Scaled objective coefficients are turned back by multiplying with the column scale, while
      // bounds are divided by it. A stored coefficient 6 with scale 0.5 gives 3, a stored bound 4
      // gives 8, and the product is 24 either way. The two directions must stay opposite.
      return scaled ? d->obj[j] * d->colscale[j] : d->obj[j];
    }};
const DenseQuery<double> kRhsQuery = {
    "ZLVgetrhs", rows_of, nullptr,
    [](const ProblemData *d, bool scaled, int i) {
      // The right-hand side takes the same row factor as the matrix entries of its row, so the row
      // keeps its meaning when both are unscaled.
      return scaled ? d->rhs[i] * d->rowscale[i] : d->rhs[i];
    }};
const DenseQuery<char> kSenseQuery = {
    "ZLVgetsense", rows_of, nullptr,
    [](const ProblemData *d, bool, int i) { return d->sense[i]; }};
const DenseQuery<double> kLbQuery = {
    "ZLVgetlb", cols_of, nullptr,
    [](const ProblemData *d, bool scaled, int j) {
      // An infinite bound is handed out as stored. Divided by a scale of 2, a bound of exactly
      // -kInfBound would come out at half that size and look finite to the caller.
      return scaled && !bound_infinite(d->lbkind, d->lb, j) ? d->lb[j] / d->colscale[j] : d->lb[j];
    }};
const DenseQuery<double> kUbQuery = {
    "ZLVgetub", cols_of, nullptr,
    [](const ProblemData *d, bool scaled, int j) {
      // Same rule as for the lower bound, with the kinds of the upper bounds.
      return scaled && !bound_infinite(d->ubkind, d->ub, j) ? d->ub[j] / d->colscale[j] : d->ub[j];
    }};
// The range array may be absent for a whole problem, and this is answered by its own code rather
// than by zeros. As the index test runs first, a bad range on such a problem still answers
// ZLV_ERR_INDEX_RANGE.
const DenseQuery<double> kRngQuery = {
    "ZLVgetrngval", rows_of,
    [](const ProblemData *d) { return d->rngval ? 0 : ZLV_ERR_NO_RANGE_VALUES; },
    [](const ProblemData *d, bool, int i) { return d->rngval[i]; }};
// The free rows are the first nfreerows entries of the rim arrays, so the free row number indexes
// rimind without an offset.
const DenseQuery<int> kFreeRowIndQuery = {
    "ZLVgetfreerowind", freerows_of,
    [](const ProblemData *d) { return d->rimind ? 0 : ZLV_ERR_NO_RIM_VECTORS; },
    [](const ProblemData *d, bool, int k) { return d->rimind[k]; }};
// The limit is nrims, so this range covers the free rows at the front as well as the other rims.
const DenseQuery<int> kRimTypeQuery = {
    "ZLVgetrimtype", rims_of,
    [](const ProblemData *d) { return d->rimtype ? 0 : ZLV_ERR_NO_RIM_VECTORS; },
    [](const ProblemData *d, bool, int k) { return d->rimtype[k]; }};

// ---- Sparse vectors (columns, free rows, rims) ---------------------------------------

// A family of stored vectors: vector k holds the entries beg[k] .. beg[k] +
// cnt[k] - 1 of ind/val.  With the scale vectors set (columns of a scaled
// problem) a value is multiplied by colscale[k] * rowscale[index].
struct VectorSet {
  // beg and cnt are indexed by vector number, ind and val by entry position. The pointers are
  // borrowed from the problem data, so a set must be built after the merge and used at once.
  const int *beg, *cnt, *ind;
  const double *val;
  // Both are set or both are null: sparse_fill tests colscale and then reads rowscale as well.
  const double *colscale, *rowscale;
};

// Caller's arrays of a sparse query.
struct SparseOut {
  // beg needs room for one element per requested vector or row; ind and val are limited by space.
  int *count, *beg, *ind;
  double *val;
  int space;
  // Receives space minus the entries needed: positive is room left over, negative is the shortage.
  int *surplus;
};

// Runs ahead of the checks, so a query that fails early leaves zeros in both, not old values. For
// the same reason the pointers have to be tested here.
void clear_outputs(const SparseOut &o) {
  if (o.count) *o.count = 0;
  if (o.surplus) *o.surplus = 0;
}

// The fill steps write through all five pointers without a test, so this must hold before they are
// called.
bool all_given(const SparseOut &o) { return o.count && o.beg && o.ind && o.val && o.surplus; }

// A size query may leave out beg, hence the null test. An empty range writes nothing.
void zero_begins(int *beg, int begin, int end) {
  for (int k = begin; beg && k <= end; ++k) beg[k - begin] = 0;
}

// Size query: minus the entries of vectors begin..end; silent ZLV_ERR_ARRAY_TOO_SHORT.
int sparse_size(const VectorSet &v, const SparseOut &o, int begin, int end) {
  // Vectors with 3 and 4 entries give a surplus of -7 and the short-array code; the caller
  // allocates 7 and asks again. If the vectors are all empty, the surplus is 0 and so is the
  // status, as no array is needed.
  int64_t total = 0;
  for (int k = begin; k <= end; ++k) total += v.cnt[k];
  *o.surplus = clamp_int(-total);
  zero_begins(o.beg, begin, end);
  return total > 0 ? ZLV_ERR_ARRAY_TOO_SHORT : 0;
}

// Fill: every begin is written; entries while they fit the space.
int sparse_fill(const VectorSet &v, const SparseOut &o, int begin, int end) {
  int64_t t = 0;
  // With space 5 and vectors of 3 and 4 entries, the begins become 0 and 3, five entries are
  // written, t ends at 7, the surplus is -2 and the count is 5. A begin can therefore point at or
  // past the end of the space when the status reports a shortage.
  for (int k = begin; k <= end; ++k) {
    o.beg[k - begin] = clamp_int(t);
    const int first = v.beg[k];
    for (int p = first; p < first + v.cnt[k]; ++p, ++t) {
      // Skips the write but not the counting: leaving the loop here would lose the later begins
      // and the true size of the shortage.
      if (t >= o.space) continue;
      const int index = v.ind[p];
      o.ind[t] = index;
      // The column factor is picked by vector number k and the row factor by the entry's own row
      // index.
      o.val[t] = v.colscale ? v.val[p] * v.colscale[k] * v.rowscale[index] : v.val[p];
    }
  }
  const int64_t surplus = o.space - t;
  *o.surplus = clamp_int(surplus);
  if (surplus < 0) {
    *o.count = o.space;
    return ZLV_ERR_ARRAY_TOO_SHORT;
  }
  *o.count = clamp_int(t);
  return 0;
}

// The rims (free rows and others) are not there.
int rims_missing(const ProblemData *d, bool free_rows) {
  // Both families find their vectors through these two arrays. Free rows need nothing more,
  // because their entries lie in the matrix arrays; the other rims also need the separate rim
  // entry arrays.
  if (!d->rimbeg || !d->rimcnt) return ZLV_ERR_NO_RIM_VECTORS;
  if (free_rows) return d->nfreerows > 0 ? 0 : ZLV_ERR_NO_RIM_VECTORS;
  if (!d->rimmatind || !d->rimmatval) return ZLV_ERR_NO_RIM_VECTORS;
  // nrims includes the free rows, so a problem whose rims are all free rows has no rims to give.
  return d->nrims > d->nfreerows ? 0 : ZLV_ERR_NO_RIM_VECTORS;
}

enum class SparseKind { kColumns, kFreeRows, kRims };

// Picks the range rule and the stored arrays by kind, then either measures or fills. The steps are
// ordered: merge, range, existence of the data, size query, pointer test, fill. Because the size
// query comes before the pointer test, it works with surplus alone given.
int sparse_query(Environment *env, Problem *lp, SparseKind kind, const SparseOut &o, int begin,
                 int end) {
  clear_outputs(o);
  int st = enter_merged(env, &lp);
  // Taken after the merge and from the resolved problem; a pointer fetched earlier could belong to
  // the handle that was replaced.
  const ProblemData *d = st == 0 ? lp->data : nullptr;
  if (st == 0) {
    switch (kind) {
      case SparseKind::kColumns:
        // The range is tested first, since the check of the caller's columns takes the same begin
        // and end.
        st = range_status(env, "ZLVgetcols", begin, end, 0, d->ncols);
        // A loaded problem's columns are read as the caller's arrays hold them now.
        if (st == 0) st = lp_check_caller_columns(lp, begin, end);
        break;
      case SparseKind::kFreeRows:
        st = range_status(env, "ZLVgetfreerows", begin, end, 0, d->nfreerows);
        if (st == 0) st = rims_missing(d, true);
        break;
      case SparseKind::kRims:
        // Rims keep their numbers in the shared arrays: with 2 free rows and 5 rims in all, the
        // valid indices are 2 to 4, not 0 to 2.
        st = range_status(env, "ZLVgetrims", begin, end, d->nfreerows, d->nrims);
        if (st == 0) st = rims_missing(d, false);
        break;
    }
  }
  if (st != 0) return error_return(env, st);

  VectorSet v{};
  if (kind == SparseKind::kColumns) {
    v = {d->matbeg, d->matcnt, d->matind, d->matval, nullptr, nullptr};
    if (lp_is_scaled(lp)) {
      // Set as a pair for scaled columns; left null, they make sparse_fill copy the values as they
      // are.
      v.colscale = d->colscale;
      v.rowscale = d->rowscale;
    }
  } else if (kind == SparseKind::kFreeRows) {
    // Starts and lengths come from the rim arrays, but the positions they give refer to matind and
    // matval.
    v = {d->rimbeg, d->rimcnt, d->matind, d->matval, nullptr, nullptr};
  } else {
    v = {d->rimbeg, d->rimcnt, d->rimmatind, d->rimmatval, nullptr, nullptr};
  }
  // Rims have no separate size query: space 0 fills the begins.
  if (kind != SparseKind::kRims && o.space == 0 && o.surplus) {
    return finish(env, sparse_size(v, o, begin, end), true);
  }
  if (!all_given(o)) return error_return(env, ZLV_ERR_NULL_POINTER);
  // The shortage stays unreported only for space 0. Rims reach this with space 0, where
  // sparse_fill writes no entry but still sets the begins and the negative surplus.
  return finish(env, sparse_fill(v, o, begin, end), o.space == 0);
}

// ---- Rows gathered from the columns -----------------------------------------------------

// Position of the first entry of row i in column j, or -1.
int first_in_row(const ProblemData *d, int j, int i) {
  // Scans the whole column, so no order of the row indices is assumed.
  const int first = d->matbeg[j];
  for (int p = first; p < first + d->matcnt[j]; ++p) {
    if (d->matind[p] == i) return p;
  }
  return -1;
}

// For a single row a column adds at most 1, because place_single_row also takes just the first
// match; the two have to agree or the count would not match the entries placed. For several rows
// each stored entry counts, as it does in row_starts and place_rows.
int64_t count_row_entries(const ProblemData *d, int begin, int end) {
  int64_t total = 0;
  for (int j = 0; j < d->ncols; ++j) {
    if (begin == end) {
      total += first_in_row(d, j, begin) >= 0;
      continue;
    }
    const int first = d->matbeg[j];
    for (int p = first; p < first + d->matcnt[j]; ++p) {
      total += d->matind[p] >= begin && d->matind[p] <= end;
    }
  }
  return total;
}

// A null rowscale stands for an unscaled problem, and colscale is then not read.
double row_value(const ProblemData *d, const double *rowscale, int p, int j, int i) {
  return rowscale ? d->matval[p] * d->colscale[j] * rowscale[i] : d->matval[p];
}

// Several rows: the begins become the row starts; returns the entry count.
int64_t row_starts(const ProblemData *d, int *beg, int begin, int end) {
  // beg first serves as a counter per row, so it must start from zero whatever the caller left in
  // it. It may not be null here.
  zero_begins(beg, begin, end);
  for (int j = 0; j < d->ncols; ++j) {
    const int first = d->matbeg[j];
    for (int p = first; p < first + d->matcnt[j]; ++p) {
      const int i = d->matind[p];
      if (i >= begin && i <= end) ++beg[i - begin];
    }
  }
  int64_t total = 0;
  // Turns the counts into starts in place: counts 2, 0, 3 become starts 0, 2, 2 with total 5. The
  // count is saved in c because its slot is overwritten before it is added.
  for (int k = 0; k <= end - begin; ++k) {
    const int c = beg[k];
    beg[k] = clamp_int(total);
    total += c;
  }
  return total;
}

// Writes without a look at the space, so rows_query must have compared the count with it. Walking
// the columns upward leaves the indices in ascending column order.
void place_single_row(const ProblemData *d, const double *rowscale, const SparseOut &o, int i) {
  int t = 0;
  for (int j = 0; j < d->ncols; ++j) {
    const int p = first_in_row(d, j, i);
    if (p < 0) continue;
    o.ind[t] = j;
    o.val[t++] = row_value(d, rowscale, p, j, i);
  }
}

// The begins hold the row starts; they serve as cursors and are then moved
// back up by one place.
void place_rows(const ProblemData *d, const double *rowscale, const SparseOut &o, int begin,
                int end) {
  // Needs the starts from row_starts and a total that fits the space. With columns in the outer
  // loop, the entries of a row come out in ascending column order.
  for (int j = 0; j < d->ncols; ++j) {
    const int first = d->matbeg[j];
    for (int p = first; p < first + d->matcnt[j]; ++p) {
      const int i = d->matind[p];
      if (i < begin || i > end) continue;
      // Taking the slot and moving the cursor on in one step keeps the rows apart: a row receives
      // exactly as many entries as were counted, so its cursor stops at the start of the next row.
      const int at = o.beg[i - begin]++;
      o.ind[at] = j;
      o.val[at] = row_value(d, rowscale, p, j, i);
    }
  }
  // After placing, starts 0, 2, 2 with counts 2, 0, 3 have become 2, 2, 5, the start of the
  // following row in each slot. Moving them up gives 2 and 2 for the last two rows; the loop runs
  // downward so that a slot is read before it is overwritten. The first slot is left for
  // rows_query to set.
  for (int k = end - begin; k >= 1; --k) o.beg[k] = o.beg[k - 1];
}

// The matrix is stored by columns, so rows take two passes: one counts the entries and sets the
// starts, the second places them. The size query does the first pass alone.
int rows_query(Environment *env, Problem *lp, const SparseOut &o, int begin, int end) {
  clear_outputs(o);
  int st = enter_merged(env, &lp);
  if (st == 0) st = range_status(env, "ZLVgetrows", begin, end, 0, lp->data->nrows);
  // The rows are gathered from every column of the caller's arrays of a loaded problem.
  if (st == 0) st = lp_check_caller_columns(lp, 0, lp->data->ncols - 1);
  if (st != 0) return error_return(env, st);
  const ProblemData *d = lp->data;
  const bool single = begin == end;

  if (o.space == 0 && o.surplus) {
    // An empty range needs no entries and is answered without scanning the matrix.
    const int64_t total = begin <= end ? count_row_entries(d, begin, end) : 0;
    *o.surplus = clamp_int(-total);
    zero_begins(o.beg, begin, end);
    return finish(env, total > 0 ? ZLV_ERR_ARRAY_TOO_SHORT : 0, true);
  }
  if (!all_given(o)) return error_return(env, ZLV_ERR_NULL_POINTER);
  // With no rows asked for, the whole space is left over and the count keeps the 0 from
  // clear_outputs. Returning here also keeps o.beg[0] from being written below.
  if (begin > end) {
    *o.surplus = o.space;
    return 0;
  }
  // For several rows this call also prepares o.beg, which place_rows relies on; the single row
  // needs only the number.
  const int64_t total = single ? count_row_entries(d, begin, end) : row_starts(d, o.beg, begin, end);
  // A shortage ends the query before any entry is placed, which is what lets the placing steps
  // write without testing the space. This differs from sparse_fill, which fills as far as it can.
  if (total > o.space) {
    *o.count = o.space;
    *o.surplus = clamp_int(o.space - total);
    return finish(env, ZLV_ERR_ARRAY_TOO_SHORT, o.space == 0);
  }
  const double *rowscale = lp_is_scaled(lp) ? d->rowscale : nullptr;
  if (single) {
    place_single_row(d, rowscale, o, begin);
  } else {
    place_rows(d, rowscale, o, begin, end);
  }
  // A single row has had no begin written so far, and after place_rows the first slot still holds
  // the end of the first row. Both cases start at 0.
  o.beg[0] = 0;
  *o.surplus = clamp_int(o.space - total);
  *o.count = clamp_int(total);
  return 0;
}

// ---- Single names -------------------------------------------------------------------

enum class NameField { kProblem, kObjective, kData, kRhs, kRange, kBound };

// Gives the problem's own pointer, not a copy, and null when that name was not set.
const char *name_field(const ProblemData *d, NameField f) {
  switch (f) {
    case NameField::kProblem: return d->name;
    case NameField::kObjective: return d->objname;
    case NameField::kData: return d->dataname;
    case NameField::kRhs: return d->rhsname;
    case NameField::kRange: return d->rngname;
    case NameField::kBound: return d->bndname;
  }
  return nullptr;
}

// The problem and objective names, into a buffer of given space.
int name_with_space(Environment *env, Problem *lp, NameField f, char *buf, int space,
                    int *surplus) {
  if (buf) buf[0] = '\0';
  int st = enter_merged(env, &lp);
  if (st != 0) return error_return(env, st);
  const char *name = name_field(lp->data, f);
  // A missing objective name is refused even for a size query, while a missing problem name goes
  // on with a need of 0.
  if (!name && f == NameField::kObjective) return error_return(env, ZLV_ERR_NO_NAMES_EXIST);
  // The terminating zero is part of the need: "diet" takes 5 characters.
  const int64_t need = name ? static_cast<int64_t>(std::strlen(name)) + 1 : 0;
  if (space == 0 && surplus) {
    *surplus = clamp_int(-need);
    return finish(env, ZLV_ERR_ARRAY_TOO_SHORT, true);
  }
  // Tested after the size query, which needs no buffer.
  if (!buf || !surplus) return error_return(env, ZLV_ERR_NULL_POINTER);
  if (!name) {
    *surplus = space;
    return error_return(env, ZLV_ERR_NO_NAMES_EXIST);
  }
  const int64_t len = need - 1;
  // Copies as much as fits; the terminating zero follows only if the full name fits. With "diet"
  // and space 3 the buffer holds d, i, e without a zero and the surplus is -2, so the caller must
  // look at the status before using it as a string.
  for (int64_t c = 0; c < len && c + 1 <= space; ++c) buf[c] = name[c];
  if (need <= space) buf[len] = '\0';
  *surplus = clamp_int(space - need);
  return error_return(env, space < need ? ZLV_ERR_ARRAY_TOO_SHORT : 0);
}

// The data, right-hand-side, range and bound names: copied whole.  The API
// gives these no space argument, so the caller's buffer must hold the name.
int name_without_space(Environment *env, Problem *lp, NameField f, char *buf) {
  // On a later failure the caller finds an empty string instead of old text.
  if (buf) buf[0] = '\0';
  int st = enter_merged(env, &lp);
  if (st == 0 && !buf) st = ZLV_ERR_NULL_POINTER;
  // Looked up only if entry and pointer test went well, as lp->data may not be read otherwise.
  const char *name = st == 0 ? name_field(lp->data, f) : nullptr;
  if (st == 0 && !name) st = ZLV_ERR_NO_NAMES_EXIST;
  if (st == 0) std::strcpy(buf, name);
  return error_return(env, st);
}

// ---- Name ranges and lookups ---------------------------------------------------------

enum class NameSide { kColumns, kRows, kRims };

// Names of one side with their number, as a view into the problem's arrays. count is filled in
// even if names is null, so a range can still be tested before the missing names are reported.
struct NameList {
  char **names;  // null when the side has no names
  int count;
};

NameList name_list(const ProblemData *d, NameSide side) {
  switch (side) {
    case NameSide::kColumns:
      // Names count as present only when the pointer array and the store behind it both exist.
      return {d->colname && d->colnamestore ? d->colname : nullptr, d->ncols};
    case NameSide::kRows:
      return {d->rowname && d->rownamestore ? d->rowname : nullptr, d->nrows};
    case NameSide::kRims:
      // The list starts with the names of the free rows, in the same order as the rim arrays.
      return {d->rimname && d->rimnamestore ? d->rimname : nullptr, d->nrims};
  }
  return {nullptr, 0};
}

// Fill of a name range: the name that crosses the end of the space is cut
// without its terminating zero; pointers of names that start beyond the space
// are not written.
int64_t copy_names(char *const *names, char **ptrs, char *store, int space, int begin, int end) {
  // t counts the characters needed, not those written. With space 6 and names "ab" and "cde", the
  // pointers are store and store + 3, the zero of "cde" does not fit, and the result is 7, which
  // the caller turns into a surplus of -1.
  int64_t t = 0;
  for (int k = begin; k <= end; ++k) {
    if (t < space) ptrs[k - begin] = store + t;
    const char *s = names[k];
    for (size_t c = 0;; ++c, ++t) {
      // The test guards the write alone; t goes on so that the shortage comes out exact.
      if (t + 1 <= space) store[t] = s[c];
      if (s[c] == '\0') break;
    }
    // The inner loop leaves at the terminating zero before its own step, so the zero is counted
    // here.
    ++t;
  }
  return t;
}

int names_query(Environment *env, Problem *lp, NameSide side, char **ptrs, char *store,
                int space, int *surplus, int begin, int end) {
  // Indexed by the value of NameSide, so the order must follow that enumeration.
  static const char *const kRangeNames[] = {"ZLVgetcname", "ZLVgetrname", "ZLVgetrimname"};
  if (surplus) *surplus = 0;
  int st = enter_merged(env, &lp);
  const NameList list = st == 0 ? name_list(lp->data, side) : NameList{nullptr, 0};
  if (st == 0) {
    st = range_status(env, kRangeNames[static_cast<int>(side)], begin, end, 0, list.count);
  }
  const bool given = ptrs && store && surplus;
  // Rim names want all three pointers even for a size query; for columns and rows a size query
  // gets by with surplus alone.
  if (st == 0 && side == NameSide::kRims && !given) st = ZLV_ERR_NULL_POINTER;
  if (st == 0 && !list.names) st = ZLV_ERR_NO_NAMES_EXIST;
  if (st != 0) return error_return(env, st);

  if (space == 0 && surplus) {
    // Adds one zero per name: "ab" and "cde" need 3 + 4 = 7, so the surplus is -7.
    int64_t size = 0;
    for (int k = begin; k <= end; ++k) size += static_cast<int64_t>(std::strlen(list.names[k])) + 1;
    *surplus = clamp_int(-size);
    // The size query has no store to point into, so the pointers are set to null if the array was
    // given.
    for (int k = begin; ptrs && k <= end; ++k) ptrs[k - begin] = nullptr;
    return finish(env, size > 0 ? ZLV_ERR_ARRAY_TOO_SHORT : 0, true);
  }
  if (!given) return error_return(env, ZLV_ERR_NULL_POINTER);
  const int64_t left = space - copy_names(list.names, ptrs, store, space, begin, end);
  *surplus = clamp_int(left);
  return finish(env, left < 0 ? ZLV_ERR_ARRAY_TOO_SHORT : 0, space == 0);
}

// Compares one name after the other, so the time grows with the count, and among equal names the
// lowest index wins. The match is exact, including case.
int find_name(char *const *names, int count, const char *name) {
  for (int k = 0; k < count; ++k) {
    if (std::strcmp(names[k], name) == 0) return k;
  }
  return -1;
}

// Column or row lookup; rows fall back to the names of the free rows
// (free row k answers -k - 1).  A name not found is not reported.
int index_query(Environment *env, Problem *lp, NameSide side, const char *name, int *index) {
  int st = enter_merged(env, &lp);
  if (st != 0) return error_return(env, st);
  const ProblemData *d = lp->data;
  const NameList list = name_list(d, side);
  // Tested before the arguments and before the fallback: without row names the free rows are not
  // searched either.
  if (!list.names) return error_return(env, ZLV_ERR_NO_NAMES_EXIST);
  if (!name || !index) return error_return(env, ZLV_ERR_NULL_POINTER);
  int k = find_name(list.names, list.count, name);
  if (k >= 0) {
    *index = k;
    return 0;
  }
  // Only the first nfreerows rim names belong to free rows. Their answers -1, -2 and so on cannot
  // be mistaken for a row number; a name borne by both a row and a free row gives the row.
  if (side == NameSide::kRows && d->rimname && d->rimnamestore) {
    k = find_name(d->rimname, d->nfreerows, name);
    if (k >= 0) {
      *index = -k - 1;
      return 0;
    }
  }
  return ZLV_ERR_NAME_NOT_FOUND;
}

// ---- Single coefficients --------------------------------------------------------------

int coef_query(Environment *env, Problem *lp, int i, int j, double *value) {
  int st = enter_merged(env, &lp);
  if (st != 0) return error_return(env, st);
  const ProblemData *d = lp->data;
  if (i <= -2 || i >= d->nrows || j < -2 || j >= d->ncols) {
    return error_return(env, ZLV_ERR_INDEX_RANGE);
  }
  if (!value) return error_return(env, ZLV_ERR_NULL_POINTER);
  const bool scaled = lp_is_scaled(lp);
  // Row -1 stands for the objective, column -1 for the right-hand side and column -2 for the range
  // values. The objective has neither of the last two, so it accepts real columns only.
  if (i == -1) {
    if (j < 0) return error_return(env, ZLV_ERR_INDEX_RANGE);
    *value = scaled ? d->obj[j] * d->colscale[j] : d->obj[j];
  } else if (j == -1) {
    *value = scaled ? d->rhs[i] * d->rowscale[i] : d->rhs[i];
  } else if (j == -2) {
    if (!d->rngval) return error_return(env, ZLV_ERR_NO_RANGE_VALUES);
    *value = d->rngval[i];
  } else {
    // One column is read, so one is checked; the objective, right-hand side and range cases do not
    // touch the matrix and return without this step.
    st = lp_check_caller_columns(lp, j, j);
    if (st != 0) return error_return(env, st);
    int found = 0, position = 0;
    lp_find_coef(d, i, j, &found, &position);
    // An entry that is not stored is a zero of the matrix, not an error. position is used only
    // when found is set.
    double v = found ? d->matval[position] : 0.0;
    if (found && scaled) v *= d->rowscale[i] * d->colscale[j];
    *value = v;
  }
  return 0;
}

}  // namespace

// ---- Exported ---------------------------------------------------------------------------

extern "C" {

// Adds the pending columns to the stored ones, so no merge is forced: 10 stored and 2 pending give
// 12.
ZLV_EXPORT int ZLVgetnumcols(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, false, [](const ProblemData *d) {
    return d->ncols + (pending(d) ? pending(d)->ncols : 0);
  });
}

// Rows are counted the same way as columns, stored plus pending.
ZLV_EXPORT int ZLVgetnumrows(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, false, [](const ProblemData *d) {
    return d->nrows + (pending(d) ? pending(d)->nrows : 0);
  });
}

// Pending nonzeros are merged first: a pending entry may repeat another one,
// cancel it (a zero) or land on a stored entry, so only the merge can tell
// how many entries the matrix holds.
ZLV_EXPORT int ZLVgetnumnz(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, true, [](const ProblemData *d) {
    return sum_counts(d->matcnt, 0, d->ncols);
  });
}

ZLV_EXPORT int ZLVgetnumrims(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, true, [](const ProblemData *d) { return d->nrims; });
}

ZLV_EXPORT int ZLVgetnumfreerows(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, false, [](const ProblemData *d) { return d->nfreerows; });
}

// The free rows come first in rimcnt, so this sums its front part. With 2 free rows, 5 rims and
// counts 4, 1, 3, 0, 6 it gives 5, and ZLVgetnumrimnz gives the other 9.
ZLV_EXPORT int ZLVgetnumfreerownz(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, false,
                     [](const ProblemData *d) { return sum_counts(d->rimcnt, 0, d->nfreerows); });
}

ZLV_EXPORT int ZLVgetnumrimnz(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, false, [](const ProblemData *d) {
    return sum_counts(d->rimcnt, d->nfreerows, d->nrims);
  });
}

ZLV_EXPORT int ZLVgetobjsen(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, false, [](const ProblemData *d) { return d->objsen; });
}

// The space queries below merge first, so the figure is the one that holds with the pending
// additions stored.
ZLV_EXPORT int ZLVgetrowspace(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, true, [](const ProblemData *d) { return d->rowspace; });
}

ZLV_EXPORT int ZLVgetcolspace(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, true, [](const ProblemData *d) { return d->colspace; });
}

ZLV_EXPORT int ZLVgetnzspace(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, true, [](const ProblemData *d) { return d->nzspace; });
}

ZLV_EXPORT int ZLVgetrimspace(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, true, [](const ProblemData *d) { return d->rimspace; });
}

ZLV_EXPORT int ZLVgetrimnzspace(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, true, [](const ProblemData *d) { return d->rimnzspace; });
}

ZLV_EXPORT int ZLVgetrownamespace(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, true, [](const ProblemData *d) { return d->rownamespace; });
}

ZLV_EXPORT int ZLVgetcolnamespace(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, true, [](const ProblemData *d) { return d->colnamespace; });
}

ZLV_EXPORT int ZLVgetrimnamespace(ZLVenv env, ZLVlp lp) {
  return count_query(env, lp, true, [](const ProblemData *d) { return d->rimnamespace; });
}

// Tests the handle itself and does not go to a parent, so the answer is the type of the problem
// that was passed in. Hence it does not use count_query, and a failure gives -1 instead of 0.
ZLV_EXPORT int ZLVgetprobtype(ZLVenv env, ZLVlp lp) {
  int st = 0;
  if (!env_is_valid(env)) {
    st = ZLV_ERR_NO_ENVIRONMENT;
  } else if (!lp_is_valid_in(env, lp)) {
    st = ZLV_ERR_NO_PROBLEM;
  }
  if (st != 0) {
    error_report(env, &st);
    return -1;
  }
  return lp->probtype;
}

ZLV_EXPORT int ZLVgetobj(ZLVenv env, ZLVlp lp, double *obj, int begin, int end) {
  return dense_query(env, lp, kObjQuery, obj, begin, end);
}

ZLV_EXPORT int ZLVgetrhs(ZLVenv env, ZLVlp lp, double *rhs, int begin, int end) {
  return dense_query(env, lp, kRhsQuery, rhs, begin, end);
}

ZLV_EXPORT int ZLVgetsense(ZLVenv env, ZLVlp lp, char *sense, int begin, int end) {
  return dense_query(env, lp, kSenseQuery, sense, begin, end);
}

ZLV_EXPORT int ZLVgetlb(ZLVenv env, ZLVlp lp, double *lb, int begin, int end) {
  return dense_query(env, lp, kLbQuery, lb, begin, end);
}

ZLV_EXPORT int ZLVgetub(ZLVenv env, ZLVlp lp, double *ub, int begin, int end) {
  return dense_query(env, lp, kUbQuery, ub, begin, end);
}

ZLV_EXPORT int ZLVgetrngval(ZLVenv env, ZLVlp lp, double *rngval, int begin, int end) {
  return dense_query(env, lp, kRngQuery, rngval, begin, end);
}

ZLV_EXPORT int ZLVgetfreerowind(ZLVenv env, ZLVlp lp, int *ind, int begin, int end) {
  return dense_query(env, lp, kFreeRowIndQuery, ind, begin, end);
}

ZLV_EXPORT int ZLVgetrimtype(ZLVenv env, ZLVlp lp, int *type, int begin, int end) {
  return dense_query(env, lp, kRimTypeQuery, type, begin, end);
}

// The braces fill SparseOut by position, here and in the three calls below, so the arguments must
// keep the order of its fields.
ZLV_EXPORT int ZLVgetcols(ZLVenv env, ZLVlp lp, int *nzcnt, int *cmatbeg, int *cmatind,
                          double *cmatval, int cmatspace, int *surplus, int begin, int end) {
  return sparse_query(env, lp, SparseKind::kColumns,
                      {nzcnt, cmatbeg, cmatind, cmatval, cmatspace, surplus}, begin, end);
}

ZLV_EXPORT int ZLVgetrows(ZLVenv env, ZLVlp lp, int *nzcnt, int *rmatbeg, int *rmatind,
                          double *rmatval, int rmatspace, int *surplus, int begin, int end) {
  return rows_query(env, lp, {nzcnt, rmatbeg, rmatind, rmatval, rmatspace, surplus}, begin, end);
}

ZLV_EXPORT int ZLVgetfreerows(ZLVenv env, ZLVlp lp, int *nzcnt, int *fmatbeg, int *fmatind,
                              double *fmatval, int fmatspace, int *surplus, int begin, int end) {
  return sparse_query(env, lp, SparseKind::kFreeRows,
                      {nzcnt, fmatbeg, fmatind, fmatval, fmatspace, surplus}, begin, end);
}

// begin and end count from the number of free rows upward, not from 0.
ZLV_EXPORT int ZLVgetrims(ZLVenv env, ZLVlp lp, int *nzcnt, int *rimbeg, int *rimind,
                          double *rimval, int rimspace, int *surplus, int begin, int end) {
  return sparse_query(env, lp, SparseKind::kRims, {nzcnt, rimbeg, rimind, rimval, rimspace, surplus},
                      begin, end);
}

ZLV_EXPORT int ZLVgetprobname(ZLVenv env, ZLVlp lp, char *buf, int bufspace, int *surplus) {
  return name_with_space(env, lp, NameField::kProblem, buf, bufspace, surplus);
}

ZLV_EXPORT int ZLVgetobjname(ZLVenv env, ZLVlp lp, char *buf, int bufspace, int *surplus) {
  return name_with_space(env, lp, NameField::kObjective, buf, bufspace, surplus);
}

ZLV_EXPORT int ZLVgetdataname(ZLVenv env, ZLVlp lp, char *buf) {
  return name_without_space(env, lp, NameField::kData, buf);
}

ZLV_EXPORT int ZLVgetrhsname(ZLVenv env, ZLVlp lp, char *buf) {
  return name_without_space(env, lp, NameField::kRhs, buf);
}

ZLV_EXPORT int ZLVgetrngname(ZLVenv env, ZLVlp lp, char *buf) {
  return name_without_space(env, lp, NameField::kRange, buf);
}

ZLV_EXPORT int ZLVgetbndname(ZLVenv env, ZLVlp lp, char *buf) {
  return name_without_space(env, lp, NameField::kBound, buf);
}

ZLV_EXPORT int ZLVgetcolname(ZLVenv env, ZLVlp lp, char **name, char *store, int storespace,
                             int *surplus, int begin, int end) {
  return names_query(env, lp, NameSide::kColumns, name, store, storespace, surplus, begin, end);
}

ZLV_EXPORT int ZLVgetrowname(ZLVenv env, ZLVlp lp, char **name, char *store, int storespace,
                             int *surplus, int begin, int end) {
  return names_query(env, lp, NameSide::kRows, name, store, storespace, surplus, begin, end);
}

ZLV_EXPORT int ZLVgetrimname(ZLVenv env, ZLVlp lp, char **name, char *store, int storespace,
                             int *surplus, int begin, int end) {
  return names_query(env, lp, NameSide::kRims, name, store, storespace, surplus, begin, end);
}

// Only column names are searched; the fallback to free rows applies to ZLVgetrowindex.
ZLV_EXPORT int ZLVgetcolindex(ZLVenv env, ZLVlp lp, const char *lname, int *index) {
  return index_query(env, lp, NameSide::kColumns, lname, index);
}

ZLV_EXPORT int ZLVgetrowindex(ZLVenv env, ZLVlp lp, const char *lname, int *index) {
  return index_query(env, lp, NameSide::kRows, lname, index);
}

ZLV_EXPORT int ZLVgetcoef(ZLVenv env, ZLVlp lp, int i, int j, double *coef) {
  return coef_query(env, lp, i, j, coef);
}

}  // extern "C"
