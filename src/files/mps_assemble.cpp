// Assembly of the MPS reader's result after ENDATA: column checks, removal of
// the objective and free rows, free rows and later sets as rim vectors in
// rim mode, arrays sized to what was read plus the room the caller asked for,
// and the names packed into their stores.
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/nametab.h"
#include "files/mps_read.h"
#include "zolva.h"

namespace {

// Turns the reader's working arrays into the finished model. Rows are first numbered into kept and
// free ones, the columns are checked and sorted, and the matrix is then compacted in place, after
// which each build step moves arrays from the reader state into the output and nulls the old
// pointer. A step that needs a working array must therefore run before the step that hands it
// over. Statuses are positive when nothing was printed yet and negative when the message is
// already out.
constexpr int kRepeatPrintLimit = 20;
// Below the largest 32-bit int (2147483647), so a size that passes the test can be cast to int.
// Sums are formed in long long for the same reason.
constexpr long long kStoreLimit = 2100000000LL;
constexpr long long kSpaceLimit = 2100000000LL;  // array sizes with the caller's room

// Resizes a working array to the output size (at least 1 entry).
template <typename T>
bool resize(T *&array, long long count) {
  // With at least one entry requested, a null result can be taken as a failed allocation. In that
  // case array keeps its old pointer and its owner can still free it.
  const size_t n = static_cast<size_t>(count < 1 ? 1 : count);
  T *p = array ? mem_realloc_n(array, n) : mem_alloc_n<T>(n);
  if (!p) return false;
  array = p;
  return true;
}

// Moves a working array into the output, resized to count entries; the
// entries from `from` on get the value fill.
template <typename T>
bool hand_over(T *&work, T *&out, long long count, long long from, T fill) {
  if (!resize(work, count)) return false;
  // Entries below `from` are the ones read and stay as they are; only the spare room is filled.
  // With from equal to count nothing is filled.
  for (long long k = from; k < count; ++k) work[k] = fill;
  out = work;
  // Ownership has passed to out, so the reader state must not free the array too. On failure
  // above, work still holds it.
  work = nullptr;
  return true;
}

// Sets *status only on failure, so a caller can chain several copies and test the same variable
// between them.
char *copy_string(const char *text, int *status) {
  const size_t len = std::strlen(text);
  char *s = mem_alloc_n<char>(len + 1);
  if (!s) {
    *status = ZLV_ERR_NO_MEMORY;
    return nullptr;
  }
  std::memcpy(s, text, len + 1);
  return s;
}

// Packs the names src[i] with keep(i) (new index map[i], or i without a map)
// into a store of the bytes used plus extra (at least 1); the pointer array
// has `slots` entries, null beyond the names.
int pack_names(char *const *src, int n, const int *map, int slots, int extra, char ***names_out,
               char **store_out, int *space_out) {
  // Works in two passes: the first sums the lengths with their terminators, the second copies.
  // Names "x1" and "y" with extra 10 use 3 + 2 bytes, so the store gets 15.
  long long bytes = 0;
  for (int i = 0; i < n; ++i)
    if (!map || map[i] >= 0) bytes += static_cast<long long>(std::strlen(src[i])) + 1;
  long long size = bytes + extra;
  if (size < 1) size = 1;
  if (size > kStoreLimit) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  // Zeroed memory gives the null pointers for slots without a name. slots must exceed the highest
  // new index.
  char **names = mem_calloc_n<char *>(static_cast<size_t>(slots < 1 ? 1 : slots));
  char *store = mem_alloc_n<char>(static_cast<size_t>(size));
  if (!names || !store) {
    mem_free(names);
    mem_free(store);
    return ZLV_ERR_NO_MEMORY;
  }
  long long pos = 0;
  for (int i = 0; i < n; ++i) {
    if (map && map[i] < 0) continue;
    const size_t len = std::strlen(src[i]) + 1;
    // The names point into the one store block, so they are valid only as long as the store is.
    names[map ? map[i] : i] = store + pos;
    std::memcpy(store + pos, src[i], len);
    pos += static_cast<long long>(len);
  }
  *names_out = names;
  *store_out = store;
  *space_out = static_cast<int>(size);
  return 0;
}

// Puts every column's entries in row order; ZLV_ERR_COL_REPEATED_ROW for each repeated row.
int check_column_rows(MpsState *st) {
  Environment *env = st->env;
  int bad = 0;
  for (int j = 0; j < st->ncols; ++j) {
    const int b = st->cbeg[j];
    const int e = st->cbeg[j + 1];
    bool sorted = true;
    // Stops at the first descent; equal neighbours count as sorted, since the repeat check below
    // finds them.
    for (int p = b + 1; p < e && sorted; ++p) sorted = st->ind[p - 1] <= st->ind[p];
    if (!sorted) mps_sort_by_index(e - b, st->ind + b, st->val + b);
    // After sorting, equal rows are adjacent, so comparing neighbours is enough. A row given three
    // times in a column is reported twice.
    for (int p = b + 1; p < e; ++p) {
      if (st->ind[p] != st->ind[p - 1]) continue;
      ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_COL_REPEATED_ROW),
             nametab_name(st->cols, j), nametab_name(st->rows, st->ind[p]));
      bad = 1;
    }
  }
  return bad ? -ZLV_ERR_COL_REPEATED_ROW : 0;
}

// ZLV_ERR_COLUMN_REPEATS for every column whose name a later column repeats (first 20 printed).
int check_column_names(MpsState *st) {
  Environment *env = st->env;
  int repeats = 0;
  for (int j = 0; j < st->ncols; ++j) {
    const char *name = nametab_name(st->cols, j);
    // A name is unrepeated when looking it up leads back to the same column.
    if (nametab_find(st->cols, name) == j) continue;
    // Counting goes on after the printing stops: 25 repeats give 20 messages and a final one
    // saying 5 were not printed.
    if (repeats++ < kRepeatPrintLimit)
      ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_COLUMN_REPEATS), name);
  }
  if (repeats > kRepeatPrintLimit)
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_COLUMN_REPEATS_MESSAGES_NOT_PRINTED),
           repeats - kRepeatPrintLimit);
  return repeats ? -ZLV_ERR_COLUMN_REPEATS : 0;
}

// Working data of the assembly.
struct Assembly {
  int *rowmap = nullptr;   // file row -> kept row, -1 for the objective and free rows
  int *freeord = nullptr;  // file row -> free-row number, -1 otherwise
  // While rows are mapped this is also the next new row number.
  int nkept = 0;
  // Each ranged row reserves one column and one matrix entry in the output sizes.
  int nranged = 0;
  int nnz = 0;             // entries kept in the matrix
  int *frbeg = nullptr;    // free-row rim vectors (nfree + 1)
  int *frind = nullptr;
  double *frval = nullptr;
  // Stays 0 unless the free rows are gathered, which happens in rim mode only.
  int frnnz = 0;

  // There is no destructor, so mps_assemble must call this on success and failure alike. Pointers
  // start null, so a partly filled record can be released.
  void release() {
    mem_free(rowmap);
    mem_free(freeord);
    mem_free(frbeg);
    mem_free(frind);
    mem_free(frval);
  }
};

int map_rows(MpsState *st, Assembly *a) {
  a->rowmap = mem_alloc_n<int>(static_cast<size_t>(st->nrows));
  a->freeord = mem_alloc_n<int>(static_cast<size_t>(st->nrows));
  if (!a->rowmap || !a->freeord) return ZLV_ERR_NO_MEMORY;
  int nfree = 0;
  for (int i = 0; i < st->nrows; ++i) {
    a->freeord[i] = -1;
    // Tested before the sense, so that an objective row of sense 'N' does not get a free-row
    // number. For senses N, L, N, R with the objective first, rowmap becomes -1, 0, -1, 1 and
    // freeord -1, -1, 0, -1.
    if (i == st->obj_row) {
      a->rowmap[i] = -1;
    } else if (st->sense[i] == 'N') {
      a->rowmap[i] = -1;
      a->freeord[i] = nfree++;
    } else {
      a->rowmap[i] = a->nkept++;
      if (st->sense[i] == 'R') ++a->nranged;
    }
  }
  return 0;
}

// Gathers the free rows' entries, column by column (rim mode).
int gather_free_rows(MpsState *st, Assembly *a) {
  const int nf = st->nfree;
  a->frbeg = mem_calloc_n<int>(static_cast<size_t>(nf) + 1);
  if (!a->frbeg) return ZLV_ERR_NO_MEMORY;
  for (int p = 0; p < st->nnz; ++p) {
    const int f = a->freeord[st->ind[p]];
    // Counts go one slot too high so that the running sum turns them into starts: counts 2 and 3
    // are stored as 0, 2, 3 and become 0, 2, 5.
    if (f >= 0) ++a->frbeg[f + 1];
  }
  for (int f = 0; f < nf; ++f) a->frbeg[f + 1] += a->frbeg[f];
  a->frnnz = a->frbeg[nf];
  a->frind = mem_alloc_n<int>(static_cast<size_t>(a->frnnz));
  a->frval = mem_alloc_n<double>(static_cast<size_t>(a->frnnz));
  int *fill = mem_alloc_n<int>(static_cast<size_t>(nf) + 1);
  if (!a->frind || !a->frval || !fill) {
    mem_free(fill);
    return ZLV_ERR_NO_MEMORY;
  }
  // The write positions advance in a copy, because frbeg must keep the starts for build_rims.
  std::memcpy(fill, a->frbeg, sizeof(int) * (static_cast<size_t>(nf) + 1));
  for (int j = 0; j < st->ncols; ++j) {
    for (int p = st->cbeg[j]; p < st->cbeg[j + 1]; ++p) {
      const int f = a->freeord[st->ind[p]];
      if (f < 0) continue;
      // The entry now records its column instead of its row. Columns are visited in ascending
      // order, so each free row's indices ascend too.
      a->frind[fill[f]] = j;
      a->frval[fill[f]++] = st->val[p];
    }
  }
  mem_free(fill);
  return 0;
}

// Drops the entries of removed rows and renumbers the others, in place.
void compact_matrix(MpsState *st, Assembly *a) {
  int q = 0;
  int start = st->cbeg[0];
  for (int j = 0; j < st->ncols; ++j) {
    // The old end is read before the next pass overwrites that slot, and start carries it over.
    // Writing in place works because q never passes p. Starts 0, 3, 5 with one removed entry per
    // column become 0, 2, 3.
    const int end = st->cbeg[j + 1];
    st->cbeg[j] = q;
    for (int p = start; p < end; ++p) {
      const int r = a->rowmap[st->ind[p]];
      if (r < 0) continue;
      st->ind[q] = r;
      st->val[q++] = st->val[p];
    }
    start = end;
  }
  st->cbeg[st->ncols] = q;
  a->nnz = q;
}

int build_columns(MpsState *st, Assembly *a, FileModel *out) {
  const MpsRequest *req = st->req;
  const long long n = st->ncols;
  // Three columns, one ranged row and two extra columns asked for give room for 6.
  const long long colspace = n + a->nranged + req->extra_cols;
  // The order in the arrays is: matrix entries, one slot per ranged row, free-row entries, then
  // the caller's extra room.
  const long long nzspace = static_cast<long long>(a->nnz) + a->nranged +
                            (req->rim_mode ? a->frnnz : 0) + req->extra_nz;
  if (colspace > kSpaceLimit || nzspace > kSpaceLimit)
    return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  out->ncols = st->ncols;
  out->colspace = static_cast<int>(colspace);
  out->nzspace = static_cast<int>(nzspace);
  // Spare columns get objective 0, bounds 0 and ZLV_INFBOUND, and a start at the end of the
  // matrix, so they read as empty. After this st->cbeg is null, so the gathering and compacting
  // must be done by now.
  if (!hand_over(st->obj, out->obj, colspace, n, 0.0) ||
      !hand_over(st->lb, out->lb, colspace, n, 0.0) ||
      !hand_over(st->ub, out->ub, colspace, n, ZLV_INFBOUND) ||
      !hand_over(st->cbeg, out->matbeg, colspace + 1, n + 1, a->nnz))
    return ZLV_ERR_NO_MEMORY;
  if (req->want_ctype && !hand_over(st->ctype, out->ctype, colspace, n, 'C'))
    return ZLV_ERR_NO_MEMORY;
  out->matcnt = mem_calloc_n<int>(static_cast<size_t>(colspace < 1 ? 1 : colspace));
  if (!out->matcnt) return ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < st->ncols; ++j) out->matcnt[j] = out->matbeg[j + 1] - out->matbeg[j];
  if (!hand_over(st->ind, out->matind, nzspace, a->nnz, 0) ||
      !hand_over(st->val, out->matval, nzspace, a->nnz, 0.0))
    return ZLV_ERR_NO_MEMORY;
  if (req->rim_mode && a->frnnz > 0) {
    // Must agree with free_at in build_rims, which points the free rows' starts here. In this
    // stretch matind holds column indices, not rows.
    const int at = a->nnz + a->nranged;
    std::memcpy(out->matind + at, a->frind, sizeof(int) * static_cast<size_t>(a->frnnz));
    std::memcpy(out->matval + at, a->frval, sizeof(double) * static_cast<size_t>(a->frnnz));
  }
  return pack_names(st->cols->names, st->ncols, nullptr, out->colspace, req->extra_colname,
                    &out->colname, &out->colstore, &out->colnamespace);
}

int build_rows(MpsState *st, Assembly *a, FileModel *out) {
  const MpsRequest *req = st->req;
  for (int i = 0; i < st->nrows; ++i) {
    const int r = a->rowmap[i];
    if (r < 0) continue;
    // New numbers never exceed old ones, so moving downwards overwrites no row still to be read.
    st->sense[r] = st->sense[i];
    st->rhs[r] = st->rhs[i];
    st->rng[r] = st->rng[i];
  }
  const long long rowspace = static_cast<long long>(a->nkept) + req->extra_rows;
  if (rowspace > kSpaceLimit) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  out->nrows = a->nkept;
  out->rowspace = static_cast<int>(rowspace);
  if (!hand_over(st->sense, out->sense, rowspace, a->nkept, 'E') ||
      !hand_over(st->rhs, out->rhs, rowspace, a->nkept, 0.0))
    return ZLV_ERR_NO_MEMORY;
  // Ranges go out only if a kept row has sense 'R'; otherwise the array stays with the reader
  // state.
  if (a->nranged > 0 && !hand_over(st->rng, out->rngval, rowspace, a->nkept, 0.0))
    return ZLV_ERR_NO_MEMORY;
  return pack_names(st->rows->names, st->nrows, a->rowmap, out->rowspace, req->extra_rowname,
                    &out->rowname, &out->rowstore, &out->rownamespace);
}

// Free rows first, then the later sets; RHS and RANGES entries renumbered.
int build_rims(MpsState *st, Assembly *a, FileModel *out) {
  const MpsRequest *req = st->req;
  const int nf = st->nfree;
  const long long nrims = static_cast<long long>(nf) + st->nrim;
  if (nrims == 0) return 0;
  if (nrims > kMpsItemLimit) return ZLV_ERR_TOO_MANY_RIM_VECTORS;
  // Entries of the RHS and RANGES vectors on removed rows are dropped.
  int q = 0;
  for (int k = 0; k < st->nrim; ++k) {
    // Both ends are read before rimbeg[k] is replaced; rimbeg[k + 1] still holds its old value at
    // this point.
    const int b = st->rimbeg[k];
    const int e = st->rimbeg[k + 1];
    st->rimbeg[k] = q;
    // Only these two types index rows and need the new numbers; other types keep their indices.
    const bool rows = st->rimtype[k] == 2 || st->rimtype[k] == 3;
    for (int p = b; p < e; ++p) {
      const int idx = rows ? a->rowmap[st->rimind[p]] : st->rimind[p];
      if (idx < 0) continue;
      st->rimind[q] = idx;
      st->rimval[q++] = st->rimval[p];
    }
  }
  if (st->nrim > 0) st->rimbeg[st->nrim] = q;
  if (static_cast<long long>(q) + a->frnnz > kMpsItemLimit) return ZLV_ERR_TOO_MANY_RIM_NONZEROS;
  const long long rimspace = nrims + req->extra_rims;
  // Free-row entries are not counted, since they live in matind and matval rather than in rimind
  // and rimval.
  const long long rimnzspace = static_cast<long long>(q) + req->extra_rimnz;
  if (rimspace > kSpaceLimit || rimnzspace > kSpaceLimit)
    return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  const size_t slots = static_cast<size_t>(rimspace);
  out->nrims = static_cast<int>(nrims);
  out->rimspace = static_cast<int>(rimspace);
  out->rimnzspace = static_cast<int>(rimnzspace);
  out->rimrow = mem_calloc_n<int>(slots);
  out->rimtype = mem_calloc_n<int>(slots);
  out->rimbeg = mem_calloc_n<int>(slots + 1);
  out->rimcnt = mem_calloc_n<int>(slots);
  // Borrowed pointers only; pack_names copies the text, after which this array is freed.
  char **names = mem_alloc_n<char *>(static_cast<size_t>(nrims));
  if (!out->rimrow || !out->rimtype || !out->rimbeg || !out->rimcnt || !names) {
    mem_free(names);
    return ZLV_ERR_NO_MEMORY;
  }
  const int free_at = a->nnz + a->nranged;
  int k = 0;
  for (int i = 0; i < st->nrows; ++i) {
    const int f = a->freeord[i];
    if (f < 0) continue;
    // The file position with the objective row left out: with the objective at row 0, a free row
    // at file row 2 is reported as 1.
    out->rimrow[k] = i > st->obj_row ? i - 1 : i;
    out->rimtype[k] = 1;
    // For these vectors the start refers to matind and matval, while the later sets below start in
    // rimind and rimval.
    out->rimbeg[k] = free_at + a->frbeg[f];
    out->rimcnt[k] = a->frbeg[f + 1] - a->frbeg[f];
    names[k++] = st->rows->names[i];
  }
  for (int r = 0; r < st->nrim; ++r, ++k) {
    out->rimrow[k] = -1;
    out->rimtype[k] = st->rimtype[r];
    out->rimbeg[k] = st->rimbeg[r];
    out->rimcnt[k] = st->rimbeg[r + 1] - st->rimbeg[r];
    names[k] = st->rimnames->names[r];
  }
  // Runs up to and including rimspace because rimbeg has one entry more than there are slots;
  // spare vectors start at the end.
  for (; k <= rimspace; ++k) out->rimbeg[k] = q;
  int s = 0;
  if (!hand_over(st->rimind, out->rimind, rimnzspace, q, 0) ||
      !hand_over(st->rimval, out->rimval, rimnzspace, q, 0.0))
    s = ZLV_ERR_NO_MEMORY;
  if (!s)
    s = pack_names(names, static_cast<int>(nrims), nullptr, out->rimspace, req->extra_rimname,
                   &out->rimname, &out->rimstore, &out->rimnamespace);
  mem_free(names);
  return s;
}

int build_sos(MpsState *st, FileModel *out) {
  // Sets that were read but not wanted stay in the reader state and are not reported.
  if (!st->req->want_sos || st->nsos == 0) return 0;
  out->nsos = st->nsos;
  out->nsosnz = st->nsosnz;
  // Sized exactly, without spare room, so the fill values are never used.
  if (!hand_over(st->sostype, out->sostype, st->nsos, st->nsos, '1') ||
      !hand_over(st->sosbeg, out->sosbeg, st->nsos + 1LL, st->nsos + 1LL, 0) ||
      !hand_over(st->sosind, out->sosind, st->nsosnz, st->nsosnz, 0) ||
      !hand_over(st->soswt, out->soswt, st->nsosnz, st->nsosnz, 0.0))
    return ZLV_ERR_NO_MEMORY;
  if (st->has_sospri && !hand_over(st->sospri, out->sospri, st->nsos, st->nsos, 0))
    return ZLV_ERR_NO_MEMORY;
  return 0;
}

}  // namespace

int mps_assemble(MpsState *st, FileModel *out) {
  Assembly a;
  // Closes the last column. Every loop over a column's entries reads cbeg[j + 1], so this has to
  // come first.
  st->cbeg[st->ncols] = st->nnz;
  int s = map_rows(st, &a);
  if (!s && st->ncols > kMpsItemLimit) s = ZLV_ERR_TOO_MANY_COLUMNS;
  // Ranged rows count here because each takes a matrix entry of its own.
  if (!s && static_cast<long long>(st->nnz) + a.nranged > kMpsItemLimit)
    s = ZLV_ERR_TOO_MANY_COEFFICIENTS;
  if (!s) {
    s = check_column_rows(st);
    // Runs even when the row check failed, so both kinds of error are printed in one go; the row
    // status takes precedence.
    const int names = check_column_names(st);
    if (!s) s = names;
  }
  // Has to precede compact_matrix, which drops the free rows' entries and renumbers the rest.
  if (!s && st->req->rim_mode && st->nfree > 0) s = gather_free_rows(st, &a);
  if (!s) compact_matrix(st, &a);
  if (!s) s = build_columns(st, &a, out);
  if (!s && st->req->rim_mode) s = build_rims(st, &a, out);
  if (!s) s = build_rows(st, &a, out);
  if (!s) s = build_sos(st, out);
  // Comes after build_columns because it needs out->colspace.
  if (!s && st->q.count > 0) {
    s = qtriplets_to_columns(st->env, &st->q, st->ncols, out->colspace, st->req->extra_q, st->cols,
                             &out->qbeg, &out->qcnt, &out->qind, &out->qval, &out->qspace);
    if (!s) out->qnz = st->q.count;
  }
  if (!s) {
    out->objsen = st->objsen;
    out->probname = copy_string(st->probname, &s);
    if (!s) out->objname = copy_string(st->objname, &s);
    if (!s) out->rhsname = copy_string(st->rhsname, &s);
    if (!s) out->rngname = copy_string(st->rngname, &s);
    if (!s) out->bndname = copy_string(st->bndname, &s);
  }
  // Reached on every path. After a failure, arrays already handed over are in out and the others
  // are still in st, so both have to be freed.
  a.release();
  return s;
}
