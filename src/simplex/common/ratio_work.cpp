// The ratio-test workspace: allocation, partitioning, the reset before each
// test, the lists handed to the basis change, and the passes every ratio
// test shares (Harris bound, sparsity-weighted choice, pivot acceptance).
#include <cfloat>
#include <cstddef>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/ratio.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Rounds up to a multiple of 8, so 12 becomes 16 and 16 stays 16. An array of an odd number of
// ints therefore can't leave whatever follows it in the block misaligned for doubles.
size_t round8(size_t bytes) { return (bytes + 7) & ~static_cast<size_t>(7); }

// Bytes of the main block: the record, then the two double arrays, then the
// four int arrays of capacity entries each.
size_t main_block_bytes(size_t cap) {
  // For cap 3 the arrays take 2 * 24 + 4 * 16 = 112 bytes after the record. The terms must match
  // the steps in lay_out_main, or the last array runs past the block.
  return round8(sizeof(RatioTestWork)) + 2 * round8(cap * sizeof(double)) +
         4 * round8(cap * sizeof(int));
}

void lay_out_main(RatioTestWork *w, size_t cap) {
  unsigned char *at = reinterpret_cast<unsigned char *>(w) + round8(sizeof(RatioTestWork));
  w->cand_ratio = reinterpret_cast<double *>(at);
  at += round8(cap * sizeof(double));
  w->cand_mag = reinterpret_cast<double *>(at);
  at += round8(cap * sizeof(double));
  w->cand_index = reinterpret_cast<int *>(at);
  at += round8(cap * sizeof(int));
  w->taken = reinterpret_cast<int *>(at);
  at += round8(cap * sizeof(int));
  w->cand_state = reinterpret_cast<int *>(at);
  at += round8(cap * sizeof(int));
  w->pass = reinterpret_cast<int *>(at);
}

// Frees nothing: part_value is the only handle to the second block, so a caller that owns one
// releases it first. A part_count of 0 also switches the shared passes to the single range 0 to
// count - 1.
void clear_part_pointers(RatioTestWork *w) {
  w->part_count = 0;
  w->part_value = nullptr;
  w->part_bound = nullptr;
  w->part_choice = nullptr;
  w->part_start = nullptr;
  w->part_end = nullptr;
  w->part_taken_end = nullptr;
  w->part_saved = nullptr;
  w->part_saved_copy = nullptr;
  w->part_pass_end = nullptr;
  w->part_next = nullptr;
}

// Slot range of part h; without parts the one implicit range of all slots.
inline void part_range(const RatioTestWork *w, int h, int *begin, int *end) {
  if (w->part_count == 0) {
    *begin = 0;
    *end = w->count;
  } else {
    *begin = w->part_start[h];
    *end = w->part_end[h];
  }
}

// Divisor d of a structural column below the candidate limit, or 0.0 for a
// candidate scored like a slack.
inline double count_divisor(const RatioTestWork *w, int column) {
  // A limit of -1 sends every column out here. Since c is an integer, c - 0.5 is never 0, which
  // leaves 0.0 free to mean "score like a slack". A count of 49 gives 48.5, and 50 or more gives
  // 50.0.
  if (column < 0 || column >= w->candidate_limit || !w->col_count) return 0.0;
  const int c = w->col_count[column];
  return c > kRatioCountCap ? kRatioCappedDivisor : c - kRatioCountOffset;
}

}  // namespace

// ---- Allocation and partitioning ---------------------------------------------

RatioTestWork *ratio_work_alloc(Environment *, int capacity, int *status) {
  const size_t cap = capacity > 0 ? static_cast<size_t>(capacity) : 0;
  // Zeroed memory also starts harris_tol, count and the candidate states at 0; the lines below set
  // only what needs another value or is worth stating.
  auto *w = static_cast<RatioTestWork *>(mem_calloc(1, main_block_bytes(cap)));
  if (!w) {
    if (status) *status = ZLV_ERR_NO_MEMORY;
    return nullptr;
  }
  lay_out_main(w, cap);
  w->capacity = static_cast<int>(cap);
  w->flip_switch = 1;
  w->plain_accept = 0;
  w->lone_allowed = 0;
  w->candidate_limit = -1;
  w->col_count = nullptr;
  w->pivot_tol = kSplxPivotTol;
  clear_part_pointers(w);
  ratio_work_reset(w);
  if (status) *status = 0;
  return w;
}

// The block is reallocated only when the number of parts changes; with the same number, just the
// ranges are emptied again at their new starts. After a failed allocation part_count is 0 and the
// part pointers are null, so the workspace stays consistent.
int ratio_work_set_parts(RatioTestWork *w, int parts, const int *starts) {
  if (parts < 0) parts = 0;
  if (parts != w->part_count || (parts > 0 && !w->part_value)) {
    mem_free(w->part_value);
    clear_part_pointers(w);
    if (parts == 0) return 0;
    const size_t p = static_cast<size_t>(parts);
    auto *block = static_cast<unsigned char *>(
        mem_alloc(3 * round8(p * sizeof(double)) + 7 * round8(p * sizeof(int))));
    if (!block) return ZLV_ERR_NO_MEMORY;
    unsigned char *at = block;
    w->part_value = reinterpret_cast<double *>(at);
    at += round8(p * sizeof(double));
    w->part_bound = reinterpret_cast<double *>(at);
    at += round8(p * sizeof(double));
    w->part_next = reinterpret_cast<double *>(at);
    at += round8(p * sizeof(double));
    // The order here is free, but the number of entries must equal the 7 in the allocation size. A
    // new per-part array also needs a line in clear_part_pointers.
    int **ints[] = {&w->part_choice, &w->part_start,      &w->part_end,     &w->part_taken_end,
                    &w->part_saved,  &w->part_saved_copy, &w->part_pass_end};
    for (int **slot : ints) {
      *slot = reinterpret_cast<int *>(at);
      at += round8(p * sizeof(int));
    }
    w->part_count = parts;
  }
  for (int h = 0; h < parts; ++h) {
    const int s = starts ? starts[h] : 0;
    // Start and end coincide, so each part begins with no candidates and nothing taken.
    w->part_start[h] = s;
    w->part_end[h] = s;
    w->part_taken_end[h] = s;
    w->part_pass_end[h] = s;
    w->part_next[h] = kSplxInfinity;
    w->part_value[h] = 0.0;
    w->part_bound[h] = 0.0;
    w->part_choice[h] = 0;
  }
  return 0;
}

int ratio_work_init_primal(RatioTestWork *w, Environment *env, Problem *lp) {
  w->candidate_limit = run_general(env)->ratio_unlimited ? -1 : lp->data->ncols;
  // Borrowed from the problem, not copied: the pointer has to be set again if the problem replaces
  // its matcnt array.
  w->col_count = lp->data->matcnt;
  return 0;
}

int ratio_work_init_dual(RatioTestWork *w, Environment *env, Problem *lp) {
  const PartitionedRowwiseCopy *pc = lp->rowwise_part;
  int status;
  if (pc && pc->parts > 0 && pc->bounds) {
    status = ratio_work_set_parts(w, pc->parts, pc->bounds);
  } else {
    // One explicit part rather than none, because the flip and taken-column lists loop over
    // part_count and would come out empty with 0 parts.
    status = ratio_work_set_parts(w, 1, nullptr);
  }
  if (status != 0) return status;
  return ratio_work_init_primal(w, env, lp);
}

void ratio_work_free(RatioTestWork **work) {
  if (!work || !*work) return;
  mem_free((*work)->part_value);
  mem_free(*work);
}

// Leaves count, part_end, taken_count and cand_state as the previous test left them; a test has to
// fill these itself before the shared passes read them.
void ratio_work_reset(RatioTestWork *w) {
  w->result = -1;
  w->leave_dest = kDestAfterReset;
  w->step = kSplxInfinity;
  w->bound = kSplxInfinity;
  w->obj_change = 0.0;
  w->pivot_mag = 0.0;
  w->lone = 0;
  w->counter_a = 0;
  w->passed_before_last = 0;
  for (int h = 0; h < w->part_count; ++h) {
    w->part_taken_end[h] = w->part_start[h];
    w->part_saved[h] = w->part_start[h];
  }
}

void ratio_work_limit_check(RatioTestWork *w, const Problem *lp) {
  const SimplexState *st = lp ? lp->splx : nullptr;
  // This works one way only: the limit stays at -1 until an init call sets it again.
  if (st && (st->markowitz >= 0.1 || st->plain_pivot)) w->candidate_limit = -1;
}

// ---- Lists for the basis change ------------------------------------------------

int ratio_work_flip_list(RatioTestWork *w, int *out) {
  // Closes the gaps between parts: with taken ranges 0 to 1 and 5 to 5, out receives three
  // entries. The entries are copied as stored, without mapping through cand_index.
  if (!w->flip_switch) return 0;
  int n = 0;
  for (int h = 0; h < w->part_count; ++h) {
    for (int k = w->part_start[h]; k < w->part_taken_end[h]; ++k) out[n++] = w->taken[k];
  }
  return n;
}

// Reads the taken list as one run from entry 0, ignoring the part ranges, unlike the two lists
// around it.
int ratio_work_passed_list(RatioTestWork *w, int *out) {
  for (int k = 0; k < w->taken_count; ++k) out[k] = w->taken[k];
  return w->taken_count;
}

int ratio_work_taken_columns(RatioTestWork *w, int *out) {
  int n = 0;
  for (int h = 0; h < w->part_count; ++h) {
    for (int k = w->part_start[h]; k < w->part_taken_end[h]; ++k) {
      out[n++] = w->cand_index[w->taken[k]];
    }
  }
  return n;
}

// ---- Shared passes -----------------------------------------------------------

double ratio_score_dual(const RatioTestWork *w, int column, double magnitude) {
  // With magnitude 2 and 3 nonzeros, d is 2.5 and the score 0.8, against about 4.0 for a slack:
  // sparse entering columns win.
  const double d = count_divisor(w, column);
  return d != 0.0 ? magnitude / d : magnitude * kRatioDualSlackScore;
}

double ratio_score_primal(const RatioTestWork *w, int basic_column, double magnitude) {
  // The same numbers give 2 * 2.5 = 5 here and about 1.0 for a slack, so a denser column is
  // preferred for leaving the basis.
  const double d = count_divisor(w, basic_column);
  return d != 0.0 ? magnitude * d : magnitude * kRatioPrimalSlackScore;
}

double ratio_harris_range(const RatioTestWork *w, int begin, int end, int max_state) {
  const double tol = w->harris_tol;
  const double *r = w->cand_ratio;
  const double *a = w->cand_mag;
  const int *state = w->cand_state;
  double bound = kSplxInfinity;
  bool seeded = false;
  for (int k = begin; k < end; ++k) {
    if (state[k] > max_state) continue;
    if (!seeded) {
      bound = r[k] + tol / a[k];
      seeded = true;
    } else if (tol < a[k] * (bound - r[k])) {
      bound = r[k] + tol / a[k];
    }
  }
  return bound;
}

double ratio_work_harris_bound(RatioTestWork *w, int max_state) {
  if (w->part_count == 0) return ratio_harris_range(w, 0, w->count, max_state);
  double bound = kSplxInfinity;
  for (int h = 0; h < w->part_count; ++h) {
    const double b = ratio_harris_range(w, w->part_start[h], w->part_end[h], max_state);
    w->part_bound[h] = b;
    if (b < bound) bound = b;
  }
  return bound;
}

namespace {

// Best score within the bound over the slots of every part; head maps a
// primal candidate (basis position) to its column, null for the dual score.
int choose_by_score(RatioTestWork *w, double bound, const int *head) {
  const int parts = w->part_count == 0 ? 1 : w->part_count;
  int best = -1;
  double best_score = -DBL_MAX;
  for (int h = 0; h < parts; ++h) {
    int begin, end;
    part_range(w, h, &begin, &end);
    int choice = -1;
    double score = -DBL_MAX;
    for (int k = begin; k < end; ++k) {
      // Compares the unrelaxed ratio with the relaxed bound. Candidate states are not consulted
      // here, unlike in the Harris pass.
      if (w->cand_ratio[k] > bound) continue;
      const double s = head ? ratio_score_primal(w, head[w->cand_index[k]], w->cand_mag[k])
                            : ratio_score_dual(w, w->cand_index[k], w->cand_mag[k]);
      // Strict comparison, here and between parts, so a tie keeps the earliest slot and the result
      // doesn't depend on anything but slot order.
      if (s > score) {
        score = s;
        choice = k;
      }
    }
    // Without parts these arrays are null, so only the return value, a slot and not a column,
    // carries the choice.
    if (w->part_count > 0) {
      w->part_choice[h] = choice;
      w->part_value[h] = choice >= 0 ? score : 0.0;
    }
    if (choice >= 0 && score > best_score) {
      best_score = score;
      best = choice;
    }
  }
  return best;
}

}  // namespace

int ratio_work_choose_dual(RatioTestWork *w, double bound) {
  return choose_by_score(w, bound, nullptr);
}

int ratio_work_choose_primal(RatioTestWork *w, double bound, const int *head) {
  return choose_by_score(w, bound, head);
}

int ratio_keep_candidate_max(int dual, double obj_change, double pivot, double largest) {
  // The two phases mirror each other in sign: a dual change of -50 passes and -150 fails, a primal
  // change of 50 passes and 150 fails.
  const bool obj_ok = dual ? obj_change >= -100.0 : obj_change <= 100.0;
  return obj_ok && pivot >= 0.1 && largest >= 0.1;
}

int ratio_pivot_status(const RatioTestWork *w, double pivot, double largest, double tol,
                       int conditions_hold) {
  // The pivot must be large enough both absolutely and beside the largest entry. With tol 1e-7, a
  // pivot of 1e-6 passes the first test, but next to an entry of 1000 its ratio is 1e-9 and it is
  // rejected. plain_accept waives only conditions_hold, never these size tests.
  const bool size_ok = pivot >= tol && pivot / largest >= tol;
  return size_ok && (w->plain_accept || conditions_hold) ? 0 : kStatusNumericalTrouble;
}
