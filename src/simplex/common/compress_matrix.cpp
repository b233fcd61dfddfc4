// Matrix compression: while an optimizer solves the reduced problem that
// presolve built, the full problem's matrix and companion arrays are held
// packed by the word compressor and given back before the basis is mapped
// back.
//
// compress_matrix offers the twelve arrays below one by one; each one that
// shrinks is replaced by its packed block (its slot in the ProblemData
// becomes null) and recorded in the CompressionRecord.  The name stores move
// when they are restored, so their name pointers are first turned into
// offsets from the store's start.  The column-end array is derived data: it
// is freed and rebuilt from starts and counts on restore.  Between the two
// calls the full problem must be neither read nor changed.
//
// restore_compressed_matrix unpacks every entry into an array of the
// original space (at least the used length plus a little), rebuilds the
// column ends and turns the name offsets back into pointers.  When memory
// runs out, or a packed block no longer decodes, the problem cannot be made
// whole again: its contents are freed and ZLV_ERR_DECOMPRESSION_FAILED is returned.
#include <cstdint>
#include <cstring>

#include "env/channel.h"
#include "env/compress.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/problem.h"
#include "problem/storage.h"
#include "simplex/common/compress.h"
#include "simplex/dual/dual_loop.h"
#include "zolva.h"

namespace {

// Flags of CompressionRecord::names_as_offsets.
constexpr int kRowNameOffsets = 1;
constexpr int kColNameOffsets = 2;

void *slot_get(void *slot) {
  void *p;
  std::memcpy(&p, slot, sizeof p);
  return p;
}

void slot_set(void *slot, void *p) { std::memcpy(slot, &p, sizeof p); }

// compress_array: packs the used bytes of the array in *slot when that saves
// room; both totals count the array either way.
void compress_array(CompressionRecord *rec, void *slot, int64_t used, int64_t space) {
  void *array = slot_get(slot);
  if (!array) return;
  rec->bytes_before += static_cast<double>(used);
  rec->bytes_after += static_cast<double>(used);
  if (rec->count >= kCompressMaxEntries) return;
  CompressedWords cw{};
  if (!words_pack(array, used, &cw)) return;
  const int k = rec->count++;
  rec->slot[k] = slot;
  rec->used[k] = used;
  rec->space[k] = space;
  rec->packed[k] = cw.stream;
  rec->packed_len[k] = cw.length;
  mem_free_null(slot);
  rec->bytes_after -= static_cast<double>(used - cw.length);
}

// The highest end of a column (structural or range) or of a free row's
// entries: the part of the nonzero arrays in use.
int64_t nonzeros_in_use(const ProblemData *d) {
  int64_t e = 0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    const int64_t end = static_cast<int64_t>(d->matbeg[j]) + d->matcnt[j];
    if (end > e) e = end;
  }
  for (int k = 0; d->rimtype && d->rimbeg && d->rimcnt && k < d->nrims; ++k) {
    if (d->rimtype[k] != 1) continue;
    const int64_t end = static_cast<int64_t>(d->rimbeg[k]) + d->rimcnt[k];
    if (end > e) e = end;
  }
  return e;
}

// Turns the name pointers of one side into offsets from their store, when
// every name lies in it; returns the store's used length then, else -1 (the
// store is then not offered, since moving it would strand the names).
int64_t names_to_offsets(char **names, const char *store, int count, int space) {
  if (!names || !store || count <= 0) return -1;
  const int64_t end = lp_names_end(count, names, store, space);
  if (end <= 0) return -1;
  for (int i = 0; i < count; ++i) {
    names[i] = reinterpret_cast<char *>(static_cast<uintptr_t>(names[i] - store));
  }
  return end;
}

void offsets_to_names(char **names, char *store, int count) {
  for (int i = 0; i < count; ++i) names[i] = store + reinterpret_cast<uintptr_t>(names[i]);
}

void free_packed(CompressionRecord *rec, int from) {
  for (int k = from; k < rec->count; ++k) mem_free_null(&rec->packed[k]);
  rec->count = 0;
}

}  // namespace

void compress_matrix(Environment *env, Problem *lp, CompressionRecord *rec) {
  const double start = elapsed_seconds(env);
  rec->count = 0;
  rec->names_as_offsets = 0;
  rec->bytes_before = 0.0;
  rec->bytes_after = 0.0;
  ProblemData *d = lp->data;
  const int64_t n = d->ncols_rng, m = d->nrows;
  const int64_t s = d->colspace, r = d->rowspace, z = d->nzspace;
  const int64_t e = nonzeros_in_use(d);

  const int64_t col_names = names_to_offsets(d->colname, d->colnamestore, d->ncols, d->colnamespace);
  if (col_names >= 0) rec->names_as_offsets |= kColNameOffsets;
  const int64_t row_names = names_to_offsets(d->rowname, d->rownamestore, d->nrows, d->rownamespace);
  if (row_names >= 0) rec->names_as_offsets |= kRowNameOffsets;

  const int64_t d8 = sizeof(double), i4 = sizeof(int);
  compress_array(rec, &d->lb, d8 * n, d8 * s);
  compress_array(rec, &d->lbkind, i4 * n, i4 * s);
  compress_array(rec, &d->ub, d8 * n, d8 * s);
  compress_array(rec, &d->ubkind, i4 * n, i4 * s);
  compress_array(rec, &d->obj, d8 * n, d8 * s);
  compress_array(rec, &d->rhs, d8 * m, d8 * r);
  if (row_names >= 0) compress_array(rec, &d->rownamestore, row_names, d->rownamespace);
  if (col_names >= 0) compress_array(rec, &d->colnamestore, col_names, d->colnamespace);
  compress_array(rec, &d->matbeg, i4 * n, i4 * s);
  compress_array(rec, &d->matcnt, i4 * n, i4 * s);
  compress_array(rec, &d->matind, i4 * e, i4 * z);
  compress_array(rec, &d->matval, d8 * e, d8 * z);
  rec->bytes_before += static_cast<double>(i4 * s);
  mem_free(d->colend);

  if (run_general(env)->lp_display) {
    ZLVmsg(env->results_channel, "Compression time = %7.2f sec.\n", elapsed_seconds(env) - start);
    ZLVmsg(env->results_channel, "Compression reduced %.2f MB A matrix to %.2f MB\n",
           rec->bytes_before / kCompressMegabyte, rec->bytes_after / kCompressMegabyte);
  }
}

int restore_compressed_matrix(Environment *env, Problem *lp, CompressionRecord *rec) {
  ProblemData *d = lp->data;
  for (int k = 0; k < rec->count; ++k) {
    const int64_t used = rec->used[k];
    const int64_t room = rec->space[k] > used + kCompressRestoreSlack ? rec->space[k]
                                                                      : used + kCompressRestoreSlack;
    void *array = mem_alloc(static_cast<size_t>(room));
    if (!array || words_decompress(rec->packed_len[k], static_cast<unsigned char *>(rec->packed[k]),
                                   used, array) == kWordsCorrupt) {
      mem_free_null(&array);
      free_packed(rec, k);
      lp_free_contents(env, &lp, 0);
      return ZLV_ERR_DECOMPRESSION_FAILED;
    }
    slot_set(rec->slot[k], array);
    mem_free_null(&rec->packed[k]);
  }
  rec->count = 0;
  if (!d->colend) {
    d->colend = mem_alloc_n<int>(static_cast<size_t>(d->colspace));
    if (!d->colend) {
      lp_free_contents(env, &lp, 0);
      return ZLV_ERR_DECOMPRESSION_FAILED;
    }
    for (int j = 0; j < d->ncols_rng; ++j) d->colend[j] = d->matbeg[j] + d->matcnt[j];
  }
  if (rec->names_as_offsets & kRowNameOffsets) offsets_to_names(d->rowname, d->rownamestore, d->nrows);
  if (rec->names_as_offsets & kColNameOffsets) offsets_to_names(d->colname, d->colnamestore, d->ncols);
  rec->names_as_offsets = 0;
  return 0;
}
