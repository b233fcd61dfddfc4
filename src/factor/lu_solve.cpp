// Forward (FTRAN) and transposed (BTRAN) solves with the LU factor and the
// row etas of its updates: B^-1 = U^-1 R^-1 L^-1.
//
// Every sparse solve works in vectors indexed by storage step: the input is
// scattered into them (a row i goes to the step that pivoted it, a basis
// position j to the step on its diagonal), the stages run in place, and the
// result is gathered into the caller's space.  A pattern (list of steps plus
// a mark per step) follows the nonzeros; heaps give the stages their order
// while the pattern is small, and a sweep over the remaining steps or
// positions takes over when it is not.  Work vectors and marks are all zero
// between calls: each stage consumes what it reads.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "env/heap.h"
#include "factor/lu.h"

namespace {

constexpr double kDrop = 1e-13;     // magnitudes up to this are dropped
constexpr double kPairKeep = 1e-6;  // second value that keeps an index of a pair solve
// Column length from which a pair with a zero value updates one vector only:
// below it the extra test costs more than it saves.
constexpr int kLoneMin = 4;

// ---- heaps ---------------------------------------------------------------
// The factor's IntHeap used as a min heap or a max heap, inlined for the
// inner loops.

inline void push_min(IntHeap *h, int v) { heap_int_push<std::less<int>>(h, v); }
inline void pop_min(IntHeap *h) { heap_int_pop<std::less<int>>(h); }
inline void push_max(IntHeap *h, int v) { heap_int_push<std::greater<int>>(h, v); }
inline void pop_max(IntHeap *h) { heap_int_pop<std::greater<int>>(h); }

// A switch test: factor * lhs < rhs (or <=).
struct Test {
  double factor;
  bool or_equal;
  bool operator()(double lhs, double rhs) const {
    const double x = factor * lhs;
    return or_equal ? x <= rhs : x < rhs;
  }
};

// N step-indexed vectors solved together, with the marks and the heap.
template <int N>
struct Work {
  double *w[N];
  int32_t *mark;
  IntHeap *heap;
};

template <int N>
inline bool load(const Work<N> &ws, int k, double *x) {
  bool nz = false;
  for (int i = 0; i < N; i++) {
    x[i] = ws.w[i][k];
    nz |= x[i] != 0.0;
  }
  return nz;
}

// Magnitudes up to kDrop become 0; true when something is left.
template <int N>
inline bool trim(double *y) {
  bool nz = false;
  for (int i = 0; i < N; i++) {
    if (std::fabs(y[i]) <= kDrop) y[i] = 0.0;
    nz |= y[i] != 0.0;
  }
  return nz;
}

// keep ? v : +0, and keep ? a : b, computed without a branch.
inline double masked(double v, bool keep) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits &= uint64_t(0) - uint64_t(keep);
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
inline double chosen(bool keep, double a, double b) {
  uint64_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  const uint64_t mask = uint64_t(0) - uint64_t(keep);
  x = (x & mask) | (y & ~mask);
  std::memcpy(&a, &x, sizeof a);
  return a;
}

// The power of 2 that brings the largest magnitude of c[0..m) to [1, 2)
// when it lies below 1, else 1.  The solves drop magnitudes up to kDrop
// whatever the size of their right side: a dense solve of costs near 1e-4
// lost a dual of 7.5e-14, and with it a reduced cost of the wrong sign whose
// column moved 6.6e13 to gain 1.2e-4.  Scaled by a power of 2 the values
// are exact, and the drop counts against the right side's own size.
// Within it, lu_btran drops a value only at kDrop times the largest term of
// the sum that made it, when that lies below 1: rounding leaves a few units
// of 2.2e-16 of the terms, where a value that is one term, or terms of one
// sign, is no rounding however small.  The lift cannot see that: a basis
// falls in blocks whose costs differ far more than that, and a dual that
// was the product of another and a ratio of entries, 8e-14 in working
// units, was dropped under the costs of another block; the slack of its
// row, open on its far side, moved 1.5e14 at that reduced cost to gain
// 0.046 on 4293.
double unit_lift(const double *c, int m) {
  double largest = 0.0;
  for (int i = 0; i < m; i++) largest = std::fmax(largest, std::fabs(c[i]));
  if (!(largest > 0.0 && largest < 1.0)) return 1.0;
  int exponent = 0;  // largest = f 2^exponent, f in [0.5, 1)
  std::frexp(largest, &exponent);
  return std::ldexp(1.0, 1 - exponent);
}

// The largest magnitude among first and the products w[ci[e]] cv[e] of
// e in [begin, end), capped at 1: the size of the terms of a sum.
double largest_term(double first, const double *w, int begin, int end, const int32_t *ci,
                    const double *cv) {
  double largest = std::fabs(first);
  for (int e = begin; e < end; e++) largest = std::fmax(largest, std::fabs(w[ci[e]] * cv[e]));
  return std::fmin(1.0, largest);
}

// v, or +0 when |v| <= kDrop as trim makes it.
inline double trimmed(double v) { return masked(v, !(std::fabs(v) <= kDrop)); }

// Index of the one nonzero of x when a pair has a zero value, else -1: the
// kernels then update that vector alone (most entering columns are far
// sparser than the second vector solved with them).
template <int N>
inline int lone_value(const double *x) {
  if constexpr (N == 2) {
    if (x[0] == 0.0) return 1;
    if (x[1] == 0.0) return 0;
  }
  return -1;
}

// w[i][map(ind[e])] += x[i] * val[e] over e in [b, end) for every vector, or
// for the lone one (lone_value).
template <int N, class Map>
inline void add_column(const Work<N> &ws, const double *x, const int32_t *ind, const double *val,
                       int b, int end, Map map) {
  const int lone = end - b >= kLoneMin ? lone_value<N>(x) : -1;
  if (lone >= 0) {
    double *w = ws.w[lone];
    const double a = x[lone];
    for (int e = b; e < end; e++) w[map(ind[e])] += a * val[e];
    return;
  }
  for (int e = b; e < end; e++) {
    const int s = map(ind[e]);
    for (int i = 0; i < N; i++) ws.w[i][s] += x[i] * val[e];
  }
}

// The row-wise L copy exists (a factor without L entries has none).
inline bool has_row_l(const LuFactor *lu) { return lu->lrow_index && lu->lrow_begin; }

// Step on the diagonal of basis position j.
inline int diag_step(const LuFactor *lu, int j) { return lu->pos_to_step[lu->col_to_step[j]]; }

// ---- forward stages --------------------------------------------------------

// Adds a column (by row) into w and lists the steps it touches.
template <int N>
int scatter_rows(const LuFactor *lu, const Work<N> &ws, int i, int count, const int32_t *rows,
                 const double *values, int32_t *list, int n) {
  const int32_t *r2s = lu->row_to_step;
  for (int q = 0; q < count; q++) {
    const int s = r2s[rows[q]];
    ws.w[i][s] += values[q];
    if (!ws.mark[s]) {
      ws.mark[s] = 1;
      list[n++] = s;
    }
  }
  return n;
}

// L stage with the pivot scaling, over the listed steps; steps that become
// nonzero join the list.  With `sparse` the steps come from a min heap while
// `cont` holds for (heap size, steps left after the smallest pending one);
// the rest is swept from the smallest pending step.
template <int N>
int ftran_l(const LuFactor *lu, const Work<N> &ws, int32_t *list, int n, bool sparse, Test cont) {
  const int m = lu->dim, css = lu->col_singleton_steps;
  const double *ip = lu->inv_pivot, *lv = lu->l_value;
  const int32_t *lb = lu->l_begin, *le = lu->l_end, *li = lu->l_index, *r2s = lu->row_to_step;
  int32_t *mark = ws.mark;
  IntHeap *h = ws.heap;
  h->length = 0;
  int kmin = m;
  for (int q = 0; q < n; q++) {
    const int k = list[q];
    if (k < css) {
      // Column-singleton steps have no L column and no L entry in their row.
      for (int i = 0; i < N; i++) ws.w[i][k] *= ip[k];
    } else if (sparse) {
      push_min(h, k);
    } else if (k < kmin) {
      kmin = k;
    }
  }
  double x[N];
  if (sparse) {
    while (h->length > 0) {
      const int k = h->array[0];
      if (!cont(h->length, m - k)) break;
      pop_min(h);
      if (!load(ws, k, x)) continue;
      for (int i = 0; i < N; i++) ws.w[i][k] = x[i] * ip[k];
      for (int e = lb[k]; e < le[k]; e++) {
        const int s = r2s[li[e]];
        for (int i = 0; i < N; i++) ws.w[i][s] += x[i] * lv[e];
        if (!mark[s]) {
          mark[s] = 1;
          list[n++] = s;
          push_min(h, s);
        }
      }
    }
    if (h->length == 0) return n;
    kmin = h->array[0];
    h->length = 0;
  }
  for (int k = kmin; k < m; k++) {
    if (!load(ws, k, x)) continue;
    if (!mark[k]) {
      mark[k] = 1;
      list[n++] = k;
    }
    for (int i = 0; i < N; i++) ws.w[i][k] = x[i] * ip[k];
    add_column(ws, x, li, lv, lb[k], le[k], [r2s](int r) { return r2s[r]; });
  }
  return n;
}

// R stage over the pattern.
template <int N>
int ftran_r(const LuFactor *lu, const Work<N> &ws, int32_t *list, int n) {
  const UpdateFile *f = &lu->update_file;
  if (f->count == 0) return n;
  if constexpr (N == 1)
    lu_upd_apply_sparse(f, ws.w[0], StepPattern{&n, list, ws.mark});
  else
    lu_upd_apply_pair_sparse(f, ws.w[0], ws.w[1], StepPattern{&n, list, ws.mark});
  return n;
}

// Results into a WorkVector (values by basis position and index list).
struct VecSink {
  double *values;
  int32_t *index;
  int count;
  void put(int j, const double *y) {
    values[j] = y[0];
    index[count++] = j;
  }
};

// Pair results: the first into a packed vector, the second into a dense
// array; an index stays when either value is large enough.
struct PairSink {
  PackedVector *first;
  double *second;
  void put(int j, const double *y) {
    const bool keep1 = std::fabs(y[0]) > kDrop;
    if (!keep1 && !(std::fabs(y[1]) > kPairKeep)) return;
    spvec_push(first, j, keep1 ? y[0] : 0.0);
    second[j] = y[1];
  }
};

// The copy of the empty lead from position P down into a VecSink, without a
// branch per position: the lead is often half full, and there a test per
// position goes the wrong way about every fourth time.  A zero is written
// where the vector is zero already, and the next value takes its index slot.
void copy_lead(const LuFactor *lu, const Work<1> &ws, int P, VecSink &sink) {
  double *w = ws.w[0];
  const int32_t *p2s = lu->pos_to_step, *sc = lu->step_col;
  double *values = sink.values;
  int32_t *index = sink.index;
  int count = sink.count;
  for (; P >= 0; P--) {
    const int s = p2s[P];
    const int j = sc[P];
    const double v = trimmed(w[s]);
    w[s] = 0.0;
    values[j] = v;
    index[count] = j;
    count += v != 0.0;
  }
  sink.count = count;
}

// The same for a pair, each position kept by PairSink's rule.
void copy_lead(const LuFactor *lu, const Work<2> &ws, int P, PairSink &sink) {
  const int32_t *p2s = lu->pos_to_step, *sc = lu->step_col;
  double *w0 = ws.w[0], *w1 = ws.w[1], *second = sink.second;
  int32_t *index = sink.first->index;
  double *values = sink.first->values;
  int len = sink.first->length;
  for (; P >= 0; P--) {
    const int s = p2s[P];
    const int j = sc[P];
    const double y0 = trimmed(w0[s]), y1 = trimmed(w1[s]);
    w0[s] = 0.0;
    w1[s] = 0.0;
    const bool keep1 = std::fabs(y0) > kDrop;
    const bool keep = keep1 | (std::fabs(y1) > kPairKeep);
    index[len] = j;
    values[len] = masked(y0, keep1);
    second[j] = chosen(keep, y1, second[j]);
    len += keep;
  }
  sink.first->length = len;
}

// Rules of the U stage: start sparse when `start`(pattern size, largest
// position) holds; stay sparse while `heap`(heap size, largest pending
// position) and `col`(column length, its position) hold.
struct URules {
  Test start;
  int start_plus;  // added to the largest position in the start test
  Test heap;
  Test col;
};

// Sweep of the U stage from position `start` down.
template <int N, class Sink>
void ftran_u_sweep(const LuFactor *lu, const Work<N> &ws, int start, Sink &sink) {
  const int uel = lu->u_empty_lead;
  const int32_t *p2s = lu->pos_to_step, *sc = lu->step_col, *cb = lu->ucol_begin,
                *ce = lu->ucol_end, *ci = lu->ucol_index;
  const double *cv = lu->ucol_value;
  double y[N];
  int P = start;
  for (; P >= uel; P--) {
    const int s = p2s[P];
    if (!load(ws, s, y)) continue;
    for (int i = 0; i < N; i++) ws.w[i][s] = 0.0;
    if (!trim<N>(y)) continue;
    const int j = sc[P];
    sink.put(j, y);
    double minus_y[N];
    for (int i = 0; i < N; i++) minus_y[i] = -y[i];
    add_column(ws, minus_y, ci, cv, cb[j], ce[j], [](int t) { return t; });
  }
  // Positions of the empty lead only copy.
  copy_lead(lu, ws, P, sink);
}

// U stage: consumes w and the marks of the listed steps and hands every
// result (basis position, values) to the sink.  The list may share storage
// with the sink's index output: it is read completely before the first put.
template <int N, class Sink>
void ftran_u(const LuFactor *lu, const Work<N> &ws, const int32_t *list, int n, bool allow_sparse,
             const URules &rules, Sink &sink) {
  const int32_t *s2p = lu->step_to_pos, *p2s = lu->pos_to_step, *sc = lu->step_col,
                *cb = lu->ucol_begin, *ce = lu->ucol_end, *ci = lu->ucol_index;
  const double *cv = lu->ucol_value;
  int32_t *mark = ws.mark;
  const int uel = lu->u_empty_lead;
  int maxp = -1;
  for (int q = 0; q < n; q++) {
    const int p = s2p[list[q]];
    if (p > maxp) maxp = p;
  }
  double y[N];
  if (maxp < uel) {
    // Every nonzero lies in the empty lead: the stage only copies.
    for (int q = 0; q < n; q++) {
      const int s = list[q];
      mark[s] = 0;
      load(ws, s, y);
      for (int i = 0; i < N; i++) ws.w[i][s] = 0.0;
      if (trim<N>(y)) sink.put(sc[s2p[s]], y);
    }
    return;
  }
  const bool sparse = allow_sparse && rules.start(n, double(maxp) + rules.start_plus);
  if (!sparse) {
    for (int q = 0; q < n; q++) mark[list[q]] = 0;
    ftran_u_sweep(lu, ws, maxp, sink);
    return;
  }
  IntHeap *h = ws.heap;
  h->length = 0;
  for (int q = 0; q < n; q++) push_max(h, s2p[list[q]]);
  while (h->length > 0) {
    const int P = h->array[0];
    if (P < uel) {
      // The rest lies in the empty lead: copy what the heap still holds.
      for (int q = 0; q < h->length; q++) {
        const int s = p2s[h->array[q]];
        mark[s] = 0;
        load(ws, s, y);
        for (int i = 0; i < N; i++) ws.w[i][s] = 0.0;
        if (trim<N>(y)) sink.put(sc[h->array[q]], y);
      }
      h->length = 0;
      return;
    }
    if (!rules.heap(h->length, P)) break;
    const int j = sc[P];
    if (!rules.col(ce[j] - cb[j], P)) break;
    pop_max(h);
    const int s = p2s[P];
    mark[s] = 0;
    load(ws, s, y);
    for (int i = 0; i < N; i++) ws.w[i][s] = 0.0;
    if (!trim<N>(y)) continue;
    sink.put(j, y);
    for (int e = cb[j]; e < ce[j]; e++) {
      const int t = ci[e];
      for (int i = 0; i < N; i++) ws.w[i][t] -= y[i] * cv[e];
      if (!mark[t]) {
        mark[t] = 1;
        push_max(h, s2p[t]);
      }
    }
  }
  if (h->length == 0) return;
  const int start = h->array[0];
  for (int q = 0; q < h->length; q++) mark[p2s[h->array[q]]] = 0;
  h->length = 0;
  ftran_u_sweep(lu, ws, start, sink);
}

const URules kURules = {Test{30.0, false}, 0, Test{20.0, false}, Test{20.0, false}};
const URules kURulesPair = {Test{30.0, false}, 1, Test{20.0, false}, Test{20.0, true}};
const Test kLCont = {50.0, false};
const Test kLContPair = {10.0, true};

// Copies the first vector's listed values above kDrop into spike_col.
void keep_spike(LuFactor *lu, const double *w, const int32_t *list, int n) {
  PackedVector *sp = &lu->spike_col;
  sp->length = 0;
  for (int q = 0; q < n; q++) {
    const int s = list[q];
    if (std::fabs(w[s]) > kDrop) spvec_push(sp, s, w[s]);
  }
}

// Sparse FTRAN of a column into a WorkVector, optionally keeping the spike.
void ftran_sparse(LuFactor *lu, const ColumnView *col, WorkVector *out, const Work<1> &ws,
                  bool spike) {
  vec_clear(out);
  int32_t *list = out->index;  // the pattern lives in the output list until U
  int n = scatter_rows(lu, ws, 0, col->count, col->rows, col->values, list, 0);
  n = ftran_l(lu, ws, list, n, !lu->no_row_l && 50.0 * n < lu->dim, kLCont);
  n = ftran_r(lu, ws, list, n);
  if (spike) keep_spike(lu, ws.w[0], list, n);
  VecSink sink{out->values, out->index, 0};
  ftran_u(lu, ws, list, n, !lu->no_row_l, kURules, sink);
  out->count = sink.count;
}

// Pair FTRAN of the two vectors already scattered into work2 and work3.
void ftran_pair(LuFactor *lu, const Work<2> &ws, int32_t *list, int n, bool l_sparse, bool u_sparse,
                PackedVector *out_a, double *out_b) {
  n = ftran_l(lu, ws, list, n, l_sparse, kLContPair);
  n = ftran_r(lu, ws, list, n);
  keep_spike(lu, ws.w[0], list, n);
  out_a->length = 0;
  PairSink sink{out_a, out_b};
  ftran_u(lu, ws, list, n, u_sparse, kURulesPair, sink);
}

// ---- transposed stages -------------------------------------------------------

// Uᵀ stage.  On entry w holds the input at the diagonal steps listed (and
// marked) in list[0 .. nin); min_pos is the smallest of their positions.  On
// return the list holds the steps of the nonzero results (marked), the value
// of each in w; every other entry of w and mark is zero.  With `sparse` the
// positions come from a min heap while `cont`(heap size, smallest pending
// position) holds; the rest is swept upward.
template <int N>
int btran_u(const LuFactor *lu, const Work<N> &ws, int32_t *list, int nin, int min_pos, bool sparse,
            Test cont) {
  const int m = lu->dim;
  const int32_t *s2p = lu->step_to_pos, *p2s = lu->pos_to_step, *c2s = lu->col_to_step,
                *rb = lu->urow_begin, *rc = lu->urow_count, *ri = lu->rowfile_index;
  const double *rv = lu->rowfile_value;
  int32_t *mark = ws.mark;
  IntHeap *h = ws.heap;
  double y[N];
  int n = 0;
  int start = min_pos;
  if (sparse) {
    h->length = 0;
    for (int q = 0; q < nin; q++) push_min(h, s2p[list[q]]);
    while (h->length > 0) {
      const int P = h->array[0];
      if (!cont(h->length, P)) break;
      pop_min(h);
      const int s = p2s[P];
      load(ws, s, y);
      if (!trim<N>(y)) {
        for (int i = 0; i < N; i++) ws.w[i][s] = 0.0;
        mark[s] = 0;
        continue;
      }
      for (int i = 0; i < N; i++) ws.w[i][s] = y[i];
      list[n++] = s;
      for (int e = rb[s], end = rb[s] + rc[s]; e < end; e++) {
        const int P2 = c2s[ri[e]];
        const int t = p2s[P2];
        for (int i = 0; i < N; i++) ws.w[i][t] -= y[i] * rv[e];
        if (!mark[t]) {
          mark[t] = 1;
          push_min(h, P2);
        }
      }
    }
    if (h->length == 0) return n;
    start = h->array[0];
    for (int q = 0; q < h->length; q++) mark[p2s[h->array[q]]] = 0;
    h->length = 0;
  } else {
    for (int q = 0; q < nin; q++) mark[list[q]] = 0;
  }
  for (int P = start; P < m; P++) {
    const int s = p2s[P];
    if (!load(ws, s, y)) continue;
    if (!trim<N>(y)) {
      for (int i = 0; i < N; i++) ws.w[i][s] = 0.0;
      continue;
    }
    for (int i = 0; i < N; i++) ws.w[i][s] = y[i];
    mark[s] = 1;
    list[n++] = s;
    for (int e = rb[s], end = rb[s] + rc[s]; e < end; e++) {
      const int t = diag_step(lu, ri[e]);
      for (int i = 0; i < N; i++) ws.w[i][t] -= y[i] * rv[e];
    }
  }
  return n;
}

// Lᵀ sweep with the row-wise L from step `start` down; the values in w are
// already scaled by the pivots.
template <int N, class Sink>
void btran_l_sweep(const LuFactor *lu, const Work<N> &ws, int start, Sink &sink) {
  const int32_t *sr = lu->step_row, *lb = lu->lrow_begin, *le = lu->lrow_end, *li = lu->lrow_index;
  const double *lv = lu->lrow_value;
  const bool row_l = has_row_l(lu);
  double y[N];
  // The rows of the column-singleton steps hold no L entry: a sink that can
  // take them as a run (put_run) gets them without a test per step.
  constexpr bool kRun = N == 1 && requires { sink.put_run(sr, ws.w[0], 0); };
  int k = start, run = -1;
  if constexpr (kRun) run = std::min(lu->col_singleton_steps, start + 1) - 1;
  for (; k > run; k--) {
    if (!load(ws, k, y)) continue;
    for (int i = 0; i < N; i++) ws.w[i][k] = 0.0;
    sink.put(sr[k], y);
    if (row_l) {
      for (int e = lb[k]; e < le[k]; e++) {
        const int j = li[e];
        for (int i = 0; i < N; i++) ws.w[i][j] += y[i] * lv[e];
      }
    }
  }
  if constexpr (kRun)
    if (run >= 0) sink.put_run(sr, ws.w[0], run);
}

// Lᵀ over all steps with whatever L form the factor holds.
template <int N, class Sink>
void btran_l_dense(const LuFactor *lu, const Work<N> &ws, Sink &sink) {
  const int m = lu->dim;
  const double *ip = lu->inv_pivot;
  if (!lu->no_row_l) {
    for (int k = 0; k < m; k++)
      for (int i = 0; i < N; i++) ws.w[i][k] *= ip[k];
    btran_l_sweep(lu, ws, m - 1, sink);
    return;
  }
  // Column-wise L, in place: the value of step k becomes the result of its
  // row, read by the L columns of the earlier steps.
  const int32_t *lb = lu->l_begin, *le = lu->l_end, *li = lu->l_index, *r2s = lu->row_to_step,
                *sr = lu->step_row;
  const double *lv = lu->l_value;
  const int css = lu->col_singleton_steps;
  for (int k = m - 1; k >= 0; k--) {
    double v[N];
    for (int i = 0; i < N; i++) v[i] = ws.w[i][k] * ip[k];
    if (k >= css) {
      for (int e = lb[k]; e < le[k]; e++) {
        const int t = r2s[li[e]];
        for (int i = 0; i < N; i++) v[i] += ws.w[i][t] * lv[e];
      }
    }
    for (int i = 0; i < N; i++) ws.w[i][k] = v[i];
  }
  double y[N];
  for (int k = 0; k < m; k++) {
    if (!load(ws, k, y)) continue;
    for (int i = 0; i < N; i++) ws.w[i][k] = 0.0;
    sink.put(sr[k], y);
  }
}

// Rᵀ and Lᵀ stages from the Uᵀ result (pattern in list/n, marked).  The
// stages stay sparse while `r_start`(n, m) holds before Rᵀ and `l_start`(n,
// m) after it (and never with `no_row_l`); the sparse Lᵀ starts only when
// 30 n < the largest step and continues while 20 x heap size < the largest
// pending step.  Results (row, values) go to the sink, which may write into
// the list's storage once the stage has read it.
template <int N, class Sink>
void btran_rl(const LuFactor *lu, const Work<N> &ws, int32_t *list, int n, Test r_start,
              Test l_start, Sink &sink) {
  const int m = lu->dim;
  const UpdateFile *f = &lu->update_file;
  int32_t *mark = ws.mark;
  bool sparse = !lu->no_row_l && r_start(n, m);
  if (sparse && f->count > 0) {
    for (int i = 0; i < N; i++) lu_upd_apply_back_sparse(f, ws.w[i], StepPattern{&n, list, mark});
  }
  if (!sparse) {
    for (int q = 0; q < n; q++) mark[list[q]] = 0;
    for (int i = 0; i < N; i++) lu_upd_apply_back(f, ws.w[i]);
    btran_l_dense(lu, ws, sink);
    return;
  }
  const double *ip = lu->inv_pivot;
  int kmax = -1;
  for (int q = 0; q < n; q++) {
    const int k = list[q];
    for (int i = 0; i < N; i++) ws.w[i][k] *= ip[k];
    if (k > kmax) kmax = k;
  }
  if (!l_start(n, m) || !(30.0 * n < kmax)) {
    for (int q = 0; q < n; q++) mark[list[q]] = 0;
    btran_l_sweep(lu, ws, kmax, sink);
    return;
  }
  IntHeap *h = ws.heap;
  h->length = 0;
  for (int q = 0; q < n; q++) push_max(h, list[q]);
  const int32_t *sr = lu->step_row, *lb = lu->lrow_begin, *le = lu->lrow_end, *li = lu->lrow_index;
  const double *lv = lu->lrow_value;
  const bool row_l = has_row_l(lu);
  double y[N];
  while (h->length > 0) {
    const int k = h->array[0];
    if (!(20.0 * h->length < k)) break;
    pop_max(h);
    mark[k] = 0;
    if (!load(ws, k, y)) continue;
    for (int i = 0; i < N; i++) ws.w[i][k] = 0.0;
    sink.put(sr[k], y);
    if (!row_l) continue;
    for (int e = lb[k]; e < le[k]; e++) {
      const int j = li[e];
      for (int i = 0; i < N; i++) ws.w[i][j] += y[i] * lv[e];
      if (!mark[j]) {
        mark[j] = 1;
        push_max(h, j);
      }
    }
  }
  if (h->length == 0) return;
  const int start = h->array[0];
  for (int q = 0; q < h->length; q++) mark[h->array[q]] = 0;
  h->length = 0;
  btran_l_sweep(lu, ws, start, sink);
}

const Test kUtCont = {10.0, false};
const Test kRtStart = {10.0, false};
const Test kLtStart = {30.0, false};

// Results into a packed vector (row, value), small ones dropped.
struct PackedSink {
  PackedVector *out;
  static bool kept(double y) { return std::fabs(y) > kDrop; }
  void put(int r, const double *y) {
    if (kept(y[0])) spvec_push(out, r, y[0]);
  }
  // Steps k down to 0 of w (rows sr) as put takes them, consumed, without
  // a branch per step: a value put would drop only borrows the next slot.
  void put_run(const int32_t *sr, double *w, int k) {
    int32_t *index = out->index;
    double *values = out->values;
    int len = out->length;
    for (; k >= 0; k--) {
      const double y = w[k];
      w[k] = 0.0;
      index[len] = sr[k];
      values[len] = y;
      len += kept(y);
    }
    out->length = len;
  }
};

// Results added into a dense accumulator by row.
struct AddSink {
  double *acc;
  void put(int r, const double *y) { acc[r] += y[0]; }
};

// The two results of lu_solve_ratio.
struct RatioSink {
  PackedVector *first;
  double *second;
  int32_t *index;
  int count;
  void put(int r, const double *y) {
    const bool keep1 = std::fabs(y[0]) > kDrop;
    if (keep1) spvec_push(first, r, y[0]);
    if (keep1 || std::fabs(y[1]) > kPairKeep) {
      second[r] = y[1];
      index[count++] = r;
    }
  }
};

// Uᵀ, Rᵀ and Lᵀ of the unit vector of basis position j.
template <class Sink>
void btran_unit(const LuFactor *lu, int j, const Work<1> &ws, int32_t *list, Sink &sink) {
  const int m = lu->dim;
  const int P = lu->col_to_step[j];
  const int s = lu->pos_to_step[P];
  ws.w[0][s] = 1.0;
  ws.mark[s] = 1;
  list[0] = s;
  const int n = btran_u(lu, ws, list, 1, P, 30.0 < m && 20.0 < m - P, kUtCont);
  btran_rl(lu, ws, list, n, kRtStart, kLtStart, sink);
}

inline Work<1> own_work(LuFactor *lu) { return Work<1>{{lu->work2}, lu->mark, &lu->heap}; }

}  // namespace

// ---- forward solves ----------------------------------------------------------

void lu_ftran(LuFactor *lu, double *a, double *result) {
  const int m = lu->dim, css = lu->col_singleton_steps;
  if (result && result != a && m > 0) {
    std::memcpy(result, a, sizeof(double) * m);
    a = result;
  }
  double *w = lu->work;
  const double *ip = lu->inv_pivot, *lv = lu->l_value;
  const int32_t *sr = lu->step_row, *lb = lu->l_begin, *le = lu->l_end, *li = lu->l_index;
  // Column-singleton steps have no L column: only the scaling, without a
  // test per step (x = 0 and the dropped values leave w at +0).
  for (int k = 0; k < css; k++) {
    const int r = sr[k];
    const double x = a[r];
    a[r] = 0.0;
    w[k] = masked(x * ip[k], !(std::fabs(x) <= kDrop));
  }
  for (int k = css; k < m; k++) {
    const int r = sr[k];
    const double x = a[r];
    if (x == 0.0) continue;
    a[r] = 0.0;
    if (std::fabs(x) <= kDrop) continue;
    w[k] = x * ip[k];
    for (int e = lb[k]; e < le[k]; e++) a[li[e]] += x * lv[e];
  }
  lu_upd_apply(&lu->update_file, w);
  const int uel = lu->u_empty_lead;
  const int32_t *p2s = lu->pos_to_step, *sc = lu->step_col, *cb = lu->ucol_begin,
                *ce = lu->ucol_end, *ci = lu->ucol_index;
  const double *cv = lu->ucol_value;
  for (int P = m - 1; P >= 0; P--) {
    const int s = p2s[P];
    const int j = sc[P];
    double y = w[s];
    w[s] = 0.0;
    if (P < uel) {
      a[j] = y;
      continue;
    }
    if (std::fabs(y) <= kDrop) y = 0.0;
    a[j] = y;
    if (y == 0.0) continue;
    for (int e = cb[j]; e < ce[j]; e++) w[ci[e]] -= y * cv[e];
  }
}

void lu_ftran_sparse(LuFactor *lu, const ColumnView *col, WorkVector *out) {
  ftran_sparse(lu, col, out, own_work(lu), false);
}

void lu_ftran_sparse_ws(LuFactor *lu, const ColumnView *col, WorkVector *out, double *work,
                        int32_t *mark, IntHeap *heap) {
  ftran_sparse(lu, col, out, Work<1>{{work}, mark, heap}, false);
}

void lu_ftran_work(LuFactor *lu, const ColumnView *col, WorkVector *out) {
  ftran_sparse(lu, col, out, own_work(lu), true);
}

void lu_spike(LuFactor *lu, const ColumnView *col) {
  const Work<1> ws = own_work(lu);
  int32_t *list = lu->iwork;
  int n = scatter_rows(lu, ws, 0, col->count, col->rows, col->values, list, 0);
  n = ftran_l(lu, ws, list, n, !lu->no_row_l && 50.0 * n < lu->dim, kLCont);
  n = ftran_r(lu, ws, list, n);
  keep_spike(lu, ws.w[0], list, n);
  for (int q = 0; q < n; q++) {
    ws.w[0][list[q]] = 0.0;
    ws.mark[list[q]] = 0;
  }
}

void lu_solve_dse(LuFactor *lu, const ColumnView *a, const PackedVector *b, PackedVector *out_a,
                  double *out_b) {
  const Work<2> ws{{lu->work2, lu->work3}, lu->mark, &lu->heap};
  int32_t *list = lu->iwork;
  int n = scatter_rows(lu, ws, 0, a->count, a->rows, a->values, list, 0);
  n = scatter_rows(lu, ws, 1, b->length, b->index, b->values, list, n);
  const int larger = a->count > b->length ? a->count : b->length;
  const bool sparse = !lu->no_row_l && 20.0 * larger < lu->dim;
  ftran_pair(lu, ws, list, n, sparse, sparse, out_a, out_b);
}

void lu_solve_dse_alt(LuFactor *lu, double *a, const ColumnView *b, PackedVector *out_a,
                      double *out_b) {
  const Work<2> ws{{lu->work2, lu->work3}, lu->mark, &lu->heap};
  int32_t *list = lu->iwork;
  const int m = lu->dim;
  const int32_t *r2s = lu->row_to_step;
  int n = 0;
  for (int i = 0; i < m; i++) {
    if (a[i] == 0.0) continue;
    const int s = r2s[i];
    ws.w[0][s] = a[i];
    ws.mark[s] = 1;
    list[n++] = s;
    if (a == out_b) a[i] = 0.0;
  }
  n = scatter_rows(lu, ws, 1, b->count, b->rows, b->values, list, n);
  const bool l_sparse = !lu->no_row_l && 10.0 * n < m;
  ftran_pair(lu, ws, list, n, l_sparse, !lu->no_row_l, out_a, out_b);
}

void lu_solve_dse_dense(LuFactor *lu, double *a, const PackedVector *b, PackedVector *out_a,
                        double *out_b) {
  PackedVector *sp = &lu->spike_col;
  sp->length = 0;
  for (int i = 0; i < lu->dim; i++) {
    if (a[i] == 0.0) continue;
    spvec_push(sp, i, a[i]);
    if (a == out_b) a[i] = 0.0;
  }
  // The gathered column is read before lu_solve_dse rewrites spike_col.
  const ColumnView view{sp->length, sp->index, sp->values};
  lu_solve_dse(lu, &view, b, out_a, out_b);
}

// ---- transposed solves ---------------------------------------------------

void lu_btran(LuFactor *lu, double *c, double *result) {
  const int m = lu->dim;
  if (!result) result = c;
  const double lift = unit_lift(c, m);
  double *w = lu->work;
  const int32_t *p2s = lu->pos_to_step, *sc = lu->step_col, *cb = lu->ucol_begin,
                *ce = lu->ucol_end, *ci = lu->ucol_index;
  const double *cv = lu->ucol_value;
  for (int P = 0; P < m; P++) {
    const int j = sc[P];
    double sum = c[j] * lift;
    for (int e = cb[j]; e < ce[j]; e++) sum -= w[ci[e]] * cv[e];
    // The largest term is looked for only where a nonzero sum is small
    // enough to be dropped: a pass in the sum itself doubled the solve's cost.
    const double size = std::fabs(sum);
    if (size == 0.0 ||
        (size <= kDrop && size <= kDrop * largest_term(c[j] * lift, w, cb[j], ce[j], ci, cv)))
      sum = 0.0;
    w[p2s[P]] = sum;
  }
  lu_upd_apply_back(&lu->update_file, w);
  struct DenseSink {
    double *result;
    void put(int r, const double *y) { result[r] = y[0]; }
    // The same over steps k down to 0, zeros written as +0.
    void put_run(const int32_t *sr, double *w, int k) {
      for (; k >= 0; k--) {
        result[sr[k]] = w[k] + 0.0;
        w[k] = 0.0;
      }
    }
  } sink{result};
  // c has been read completely (it may be the result); the Lᵀ stage writes
  // the nonzero rows only (and every row of the column-singleton steps).
  // A factor of no rows may be handed no arrays.
  if (m > 0) std::memset(result, 0, sizeof(double) * m);
  const Work<1> ws{{w}, lu->mark, &lu->heap};
  btran_l_dense(lu, ws, sink);
  if (lift != 1.0) {
    const double unlift = 1.0 / lift;
    for (int r = 0; r < m; r++) result[r] *= unlift;
  }
}

void lu_btran_sparse(LuFactor *lu, const PackedVector *in, PackedVector *out) {
  const Work<1> ws = own_work(lu);
  int32_t *list = out->index;  // in may be out: each input entry is read before its slot is reused
  const int m = lu->dim;
  int min_pos = m;
  int n = 0;
  const int len = in->length;
  for (int q = 0; q < len; q++) {
    const int j = in->index[q];
    const int P = lu->col_to_step[j];
    const int s = lu->pos_to_step[P];
    ws.w[0][s] += in->values[q];
    if (!ws.mark[s]) {
      ws.mark[s] = 1;
      list[n++] = s;
    }
    if (P < min_pos) min_pos = P;
  }
  const bool sparse = 30.0 * n < m && 20.0 * n < m - min_pos;
  n = btran_u(lu, ws, list, n, min_pos, sparse, kUtCont);
  out->length = 0;
  PackedSink sink{out};
  btran_rl(lu, ws, list, n, kRtStart, kLtStart, sink);
}

void lu_btran_unit(LuFactor *lu, int j, PackedVector *out) {
  out->length = 0;
  PackedSink sink{out};
  btran_unit(lu, j, own_work(lu), out->index, sink);
}

void lu_btran_unit_ws(LuFactor *lu, int j, PackedVector *out, double *work, int32_t *mark,
                      IntHeap *heap) {
  out->length = 0;
  PackedSink sink{out};
  btran_unit(lu, j, Work<1>{{work}, mark, heap}, out->index, sink);
}

void lu_row_eta(LuFactor *lu, int j) {
  PackedVector *eta = &lu->spike_row;
  const int P = lu->col_to_step[j];
  const int l = lu->pos_to_step[P];
  if (lu->urow_count[l] == 0) {
    eta->length = 1;
    eta->index[0] = l;
    eta->values[0] = 1.0;
    return;
  }
  const Work<1> ws = own_work(lu);
  int32_t *list = eta->index;
  ws.w[0][l] = 1.0;
  ws.mark[l] = 1;
  list[0] = l;
  const int m = lu->dim;
  const int n = btran_u(lu, ws, list, 1, P, m - 1 - P > 50, Test{50.0, false});
  for (int q = 0; q < n; q++) {
    const int s = list[q];
    eta->values[q] = ws.w[0][s];
    ws.w[0][s] = 0.0;
    ws.mark[s] = 0;
  }
  eta->length = n;
}

void lu_solve_entering(LuFactor *lu, int j, PackedVector *out) {
  lu_row_eta(lu, j);
  const Work<1> ws = own_work(lu);
  const PackedVector *eta = &lu->spike_row;
  int32_t *list = out->index;
  const int n = eta->length;
  for (int q = 0; q < n; q++) {
    const int s = eta->index[q];
    ws.w[0][s] = eta->values[q];
    ws.mark[s] = 1;
    list[q] = s;
  }
  out->length = 0;
  PackedSink sink{out};
  btran_rl(lu, ws, list, n, kRtStart, kLtStart, sink);
}

void lu_btran_pricing(LuFactor *lu, double *acc, double x, int j) {
  const Work<1> ws = own_work(lu);
  int32_t *list = lu->iwork;
  AddSink sink{acc};
  if (lu->updates == 0) {
    btran_unit(lu, j, ws, list, sink);
    return;
  }
  UpdateFile *f = &lu->update_file;
  ColumnView last;
  lu_upd_last(f, &last);
  int n = 0;
  for (int q = 0; q < last.count; q++) {
    const int s = last.rows[q];
    ws.w[0][s] += x * last.values[q];
    if (!ws.mark[s]) {
      ws.mark[s] = 1;
      list[n++] = s;
    }
  }
  lu_upd_drop_last(f);
  btran_rl(lu, ws, list, n, kRtStart, kLtStart, sink);
  lu_upd_restore_last(f);
}

void lu_solve_ratio(LuFactor *lu, int j, const PackedVector *in, PackedVector *row_out,
                    double *dense_out, int32_t *index_out, int32_t *count_out) {
  const int m = lu->dim;
  if (m > 0) std::memset(dense_out, 0, sizeof(double) * m);
  const Work<2> ws{{lu->work2, lu->work3}, lu->mark, &lu->heap};
  int32_t *list = lu->iwork;
  int min_pos = lu->col_to_step[j];
  const int sj = lu->pos_to_step[min_pos];
  ws.w[0][sj] = 1.0;
  ws.mark[sj] = 1;
  list[0] = sj;
  int n = 1;
  for (int q = 0; q < in->length; q++) {
    const int P = lu->col_to_step[in->index[q]];
    const int s = lu->pos_to_step[P];
    ws.w[1][s] += in->values[q];
    if (!ws.mark[s]) {
      ws.mark[s] = 1;
      list[n++] = s;
    }
    if (P < min_pos) min_pos = P;
  }
  n = btran_u(lu, ws, list, n, min_pos, m - 1 - min_pos > 30, kUtCont);
  row_out->length = 0;
  RatioSink sink{row_out, dense_out, index_out, 0};
  btran_rl(lu, ws, list, n, Test{20.0, false}, Test{20.0, false}, sink);
  *count_out = sink.count;
}
