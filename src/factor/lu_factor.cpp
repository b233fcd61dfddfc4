// The factor record and the factorization entry points: creation, reset and
// freeing, the one-shot factorization of a set of columns, and the
// refactorization of the basis with its retries and singularity repair.
#include <cmath>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "factor/lu.h"
#include "factor/lu_keep.h"
#include "factor/simplex_steps.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Capacity in automatic mode when the environment has no positive maximum of its own.
constexpr int kAutoUpdates = 10000;

// Update capacity from the refactorization frequency (0: automatic).
void update_capacity(Environment *env, int *capacity, int *automatic) {
  // A set frequency leaves room for one update fewer, so 100 gives a capacity of 99 and 1 gives
  // none.
  int p = run_general(env)->refactor_frequency;
  if (p == 0) {
    *automatic = 1;
    int mx = env->general_max ? env->general_max->refactor_frequency : kAutoUpdates;
    *capacity = mx > 0 ? mx : kAutoUpdates;
  } else {
    *automatic = 0;
    *capacity = p - 1;
  }
}

}  // namespace

// Bytes of the fixed-length arrays, laid out doubles first.
size_t lu_block_bytes(int m) {
  // These sums must match lu_carve_block piece by piece; an array added there needs its bytes
  // here. For m = 10 they are 440 for the doubles, 256 for the two sparse vectors, 856 for the
  // integers and 64 spare, 1616 in all.
  size_t mm = static_cast<size_t>(m);
  size_t dbl = 5 * (mm + 1) * sizeof(double);
  size_t spv = 2 * (8 * (mm / 2) + 8 + 8 * mm);
  size_t ints = (16 * (mm + 2) + (2 * mm + 2)) * sizeof(int32_t);
  return dbl + spv + ints + 64;
}

// Hands out consecutive pieces of the one block, which owns them all, so no piece may be freed by
// itself. Doubles come first and integers last, which keeps every double on an 8-byte boundary
// without padding.
void lu_carve_block(LuFactor *lu, int m) {
  size_t mm = static_cast<size_t>(m);
  char *p = static_cast<char *>(lu->block);
  auto dbl = [&p, mm]() {
    double *r = reinterpret_cast<double *>(p);
    p += (mm + 1) * sizeof(double);
    return r;
  };
  lu->inv_pivot = dbl();
  lu->work = dbl();
  lu->work2 = dbl();
  lu->work3 = dbl();
  lu->work4 = dbl();
  // The first term is rounded to a multiple of 8 even for odd m: m = 5 gives 24 + 40 = 64 bytes,
  // so the next piece stays aligned.
  size_t spv = 8 * (mm / 2) + 8 + 8 * mm;
  spvec_init_in_block(&lu->spike_row, p, m);
  p += spv;
  spvec_init_in_block(&lu->spike_col, p, m);
  p += spv;
  auto ints = [&p](size_t len) {
    int32_t *r = reinterpret_cast<int32_t *>(p);
    p += len * sizeof(int32_t);
    return r;
  };
  lu->l_begin = ints(mm + 2);
  lu->l_end = ints(mm + 2);
  lu->row_to_step = ints(mm + 2);
  lu->ucol_begin = ints(mm + 2);
  lu->ucol_end = ints(mm + 2);
  lu->ucol_aux = ints(mm + 2);
  lu->urow_begin = ints(mm + 2);
  lu->urow_end = ints(mm + 2);
  lu->urow_count = ints(mm + 2);
  lu->step_row = ints(mm + 2);
  lu->step_col = ints(mm + 2);
  lu->col_to_step = ints(mm + 2);
  lu->pos_to_step = ints(mm + 2);
  lu->step_to_pos = ints(mm + 2);
  lu->iwork = ints(2 * mm + 2);
  lu->mark = ints(mm + 2);
  lu->mark2 = ints(mm + 2);
}

namespace {

// The counts of a factor that holds no factorization.
void clear_counts(LuFactor *lu) {
  // Touches no storage: the arrays and their capacities survive, so the next factorization can use
  // them again.
  lu->valid = 0;
  lu->no_row_l = 0;
  lu->col_singleton_steps = 0;
  lu->row_singleton_steps = 0;
  lu->u_empty_lead = 0;
  lu->first_changed_pos = 0;
  lu->basis_nnz = 0;
  lu->factor_nnz = 0;
  lu->spike_row.length = 0;
  lu->spike_col.length = 0;
  lu->ucol_used = 0;
  lu->l_top = 0;
  lu->urow_used = 0;
}

// The fields every (re)initialisation sets.
void init_fields(LuFactor *lu, int m) {
  // Besides the counts this restores the defaults that retries change: dense_off lowers no further
  // than until here, and the compressed mark is taken back.
  clear_counts(lu);
  lu->dim = m;
  lu->dense_density = kLuDenseDensity;
  lu->compressed = 0;
  lu->heap.length = 0;
  lu->updates = 0;
  lu->u_update_slack = 0;
  lu->avg_cost = 0.0;
  lu->cur_nnz = 0;
  lu->cum_nnz = 0;
  lu->basis_nnz2 = 0;
  lu->prev_updates = 0;
  lu->col_singletons_first = 1;
}

void warn(Environment *env, const char *text) {
  if (env && env->warning_channel) ZLVmsg(env->warning_channel, "%s", text);
}

int display_on(Environment *env) { return env && run_general(env) && run_general(env)->lp_display; }

// Answer to an out-of-memory result: compress once per call, else give up.
bool compress_retry(Environment *env, Problem *lp, double rff0, double cff0, bool *done) {
  // Compression is tried only if both growth factors still have their values from the start of the
  // call and the first is above the minimum; otherwise there is nothing left to shrink and the
  // memory error stands.
  ProblemData *d = lp->data;
  if (*done || d->lu_growth_a != rff0 || d->lu_growth_b != cff0 || !(d->lu_growth_a > kLuFileFactorMin))
    return false;
  warn(env, "Compressing row and column files.\n");
  d->lu_growth_a = kLuFileFactorMin;
  d->lu_growth_b = kLuFileFactorMin;
  // With this mark set, dense_room no longer scales the row file factor up after growing the file,
  // so the minimum set here is not undone there.
  lp->lu->compressed = 1;
  *done = true;
  return true;
}

void dense_off(Environment *env, LuFactor *lu) {
  warn(env, "Not enough memory for dense factorization.\n");
  // The setting belongs to the record and outlasts this call: lu_reset leaves it alone, and
  // init_fields puts the normal density back.
  lu->dense_density = kLuDenseNever;
}

}  // namespace

void markowitz_raise(double *threshold) {
  // Goes up in steps of 0.1, starting from at least 0.1 and stopping just below 1: 0.01 becomes
  // 0.1, 0.3 becomes 0.4, and 0.95 becomes 0.99999. At the cap a further call changes nothing.
  double r = *threshold < 0.1 ? 0.1 : *threshold + 0.1;
  if (r > 0.99999) r = 0.99999;
  *threshold = r;
}

namespace {

// Raises the threshold and notes whether the move needs announcing.
void raise_threshold(Problem *lp, double *threshold, bool *notice) {
  double before = *threshold;
  markowitz_raise(threshold);
  // Moves of 0.01 or less, such as 0.995 to the cap, and moves before the first iteration stay
  // silent. The flag is never cleared here, so one notable move in a series of retries is enough.
  if (lp->solution && lp->solution->itcnt != 0 && std::fabs(*threshold - before) > 0.01)
    *notice = true;
}

}  // namespace

// ---- Record --------------------------------------------------------------------

void lu_size_update_limits(LuFactor *lu, int upd_limit_a, int upd_limit_b) {
  // The update file's capacity must be set before this runs. The product is formed and clamped as
  // a double because dimension times capacity can exceed an int. Dimension 1000 and capacity 100
  // give 100001, which a larger upd_limit_a or upd_limit_b overrides. build_u_columns adds
  // u_update_slack to its ceiling.
  int cap = lu->update_file.capacity;
  double c = static_cast<double>(lu->dim) * cap + 1.0;
  if (c > kUpdEntryLimit) c = kUpdEntryLimit;
  int ci = static_cast<int>(c);
  lu->update_file.entry_limit = ci > upd_limit_a ? ci : upd_limit_a;
  lu->u_update_slack = ci > upd_limit_b ? ci : upd_limit_b;
}

// The caller owns the record and gets a null pointer on every failure. A negative or too large
// dimension is reported as lack of memory too.
int lu_create(LuFactor **out, int m, int update_capacity, int automatic, double row_file_factor,
              double col_file_factor, int upd_limit_a, int upd_limit_b) {
  *out = nullptr;
  if (m < 0 || m > kLuMaxDim || static_cast<double>(m) + 2 > kLuMaxDimPlus2)
    return ZLV_ERR_NO_MEMORY;
  LuFactor *lu = mem_calloc_n<LuFactor>(1);
  if (!lu) return ZLV_ERR_NO_MEMORY;
  init_fields(lu, m);
  lu->ucol_capacity = 0;
  lu->ucol_limit = 0;
  lu->rowfile_capacity = 0;
  lu->lrow_capacity = 0;
  lu->row_file_factor = row_file_factor;
  lu->col_file_factor = col_file_factor;
  lu->update_reserve = upd_limit_b;
  // Has to precede the first allocation that can fail, since lu_destroy clears and releases the
  // update file even of a half-built record; the other pointers are null from the zeroed
  // allocation.
  lu_upd_init(&lu->update_file);
  lu->block = mem_calloc(lu_block_bytes(m), 1);
  if (!lu->block) {
    lu_destroy(&lu);
    return ZLV_ERR_NO_MEMORY;
  }
  lu_carve_block(lu, m);
  if (heap_int_create(&lu->heap, m) ||
      lu_upd_reserve(&lu->update_file, update_capacity, automatic, m)) {
    lu_destroy(&lu);
    return ZLV_ERR_NO_MEMORY;
  }
  lu_size_update_limits(lu, upd_limit_a, upd_limit_b);
  lu_upd_clear(&lu->update_file);
  *out = lu;
  return 0;
}

int lu_init(Environment *env, Problem *lp) {
  ProblemData *d = lp->data;
  int capacity, automatic;
  update_capacity(env, &capacity, &automatic);
  LuFactor *lu = lp->lu;
  // A valid factor is kept for an advanced start. Its update storage is fitted to the current
  // parameters, while its counts and its L and U stay as they are.
  if (lu && lu->valid && run_general(env)->advanced_start) {
    if (lu_upd_resize_updates(&lu->update_file, capacity, automatic)) return ZLV_ERR_NO_MEMORY;
    lu_size_update_limits(lu, d->upd_limit_a, d->upd_limit_b);
    if (lu_upd_resize_entries(&lu->update_file, d->upd_limit_a)) return ZLV_ERR_NO_MEMORY;
    return 0;
  }
  int m = d->nrows;
  if (m > kLuMaxDim || static_cast<double>(m) + 2 > kLuMaxDimPlus2) return ZLV_ERR_NO_MEMORY;
  if (lu && lu->dim != m) lu_free(lp);
  // Read again because lu_free may just have destroyed the record the local pointer refers to.
  lu = lp->lu;
  if (lu) {
    // With an unchanged dimension the block and the files are reused. The reset drops the old
    // factorization, and init_fields then restores the defaults a new record would have.
    lu_reset(lu);
    init_fields(lu, m);
    int rc = lu_upd_resize_updates(&lu->update_file, capacity, automatic);
    if (!rc) {
      lu_size_update_limits(lu, d->upd_limit_a, d->upd_limit_b);
      if (lu->update_file.upd_index) rc = lu_upd_resize_entries(&lu->update_file, d->upd_limit_a);
    }
    // A partly resized record is not kept; the next call starts from nothing.
    if (rc) {
      lu_free(lp);
      return ZLV_ERR_NO_MEMORY;
    }
    lu_upd_clear(&lu->update_file);
    return 0;
  }
  return lu_create(&lp->lu, m, capacity, automatic, d->lu_growth_a, d->lu_growth_b,
                   d->upd_limit_a, d->upd_limit_b);
}

void lu_reset(LuFactor *lu) {
  if (!lu) return;
  clear_counts(lu);
  lu_upd_clear(&lu->update_file);
  // L may have been moved out of the row file. Those arrays go, and the L pointers must then
  // return to the row file or they would refer to freed memory.
  mem_free(lu->l_moved_index);
  mem_free(lu->l_moved_value);
  // L lives in the row file again.
  lu->l_index = lu->rowfile_index;
  lu->l_value = lu->rowfile_value;
}

// Accepts a null record and one that lu_create could not finish. The reset comes first because it
// frees the moved L.
void lu_destroy(LuFactor **lu_p) {
  LuFactor *lu = *lu_p;
  if (!lu) return;
  lu_reset(lu);
  heap_int_free(&lu->heap);
  lu_upd_release(&lu->update_file);
  mem_free(lu->ucol_index);
  mem_free(lu->ucol_value);
  mem_free(lu->lrow_index);
  mem_free(lu->lrow_value);
  mem_free(lu->lrow_begin);
  mem_free(lu->lrow_end);
  mem_free(lu->rowfile_index);
  mem_free(lu->rowfile_value);
  // These were mere aliases of the row file arrays freed above, so they are cleared and not freed.
  lu->l_index = nullptr;
  lu->l_value = nullptr;
  mem_free_null(&lu->block);
  mem_free(*lu_p);
}

void lu_free(Problem *lp) {
  if (lp) lu_destroy(&lp->lu);
}

// ---- One-shot factorization ----------------------------------------------------

int lu_factor(Environment *env, Problem *lp, int ncols, const int32_t *cols, int32_t *col_pivoted,
              int32_t *row_pivoted, const int32_t *row_mask, double threshold, double abs_tol) {
  // Factors the given columns without repairing anything. A singular set is a result here, not a
  // failure: the flags are still delivered and kStatusSingularRepaired is returned. Other errors
  // leave both output arrays untouched.
  if (!lp->lu) {
    int rc = lu_init(env, lp);
    if (rc) return rc;
  }
  ProblemData *d = lp->data;
  int m = lp->lu->dim;
  double rff0 = d->lu_growth_a, cff0 = d->lu_growth_b;
  int32_t *flag_block = mem_alloc_n<int32_t>(static_cast<size_t>(m) + ncols);
  if (!flag_block) return ZLV_ERR_NO_MEMORY;
  // One allocation serves both flag sets: m entries for the rows, then ncols for the columns.
  LuFlags flags{flag_block, flag_block + m};

  bool singular = false, compressed = false;
  int retries = 0;
  int rc = lu_markowitz(lp, cols, ncols, kLuOneShot, row_mask, threshold, abs_tol, nullptr, &flags);
  // Each failure has its own way out: singularity ends the loop with the flags, lack of memory
  // allows one compression, a dense kernel without memory is switched off, and everything else is
  // tried again up to kLuMaxRetries times. The threshold stays the same throughout.
  while (rc != 0) {
    if (rc == ZLV_ERR_BASIS_SINGULAR) {
      singular = true;
      rc = 0;
      break;
    }
    if (rc == ZLV_ERR_NO_MEMORY) {
      if (!compress_retry(env, lp, rff0, cff0, &compressed)) break;
    } else if (rc == kStatusDenseNoMemory) {
      dense_off(env, lp->lu);
    } else if (++retries > kLuMaxRetries) {
      break;
    }
    rc = lu_markowitz(lp, cols, ncols, kLuOneShot, row_mask, threshold, abs_tol, nullptr, &flags);
  }
  if (rc == 0) {
    if (col_pivoted) std::memcpy(col_pivoted, flags.col, sizeof(int32_t) * ncols);
    if (row_pivoted) std::memcpy(row_pivoted, flags.row, sizeof(int32_t) * m);
  }
  mem_free(flag_block);
  if (rc) return rc;
  return singular ? kStatusSingularRepaired : 0;
}

bool lu_basis_factors(const Problem *lp, const int32_t *cols, double threshold, double abs_tol) {
  const ProblemData *d = lp->data;
  // Works on a record of its own, so the problem's current factor is not disturbed. The growth
  // factors are copied for the same reason: the run may scale them, and the problem's values must
  // not move.
  LuFactor *trial = nullptr;
  if (lu_create(&trial, d->nrows, 1, 0, d->lu_growth_a, d->lu_growth_b, d->upd_limit_a,
                d->upd_limit_b) != 0) {
    // Not being able to tell counts as yes. The same holds for any result of the run except
    // singularity, so false means a basis proved singular at these tolerances, while true is no
    // proof of the opposite.
    return true;
  }
  LuMatrix a;
  lu_matrix_of(lp, &a);
  double row_file_factor = d->lu_growth_a, col_file_factor = d->lu_growth_b;
  LuSizing sizing{&row_file_factor, &col_file_factor, d->upd_limit_a, d->upd_limit_b};
  double spread = 0.0;  // taken, so that the pivots' spread is not judged
  const int rc = lu_markowitz_run(trial, &a, cols, d->nrows, kLuRefactor, nullptr, threshold,
                                  abs_tol, &spread, &sizing, nullptr);
  lu_destroy(&trial);
  return rc != ZLV_ERR_BASIS_SINGULAR;
}

// ---- Refactorization of the basis ------------------------------------------------

int lu_refactor_repair(Environment *env, Problem *lp, double *threshold_ptr, double abs_tol,
                       int repair, double *cond_out) {
  if (!lp->lu) {
    int rc = lu_init(env, lp);
    if (rc) return rc;
  }
  LuFactor *lu = lp->lu;
  ProblemData *d = lp->data;
  SimplexState *splx = lp->splx;
  int m = lu->dim;
  double rff0 = d->lu_growth_a, cff0 = d->lu_growth_b;

  lu_simplex_steps().pricing_reset_stale(lp);
  // Must be saved before the count is cleared two lines below.
  lu->prev_updates = lu->updates;
  lu_upd_clear(&lu->update_file);
  lu->updates = 0;

  int32_t *flag_block = mem_alloc_n<int32_t>(2 * static_cast<size_t>(m));
  if (!flag_block) {
    // The updates are already gone, so the old factor no longer stands for the current basis and
    // must not remain valid.
    lu_reset(lu);
    return ZLV_ERR_NO_MEMORY;
  }
  LuFlags flags{flag_block, flag_block + m};
  const int32_t *head = lp->solution->head;

  // A factor kept from an earlier factorization of this very basis serves
  // as it is; a first factorization that needed no retry is kept.
  const LuKeyInputs inputs = lu_keep_inputs(lp, *threshold_ptr, abs_tol, cond_out != nullptr);
  const bool restored = lu_keep_restore(lp, inputs, threshold_ptr, cond_out);
  int rc = restored ? 0
                    : lu_markowitz(lp, head, m, kLuRefactor, nullptr, *threshold_ptr, abs_tol,
                                   cond_out, &flags);
  // Only a first attempt gets here with rc 0 and is kept; results from the loop below come from a
  // raised threshold, a repaired basis or changed memory settings, which the inputs do not
  // describe.
  if (rc == 0 && !restored) lu_keep_take(lp, inputs, *threshold_ptr, cond_out);
  int repairs = 0;
  bool compressed = false, notice = false;
  while (rc != 0) {
    if (rc == ZLV_ERR_NO_MEMORY) {
      if (!compress_retry(env, lp, rff0, cff0, &compressed)) break;
    } else if (rc == kStatusDenseNoMemory) {
      dense_off(env, lu);
    } else if (rc == kStatusPivotGrowth) {
      // A too wide pivot spread needs no change of basis; a stricter threshold is enough.
      raise_threshold(lp, threshold_ptr, &notice);
    } else {
      if (repairs >= kLuMaxRepairs) break;
      // Only the first repair of a call is charged to the simplex state's allowance, and later
      // ones are bounded by kLuMaxRepairs. With repair_lim 5 and repair_cnt 5 the test fails and
      // the singular status goes back to the caller; the counter has then still moved to 6.
      if (repairs == 0 && repair && splx) {
        int used = splx->repair_cnt++;
        if (used >= splx->repair_lim) break;
      }
      raise_threshold(lp, threshold_ptr, &notice);
      if (display_on(env)) warn(env, "Repairing basis singularity.\n");
      // Uses the flags of the attempt that just failed, so it must come before the next run
      // overwrites them. The head pointer was fetched before the loop, so the retry sees the
      // exchange through that same array.
      if (repair_basis_singularity(env, lp, flags.row, flags.col, repair)) {
        rc = ZLV_ERR_NO_MEMORY;
        break;
      }
      ++repairs;
    }
    rc = lu_markowitz(lp, head, m, kLuRefactor, nullptr, *threshold_ptr, abs_tol, cond_out,
                      &flags);
  }
  mem_free(flag_block);

  if (notice) {
    if (lp->dual) lu_simplex_steps().dual_price_rebuild(lp->dual, lp);
    if (display_on(env) && env->warning_channel)
      ZLVmsg(env->warning_channel, "Markowitz threshold set to %g.\n", *threshold_ptr);
  }
  if (rc == 0) {
    if (splx) splx->refactor_cnt++;
    // The factor is good, but the basis is no longer the one the caller had, and this status says
    // so. The success branch was already chosen, so the weight estimates below are still handled.
    if (repairs) rc = kStatusSingularRepaired;
    const LuSimplexSteps &steps = lu_simplex_steps();
    if (lp->primal)
      steps.weight_estimate_reset_primal(steps.primal_weight_estimate(lp), lp);
    else
      steps.weight_estimate_on_refactor(steps.dual_weight_estimate(lp), lp);
  } else if (lu->valid) {
    // After a failure no factor may stay marked valid, or solves would use one that does not
    // belong to the basis.
    lu_reset(lu);
  }
  lu->spike_row.length = 0;
  lu->spike_col.length = 0;
  return rc;
}

void lu_records_register() {
  // Freeing suits a change that makes the record's size useless; the reset below keeps the storage
  // for the next factorization. Both accept a problem without a record.
  inval_routine_register(INV_LU_FREE, [](Environment *, Problem *p) { lu_free(p); });
  inval_routine_register(INV_LU_RESET, [](Environment *, Problem *p) {
    if (p->lu) lu_reset(p->lu);
  });
  // A record alone is not enough to count as a factor, since a reset one still exists with valid
  // at 0.
  lp_factor_check_register([](const Problem *p) { return p->lu && p->lu->valid ? 1 : 0; });
}
