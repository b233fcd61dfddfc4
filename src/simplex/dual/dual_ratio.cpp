// The dual ratio tests: choose the entering column once the leaving row is
// known.
//
// Both tests gather the candidates of the pivot row part by part into the
// ratio-test workspace and then walk past break points while the dual
// objective keeps improving:
// - dual_ratio_test_phase1 (dual phase 1, the dual push loop) is a long-step
//   walk over the phase-1 boxes: every passed break point lowers the slope
//   by the entry's magnitude (twice that for a free column, whose phase-1 box
//   is twice as wide).  The walked candidates stay in the taken lists (as
//   slots) so that the basis change can recompute their phase-1 costs.
// - dual_ratio_test (dual phase 2) is the bound-flipping walk: boxed columns
//   passed by the step move to their other bound (their columns are left in
//   the taken lists, the flip list of the basis change) and lower the slope
//   by magnitude x box width.  The walk stops in the pass that makes the
//   slope non-positive, or at the first column that cannot flip; the best
//   scored candidate of that pass enters.
// Both can shift the cost of a slightly dual infeasible candidate so that
// the step stays non-negative, and both judge the chosen pivot by its size
// relative to the row.
//
// Conventions: s = +1 for direction 'I' and -1 for 'D'; a candidate's ratio
// is s d_j / a_j (its break point) and its magnitude |a_j|.  Reduced costs
// are the signed ones of the dual simplex, so d_j >= 0 is dual feasible.
// No allocation happens here.
#include <algorithm>
#include <cmath>

#include "env/error.h"
#include "env/workvec.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_ratio_held.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/ratio.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// Magnitude below which the whole pivot row counts as empty.
constexpr double kNoCandidateMag = 1e-9;
// Slope at which a walk stops gaining: phase 1 stops at or below it, phase 2
// flips bounds only from it on.
constexpr double kSlopeEps = 1e-6;
// Shifting is considered for a phase-1 choice whose ratio is below this.
constexpr double kNegativeRatio = -1e-10;
// A phase-2 choice of at least this magnitude is a good choice.
constexpr double kGoodMag = 1e-6;
// Objective change the acceptance test tolerates (at or above it).
constexpr double kObjSlack = -1e-6;
// Row maximum relative to which the candidates count as nothing (status 3).
constexpr double kRelativeZero = 1e-13;
// Bounds of this magnitude or more are infinite.
constexpr double kInfiniteBound = 1e20;
// The least value of ZLV_PARAM_FEASIBILITY_TOL: a point that misses a
// bound by less meets it under every setting.
constexpr double kLeastFeasibilityTol = 1e-9;
// Share of the slope below which what a pass of flips leaves of it is the
// rounding of their sum (a few hundred units of the last place).
constexpr double kRestRounding = 1e-13;
// Share of 1 + |objective| that a rest must earn, walked on to the next
// break point, for the walk's stop to matter: the least feasibility
// tolerance, read as a share of the objective.
constexpr double kRestGainShare = 1e-9;
// Share of the terms of a reduced cost after a step below which its sign
// is the rounding of the step (a candidate whose ratio ties the step's).
constexpr double kPassedRounding = 1e-12;
// Share of 1 + |objective| that a reduced cost of the wrong sign may hide
// over its column's reach and still count as nothing: a slack passed
// within the tolerance on a row of bounded activity (binaries, rows of
// ranges near 1) hides 1e-8 where the optimum is 924, and counted, its
// cut-back penalties made 10teams search 4,280 nodes instead of 5.
constexpr double kNegligibleLoss = 1e-9;

constexpr int kStatusUnbounded = 3;

// What the tests read from the problem, gathered once per call.
struct DualRatioInput {
  RatioTestWork *w;
  Problem *lp;
  DualSimplexState *ds;      // may be null (no marks, no shifting)
  const int *above;          // phase-1 feasible marks, or null
  const int *below;          // phase-1 infeasible marks, or null
  const double *dj;          // signed reduced costs
  const int *cstat;          // column statuses
  const double *lb;          // column bounds (structural and range columns)
  const double *ub;
  int ncols_rng;             // columns below it can have a finite box
  double sign;               // +1 for 'I', -1 for 'D'
  double tol;                // Harris (working optimality) tolerance
  double feas_tol;           // the dual state's primal feasibility tolerance, 0 without one
  double objective;          // the run's objective as it stands, the scale of a step's gain
  bool free_present;         // free columns or primal superbasics in the run
  bool superbasics;          // primal superbasics listed in the Solution
};

void input_init(DualRatioInput *in, RatioTestWork *w, Problem *lp, char direction) {
  in->w = w;
  in->lp = lp;
  in->ds = lp->dual;
  in->above = in->ds ? in->ds->above_mark : nullptr;
  in->below = in->ds ? in->ds->below_mark : nullptr;
  const Solution *sol = lp->solution;
  in->dj = sol->dj;
  in->cstat = sol->cstat;
  in->lb = lp->data->lb;
  in->ub = lp->data->ub;
  in->ncols_rng = lp->data->ncols_rng;
  in->sign = direction == kDirDown ? -1.0 : 1.0;
  in->tol = w->harris_tol;
  in->feas_tol = in->ds ? in->ds->feas_tol : 0.0;
  in->objective = sol->objval;
  in->superbasics = sol->psb.length > 0;
  in->free_present = in->superbasics || (lp->splx && lp->splx->bound_count_b > 0);
}

// Shifting allowed now: enabled and the shift count below the limit.
bool shift_allowed(const DualRatioInput &in) {
  if (!in.ds) return false;
  const PerturbationRecord &p = in.ds->perturb;
  return p.shift_enabled && p.shift_count < p.shift_limit;
}

// Phase-1 mark of column j: feasible (signed reduced cost at least -tol) or
// infeasible; without a dual state the marks follow the reduced cost.
inline bool marked_feasible(const DualRatioInput &in, int j) {
  return in.above ? in.above[j] != 0 : in.dj[j] >= -in.tol;
}
inline bool marked_infeasible(const DualRatioInput &in, int j) {
  return in.below ? in.below[j] != 0 : in.dj[j] < -in.tol;
}

// Folds candidate (r, a) into a Harris bound min(r + tol / a): the first
// candidate seeds it, a later one replaces it when its relaxed ratio is
// strictly smaller.
inline void harris_fold(bool *seeded, double *bound, double r, double a, double tol) {
  if (!*seeded) {
    *bound = r + tol / a;
    *seeded = true;
  } else if (tol < a * (*bound - r)) {
    *bound = r + tol / a;
  }
}

// A column that can move to its other bound: a structural or range column
// with both bounds finite.
inline bool is_boxed(const DualRatioInput &in, int j) {
  return j < in.ncols_rng && in.lb[j] > -kInfiniteBound && in.ub[j] < kInfiniteBound;
}

// Fills the pivot row from the basis-inverse row when it holds no entries
// yet; makes sure every part's index list is built.
int ensure_pivot_row(Problem *lp, const PackedVector *rho, PartitionedVector *row) {
  if (row->whole.count < 0) pvec_count(row);
  if (row->whole.count != 0 || !rho) return 0;
  const int status = pvec_pivot_row(nullptr, lp, rho, row);
  if (status != 0) return status;
  if (row->whole.count < 0) pvec_count(row);
  return 0;
}

inline const WorkVector *row_part(const PartitionedVector *row, int h) {
  return row->part_count > 1 ? &row->parts[h] : &row->whole;
}

// Whether the pivot-row entry of column j (sa its value times the sign of
// the direction) is a candidate.  The tests are combined without
// short-circuit branches: along a dense pivot row the sign of the entries is
// close to a coin toss, and a mispredicted branch per entry cost more than
// the loads it would save.
template <bool kPhase1, bool kFreeSide>
inline bool takes(const DualRatioInput &in, int j, double sa) {
  const bool pos = sa > kSplxZeroEntry;
  const bool neg = sa < -kSplxZeroEntry;
  if (kPhase1) return (pos & marked_feasible(in, j)) | (neg & marked_infeasible(in, j));
  if (kFreeSide) return pos | (neg & (in.cstat[j] == COL_FREE));
  return pos;
}

// Lists the candidates of one part of the pivot row into the slots of
// workspace part hw from its end on, up to `limit`; returns the slot after
// the last.  The first loop only keeps the column of each entry (stored at
// every entry, the slot advancing when the entry is taken); the second fills
// in the ratios and magnitudes of the taken ones and folds them, in slot
// order, into the part's largest magnitude (part_value) and Harris bound
// (part_bound).
template <bool kPhase1, bool kFreeSide>
int collect_part(const DualRatioInput &in, const WorkVector *pv, const double *vals, int hw,
                 int limit) {
  RatioTestWork *w = in.w;
  int *cand_index = w->cand_index;
  const int *idx = pv->index;
  const double s = in.sign;
  const int first = w->part_end[hw];
  const int count = pv->count;
  int slot = first;
  for (int k = 0; k < count && slot < limit; ++k) {
    const int j = idx[k];
    cand_index[slot] = j;
    slot += takes<kPhase1, kFreeSide>(in, j, s * vals[j]) ? 1 : 0;
  }
  const double tol = in.tol;
  const double *dj = in.dj;
  double *cand_ratio = w->cand_ratio;
  double *cand_mag = w->cand_mag;
  int *cand_state = w->cand_state;
  double pm = w->part_value[hw], pb = w->part_bound[hw];
  bool seeded = first > w->part_start[hw];
  for (int k = first; k < slot; ++k) {
    const int j = cand_index[k];
    const double a = vals[j];
    const double r = s * dj[j] / a;
    const double mag = std::fabs(a);
    cand_ratio[k] = r;
    cand_mag[k] = mag;
    cand_state[k] = kCandUntouched;
    if (mag > pm) pm = mag;
    harris_fold(&seeded, &pb, r, mag, tol);
  }
  w->part_value[hw] = pm;
  w->part_bound[hw] = pb;
  return slot;
}

// Candidate collection.  Part h of the pivot row goes to part h of the
// workspace when both are cut alike; otherwise every entry goes to the first
// part.  Leaves per part the largest magnitude (part_value) and the Harris
// bound (part_bound); returns the largest magnitude, *bound the smallest
// Harris bound.  The collecting loop is the one pass over the pivot row.
template <bool kPhase1>
double collect(const DualRatioInput &in, const PartitionedVector *row, double *bound) {
  RatioTestWork *w = in.w;
  const int parts = w->part_count;
  const int row_parts = row->part_count > 1 ? row->part_count : 1;
  bool aligned = row_parts == parts;
  for (int h = 0; aligned && h < parts; ++h) {
    const int room = (h + 1 < parts ? w->part_start[h + 1] : w->capacity) - w->part_start[h];
    if (row_part(row, h)->count > room) aligned = false;
  }
  for (int h = 0; h < parts; ++h) {
    w->part_end[h] = w->part_start[h];
    w->part_value[h] = 0.0;
    w->part_bound[h] = kSplxInfinity;
  }

  const double *vals = row->whole.values;
  const bool free_side = !kPhase1 && in.free_present;
  int total = 0;
  for (int hr = 0; hr < row_parts; ++hr) {
    const int hw = aligned ? hr : 0;
    const int limit = aligned && hw + 1 < parts ? w->part_start[hw + 1] : w->capacity;
    const WorkVector *pv = row_part(row, hr);
    const int from = w->part_end[hw];
    const int slot = free_side ? collect_part<kPhase1, true>(in, pv, vals, hw, limit)
                               : collect_part<kPhase1, false>(in, pv, vals, hw, limit);
    total += slot - from;
    w->part_end[hw] = slot;
  }
  w->count = total;

  double m = 0.0, t = kSplxInfinity;
  for (int h = 0; h < parts; ++h) {
    if (w->part_value[h] > m) m = w->part_value[h];
    if (w->part_bound[h] < t) t = w->part_bound[h];
  }
  *bound = t;
  return m;
}

// Common start of both tests: reset, candidate limit, pivot row, candidates.
// Returns a status (0 to go on); *m and *t the largest magnitude and bound.
template <bool kPhase1>
int start_test(DualRatioInput *in, RatioTestWork *w, Problem *lp, char direction,
               PackedVector *rho, PartitionedVector *row, double *m, double *t) {
  if (w->part_count == 0) {
    // A workspace never partitioned for a dual run: one part over all slots.
    const int status = ratio_work_set_parts(w, 1, nullptr);
    if (status != 0) return status;
  }
  ratio_work_reset(w);
  ratio_work_limit_check(w, lp);
  const int status = ensure_pivot_row(lp, rho, row);
  if (status != 0) return status;
  input_init(in, w, lp, direction);
  *m = collect<kPhase1>(*in, row, t);
  return 0;
}

// No candidate at all: nothing enters, the step is the step bound.
int finish_no_candidate(RatioTestWork *w, double slope, double max_step, double m) {
  w->result = -1;
  w->step = max_step;
  w->obj_change = max_step * slope;
  w->max_mag = m;
  w->pivot_mag = 0.0;
  return max_step >= kSplxInfinity ? kStatusUnbounded : 0;
}

// Whether the largest candidate magnitude m leaves the row without a
// candidate: 0, or below kNoCandidateMag off the lone-entry path (on it
// the walk goes on, and the result is marked as the path's).
bool below_thresholds(RatioTestWork *w, double m) {
  if (m >= kNoCandidateMag) return false;
  if (m == 0.0 || !w->lone_allowed) return true;
  w->lone = 1;
  return false;
}

// Clears the taken marks through the taken lists.
void clear_taken_marks(RatioTestWork *w) {
  for (int h = 0; h < w->part_count; ++h) {
    for (int k = w->part_start[h]; k < w->part_taken_end[h]; ++k) {
      w->cand_state[w->taken[k]] = kCandUntouched;
    }
  }
}

// The verdict the test gives off the lone-entry path when the walk on it
// chose nothing that may enter: no candidate (slope the leaving row's
// infeasibility, m the largest candidate magnitude), nothing taken (the
// phase-1 walk clears its marks first).
int plain_verdict(RatioTestWork *w, double slope, double max_step, double m) {
  ratio_work_reset(w);
  return finish_no_candidate(w, slope, max_step, m);
}

// ---- Phase 1 ------------------------------------------------------------------

// Slot with the largest magnitude among the part choices (earlier part on
// ties), or -1.
int best_part_choice(const RatioTestWork *w) {
  int best = -1;
  for (int h = 0; h < w->part_count; ++h) {
    const int c = w->part_choice[h];
    if (c >= 0 && (best < 0 || w->cand_mag[c] > w->cand_mag[best])) best = c;
  }
  return best;
}

// One pass of the long-step walk: takes every untaken candidate with ratio
// at most t, sums the slope decreases per part and keeps per part the
// largest taken magnitude; on the way it computes the Harris bound of the
// candidates left untaken (*next).  Returns the pass's choice (-1 when
// nothing was taken) and the total decrease.
int phase1_take(const DualRatioInput &in, double t, double *decrease, double *next) {
  RatioTestWork *w = in.w;
  const bool twice = in.free_present;
  const double tol = in.tol;
  double total = 0.0, bound = kSplxInfinity;
  for (int h = 0; h < w->part_count; ++h) {
    double dec = 0.0, pb = kSplxInfinity;
    bool seeded = false;
    int best = -1;
    int te = w->part_taken_end[h];
    for (int k = w->part_start[h]; k < w->part_end[h]; ++k) {
      if (w->cand_state[k] != kCandUntouched) continue;
      const double a = w->cand_mag[k];
      if (w->cand_ratio[k] > t) {
        harris_fold(&seeded, &pb, w->cand_ratio[k], a, tol);
        continue;
      }
      w->cand_state[k] = kCandReachedOnce;
      w->taken[te++] = k;
      dec += twice && in.cstat[w->cand_index[k]] == COL_FREE ? 2.0 * a : a;
      if (best < 0 || a > w->cand_mag[best]) best = k;
    }
    w->part_taken_end[h] = te;
    w->part_value[h] = dec;
    w->part_bound[h] = pb;
    w->part_choice[h] = best;
    total += dec;
    if (pb < bound) bound = pb;
  }
  *decrease = total;
  *next = bound;
  return best_part_choice(w);
}

// Rebuilds the taken lists from scratch with every candidate of ratio at
// most u; returns the largest-magnitude taken slot.
int phase1_retake(RatioTestWork *w, double u) {
  for (int h = 0; h < w->part_count; ++h) {
    int best = -1;
    int te = w->part_start[h];
    for (int k = w->part_start[h]; k < w->part_end[h]; ++k) {
      if (w->cand_ratio[k] > u) continue;
      w->cand_state[k] = kCandReachedOnce;
      w->taken[te++] = k;
      if (best < 0 || w->cand_mag[k] > w->cand_mag[best]) best = k;
    }
    w->part_taken_end[h] = te;
    w->part_choice[h] = best;
  }
  return best_part_choice(w);
}

// Shifts the chosen column's cost while its break point lies behind the
// start.  Returns 1 when the shifts left nothing within the step bound (the
// test then ends without an entering column), else 0 with *choice updated.
int phase1_shift_loop(const DualRatioInput &in, PartitionedVector *row, double max_step,
                      int *choice, double *t) {
  RatioTestWork *w = in.w;
  const double *vals = row->whole.values;
  while (shift_allowed(in) && w->cand_ratio[*choice] < kNegativeRatio) {
    const int j = w->cand_index[*choice];
    const double d = in.dj[j];
    if (d >= 0.0 || d <= -in.tol || !marked_feasible(in, j)) break;
    if (!dual_shift_column(&in.ds->perturb, in.lp, j)) break;
    if (!(in.dj[j] > d)) break;  // a shift that moved nothing cannot end the loop
    w->cand_ratio[*choice] = in.sign * in.dj[j] / vals[j];
    clear_taken_marks(w);
    for (int h = 0; h < w->part_count; ++h) w->part_taken_end[h] = w->part_start[h];
    const double u = ratio_work_harris_bound(w, kCandUntouched);
    *t = u;
    if (max_step < u) return 1;
    *choice = phase1_retake(w, u);
  }
  return 0;
}

// ---- Phase 2 --------------------------------------------------------------------

// A remembered choice of the phase-2 walk: its slot, its step, the
// objective along the walk up to it as the passes count it, and what the
// flips of those passes take back of it (flip_pass_append).
struct WalkChoice {
  int slot;   // -1 for none
  double o;
  double h;
  double lag;
};

// Bound-flip pass: walks the candidates with ratio at most t, sums per part
// the slope decrease of the boxed columns up to the first column that cannot
// flip (from there the part's decrease is 1e75), and chooses the best score.
// The same scan lists the pass (the slots within t, per part in slot order)
// and folds the Harris bound of the others (part_next), so that the steps
// after the choice look at the pass alone.  Returns the choice (-1 for none)
// and the total decrease.
int flip_pass_choose(const DualRatioInput &in, double t, double *decrease) {
  RatioTestWork *w = in.w;
  const double tol = in.tol;
  const double *cand_ratio = w->cand_ratio;
  const double *cand_mag = w->cand_mag;
  int *pass = w->pass;
  int best = -1;
  double best_score = 0.0;
  double total = 0.0;
  for (int h = 0; h < w->part_count; ++h) {
    double dec = 0.0;
    bool flipping = true;
    int choice = -1;
    double score = 0.0;
    bool seeded = false;
    double pb = kSplxInfinity;
    int n = w->part_start[h];
    for (int k = w->part_start[h]; k < w->part_end[h]; ++k) {
      if (cand_ratio[k] > t) {
        harris_fold(&seeded, &pb, cand_ratio[k], cand_mag[k], tol);
        continue;
      }
      pass[n++] = k;
      const int j = w->cand_index[k];
      if (flipping) {
        if (is_boxed(in, j)) {
          dec += cand_mag[k] * (in.ub[j] - in.lb[j]);
        } else {
          flipping = false;
          dec = kSplxInfinity;
        }
      }
      const double sc = ratio_score_dual(w, j, cand_mag[k]);
      if (choice < 0 || sc > score) {
        choice = k;
        score = sc;
      }
    }
    w->part_pass_end[h] = n;
    w->part_next[h] = pb;
    w->part_value[h] = dec;
    w->part_bound[h] = score;
    w->part_choice[h] = choice;
    total += dec;
    if (choice >= 0 && (best < 0 || score > best_score)) {
      best = choice;
      best_score = score;
    }
  }
  *decrease = total;
  return best;
}

// Appends the flips of the pass just chosen: per part, in slot order, the
// boxed columns of the pass up to the first column that cannot flip.  The
// chosen slot c is left out when it enters now (pass_on false).  When the
// walk passes it (pass_on true) c is appended last in its part's list, so
// that a copy of the lists without it is one entry shorter; every slot of
// the pass is marked used (ratio 1e37) and *next receives the Harris bound
// of the others.  Returns the part whose list ends with c, or -1 when c was
// not appended.
//
// The walk counts a pass's flips as if made at c's break point, while each
// column flips at its own: one whose break point lies before c's lowers the
// slope from there, and the pass's gain, slope times the distance walked,
// claims |a| (u - l) times the distance between the two break points more
// than the step makes.  Harris's tolerance puts such columns in the pass
// (an entry of 6.3e-5 of range 106 at a break point of 0, flipped by a step
// of 2.1e-4 to a larger pivot: 1.4e-6 claimed past an objective limit at
// the optimum, and a cutoff at the optimum lost it).  *lag gains that
// much; a flipped column whose break point lies beyond c's keeps a reduced
// cost of the wrong sign, which the bound loss counts, and adds nothing.
int flip_pass_append(const DualRatioInput &in, int c, bool pass_on, double *next, double *lag) {
  RatioTestWork *w = in.w;
  const int *pass = w->pass;
  const double rc = w->cand_ratio[c];
  double bound = kSplxInfinity;
  int c_part = -1;
  for (int h = 0; h < w->part_count; ++h) {
    bool flipping = true;
    bool c_flips = false;
    int te = w->part_taken_end[h];
    for (int i = w->part_start[h]; i < w->part_pass_end[h]; ++i) {
      const int k = pass[i];
      const double r = w->cand_ratio[k];
      if (pass_on) w->cand_ratio[k] = kSplxBasicMark;
      if (!flipping) continue;
      const int j = w->cand_index[k];
      if (!is_boxed(in, j)) {
        flipping = false;
      } else if (k == c) {
        c_flips = true;
      } else {
        w->taken[te++] = j;
        if (r < rc) *lag += w->cand_mag[k] * (in.ub[j] - in.lb[j]) * (rc - r);
      }
    }
    if (c_flips && pass_on) {
      w->taken[te++] = w->cand_index[c];
      c_part = h;
    }
    w->part_taken_end[h] = te;
    if (pass_on) {
      const double pb = w->part_next[h];
      w->part_bound[h] = pb;
      if (pb < bound) bound = pb;
    }
  }
  if (next) *next = bound;
  return c_part;
}

// Slope decrease of the flips flip_pass_append would add for the pass that
// the chosen slot c ends: the boxed columns of the pass up to the first
// column that cannot flip, c itself left out.
double flip_pass_others(const DualRatioInput &in, int c) {
  const RatioTestWork *w = in.w;
  double total = 0.0;
  for (int h = 0; h < w->part_count; ++h) {
    for (int i = w->part_start[h]; i < w->part_pass_end[h]; ++i) {
      const int k = w->pass[i];
      const int j = w->cand_index[k];
      if (!is_boxed(in, j)) break;
      if (k != c) total += w->cand_mag[k] * (in.ub[j] - in.lb[j]);
    }
  }
  return total;
}

// The flips of the pass in which the walk stops.  When they alone would use
// up more than the remaining slope, the leaving variable would be pushed past
// its bound and the entering column would come in at a value on the wrong
// side of its own bound; the pass then flips nothing and the entering column
// takes the whole remaining infeasibility.
void flip_pass_final(const DualRatioInput &in, int c, double slope, double *lag) {
  if (slope - flip_pass_others(in, c) >= 0.0) flip_pass_append(in, c, false, nullptr, lag);
}

// The Harris bound of the candidates beyond the pass flip_pass_choose
// just chose: the next break point of the walk (1e75 when none is left).
double pass_next_bound(const RatioTestWork *w) {
  double bound = kSplxInfinity;
  for (int h = 0; h < w->part_count; ++h) bound = std::fmin(bound, w->part_next[h]);
  return bound;
}

// Whether the pass's choice c takes the slope the pass's flips leave
// (rest, the leaving row's infeasibility after them, of the slope before
// them) unseen: entering instead of flipping, it comes to rest / |a_c|
// beyond its other bound, less than the least feasibility tolerance a
// caller can set (and than the run's).  The walk then stops at this pass.
// Walked on, the rest is worth the whole step to the next break point,
// however far: after a flip that left 8.4e-11 of 8.75, the next break
// point lay at 1.8e16, and the dual objective fell by 1.5e6 (a tenth of
// the optimum that a column 6.7e-11 past its bound reaches).  A larger
// rest is an infeasibility the data hold, and the walk goes on: one of
// 2.3e-8 (2.2e-8 past an integer column's bound of 5) made a point whose
// row missed its side by 1.2e-2, and the exact optimum lay on the far side
// of the walk.  A rest that is the rounding of the flips' sum (below
// kRestRounding of the slope) is walked past as ever: either way the step
// gains nothing, and netlib's PILOT models keep their paths.  So is a rest
// whose worth up to the next break point, rest times the step there, is
// below kRestGainShare of 1 + |objective|: nothing is at stake, and the
// walk keeps the path it always took.  On set-partitioning models rests of
// 1e-13 to 1e-11 of 1 are common after flips of unit entries, and the next
// break point mostly lies within a few units of the cost (air04: 492 of
// 515 rests earn below 1e-9 of the objective); stopped there, the search
// took other vertices at the root and became 1.35 to 1.6 times slower
// (air04, mitre).
bool takes_the_rest(const DualRatioInput &in, int c, double rest, double slope) {
  if (!(rest > kRestRounding * slope &&
        rest <= std::fmin(in.feas_tol, kLeastFeasibilityTol) * in.w->cand_mag[c]))
    return false;
  const double step = pass_next_bound(in.w) - in.w->cand_ratio[c];
  return rest * step > kRestGainShare * (1.0 + std::fabs(in.objective));
}

void save_ends(RatioTestWork *w, int *to, int c_part) {
  for (int h = 0; h < w->part_count; ++h) to[h] = w->part_taken_end[h];
  if (c_part >= 0) --to[c_part];
}

void restore_ends(RatioTestWork *w, const int *from) {
  for (int h = 0; h < w->part_count; ++h) w->part_taken_end[h] = from[h];
}

}  // namespace

// ---- Phase 1 test -----------------------------------------------------------------

int dual_ratio_test_phase1(RatioTestWork *w, Problem *lp, char direction, double slope,
                           double max_step, PackedVector *rho, PartitionedVector *pivot_row) {
  DualRatioInput in;
  double m = 0.0, t = kSplxInfinity;
  int status = start_test<true>(&in, w, lp, direction, rho, pivot_row, &m, &t);
  if (status != 0) return status;
  if (below_thresholds(w, m)) return finish_no_candidate(w, slope, max_step, m);
  const double slope0 = slope;

  // Long-step walk.
  double b = 0.0, obj = 0.0;
  int choice = -1;
  bool stopped = false;  // a pass ended the slope
  while (t < kSplxInfinity && t <= max_step) {
    double decrease = 0.0, next_t = kSplxInfinity;
    const int pass_choice = phase1_take(in, t, &decrease, &next_t);
    if (pass_choice < 0) break;
    const double next_slope = slope - decrease;
    if (next_slope <= kSlopeEps) {
      choice = pass_choice;
      stopped = true;
      break;
    }
    choice = pass_choice;
    obj += slope * (t - b);
    b = t;
    slope = next_slope;
    t = next_t;
  }
  if (w->lone && !stopped) {
    clear_taken_marks(w);
    return plain_verdict(w, slope0, max_step, m);
  }
  w->bound = t;
  w->max_mag = m;

  if (choice >= 0 && phase1_shift_loop(in, pivot_row, max_step, &choice, &t) != 0) {
    w->bound = t;
    choice = -1;
  }
  if (choice < 0) {
    clear_taken_marks(w);
    w->result = -1;
    w->step = max_step;
    w->obj_change = (max_step - b) * slope + obj;
    w->pivot_mag = 0.0;
    return 0;
  }

  const double r = w->cand_ratio[choice];
  const double change = (r - b) * slope + obj;
  const double p = w->cand_mag[choice];
  if (!ratio_keep_candidate_max(1, change, p, m)) {
    const double whole = pvec_max_abs(pivot_row);
    if (w->lone && m < kRelativeZero * whole) {
      clear_taken_marks(w);
      return plain_verdict(w, slope0, max_step, m);
    }
    m = whole;
  }
  const double tol = in.tol;
  const bool holds = change >= kObjSlack && change >= -10.0 * tol && r >= -10.0 * tol;
  status = ratio_pivot_status(w, p, m, w->lone ? 0.0 : w->pivot_tol, holds);
  w->result = w->cand_index[choice];
  w->step = r;
  w->obj_change = change;
  w->max_mag = m;
  w->pivot_mag = p;
  clear_taken_marks(w);
  return status;
}

// ---- Phase 2 test -----------------------------------------------------------------

int dual_ratio_test(RatioTestWork *w, Problem *lp, char direction, double slope,
                    double max_step, PackedVector *rho, PartitionedVector *pivot_row) {
  DualRatioInput in;
  double m = 0.0, t = kSplxInfinity;
  int status = start_test<false>(&in, w, lp, direction, rho, pivot_row, &m, &t);
  if (status != 0) return status;
  if (below_thresholds(w, m)) return finish_no_candidate(w, slope, max_step, m);
  const double slope0 = slope;

  const double tol = in.tol;
  const double *vals = pivot_row->whole.values;
  double o = 0.0, h = 0.0, lag = 0.0;
  WalkChoice good{-1, 0.0, 0.0, 0.0};
  WalkChoice fallback{-1, 0.0, 0.0, 0.0};
  WalkChoice pick{-1, 0.0, 0.0, 0.0};
  const int *pick_ends = nullptr;  // saved lists of the pick, null: the current ones

  for (;;) {
    if (t < 0.0) t = 0.0;
    if (max_step < t) {
      w->bound = t;
      w->result = -1;
      w->step = max_step;
      w->obj_change = h - lag + slope * (max_step - o);
      w->max_mag = m;
      w->pivot_mag = 0.0;
      return 0;
    }
    if (t >= kSplxBasicMark) break;  // every candidate used: good or fallback

    // Choose within t.
    const bool flip = slope >= kSlopeEps && w->flip_switch && !in.superbasics;
    double decrease = 0.0;
    const int c = flip ? flip_pass_choose(in, t, &decrease) : ratio_work_choose_dual(w, t);
    if (c < 0) break;
    const double o_before = o, h_before = h;
    const double rc = w->cand_ratio[c];
    h += slope * (rc - o);
    o = rc;
    // An objective change that is not a number (a NaN or an infinite value
    // in the leaving row or the reduced costs) stays one after any shift:
    // shifting would go on for ever.  The walk ends without this pass.
    if (std::isnan(h)) break;

    const bool holds = o >= -10.0 * tol && h >= -10.0 * tol && h >= kObjSlack;
    if (!shift_allowed(in) || holds) {
      // The walk ends in a plain pass and in the flip pass that leaves no
      // positive slope (or meets a column that cannot flip).
      const double next_slope = slope - decrease;
      const bool stop =
          !flip || !(next_slope > 0.0) || takes_the_rest(in, c, next_slope, slope);
      if (stop) {
        if (flip) flip_pass_final(in, c, slope, &lag);
        pick = WalkChoice{c, o, h, lag};
        break;
      }
      double next_t = kSplxInfinity;
      const int c_part = flip_pass_append(in, c, true, &next_t, &lag);
      if (w->cand_mag[c] >= kGoodMag) {
        good = WalkChoice{c, o, h, lag};
        save_ends(w, w->part_saved, c_part);
      } else if (good.slot < 0 &&
                 (fallback.slot < 0 || w->cand_mag[c] > w->cand_mag[fallback.slot])) {
        fallback = WalkChoice{c, o, h, lag};
        save_ends(w, w->part_saved_copy, c_part);
      }
      slope = next_slope;
      t = next_t;
      continue;
    }

    // Shift the chosen column's cost and walk this pass again.
    const int j = w->cand_index[c];
    if (dual_shift_column(&in.ds->perturb, lp, j)) {
      const double r_new = in.sign * in.dj[j] / vals[j];
      if (r_new > rc) {
        w->cand_ratio[c] = r_new;
        o = o_before;
        h = h_before;
        t = ratio_work_harris_bound(w, kCandUntouched);
        continue;
      }
    }
    if (flip) flip_pass_final(in, c, slope, &lag);
    pick = WalkChoice{c, o, h, lag};
    break;
  }
  // On the lone-entry path only an entry at which the walk stops enters:
  // one it passed would take the rest of the infeasibility far beyond its
  // box (an entry of 5.4e-13 on a column of width 1 left it at -8.4e9).
  if (w->lone && pick.slot < 0) return plain_verdict(w, slope0, max_step, m);
  w->bound = t;

  // Acceptance.  A tiny pivot gives way to the good choice, else to a larger
  // fallback; a walk that ended without a pick takes them in that order.
  if (pick.slot < 0 || w->cand_mag[pick.slot] < kGoodMag) {
    if (good.slot >= 0) {
      pick = good;
      pick_ends = w->part_saved;
    } else if (fallback.slot >= 0 &&
               (pick.slot < 0 || w->cand_mag[fallback.slot] > w->cand_mag[pick.slot])) {
      pick = fallback;
      pick_ends = w->part_saved_copy;
    }
  }
  if (pick.slot < 0) {
    w->result = -1;
    w->max_mag = m;
    w->pivot_mag = 0.0;
    if (t >= kSplxBasicMark) {  // every candidate passed: nothing blocks
      w->step = kSplxInfinity;
      return kStatusUnbounded;
    }
    return kStatusNumericalTrouble;
  }
  if (pick_ends) restore_ends(w, pick_ends);

  const double p = w->cand_mag[pick.slot];
  w->step = pick.o;
  // The pivot's tests read the gain as the passes count it; the objective
  // takes back what the flips behind the step lag.
  w->obj_change = pick.h - pick.lag;
  w->pivot_mag = p;
  w->result = w->cand_index[pick.slot];
  if (!ratio_keep_candidate_max(1, pick.h, p, m)) {
    const double whole = pvec_max_abs(pivot_row);
    const double row_max = whole > m ? whole : m;
    if (m / row_max < kRelativeZero) {
      if (w->lone) return plain_verdict(w, slope0, max_step, m);
      w->result = -1;
      w->step = kSplxInfinity;
      w->max_mag = row_max;
      return kStatusUnbounded;
    }
    m = row_max;
  }
  w->max_mag = m;
  const bool holds = pick.h >= kObjSlack && pick.h >= -10.0 * tol && pick.o >= -10.0 * tol;
  return ratio_pivot_status(w, p, m, w->lone ? 0.0 : w->pivot_tol, holds);
}

namespace {

// How far the slack of row i may move: the range of the row's activity
// over its columns' bounds; infinite past a column without a box, or
// without a row-wise copy to read the row's nonbasic columns from (the
// copy holds those only: the basic ones are read from their columns).
double slack_reach(const Problem *lp, int i) {
  const ProblemData *d = lp->data;
  double reach = 0.0;
  const auto add = [&](int j, double a) {
    if (d->lb[j] <= -kInfiniteBound || d->ub[j] >= kInfiniteBound) reach = kSplxInfinity;
    else reach += std::fabs(a) * (d->ub[j] - d->lb[j]);
  };
  const RowwiseCopy *rc = lp->rowwise;
  const PartitionedRowwiseCopy *pc = lp->rowwise_part;
  if (rc && rc->valid) {
    for (int p = rc->row_beg[i]; p < rc->row_end[i]; ++p)
      if (rc->ind[p] < d->ncols_rng) add(rc->ind[p], rc->val[p]);
  } else if (pc && pc->valid) {
    for (int h = 0; h < pc->parts; ++h)
      for (int p = pc->row_beg[h][i]; p < pc->row_end[h][i]; ++p)
        if (pc->ind[p] < d->ncols_rng) add(pc->ind[p], pc->val[p]);
  } else {
    return kSplxInfinity;
  }
  const Solution *sol = lp->solution;
  for (int p = 0; p < d->nrows && reach < kSplxInfinity; ++p) {
    const int k = sol->head[p];
    if (k >= d->ncols_rng) continue;
    ColumnView view;
    colview_get(lp, k, &view);
    for (int e = 0; e < view.count; ++e)
      if (view.rows[e] == i) add(k, view.values[e]);
  }
  return reach;
}

}  // namespace

double dual_ratio_unboxed_passed(const Problem *lp, const PartitionedVector *row, char direction,
                                 double step, int entering, bool boxed_too) {
  const Solution *sol = lp->solution;
  const ProblemData *d = lp->data;
  const double s = direction == kDirDown ? -1.0 : 1.0;
  const double *vals = row->whole.values;
  const int parts = row->part_count > 1 ? row->part_count : 1;
  const double negligible = kNegligibleLoss * (1.0 + std::fabs(sol->objval));
  double least = kSplxInfinity;
  for (int h = 0; h < parts; ++h) {
    const WorkVector *pv = row_part(row, h);
    for (int k = 0; k < pv->count; ++k) {
      const int j = pv->index[k];
      const double sa = s * vals[j];
      if (j == entering || !(sa > kSplxZeroEntry) || sol->cstat[j] == COL_BASIC) continue;
      const bool boxed =
          j < d->ncols_rng && d->lb[j] > -kInfiniteBound && d->ub[j] < kInfiniteBound;
      if (boxed && !boxed_too) continue;
      const double dj = sol->dj[j];
      const double wrong = step * sa - dj;
      if (wrong <= kPassedRounding * (std::fabs(dj) + step * sa)) continue;
      const double reach = boxed                  ? d->ub[j] - d->lb[j]
                           : j < d->ncols_rng ? kSplxInfinity
                                              : slack_reach(lp, d->slackrow[j - d->ncols_rng]);
      if (wrong * reach <= negligible) continue;
      least = std::min(least, dj / sa);
    }
  }
  return least;
}

double dual_ratio_unflipped_loss(const Problem *lp, const PartitionedVector *row, char direction,
                                 double step, int entering, const int *flipped, int nflipped) {
  const Solution *sol = lp->solution;
  const ProblemData *d = lp->data;
  const double s = direction == kDirDown ? -1.0 : 1.0;
  const double *vals = row->whole.values;
  const int parts = row->part_count > 1 ? row->part_count : 1;
  double loss = 0.0;
  for (int h = 0; h < parts; ++h) {
    const WorkVector *pv = row_part(row, h);
    for (int k = 0; k < pv->count; ++k) {
      const int j = pv->index[k];
      const double sa = s * vals[j];
      if (j == entering || j >= d->ncols_rng || !(sa > kSplxZeroEntry) ||
          sol->cstat[j] == COL_BASIC || d->lb[j] <= -kInfiniteBound || d->ub[j] >= kInfiniteBound)
        continue;
      // Wrong already before the step, a reduced cost is the bound loss's.
      const double dj = std::max(sol->dj[j], 0.0);
      const double wrong = step * sa - dj;
      if (wrong <= kPassedRounding * (dj + step * sa)) continue;
      if (std::binary_search(flipped, flipped + nflipped, j)) continue;
      loss += wrong * (d->ub[j] - d->lb[j]);
    }
  }
  return loss;
}

int dual_ratio_held_list(const Problem *lp, int *listed) {
  const SimplexState *st = lp->splx;
  const Solution *sol = lp->solution;
  if (!st || !st->fixed_ind || !st->colmark || !sol || !sol->cstat) return 0;
  int count = 0;
  for (int k = 0; k < st->fixed_listed; ++k) {
    const int j = st->fixed_ind[k];
    const int stat = sol->cstat[j];
    if (!(st->fixed_ub[k] > st->fixed_lb[k]) || st->colmark[j] != kMarkFixed) continue;
    if (stat == COL_AT_LOWER || stat == COL_AT_UPPER) listed[count++] = k;
  }
  return count;
}

double dual_ratio_held_passed(const Problem *lp, const PackedVector *rho, char direction,
                              double step, const int *listed, int count, double *dense) {
  const SimplexState *st = lp->splx;
  const Solution *sol = lp->solution;
  if (count == 0 || !sol->pi || !(step > 0.0)) return kSplxInfinity;
  const ProblemData *d = lp->data;
  const double s = direction == kDirDown ? -1.0 : 1.0;
  const double negligible = kNegligibleLoss * (1.0 + std::fabs(sol->objval));
  double least = kSplxInfinity;
  bool scattered = false;
  ColumnView col;
  for (int h = 0; h < count; ++h) {
    const int k = listed[h];
    const int j = st->fixed_ind[k];
    const double width = st->fixed_ub[k] - st->fixed_lb[k];
    const int stat = sol->cstat[j];
    if (!scattered) {
      for (int q = 0; q < rho->length; ++q) dense[rho->index[q]] = rho->values[q];
      scattered = true;
    }
    colview_get(lp, j, &col);
    double alpha = 0.0;
    double reduced = d->objsen * d->obj[j];
    for (int q = 0; q < col.count; ++q) {
      alpha += dense[col.rows[q]] * col.values[q];
      reduced -= sol->pi[col.rows[q]] * col.values[q];
    }
    // Oriented as the pivot row and the reduced costs of the dual test:
    // away from the bound the column is held at (the pivot row holds the
    // negated inverse row times a column at its lower bound).
    const double e = stat == COL_AT_UPPER ? -1.0 : 1.0;
    const double sa = -s * e * alpha;
    const double dj = e * reduced;
    if (!(sa > kSplxZeroEntry)) continue;
    const double grown = std::max(step * sa - dj, 0.0) - std::max(-dj, 0.0);
    if (grown * width <= negligible) continue;
    least = std::min(least, std::max(dj, 0.0) / sa);
  }
  if (scattered) {
    for (int q = 0; q < rho->length; ++q) dense[rho->index[q]] = 0.0;
  }
  return least;
}
