/*
 * Holds sparse and dense vectors of doubles and the arithmetic that adds them into dense arrays or
 * reduces them to a norm, a maximum or a dot product. Callers write values, the index scans
 * rebuild the position list from them, the reading loops go through the list or over all
 * positions, and clearing makes the storage ready for reuse. All of this rests on the list naming
 * each nonzero position once. A partitioned vector gives its parts slices of one index list over
 * one shared value array, so the part counts and the total must be kept in step.
 */
#include "env/workvec.h"

#include <cmath>
#include <cstring>

#include "env/compensated.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/sort.h"
#include "zolva.h"

// ---- WorkVector --------------------------------------------------------

namespace {

// Offset of the values behind an index list of n entries, aligned for doubles.
inline size_t values_offset(int n) { return 8 * static_cast<size_t>(n / 2) + 8; }

inline void zero_doubles(double *x, int n) {
  if (n > 0) std::memset(x, 0, sizeof(double) * static_cast<size_t>(n));
}

}  // namespace

// For n = 5 the list takes 20 bytes, the values start at byte 24 and the total is 64, a multiple
// of 8.
size_t vec_bytes_for_block(int n) { return values_offset(n) + 8 * static_cast<size_t>(n); }

void vec_init_in_block(WorkVector *v, void *block, int n) {
  v->dim = n;
  // The contents of the block are unknown, so the list counts as not built and the next vec_clear
  // zeroes all dim values. The block stays with the caller: values points into its middle and must
  // not go to vec_free.
  v->count = -1;
  if (!block) {
    v->index = nullptr;
    v->values = nullptr;
    return;
  }
  unsigned char *base = static_cast<unsigned char *>(block);
  v->index = reinterpret_cast<int32_t *>(base);
  v->values = reinterpret_cast<double *>(base + values_offset(n));
}

int vec_create(WorkVector *v, int n) {
  v->dim = 0;
  v->count = 0;
  v->index = mem_alloc_n<int32_t>(n);
  v->values = mem_alloc_n<double>(n);
  if (!v->index || !v->values) {
    vec_free(v);
    return ZLV_ERR_NO_MEMORY;
  }
  v->dim = n;
  // A negative count sends vec_clear to its dense branch; with count 0 it would return at once and
  // leave the values as allocated.
  v->count = -1;
  vec_clear(v);
  return 0;
}

void vec_free(WorkVector *v) {
  mem_free(v->index);
  mem_free(v->values);
  v->dim = 0;
  v->count = 0;
}

// Trusts the count: at 0 nothing is touched, and a short list zeroes just the listed positions.
// Code that writes values without listing them must set count negative first, or those values
// survive. With dim 90, 29 entries go through the list and 30 clear the whole array.
void vec_clear(WorkVector *v) {
  const int n = v->count;
  if (n == 0) return;
  double *x = v->values;
  if (n > 0 && 3 * n < v->dim) {
    const int32_t *ix = v->index;
    for (int k = 0; k < n; k++) x[ix[k]] = 0.0;
  } else {
    zero_doubles(x, v->dim);
  }
  v->count = 0;
}

// Positions are absolute, so values must point at position 0 and not at start. With start 2, dim 3
// and values 0, 5, 0 there, last is 4; the scan lists 3, halts on the stop value at 4 and ends
// with count 1. The array is written for a moment, so nothing else may read position last
// meanwhile.
void vec_index_nonzeros_from(WorkVector *v, int start) {
  const int d = v->dim;
  if (d < 1) {
    v->count = 0;
    return;
  }
  double *x = v->values;
  int32_t *ix = v->index;
  const int last = start + d - 1;
  const double saved = x[last];
  x[last] = 1.0;  // stop value: the zero-skipping loop needs no bound test
  int n = 0;
  int p = start;
  for (;;) {
    while (x[p] == 0.0) p++;
    if (p == last) break;
    ix[n++] = p++;
  }
  // Restoring comes before judging last by its own value; otherwise a false 1.0 would stay in the
  // vector.
  x[last] = saved;
  if (saved != 0.0) ix[n++] = last;
  v->count = n;
}

void vec_index_nonzeros_sentinel(WorkVector *v) { vec_index_nonzeros_from(v, 0); }

// Leaves the values unwritten, unlike the stop-value scan, and gives count 0 for dim 0 without a
// special case.
void vec_index_nonzeros_scan(WorkVector *v, int start) {
  const int end = start + v->dim;
  const double *x = v->values;
  int32_t *ix = v->index;
  int n = 0;
  // Branch-free: every position is written to the next slot of the list and
  // kept by advancing the count (the list has room for dim positions); a
  // mixed pattern costs no mispredicted jumps.
  for (int p = start; p < end; p++) {
    ix[n] = p;
    n += x[p] != 0.0;
  }
  v->count = n;
}

void vec_index_nonzeros(WorkVector *v) { vec_index_nonzeros_scan(v, 0); }

double vec_norm2_sq(const WorkVector *v) {
  const int n = v->count;
  const double *x = v->values;
  double s = 0.0;
  // The list is used below two thirds of dim: with dim 9, 5 entries take it and 6 go dense. A
  // position listed twice would be squared twice here but once in the dense loop.
  if (n >= 0 && 3 * n < 2 * v->dim) {
    const int32_t *ix = v->index;
    for (int k = 0; k < n; k++) s += x[ix[k]] * x[ix[k]];
  } else {
    for (int p = 0; p < v->dim; p++) s += x[p] * x[p];
  }
  return s;
}

double vec_max_abs(const WorkVector *v) {
  const int n = v->count;
  const double *x = v->values;
  double m = 0.0;
  // The limit here is one half: with dim 9, 4 entries use the list and 5 scan all positions. An
  // empty vector gives 0.
  if (n >= 0 && 2 * n <= v->dim) {
    const int32_t *ix = v->index;
    for (int k = 0; k < n; k++) {
      double a = std::fabs(x[ix[k]]);
      if (a > m) m = a;
    }
  } else {
    for (int p = 0; p < v->dim; p++) {
      double a = std::fabs(x[p]);
      if (a > m) m = a;
    }
  }
  return m;
}

void vec_axpy_into(double *y, double a, const WorkVector *v) {
  const int n = v->count;
  const double *x = v->values;
  if (n >= 0 && 3 * n < 2 * v->dim) {
    const int32_t *ix = v->index;
    for (int k = 0; k < n; k++) y[ix[k]] += a * x[ix[k]];
  } else {
    for (int p = 0; p < v->dim; p++) y[p] += a * x[p];
  }
}

void vec_add_into(double *y, const WorkVector *v) {
  const int n = v->count;
  const double *x = v->values;
  // Equality counts as sparse here, so 6 entries of 9 use the list, while vec_axpy_into goes dense
  // for them.
  if (n >= 0 && 3 * n <= 2 * v->dim) {
    const int32_t *ix = v->index;
    for (int k = 0; k < n; k++) y[ix[k]] += x[ix[k]];
  } else {
    for (int p = 0; p < v->dim; p++) y[p] += x[p];
  }
}

void vec_add_abs_into(double *y, const WorkVector *v) {
  const int n = v->count;
  const double *x = v->values;
  if (n >= 0 && 3 * n <= 2 * v->dim) {
    const int32_t *ix = v->index;
    for (int k = 0; k < n; k++) y[ix[k]] += std::fabs(x[ix[k]]);
  } else {
    for (int p = 0; p < v->dim; p++) y[p] += std::fabs(x[p]);
  }
}

double vec_dot_dense(const WorkVector *v, const double *y) {
  const int n = v->count;
  const double *x = v->values;
  double s = 0.0;
  if (n >= 0 && 3 * n <= 2 * v->dim) {
    const int32_t *ix = v->index;
    for (int k = 0; k < n; k++) s += x[ix[k]] * y[ix[k]];
  } else {
    for (int p = 0; p < v->dim; p++) s += x[p] * y[p];
  }
  return s;
}

// ---- PackedVector ------------------------------------------------------

int spvec_create(PackedVector *v, int n) {
  v->length = 0;
  v->values = mem_alloc_n<double>(n);
  v->index = mem_alloc_n<int32_t>(n);
  // One of the two allocations may have succeeded, so both pointers go through spvec_free.
  if (!v->values || !v->index) {
    spvec_free(v);
    return ZLV_ERR_NO_MEMORY;
  }
  return 0;
}

// The capacity n is not stored and spvec_push does not test it, so the caller must keep length at
// or below n.
void spvec_init_in_block(PackedVector *v, void *block, int n) {
  v->length = 0;
  if (!block) {
    v->index = nullptr;
    v->values = nullptr;
    return;
  }
  unsigned char *base = static_cast<unsigned char *>(block);
  v->index = reinterpret_cast<int32_t *>(base);
  v->values = reinterpret_cast<double *>(base + values_offset(n));
}

void spvec_free(PackedVector *v) {
  if (!v) return;
  mem_free(v->values);
  mem_free(v->index);
  v->length = 0;
}

// A repeated index accumulates: entries (1, 2.0) and (1, 3.0) add 5 to y[1], whereas spvec_scatter
// would leave 3 there.
void spvec_add_into(double *y, const PackedVector *v) {
  const int32_t *ix = v->index;
  const double *x = v->values;
  for (int k = 0; k < v->length; k++) y[ix[k]] += x[k];
}

void spvec_scatter(double *y, const PackedVector *v) {
  const int32_t *ix = v->index;
  const double *x = v->values;
  for (int k = 0; k < v->length; k++) y[ix[k]] = x[k];
}

// Does not look at the indices, so entries 2 and 3 at the same index give 13 and not 25; indices
// must be distinct for a true norm.
double spvec_norm2_sq(const PackedVector *v) {
  const double *x = v->values;
  double s = 0.0;
  for (int k = 0; k < v->length; k++) s += x[k] * x[k];
  return s;
}

double spvec_dot_dense(const PackedVector *v, const double *y) {
  const int32_t *ix = v->index;
  const double *x = v->values;
  double s = 0.0;
  for (int k = 0; k < v->length; k++) s += x[k] * y[ix[k]];
  return s;
}

double spvec_max_abs(const PackedVector *v) {
  const double *x = v->values;
  double m = 0.0;
  for (int k = 0; k < v->length; k++) {
    double a = std::fabs(x[k]);
    if (a > m) m = a;
  }
  return m;
}

void sort_by_int_key(PackedVector *v) { shell_sort_pairs(v->length, v->index, v->values); }

void sort_by_dbl_key_pairs(PackedVector *v) { shell_sort_pairs(v->length, v->values, v->index); }

// ---- ColumnView --------------------------------------------------------

void colview_axpy_into(double *y, double a, const ColumnView *view) {
  const int32_t *r = view->rows;
  const double *x = view->values;
  for (int k = 0; k < view->count; k++) y[r[k]] += a * x[k];
}

// The product's error exactly by a fused multiply-add, the sum's by the
// two-sum of Knuth (no ordering of the terms needed).
void colview_axpy_compensated(double *y, double *err, double a, const ColumnView *view) {
  if (!err) {
    colview_axpy_into(y, a, view);
    return;
  }
  const int32_t *r = view->rows;
  const double *x = view->values;
  // err is addressed by row just as y is, so the errors of successive columns gather beside the
  // sum they belong to.
  for (int k = 0; k < view->count; k++) comp_add_product(&y[r[k]], &err[r[k]], a, x[k]);
}

// The errors must start at zero because they accumulate. A length of 0 or less leaves err null,
// which compsum_axpy takes as plain summing.
void compsum_begin(CompensatedSums *s, int length) {
  s->length = length;
  s->err = length > 0 ? static_cast<double *>(mem_calloc(static_cast<size_t>(length), sizeof(double)))
                      : nullptr;
}

// Call once, after the last compsum_axpy; until then y lacks the kept errors. Adding 1 twice to
// 1e16 leaves y at 1e16 with an error of 2, which is folded in here.
void compsum_finish(CompensatedSums *s, double *y) {
  if (s->err)
    for (int i = 0; i < s->length; ++i) y[i] += s->err[i];
  mem_free_null(&s->err);
}

// ---- PartitionedVector -------------------------------------------------

namespace {

// Start of part i's segment in the whole vector.
inline int part_start(const PartitionedVector *v, int i) {
  // The offsets are not stored but recovered from the pointer distance, so the part headers must
  // keep pointing into whole.index.
  return static_cast<int>(v->parts[i].index - v->whole.index);
}

// Frees the block of part headers and results and goes back to one part.
void pvec_single_part(PartitionedVector *v) {
  // The part headers sit in the same block as the results, so parts has to leave it for whole when
  // the block goes.
  mem_free(v->part_results);
  v->parts = &v->whole;
  v->part_count = 1;
  v->thread_count = 1;
}

}  // namespace

// A part count of 0 marks a record without storage; the tests for fewer than two parts still send
// it to the whole-vector routines.
void pvec_init(PartitionedVector *v) {
  v->thread_count = 1;
  v->part_count = 0;
  v->part_results = nullptr;
  v->parts = &v->whole;
  v->whole.dim = 0;
  v->whole.count = -1;
  v->whole.index = nullptr;
  v->whole.values = nullptr;
}

// Sets neither parts nor part_results, so pvec_init must have run on the record before.
int pvec_create(PartitionedVector *v, int n) {
  v->part_count = 1;
  v->thread_count = 1;
  return vec_create(&v->whole, n);
}

// The arrays still belong to w, so finish with pvec_reset; pvec_free would free them. The count is
// copied, and later changes to it do not reach w.
void pvec_wrap(PartitionedVector *v, const WorkVector *w) {
  pvec_init(v);
  v->part_count = 1;
  v->whole = *w;
}

// With an equal count the offsets are not looked at and the contents stay. Moving the cuts at the
// same count needs pvec_partition, which clears the vector.
int pvec_set_parts(PartitionedVector *v, int count, const int *offsets, Environment *env) {
  if (v->part_count == count) return 0;
  return pvec_partition(v, count, offsets, env);
}

int pvec_partition(PartitionedVector *v, int count, const int *offsets, Environment *env) {
  // Must come first: clearing needs the old part headers, which are freed or overwritten below.
  pvec_clear(v);
  const bool same = count == v->part_count;
  if (!same) mem_free(v->part_results);
  if (count == 1) {
    pvec_single_part(v);
    return 0;
  }
  v->thread_count = env ? thread_count(env->general->threads, 0) : 1;
  if (!same) {
    const size_t n = static_cast<size_t>(count);
    // One block holds the results and then the headers. The results take a multiple of 8 bytes,
    // which keeps the headers aligned: with 3 parts they start at byte 24.
    void *block = mem_alloc(n * sizeof(double) + n * sizeof(WorkVector));
    if (!block) {
      v->parts = &v->whole;
      v->part_count = 1;
      return ZLV_ERR_NO_MEMORY;
    }
    v->part_results = static_cast<double *>(block);
    v->parts =
        reinterpret_cast<WorkVector *>(static_cast<unsigned char *>(block) + n * sizeof(double));
  }
  for (int i = 0; i < count; i++) {
    WorkVector *p = &v->parts[i];
    p->index = v->whole.index + offsets[i];
    p->values = v->whole.values;
    p->count = 0;
    // A part ends where the next begins and the last one at whole.dim: dim 10 with offsets 0, 4, 7
    // gives lengths 4, 3 and 3. Offsets must therefore ascend from 0 to cover the vector.
    p->dim = (i + 1 < count ? offsets[i + 1] : v->whole.dim) - offsets[i];
  }
  v->part_count = count;
  return 0;
}

void pvec_clear(PartitionedVector *v) {
  // Without a valid total the part lists cannot be relied on, so all values are zeroed and the
  // part counts reset, or they would go on naming old positions.
  if (v->whole.count < 0) {
    vec_clear(&v->whole);
    if (v->part_count > 1)
      for (int i = 0; i < v->part_count; i++) v->parts[i].count = 0;
    return;
  }
  for (int i = 0; i < v->part_count; i++) pvec_clear_part(v, i);
  v->whole.count = 0;
}

void pvec_clear_part(PartitionedVector *v, int i) {
  if (v->part_count < 2) {
    vec_clear(&v->whole);
    return;
  }
  WorkVector *p = &v->parts[i];
  const int n = p->count;
  // This test must cover each case in which vec_clear would go dense. A part's values pointer is
  // not shifted, so that branch would zero positions from 0 on, inside the first part, instead of
  // this part's own range.
  if (n < 0 || 3 * n >= p->dim) {
    const int s = part_start(v, i);
    zero_doubles(v->whole.values + s, p->dim);
    p->count = 0;
  } else {
    vec_clear(p);
  }
  // Takes the part's old count out of the total, 12 less 5 leaving 7; a part whose list was not
  // built has no known share to take out.
  if (n >= 0) v->whole.count -= n;
}

// A total of 0 or more is returned without a scan, so after writing values directly the caller
// must set whole.count negative to have the lists rebuilt.
int pvec_count(PartitionedVector *v) {
  if (v->whole.count >= 0) return v->whole.count;
  if (v->part_count < 2) {
    vec_index_nonzeros_sentinel(&v->whole);
    return v->whole.count;
  }
  int total = 0;
  for (int i = 0; i < v->part_count; i++) {
    vec_index_nonzeros_from(&v->parts[i], part_start(v, i));
    total += v->parts[i].count;
  }
  v->whole.count = total;
  return total;
}

// With several parts the sum goes through the lists alone, and a part with a negative count adds
// nothing. Run pvec_count first when the lists may not be built.
double pvec_norm2_sq(PartitionedVector *v) {
  if (v->part_count < 2) return vec_norm2_sq(&v->whole);
  const double *x = v->whole.values;
  double total = 0.0;
  for (int i = 0; i < v->part_count; i++) {
    const WorkVector *p = &v->parts[i];
    double s = 0.0;
    for (int k = 0; k < p->count; k++) s += x[p->index[k]] * x[p->index[k]];
    v->part_results[i] = s;
  }
  for (int i = 0; i < v->part_count; i++) total += v->part_results[i];
  return total;
}

// Needs built part lists as pvec_norm2_sq does, and overwrites the same part_results with each
// part's maximum.
double pvec_max_abs(PartitionedVector *v) {
  if (v->part_count < 2) return vec_max_abs(&v->whole);
  const double *x = v->whole.values;
  double best = 0.0;
  for (int i = 0; i < v->part_count; i++) {
    const WorkVector *p = &v->parts[i];
    double m = 0.0;
    for (int k = 0; k < p->count; k++) {
      double a = std::fabs(x[p->index[k]]);
      if (a > m) m = a;
    }
    v->part_results[i] = m;
    if (m > best) best = m;
  }
  return best;
}

void pvec_axpy_into(double *y, double a, const PartitionedVector *v) {
  if (v->part_count < 2) {
    vec_axpy_into(y, a, &v->whole);
    return;
  }
  const double *x = v->whole.values;
  for (int i = 0; i < v->part_count; i++) {
    const WorkVector *p = &v->parts[i];
    // List entries are absolute positions, so one y of full length serves all parts without an
    // offset.
    for (int k = 0; k < p->count; k++) y[p->index[k]] += a * x[p->index[k]];
  }
}

void pvec_free(PartitionedVector *v) {
  pvec_single_part(v);
  vec_free(&v->whole);
  pvec_init(v);
}

void pvec_reset(PartitionedVector *v) {
  // Gives up the part block but leaves the index and value arrays allocated, as a vector set up by
  // pvec_wrap requires.
  pvec_single_part(v);
  pvec_init(v);
}
