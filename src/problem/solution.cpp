// Allocation of the Solution and SimplexState records, and the free, clear
// and mark routines of the records the problem object owns directly.
#include "problem/solution.h"

#include <cstddef>
#include <cstring>

#include "env/mem.h"
#include "problem/valid.h"

namespace {

// Carves consecutive arrays out of one block, each aligned for doubles.
struct Carver {
  // Null during the measuring pass, when only offset matters.
  unsigned char *base;
  size_t offset;
  // Rounds up to a multiple of 8, so an array of doubles may follow one of ints: three 4-byte ints
  // take 12 bytes and are given 16, while 16 stays 16.
  static size_t round(size_t bytes) { return (bytes + 7) & ~static_cast<size_t>(7); }
  template <typename T>
  T *take(size_t count) {
    // A null base yields null pointers, yet offset still advances, so the measuring and the
    // placing pass run the same code and agree on the size.
    T *p = base ? reinterpret_cast<T *>(base + offset) : nullptr;
    offset += round(count * sizeof(T));
    return p;
  }
};

// Lays out (or, with a null base, only measures) the arrays of a kind.
size_t layout_arrays(Solution *s, unsigned char *base, int method, size_t m, size_t colspace) {
  Carver c{base, 0};
  int32_t *dsb_map = nullptr;
  int32_t *psb_map = nullptr;
  if (method == kMethodBarrier) {
    s->x = c.take<double>(colspace);
    s->slack = c.take<double>(m);
    s->pi = c.take<double>(m);
    s->dj = c.take<double>(colspace);
  } else {
    // With colspace 10 and m 4 there are 22 internal slots for dj and cstat, while the primal
    // superbasic map below covers 18.
    const size_t nprime = colspace + 3 * m;
    s->pi = c.take<double>(m);
    dsb_map = c.take<int32_t>(m);
    psb_map = c.take<int32_t>(colspace + 2 * m);
    s->dj = c.take<double>(nprime);
    s->x_b = c.take<double>(m);
    s->cost_b = c.take<double>(m);
    s->lb_b = c.take<double>(m);
    s->ub_b = c.take<double>(m);
    s->head = c.take<int>(m);
    s->cstat = c.take<int>(nprime);
    s->lbkind_b = c.take<int>(m);
    s->ubkind_b = c.take<int>(m);
  }
  // The buffers are touched only when the arrays are really placed. The barrier kind has no maps
  // and attaches null ones of length 0.
  if (base) {
    sbuf_attach_map(&s->dsb, method == kMethodBarrier ? 0 : static_cast<int>(m), dsb_map);
    sbuf_attach_map(&s->psb, method == kMethodBarrier ? 0 : static_cast<int>(colspace + 2 * m),
                    psb_map);
  }
  return c.offset;
}

// Leaves valid, has_basis and the arrays alone, so a reused record keeps its basis and values
// through a restart of the counters.
void reset_counters(Solution *s, int method) {
  s->method = method;
  s->baritcnt = 0;
  s->itcnt = 0;
  s->phase1cnt = 0;
  s->crossppush = 0;
  s->crosspexch = 0;
  s->crossdpush = 0;
  s->crossdexch = 0;
  s->rayvar = -1;
  s->objval = 0.0;
  for (double &v : s->infeas) v = 0.0;
}

}  // namespace

// Needs lp->solution to exist and to own no block yet, since the block pointer is overwritten. A
// method that is neither simplex nor barrier gets no arrays and still returns 0.
int lp_solution_alloc_arrays(Problem *lp, int method) {
  Solution *s = lp->solution;
  if (!method_is_simplex(method) && method != kMethodBarrier) return 0;
  const size_t m = static_cast<size_t>(lp->data->nrows);
  const size_t colspace = static_cast<size_t>(lp->data->colspace);
  // Measuring writes its null pointers into this throwaway record, so the real one is unchanged if
  // the allocation fails.
  Solution probe{};
  const size_t bytes = layout_arrays(&probe, nullptr, method, m, colspace);
  // A problem without rows and column space measures 0 bytes; asking for 1 keeps a null result
  // meaning failure alone.
  auto *block = static_cast<unsigned char *>(mem_alloc(bytes ? bytes : 1));
  if (!block) return ZLV_ERR_NO_MEMORY;
  s->block = block;
  layout_arrays(s, block, method, m, colspace);
  if (method != kMethodBarrier) {
    for (size_t i = 0; i < m; ++i) s->x_b[i] = 0.0;
  }
  return 0;
}

int lp_solution_init(Problem *lp, int method) {
  Solution *s = lp->solution;
  // Records are interchangeable within a family because the layout depends only on simplex or
  // barrier: going from method 1 to 2 keeps the block, going from 1 to 4 replaces it. Sizes are
  // not compared here, so reuse relies on nrows and colspace being those the block was laid out
  // for.
  const bool reuse = s && ((method_is_simplex(method) && method_is_simplex(s->method)) ||
                           (method == kMethodBarrier && s->method == kMethodBarrier));
  if (reuse) {
    reset_counters(s, method);
    return 0;
  }
  lp_free_solution(lp);
  s = mem_calloc_n<Solution>(1);
  if (!s) return ZLV_ERR_NO_MEMORY;
  lp->solution = s;
  reset_counters(s, method);
  s->has_basis = 0;
  s->valid = 0;
  s->block = nullptr;
  // Both buffers are initialized before the arrays are requested, because the failure path below
  // hands the record to lp_free_solution, which frees them.
  sbuf_init(&s->psb);
  sbuf_init(&s->dsb);
  if (lp_solution_alloc_arrays(lp, method) != 0) {
    lp_free_solution(lp);
    return ZLV_ERR_NO_MEMORY;
  }
  return 0;
}

int lp_simplex_state_init(Problem *lp, int listlen, double markowitz) {
  SimplexState *st = lp->splx;
  // Only the list length decides whether the record is rebuilt; work, colmark and rowvec keep the
  // row and column counts they were created with.
  if (!st || st->listlen != listlen) {
    lp_simplex_state_free(lp);
    st = mem_calloc_n<SimplexState>(1);
    if (!st) return ZLV_ERR_NO_MEMORY;
    lp->splx = st;
    // Fresh record: bounds_done, the counts, the fixed area and rowvec are zero.
    const int m = lp->data->nrows;
    const int ncols = lp->data->ncols_slk;
    st->work = mem_alloc_n<double>(m);
    st->colmark = mem_alloc_n<int>(ncols);
    st->listint_a = mem_alloc_n<int>(listlen);
    st->listint_b = mem_alloc_n<int>(listlen);
    st->listdbl_a = mem_alloc_n<double>(listlen);
    st->listdbl_b = mem_alloc_n<double>(listlen);
    st->listdbl_c = mem_alloc_n<double>(listlen);
    st->listdbl_d = mem_alloc_n<double>(listlen);
    const bool ok = st->work && st->colmark && st->listint_a && st->listint_b &&
                    st->listdbl_a && st->listdbl_b && st->listdbl_c && st->listdbl_d;
    // The work vector is created only once every array is there. After a partial failure the
    // zeroed record tells the free routine which arrays were obtained.
    if (!ok || vec_create(&st->rowvec, m) != 0) {
      lp_simplex_state_free(lp);
      return ZLV_ERR_NO_MEMORY;
    }
  }
  // From here on fresh and reused records are treated alike. A reused one keeps bounds_done,
  // fixed_done, the classification counts and the fixed-column store, which have their own clear
  // routines or owners.
  st->listlen = listlen;
  st->itlim = 0;
  st->run_word = 0;
  st->timelim = 0.0;
  st->objlim = 0.0;
  st->phase_count_a = 0;
  st->phase_count_b = 0;
  st->after_fixed_a = 0;
  st->after_fixed_b = 0;
  st->after_rowvec_a = -1;
  st->after_rowvec_b = -1;
  st->after_rowvec_c = -1;
  st->rowvec.count = -1;
  st->refactor_cnt = 0;
  st->markowitz = markowitz;
  st->last_ph1_it = 0;
  st->pivot_tol = 1e-8;
  st->repair_lim = 0;
  st->repair_cnt = 0;
  st->size_level = 0;
  return 0;
}

// ---- Free, clear and mark ---------------------------------------------------

void lp_free_bound_kinds(Problem *lp) {
  if (!lp_is_valid(lp)) return;
  mem_free(lp->data->colend);
  mem_free(lp->data->lbkind);
  mem_free(lp->data->ubkind);
}

void lp_free_iis(Problem *lp) {
  if (!lp || !lp->iis) return;
  mem_free(lp->iis->rowind);
  mem_free(lp->iis->rowstat);
  mem_free(lp->iis->colind);
  mem_free(lp->iis->colstat);
  mem_free(lp->iis);
}

void lp_free_slack_list(Problem *lp) {
  if (!lp_is_valid(lp)) return;
  mem_free(lp->data->slackcoef);
  mem_free(lp->data->slackrow);
}

void lp_drop_scale_factors(Problem *lp) {
  if (!lp_is_valid(lp)) return;
  ProblemData *d = lp->data;
  // These two are only cleared, while the _fac arrays are freed. The stored matrix and bounds are
  // not converted, so scaled data must be unscaled before this call, while the factors still
  // exist.
  d->rowscale = nullptr;
  d->colscale = nullptr;
  mem_free(d->rowscale_fac);
  mem_free(d->colscale_fac);
  d->scale_mode = -1;
}

void lp_free_solution(Problem *lp) {
  if (!lp || !lp->solution) return;
  Solution *s = lp->solution;
  // The maps of both buffers lie inside block, so the buffers go first and the block after them.
  sbuf_free(&s->dsb);
  sbuf_free(&s->psb);
  mem_free(s->extra);
  mem_free(s->block);
  mem_free(lp->solution);
}

// Only the mark changes: the arrays and the basis stay, and lp_solution_init can reuse the record.
void lp_solution_invalidate(Problem *lp) {
  if (lp && lp->solution) lp->solution->valid = 0;
}

void lp_solution_drop_basis(Problem *lp) {
  if (lp && lp->solution) lp->solution->has_basis = 0;
}

void lp_free_start(Problem *lp) {
  if (!lp || !lp->start) return;
  StartRecord *s = lp->start;
  mem_free(s->colstat);
  mem_free(s->rowstat);
  mem_free(s->x);
  mem_free(s->slack);
  mem_free(s->dj);
  mem_free(s->pi);
  mem_free(s->pnorm_col);
  mem_free(s->pnorm_row);
  mem_free(s->dnorm);
  mem_free(s->dnorm_head);
  mem_free(lp->start);
}

void lp_free_protected(Problem *lp) {
  if (!lp || !lp->protcols) return;
  mem_free(lp->protcols->index);
  mem_free(lp->protcols);
}

void lp_clear_status(Problem *lp) {
  if (lp_is_valid(lp)) lp->solstat = 0;
}

// Also releases the fixed-column and held_free arrays, which lp_simplex_state_init does not
// allocate but the record holds.
void lp_simplex_state_free(Problem *lp) {
  if (!lp || !lp->splx) return;
  SimplexState *st = lp->splx;
  mem_free(st->listint_a);
  mem_free(st->listint_b);
  mem_free(st->listdbl_a);
  mem_free(st->listdbl_b);
  mem_free(st->listdbl_c);
  mem_free(st->listdbl_d);
  mem_free(st->colmark);
  mem_free(st->work);
  mem_free(st->fixed_ind);
  mem_free(st->fixed_lb);
  mem_free(st->fixed_ub);
  mem_free(st->fixed_x);
  mem_free(st->fixed_at);
  mem_free(st->held_free);
  vec_free(&st->rowvec);
  mem_free(lp->splx);
}

// Clears the flag alone; the column marks and counts keep their old contents.
void lp_simplex_state_clear1(Problem *lp) {
  if (lp && lp->splx) lp->splx->bounds_done = 0;
}

// The arrays of the fixed-column store stay allocated; only its flag is reset.
void lp_simplex_state_clear2(Problem *lp) {
  if (lp && lp->splx) lp->splx->fixed_done = 0;
}
