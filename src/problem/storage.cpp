// Storage growth, packing and the space query.
#include "problem/storage.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "env/channel.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/cache.h"
#include "problem/column_types.h"
#include "problem/services.h"
#include "problem/valid.h"

namespace {

// Spaces that lp_reserve_space refuses (formed in double precision).
constexpr double kLimitRowsPlusCols = 262499999.0;

// Store bytes taken by one name with its terminator: "ab" takes 3. A null name counts 1, because
// lp_pack_names writes an empty string for it.
int64_t name_bytes(const char *name) { return name ? static_cast<int64_t>(std::strlen(name)) + 1 : 1; }

// A null array adds 0, so an addition without names asks for no characters.
int64_t names_bytes(char **names, int count) {
  int64_t total = 0;
  for (int i = 0; names && i < count; ++i) total += name_bytes(names[i]);
  return total;
}

// Measures from the lowest free row start to the end of the space, so gaps between and behind the
// free rows count as occupied: with nzspace 100 and free rows starting at 80 and 90 the result is
// 20.
int64_t free_rows_size(const ProblemData *d) {
  return static_cast<int64_t>(d->nzspace) - lp_free_rows_start(d);
}

// ---- Matrix packing ------------------------------------------------------------

// True when the columns lie in their own order inside [0, limit) and the free
// rows in theirs inside [columns end, nzspace): then every run moves towards
// its end of the space without overtaking another.
bool layout_in_order(const ProblemData *d) {
  // prev runs on from the columns into the free rows, so the first free row is also tested against
  // the end of the last column. It is 64-bit so that a start plus a count cannot overflow.
  int64_t prev = 0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    // A negative count fails here and goes on to pack_through_scratch, which refuses it before
    // moving anything.
    if (d->matcnt[j] < 0 || d->matbeg[j] < prev) return false;
    prev = static_cast<int64_t>(d->matbeg[j]) + d->matcnt[j];
  }
  for (int k = 0; k < d->nfreerows; ++k) {
    if (d->rimcnt[k] < 0 || d->rimbeg[k] < prev) return false;
    prev = static_cast<int64_t>(d->rimbeg[k]) + d->rimcnt[k];
  }
  return prev <= d->nzspace;
}

// Needs a layout that passed layout_in_order. Columns slide down from first to last, then free
// rows slide up from last to first, so no entry is overwritten before it is read. Columns of 2
// entries at 0 and 3 entries at 5 end up at 0 and 2.
void pack_in_place(ProblemData *d) {
  int p = 0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    const int b = d->matbeg[j], c = d->matcnt[j];
    // memmove is needed because the old and new places may overlap: 4 entries moving from 2 to 0
    // share positions 2 and 3. An empty column moves nothing but still gets a new start.
    if (b != p && c > 0) {
      std::memmove(d->matind + p, d->matind + b, sizeof(int) * c);
      std::memmove(d->matval + p, d->matval + b, sizeof(double) * c);
    }
    d->matbeg[j] = p;
    p += c;
    if (d->colend) d->colend[j] = p;
  }
  if (d->nfreerows > 0 &&
      lp_free_rows_need_packing(d->nfreerows, d->rimbeg, d->rimcnt, d->nzspace)) {
    // From the last free row down, each entry from its last to its first.
    int top = d->nzspace;
    // rimbeg keeps the old starts during this loop because they are the source positions. With
    // nzspace 10 and two runs of 2 entries at 4 and 7, the second lands at 8, the first at 6, and
    // top ends at 6.
    for (int k = d->nfreerows - 1; k >= 0; --k) {
      const int b = d->rimbeg[k], c = d->rimcnt[k];
      for (int e = c - 1; e >= 0; --e) {
        --top;
        d->matind[top] = d->matind[b + e];
        d->matval[top] = d->matval[b + e];
      }
    }
    d->rimbeg[0] = top;
    // The runs now touch, so each start follows from the previous start and count.
    for (int k = 1; k < d->nfreerows; ++k) d->rimbeg[k] = d->rimbeg[k - 1] + d->rimcnt[k - 1];
  }
}

// Packs a layout whose runs are out of order (or overlap) through scratch
// copies, so that no run is overwritten before it is read.
int pack_through_scratch(ProblemData *d) {
  // The counts are checked and summed before anything is written, so each error return leaves the
  // matrix and its starts as they were.
  int64_t ncol = 0, nfree = 0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (d->matcnt[j] < 0) return ZLV_ERR_NO_SPACE;
    ncol += d->matcnt[j];
  }
  for (int k = 0; k < d->nfreerows; ++k) {
    if (d->rimcnt[k] < 0) return ZLV_ERR_NO_SPACE;
    nfree += d->rimcnt[k];
  }
  // Overlapping runs are counted in full for each run, since each gets its own copy; the total can
  // therefore exceed the space even when the old runs lay inside it.
  if (ncol + nfree > d->nzspace) return ZLV_ERR_NO_SPACE;
  const size_t total = static_cast<size_t>(ncol + nfree);
  int *ind = mem_alloc_n<int>(total);
  double *val = mem_alloc_n<double>(total);
  if (!ind || !val) {
    mem_free(ind);
    mem_free(val);
    return ZLV_ERR_NO_MEMORY;
  }
  // Scratch takes the columns first and the free rows behind them, so each group can go back as
  // one block.
  size_t q = 0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    const size_t c = static_cast<size_t>(d->matcnt[j]);
    std::memcpy(ind + q, d->matind + d->matbeg[j], sizeof(int) * c);
    std::memcpy(val + q, d->matval + d->matbeg[j], sizeof(double) * c);
    q += c;
  }
  for (int k = 0; k < d->nfreerows; ++k) {
    const size_t c = static_cast<size_t>(d->rimcnt[k]);
    std::memcpy(ind + q, d->matind + d->rimbeg[k], sizeof(int) * c);
    std::memcpy(val + q, d->matval + d->rimbeg[k], sizeof(double) * c);
    q += c;
  }
  // Holds the number of column entries, not bytes: the copies multiply it by the element size, and
  // it is the offset of the free rows in scratch.
  const size_t ncols_bytes = static_cast<size_t>(ncol);
  std::memcpy(d->matind, ind, sizeof(int) * ncols_bytes);
  std::memcpy(d->matval, val, sizeof(double) * ncols_bytes);
  // The free rows' block ends exactly at nzspace: 15 entries in a space of 100 start at 85.
  const int free_start = d->nzspace - static_cast<int>(nfree);
  std::memcpy(d->matind + free_start, ind + ncols_bytes, sizeof(int) * static_cast<size_t>(nfree));
  std::memcpy(d->matval + free_start, val + ncols_bytes,
              sizeof(double) * static_cast<size_t>(nfree));
  mem_free(ind);
  mem_free(val);
  // Starts are rewritten only now, because the copies into scratch read from the old ones.
  int p = 0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    d->matbeg[j] = p;
    p += d->matcnt[j];
    if (d->colend) d->colend[j] = p;
  }
  p = free_start;
  for (int k = 0; k < d->nfreerows; ++k) {
    d->rimbeg[k] = p;
    p += d->rimcnt[k];
  }
  return 0;
}

// ---- Names -----------------------------------------------------------------------

}  // namespace

// Names "ab" at offset 0 and "c" at offset 3 give 3 + 1 + 1 = 5.
int64_t lp_names_end(int count, char **names, const char *store, int store_size) {
  if (count <= 0) return 0;
  // The name placed highest in the store ends the used part.
  const char *top = nullptr;
  for (int i = 0; i < count; ++i) {
    const char *p = names[i];
    // One null slot or one name outside the store makes the whole answer -1; callers then pack the
    // names or count their bytes instead of relying on positions.
    if (!p || p < store || p >= store + store_size) return -1;
    if (!top || p > top) top = p;
  }
  return (top - store) + static_cast<int64_t>(std::strlen(top)) + 1;
}

namespace {

// Room for new names on one side (columns or rows): creates the names of a
// problem without them and works out the characters the store must hold.
struct NameSide {
  int count;        // existing rows or columns
  int space;        // row or column space
  // Addresses of the problem's own fields, so that arrays created by room_for_names are stored in
  // the problem.
  char ***names;
  char **store;
  int *storesize;
  int *counter;
  char letter;
};

// Sets *needed to the characters for old and new names together. It does not grow an existing
// store; lp_ensure_space passes the total on to the reservation for that.
int room_for_names(bool caller, const NameSide &s, int add, char **newnames, int64_t *needed) {
  const int64_t added = names_bytes(newnames, add);
  if (!*s.names || !*s.store || *s.storesize == 0) {
    if (caller) return ZLV_ERR_NO_NAMES_EXIST;
    if (s.count > 0) {
      const int st = lp_make_default_names(0, s.count, s.names, s.space, s.store, s.storesize,
                                           s.letter, nullptr, s.counter);
      if (st != 0) return st;
    } else {
      // A new store gets 17 characters for each slot, or the size of the new names if that is
      // larger: 100 slots give 1700.
      int64_t size = static_cast<int64_t>(kNameSlotReserve) * s.space;
      if (added > size) size = added;
      if (size > INT_MAX) return ZLV_ERR_NO_MEMORY;
      // One array may exist while the other is missing, so whatever is there is released before
      // both are made anew.
      mem_free(*s.names);
      mem_free(*s.store);
      *s.names = mem_calloc_n<char *>(static_cast<size_t>(s.space));
      *s.store = mem_alloc_n<char>(static_cast<size_t>(size));
      if (!*s.names || !*s.store) {
        mem_free(*s.names);
        mem_free(*s.store);
        *s.storesize = 0;
        return ZLV_ERR_NO_MEMORY;
      }
      *s.storesize = static_cast<int>(size);
    }
  }
  // Without existing rows or columns the store counts as empty, whatever it still holds.
  if (s.count == 0) {
    *needed = added;
    return 0;
  }
  // Packing is tried only when the new names do not fit behind the last one, or a name lies
  // outside the store. With size 20, end 15 and 8 new characters, 23 is too many; if packing
  // brings the end to 10, 18 are needed.
  int64_t end = lp_names_end(s.count, *s.names, *s.store, *s.storesize);
  if (end < 0 || end + added > *s.storesize) {
    // A failed pack leaves the store as it was; the reservation then decides.
    if (char *p = lp_pack_names(*s.store, *s.storesize, *s.names, s.count)) end = p - *s.store;
  }
  // The end is still unknown if packing failed too; counting the whole store as used makes the new
  // names ask for more than it has.
  if (end < 0) end = *s.storesize;
  *needed = end + added;
  return 0;
}

// Narrows a 64-bit total; past INT_MAX it returns the error and leaves *out unwritten.
int to_int(int64_t v, int *out) {
  if (v > INT_MAX) return ZLV_ERR_NO_MEMORY;
  *out = static_cast<int>(v);
  return 0;
}

// The format must take two ints, the needed amount first. Returning the status lets a check print
// and fail in one statement.
int shortage(Environment *env, const char *format, int needed, int space) {
  ZLVmsg(env->results_channel, format, needed, space);
  return ZLV_ERR_NO_SPACE;
}

}  // namespace

// ---- Packing ----------------------------------------------------------------------

int lp_columns_need_packing(int count, const int *beg, const int *end) {
  // Takes end positions, not counts, and ignores the last end, since space behind the last column
  // is no gap. Starts {0, 3} with ends {3, 5} are packed; with ends {2, 5} they are not.
  if (count <= 0) return 0;
  if (beg[0] != 0) return 1;
  for (int j = 0; j + 1 < count; ++j) {
    if (end[j] != beg[j + 1]) return 1;
  }
  return 0;
}

// With nzspace 10 and counts {2, 2}, starts {6, 8} give 0, while starts {5, 8} leave position 7
// unused and give 1.
int lp_free_rows_need_packing(int count, const int *beg, const int *cnt, int nzspace) {
  if (count <= 0) return 0;
  if (static_cast<int64_t>(beg[count - 1]) + cnt[count - 1] != nzspace) return 1;
  for (int k = 0; k + 1 < count; ++k) {
    if (static_cast<int64_t>(beg[k]) + cnt[k] != beg[k + 1]) return 1;
  }
  return 0;
}

// Takes the minimum over the starts instead of relying on rimbeg[0], so the result also holds for
// free rows out of order. A null rimbeg counts as no free rows.
int lp_free_rows_start(const ProblemData *d) {
  int low = d->nzspace;
  for (int k = 0; d->rimbeg && k < d->nfreerows; ++k) low = std::min(low, d->rimbeg[k]);
  return low;
}

// Looks at each column, as the last one need not reach furthest in a layout out of order. An end
// past the int range is cut to INT_MAX.
int lp_columns_end(const ProblemData *d) {
  int64_t end = 0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    const int64_t e = static_cast<int64_t>(d->matbeg[j]) + d->matcnt[j];
    if (e > end) end = e;
  }
  return end > INT_MAX ? INT_MAX : static_cast<int>(end);
}

// Packing in place needs no memory and cannot fail, so it is preferred. The scratch path may
// return ZLV_ERR_NO_SPACE as well as ZLV_ERR_NO_MEMORY, in both cases before the matrix changes.
int lp_compact_columns(ProblemData *d) {
  if (layout_in_order(d)) {
    pack_in_place(d);
    return 0;
  }
  return pack_through_scratch(d);
}

// The first pass adds up the bytes and tests the order. A null name forces the scratch path,
// because its empty string has no source to move from.
char *lp_pack_names(char *store, int size, char **names, int count) {
  int64_t total = 0;
  bool in_order = true;
  const char *prev_end = store;
  for (int i = 0; i < count; ++i) {
    const int64_t len = name_bytes(names[i]);
    total += len;
    if (!names[i] || names[i] < prev_end) in_order = false;
    if (names[i]) prev_end = names[i] + len;
  }
  // Slots that share one string count separately, since each gets its own copy, so the total can
  // exceed the bytes now in use.
  if (total > size) return nullptr;
  char *p = store;
  if (in_order) {
    // Every name moves down (or stays) and never over a name still unread.
    for (int i = 0; i < count; ++i) {
      // The length must be read before the move, which may overwrite the name's old place.
      const size_t len = static_cast<size_t>(name_bytes(names[i]));
      if (names[i] != p) std::memmove(p, names[i], len);
      names[i] = p;
      p += len;
    }
    return p;
  }
  char *scratch = mem_alloc_n<char>(static_cast<size_t>(total));
  if (!scratch) return nullptr;
  char *q = scratch;
  for (int i = 0; i < count; ++i) {
    const size_t len = static_cast<size_t>(name_bytes(names[i]));
    if (names[i]) {
      std::memcpy(q, names[i], len);
    } else {
      *q = '\0';
    }
    q += len;
  }
  std::memcpy(store, scratch, static_cast<size_t>(total));
  mem_free(scratch);
  // p still stands at the start of the store. Lengths are read from the packed text, because the
  // old pointers may now point into other names.
  for (int i = 0; i < count; ++i) {
    const size_t len = std::strlen(p) + 1;
    names[i] = p;
    p += len;
  }
  return p;
}

// ---- Room for additions ---------------------------------------------------------

int lp_reserve_space(Environment *env, Problem *lp, int cols_needed, int rows_needed,
                     int nz_needed, int colchars_needed, int rowchars_needed) {
  ProblemData *d = lp->data;
  // A caller's arrays cannot grow, so the first shortage in this order is printed and ends the
  // call; later ones are not reported.
  if (lp_is_caller_memory(lp)) {
    if (d->colspace < cols_needed) {
      return shortage(env, "Space for %d columns needed, only %d available.\n", cols_needed,
                      d->colspace);
    }
    if (d->rowspace < rows_needed) {
      return shortage(env, "Space for %d rows needed, only %d available.\n", rows_needed,
                      d->rowspace);
    }
    if (d->nzspace < nz_needed) {
      return shortage(env, "Space for %d nonzeros needed, only %d available.\n", nz_needed,
                      d->nzspace);
    }
    if (d->colnamespace < colchars_needed) {
      return shortage(env, "Column names need space for %d characters, only %d available.\n",
                      colchars_needed, d->colnamespace);
    }
    if (d->rownamespace < rowchars_needed) {
      return shortage(env, "Row names need space for %d characters, only %d available.\n",
                      rowchars_needed, d->rownamespace);
    }
    return 0;
  }
  const bool short_cols = d->colspace < cols_needed;
  const bool short_rows = d->rowspace < rows_needed;
  const bool short_nz = d->nzspace < nz_needed;
  const bool short_colchars = d->colnamespace < colchars_needed;
  const bool short_rowchars = d->rownamespace < rowchars_needed;
  if (!short_cols && !short_rows && !short_nz && !short_colchars && !short_rowchars) return 0;

  const GeneralParamBlock *g = run_general(env);
  // Only a space that falls short grows, with a margin so that the next additions may need no
  // reallocation: 120 columns needed, 100 held and a growth of 50 give 170.
  const int64_t colspace =
      short_cols ? static_cast<int64_t>(cols_needed) + g->col_growth : d->colspace;
  const int64_t rowspace =
      short_rows ? static_cast<int64_t>(rows_needed) + g->row_growth : d->rowspace;
  const int64_t nzspace = short_nz ? static_cast<int64_t>(nz_needed) + g->nz_growth : d->nzspace;
  // The margin for names is 17 characters for each slot of growth, so a growth of 50 adds 850.
  const int64_t colnamespace =
      short_colchars ? colchars_needed + static_cast<int64_t>(kNameSlotReserve) * g->col_growth
                     : d->colnamespace;
  const int64_t rownamespace =
      short_rowchars ? rowchars_needed + static_cast<int64_t>(kNameSlotReserve) * g->row_growth
                     : d->rownamespace;
  // A double keeps the sums below from overflowing an int. The limits use the rows needed, not the
  // grown row space.
  const double rows = rows_needed;
  if (rows + cols_needed > kLimitRowsPlusCols) return ZLV_ERR_NO_MEMORY;
  if (rows + static_cast<double>(colspace) > kLimitRowsPlusSpace) return ZLV_ERR_NO_MEMORY;
  if (2.0 * static_cast<double>(colspace) + 22.0 * rows > kLimitFactorSize) {
    return ZLV_ERR_NO_MEMORY;
  }
  int sizes[5];
  // All five sizes must fit an int before the reallocation starts, so a refusal here changes no
  // array.
  if (to_int(colspace, &sizes[0]) || to_int(rowspace, &sizes[1]) || to_int(nzspace, &sizes[2]) ||
      to_int(colnamespace, &sizes[3]) || to_int(rownamespace, &sizes[4])) {
    return ZLV_ERR_NO_MEMORY;
  }
  // The reallocation routine wants the addresses of the owner's pointers.
  double *obj = d->obj, *rhs = d->rhs, *matval = d->matval, *lb = d->lb, *ub = d->ub;
  double *rngval = d->rngval;
  char *sense = d->sense, *colnamestore = d->colnamestore, *rownamestore = d->rownamestore;
  char *ctype = d->ctype;
  int *matbeg = d->matbeg, *matcnt = d->matcnt, *matind = d->matind;
  char **colname = d->colname, **rowname = d->rowname;
  return lp_realloc_worker(env, lp, &obj, &rhs, &sense, &matbeg, &matcnt, &matind, &matval, &lb,
                           &ub, &rngval, &colname, &colnamestore, &rowname, &rownamestore,
                           &ctype, sizes[0], sizes[1], sizes[2], sizes[3], sizes[4]);
}

namespace {

// The positions the columns reach once the range columns are laid out again
// after the last structural entry, as lp_add_range_columns lays them.
int64_t columns_reach(const ProblemData *d) {
  // Range columns take one entry each. With the structural columns ending at 10 and two range
  // columns the result is at least 12, even if the range columns now lie lower.
  int64_t structural = 0;
  for (int j = 0; j < d->ncols; ++j) {
    structural = std::max(structural, static_cast<int64_t>(d->matbeg[j]) + d->matcnt[j]);
  }
  return std::max<int64_t>(lp_columns_end(d), structural + (d->ncols_rng - d->ncols));
}

// Nonzeros of the columns and the free rows packed without gaps.
int64_t packed_entries(const ProblemData *d) {
  int64_t total = 0;
  for (int j = 0; j < d->ncols_rng; ++j) total += d->matcnt[j];
  for (int k = 0; d->rimcnt && k < d->nfreerows; ++k) total += d->rimcnt[k];
  return total;
}

// The same test as in room_for_names, so that caller_fits refuses a nameless side before anything
// moves.
bool names_missing(char **names, const char *store, int size) {
  return !names || !store || size == 0;
}

// Characters a name store must hold to take more names: where the names end
// now, or where they end once packed when they do not fit as they lie.
int64_t name_chars_needed(int count, char **names, const char *store, int size, int add,
                          char **newnames) {
  // Foretells the figure room_for_names reaches after packing, without moving a name. The packed
  // total uses lengths alone, so it also serves when lp_names_end gives -1.
  const int64_t added = names_bytes(newnames, add);
  if (count == 0) return added;
  const int64_t end = lp_names_end(count, names, store, size);
  if (end >= 0 && end + added <= size) return end + added;
  return names_bytes(names, count) + added;
}

// Reserves the spaces an addition needs: the columns and rows it adds to
// those there are, nz entries and the name characters; a count past an int
// is out of memory.
int reserve_for(Environment *env, Problem *lp, int64_t add_cols, int64_t add_rows, int64_t nz,
                int64_t colchars, int64_t rowchars) {
  const ProblemData *d = lp->data;
  int cols = 0, rows = 0, nzs = 0, cchars = 0, rchars = 0;
  // The base is ncols_rng, not ncols, because range columns occupy column slots too.
  if (to_int(d->ncols_rng + add_cols, &cols) || to_int(d->nrows + add_rows, &rows) ||
      to_int(nz, &nzs) || to_int(colchars, &cchars) || to_int(rowchars, &rchars)) {
    return ZLV_ERR_NO_MEMORY;
  }
  return lp_reserve_space(env, lp, cols, rows, nzs, cchars, rchars);
}

// Whether an addition fits the caller's arrays once the matrix and the name
// stores are packed, told before anything moves: a refused addition leaves
// the caller's arrays as they were.  The statuses and shortage lines of
// lp_ensure_space.
int caller_fits(Environment *env, Problem *lp, int new_cols, int new_rows, int new_ranged,
                int new_nz, char **colnames, char **rownames, const char *ctype) {
  // The caller may have moved its columns since the last call: packing and
  // spreading them needs them inside the nonzero space and apart.
  int st = lp_check_caller_layout(lp);
  if (st != 0) return st;
  const ProblemData *d = lp->data;
  const bool add_colnames = new_cols > 0 && colnames, add_rownames = new_rows > 0 && rownames;
  if ((add_colnames && names_missing(d->colname, d->colnamestore, d->colnamespace)) ||
      (add_rownames && names_missing(d->rowname, d->rownamestore, d->rownamespace))) {
    return ZLV_ERR_NO_NAMES_EXIST;
  }
  if (new_ranged > 0 && !d->rngval) return ZLV_ERR_NO_RANGE_VALUES;
  if (new_cols > 0 && ctype && !d->ctype) return ZLV_ERR_NOT_MIP;
  const int64_t fixed = static_cast<int64_t>(new_ranged) + new_nz;
  // Tried as the matrix lies, then as if packed. With nzspace 100, columns reaching 70, a free row
  // block of 20 and 15 new entries, 105 is too many; if only 80 entries are really there, 95 fit.
  int64_t nz = fixed + columns_reach(d) + free_rows_size(d);
  if (nz > d->nzspace) nz = fixed + packed_entries(d);
  const int64_t colchars =
      add_colnames ? name_chars_needed(d->ncols, d->colname, d->colnamestore, d->colnamespace,
                                       new_cols, colnames)
                   : 0;
  const int64_t rowchars =
      add_rownames ? name_chars_needed(d->nrows, d->rowname, d->rownamestore, d->rownamespace,
                                       new_rows, rownames)
                   : 0;
  // For a caller's arrays the reservation only compares and prints, so this trial changes nothing.
  // Each ranged row takes a column slot besides its row slot.
  return reserve_for(env, lp, new_cols + int64_t{new_ranged}, new_rows, nz, colchars, rowchars);
}

}  // namespace

int lp_ensure_space(Environment *env, Problem *lp, int new_cols, int new_rows, int new_ranged,
                    int new_nz, char **colnames, char **rownames, const char *ctype) {
  ProblemData *d = lp->data;
  const bool caller = lp_is_caller_memory(lp);
  if (new_cols < 0 || new_rows < 0 || new_ranged < 0 || new_nz < 0) return ZLV_ERR_BAD_ARGUMENT;
  // Must come before the packing below, which already moves the caller's entries and names.
  if (caller) {
    const int st =
        caller_fits(env, lp, new_cols, new_rows, new_ranged, new_nz, colnames, rownames, ctype);
    if (st != 0) return st;
  }

  // Nonzeros: the columns' run, the new entries and the free rows' block.
  int64_t fixed = static_cast<int64_t>(new_ranged) + new_nz;
  int64_t nz = fixed + columns_reach(d) + free_rows_size(d);
  if (d->nzspace < nz) {
    const int st = lp_compact_columns(d);
    // Other failures moved nothing either, so the need is measured again on the old layout and the
    // reservation decides.
    if (st == ZLV_ERR_NO_MEMORY) return st;
    nz = fixed + columns_reach(d) + free_rows_size(d);
  }

  // Left at 0 when no names are added, so the reservation finds no shortage in that store.
  int64_t colchars = 0, rowchars = 0;
  if (new_cols > 0 && colnames) {
    const NameSide side{d->ncols, d->colspace, &d->colname, &d->colnamestore,
                        &d->colnamespace, &d->colname_next, 'x'};
    const int st = room_for_names(caller, side, new_cols, colnames, &colchars);
    if (st != 0) return st;
  }
  if (new_rows > 0 && rownames) {
    const NameSide side{d->nrows, d->rowspace, &d->rowname, &d->rownamestore,
                        &d->rownamespace, &d->rowname_next, 'c'};
    const int st = room_for_names(caller, side, new_rows, rownames, &rowchars);
    if (st != 0) return st;
  }

  if (new_ranged > 0 && !d->rngval) {
    if (caller) return ZLV_ERR_NO_RANGE_VALUES;
    // Sized by the row space, not the row count, so that rows added within that space need no new
    // array.
    d->rngval = mem_alloc_n<double>(static_cast<size_t>(d->rowspace));
    if (!d->rngval) return ZLV_ERR_NO_MEMORY;
    // Existing rows get a range of 0; entries past nrows are not set here.
    for (int i = 0; i < d->nrows; ++i) d->rngval[i] = 0.0;
  }
  if (new_cols > 0 && ctype && !d->ctype) {
    if (caller) return ZLV_ERR_NOT_MIP;
    const int st = mip_alloc_ctype(env, lp);
    if (st != 0) return st;
  }

  // Comes last because the totals depend on the packing and the names made above.
  return reserve_for(env, lp, new_cols + int64_t{new_ranged}, new_rows, nz, colchars, rowchars);
}

// ---- Lookup -------------------------------------------------------------------------

void lp_find_coef(const ProblemData *d, int row, int col, int *found, int *position) {
  // A linear scan that needs no sorted entries; if a row occurs twice in the column, the first
  // entry is reported.
  const int b = d->matbeg[col];
  const int e = b + d->matcnt[col];
  for (int p = b; p < e; ++p) {
    if (d->matind[p] == row) {
      *found = 1;
      *position = p;
      return;
    }
  }
  *found = 0;
  *position = e;
}

// ---- Space query --------------------------------------------------------------------

extern "C" ZLV_EXPORT int ZLVgetspace(ZLVenv env, ZLVlp lp, int *colfree, int *rowfree,
                                      int *nzfree, int *colnamefree, int *rownamefree) {
  // Outputs are cleared before any check, so a failed call leaves zeros, not old values. Each may
  // be null.
  for (int *out : {colfree, rowfree, nzfree, colnamefree, rownamefree}) {
    if (out) *out = 0;
  }
  int st = 0;
  if (!env_is_valid(env)) {
    st = ZLV_ERR_NO_ENVIRONMENT;
  } else if (!lp_resolve_parent_in(env, &lp)) {
    st = ZLV_ERR_NO_PROBLEM;
  } else {
    // Pending changes are applied first, so that the counts below include them.
    st = lp_flush_cache(env, lp);
  }
  if (st == 0) {
    const ProblemData *d = lp->data;
    int64_t used = 0;
    // Adds up entries, not positions, so gaps in the matrix count as free although an addition may
    // have to pack first to use them.
    for (int j = 0; j < d->ncols_rng; ++j) used += d->matcnt[j];
    for (int k = 0; d->rimcnt && k < d->nfreerows; ++k) used += d->rimcnt[k];
    if (colfree) *colfree = d->colspace - d->ncols_rng;
    if (rowfree) *rowfree = d->rowspace - d->nrows;
    if (nzfree) *nzfree = static_cast<int>(d->nzspace - used);
    // Without names the result stays 0. Otherwise only the names' own bytes count as used, so gaps
    // in the store appear as free.
    if (colnamefree && lp_has_colnames(lp)) {
      *colnamefree = static_cast<int>(d->colnamespace - names_bytes(d->colname, d->ncols));
    }
    if (rownamefree && lp_has_rownames(lp)) {
      *rownamefree = static_cast<int>(d->rownamespace - names_bytes(d->rowname, d->nrows));
    }
  }
  return error_return(env, st);
}

void slack_count_reset(Problem *lp) {
  // Dropping is just setting the count back to ncols_slk; no array is touched. A null problem, or
  // one without data, is ignored.
  if (lp && lp->data) lp->data->ncols_next = lp->data->ncols_slk;
}
