// Work vectors shared by the factorization, the simplex loops and pricing.
//
// WorkVector: a full-length value array plus an optional list of the
// positions that may be nonzero.  count >= 0 means the list holds `count`
// entries naming every nonzero position (a listed position may hold 0.0
// after cancellation); count < 0 means the list is not built.  Every
// operation picks its sparse loop (through the list) or its dense loop (over
// all positions) by its own fixed test on the count; both give the same
// result, the test decides only the work done.
//
// PackedVector: (index, value) entries as parallel arrays in push order.
// ColumnView: a borrowed, read-only window onto one column of a problem's
// matrix (a slack column is its single entry).
// PartitionedVector: a WorkVector cut into consecutive parts over one value
// array, one part per column block of the partitioned row-wise copy.
#pragma once
#include <cstddef>
#include <cstdint>

struct Environment;
struct Problem;

struct WorkVector {
  int32_t dim;       // number of positions
  int32_t count;     // entries in the list, negative while not built
  int32_t *index;    // room for dim positions
  double *values;    // dim values addressed by position
};

struct PackedVector {
  int32_t length;
  int32_t *index;
  double *values;
};

struct ColumnView {
  int32_t count;
  const int32_t *rows;
  const double *values;
};

// With one part `parts` points at `whole` itself, so the record must not be
// copied.  Part i is a header whose index list starts at whole.index + s_i,
// whose values pointer is whole.values (not offset) and whose dim is the
// part's length; its list therefore holds absolute positions.
struct PartitionedVector {
  int32_t thread_count;
  int32_t part_count;
  double *part_results;  // one double per part (null with one part); owns the block
  WorkVector *parts;     // part headers (inside the part_results block)
  WorkVector whole;      // owns the storage; count = total over the parts
};

// ---- WorkVector --------------------------------------------------------

// Bytes one vector of dimension n takes when laid into a caller block: its
// index list, then its values aligned for doubles.  Vectors laid one after
// the other at these strides all stay aligned.
size_t vec_bytes_for_block(int n);
// Lays the vector over a caller block (both arrays null for a null block);
// count -1, values untouched.
void vec_init_in_block(WorkVector *v, void *block, int n);
// Allocates both arrays; the new vector is all zeros with count 0.  ZLV_ERR_NO_MEMORY on failure.
int vec_create(WorkVector *v, int n);
void vec_free(WorkVector *v);
void vec_clear(WorkVector *v);
// Stores the value and appends the position (list built, position not listed).
inline void vec_set(WorkVector *v, int pos, double value) {
  v->values[pos] = value;
  v->index[v->count++] = pos;
}
// Rebuilds the list from values[start .. start + dim - 1] (stop-value scan);
// lists exactly the positions not equal to 0.0, ascending.
void vec_index_nonzeros_from(WorkVector *v, int start);
void vec_index_nonzeros_sentinel(WorkVector *v);
// The same list by a plain scan.
void vec_index_nonzeros_scan(WorkVector *v, int start);
void vec_index_nonzeros(WorkVector *v);
double vec_norm2_sq(const WorkVector *v);
double vec_max_abs(const WorkVector *v);
void vec_axpy_into(double *y, double a, const WorkVector *v);
void vec_add_into(double *y, const WorkVector *v);
void vec_add_abs_into(double *y, const WorkVector *v);
double vec_dot_dense(const WorkVector *v, const double *y);

// ---- PackedVector ------------------------------------------------------

int spvec_create(PackedVector *v, int n);
// Indices at the block, values at block + 8*floor(n/2) + 8.
void spvec_init_in_block(PackedVector *v, void *block, int n);
void spvec_free(PackedVector *v);
inline void spvec_push(PackedVector *v, int index, double value) {
  v->index[v->length] = index;
  v->values[v->length] = value;
  v->length++;
}
inline void spvec_set_unit(PackedVector *v, int index) {
  v->length = 1;
  v->index[0] = index;
  v->values[0] = 1.0;
}
void spvec_add_into(double *y, const PackedVector *v);
void spvec_scatter(double *y, const PackedVector *v);
double spvec_norm2_sq(const PackedVector *v);
double spvec_dot_dense(const PackedVector *v, const double *y);
double spvec_max_abs(const PackedVector *v);
// Shell sorts over the PackedVector layout (not stable).
void sort_by_int_key(PackedVector *v);
void sort_by_dbl_key_pairs(PackedVector *v);

// ---- ColumnView --------------------------------------------------------

void colview_axpy_into(double *y, double a, const ColumnView *view);
// y += a * view, and err += the rounding error of each product and sum, so
// that y + err holds the sums well past the roundings of their largest terms
// (a null err: the plain sums of colview_axpy_into).
void colview_axpy_compensated(double *y, double *err, double a, const ColumnView *view);

// Sums of column multiples into one dense vector whose roundings are kept
// beside it and folded in once at the end.  Without memory for the errors
// the sums are plain.
struct CompensatedSums {
  double *err = nullptr;
  int length = 0;
};
void compsum_begin(CompensatedSums *s, int length);
inline void compsum_axpy(CompensatedSums *s, double *y, double a, const ColumnView *view) {
  colview_axpy_compensated(y, s->err, a, view);
}
// y += the kept errors; frees them.
void compsum_finish(CompensatedSums *s, double *y);

// ---- PartitionedVector -------------------------------------------------

void pvec_init(PartitionedVector *v);
int pvec_create(PartitionedVector *v, int n);
// One part sharing the arrays of the given vector.
void pvec_wrap(PartitionedVector *v, const WorkVector *w);
int pvec_set_parts(PartitionedVector *v, int count, const int *offsets, Environment *env);
int pvec_partition(PartitionedVector *v, int count, const int *offsets, Environment *env);
void pvec_clear(PartitionedVector *v);
void pvec_clear_part(PartitionedVector *v, int i);
int pvec_count(PartitionedVector *v);
inline double *pvec_values(PartitionedVector *v) { return v->whole.values; }
inline WorkVector *pvec_part(PartitionedVector *v, int i) { return &v->parts[i]; }
double pvec_norm2_sq(PartitionedVector *v);
double pvec_max_abs(PartitionedVector *v);
void pvec_axpy_into(double *y, double a, const PartitionedVector *v);
void pvec_free(PartitionedVector *v);
void pvec_reset(PartitionedVector *v);
