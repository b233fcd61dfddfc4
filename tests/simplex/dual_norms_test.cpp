// Dual pricing records and dual steepest-edge weights: initial weights
// against a dense inverse (singleton shortcut, exact norms, both variants,
// both row-wise copies), the slack-basis and unit starts, reinitialization
// from saved norms, the time limit, the records' lifecycle and the services
// the factorization uses.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "env/mem.h"
#include "env/param.h"
#include "factor/lu.h"
#include "norms_fixture.h"
#include "problem/valid.h"
#include "simplex/common/factor_services.h"
#include "simplex/dual/dual_state.h"

namespace {

using norms_fixture::Column;
using norms_fixture::rel;

// Five rows, eight structural columns.  In the basis {0, 1, 2, s3, s4} row 0
// is touched only by column 0 (entry 4.0).
const std::vector<Column> kCols = {
    {{0, 4.0}, {1, 1.0}},
    {{1, 2.0}, {2, -1.0}, {3, 0.5}},
    {{2, 1.5}, {4, 1.0}},
    {{0, 1.0}, {3, -2.0}, {4, 0.5}},
    {{1, 1.0}, {4, 3.0}},
    {{0, -1.0}, {2, 2.0}},
    {{3, 1.0}, {4, -1.0}},
    {{0, 0.5}, {1, 0.5}, {2, 0.5}, {3, 0.5}, {4, 0.5}},
};
// One sense per row and no 'R', so the problem has no range columns: the structural columns are 0
// to 7 and the slacks follow directly, slack(3) being 11.
const char *kSense = "LLGLG";

// Adds a hand-built dual state to the problem of the base. A test calls build, or load and
// start_state when it needs another basis or saved norms first, then init_dual_norms, and compares
// the weights with values from a dense inverse.
struct DualFixture : norms_fixture::NormsLp {
  DualSimplexState *ds = nullptr;

  // Releases piece by piece what start_state allocated. The two record calls take the problem and
  // reach the records through lp->dual, so the pointer is set first. It is cleared at the end
  // because the base is destroyed after this body and must not meet a freed state. Both calls run
  // whichever record is present, and also when a test has already freed them.
  ~DualFixture() {
    if (!ds) return;
    lp->dual = ds;
    dual_norms_free(lp);
    dual_pricing_free(lp);
    vec_free(&ds->work_vec);
    pvec_free(&ds->pivot_row);
    mem_free(ds->row_marks);
    mem_free(ds);
    lp->dual = nullptr;
  }

  // The entry at index p is the column basic at position p. The slacks of rows 3 and 4 sit at
  // positions 3 and 4, so position and row agree for them.
  std::vector<int> mixed_head() { return {0, 1, 2, slack(3), slack(4)}; }

  // Problem, basis, factor, copy and a dual state holding the steepest-edge record.
  void build(int mode, bool partitioned = false, int threads = 1) {
    ASSERT_NO_FATAL_FAILURE(load(5, kCols, kSense));
    ASSERT_NO_FATAL_FAILURE(start_state(mode, mixed_head(), partitioned, threads));
  }

  // The order matters: the factor is made from the basis, and the row-wise copy and the set-up of
  // the record follow once both exist. A load must have come before.
  void start_state(int mode, const std::vector<int> &head, bool partitioned, int threads) {
    ASSERT_NO_FATAL_FAILURE(set_basis(head));
    ASSERT_NO_FATAL_FAILURE(factor());
    env()->general->threads = partitioned ? 2 : threads;  // a partitioned copy of two parts
    ds = mem_calloc_n<DualSimplexState>(1);
    ds->pricing_mode = mode;
    ASSERT_EQ(vec_create(&ds->work_vec, m()), 0);
    ASSERT_EQ(pvec_create(&ds->pivot_row, ncols()), 0);
    ds->row_marks = mem_calloc_n<int>(m());
    lp->dual = ds;
    if (partitioned) {
      ASSERT_EQ(build_partitioned_rowwise_copy(env(), lp), 0);
    } else {
      ASSERT_NO_FATAL_FAILURE(plain_copy());
    }
    ASSERT_EQ(dual_setup_steepest_edge(env(), lp), 0);
    // The requested count takes effect after the copy and the record were built, so a copy in
    // parts can be combined with a computation on one thread, as in the case {3, 1, true}.
    env()->general->threads = threads;
  }

  double *weights() { return ds->norms->weights; }

  // The weight of position p as the mode defines it.
  double reference(const norms_fixture::Dense &inv, int mode, int p) {
    // Both values are sums of squares: rho over row p of the inverse, alpha over the pivot row.
    // Mode 3 adds 1 for the basic variable itself.
    const auto [rho, alpha] = dual_reference(inv, p);
    return mode == 3 ? 1.0 + rho + alpha : rho;
  }

  void expect_weights_exact(int mode, const char *what) {
    const auto inv = inverse();
    for (int p = 0; p < m(); ++p)
      EXPECT_LE(rel(weights()[p], reference(inv, mode, p)), 1e-9) << what << " position " << p;
  }

  // Scratch shared with the factor and the pricing code is clean afterwards.
  void expect_scratch_clean() {
    // The bound is inclusive because the factor's work array has one entry more than there are
    // rows: indices 0 to 5 are checked for five rows.
    for (int i = 0; i <= m(); ++i) ASSERT_EQ(lp->lu->work[i], 0.0) << "factor work " << i;
    for (int j = 0; j < ds->pivot_row.whole.dim; ++j)
      ASSERT_EQ(ds->pivot_row.whole.values[j], 0.0) << "pivot row " << j;
  }
};

// ---- Initial weights ----------------------------------------------------------------

TEST(DualNorms, InitialWeightsMatchTheDefinition) {
  // The four cases pair each kind of row-wise copy with one and with two threads, spread over
  // modes 2 and 3.
  struct Case {
    int mode;
    int threads;
    bool partitioned;
    const char *message;
  } cases[] = {
      {2, 1, false, "Initializing dual steep norms . . .\n"},
      {2, 2, true, "Initializing dual steep norms . . .\n"},
      {3, 1, true, "Initializing dual full norms . . .\n"},
      {3, 2, false, "Initializing dual full norms . . .\n"},
  };
  for (const Case &c : cases) {
    DualFixture f;
    ASSERT_NO_FATAL_FAILURE(f.build(c.mode, c.partitioned, c.threads));
    if (c.partitioned) {
      // Compared with what thread_count returns for a request of two, so the check does not assume
      // that two parts were really made.
      EXPECT_EQ(f.lp->rowwise_part->parts, thread_count(2, 0));
      EXPECT_EQ(f.ds->norms->selector.part_count, thread_count(2, 0));
    }
    // Display is switched on after the build, so that the message counted below comes from the
    // computation of the norms.
    f.env()->general->lp_display = 1;
    int timed_out = 0;
    init_dual_norms(f.env(), f.lp, &timed_out);
    EXPECT_EQ(f.ds->norms->norms_valid, 1);
    EXPECT_EQ(timed_out, 0);
    EXPECT_EQ(occurrences(f.results.text, c.message), 1) << c.message;
    if (c.mode == 2) {
      // Row 0 of the basis matrix holds nothing but the 4.0 of column 0, so row 0 of the inverse
      // is (1/4, 0, 0, 0, 0) and its squared length 1/16. Powers of two are exact in binary, hence
      // the comparison without a tolerance.
      EXPECT_EQ(f.weights()[0], 0.0625);  // private row 0, entry 4.0
    }
    f.expect_weights_exact(c.mode, c.message);
    f.expect_scratch_clean();
    // Valid norms are not computed again.
    f.weights()[1] = 123.0;
    init_dual_norms(f.env(), f.lp, &timed_out);
    EXPECT_EQ(f.weights()[1], 123.0);
  }
}

// Two starts that skip the solves: a basis of slacks alone, whose weights can be read off the
// rows, and mode 4, which takes 1.0 for any basis. The empty message text shows that the general
// computation was not entered.
TEST(DualNorms, SlackBasisAndUnitStartNeedNoSolve) {
  struct Case {
    int mode;
    bool all_slack;
  } cases[] = {{2, true}, {3, true}, {4, false}};
  for (const Case &c : cases) {
    DualFixture f;
    ASSERT_NO_FATAL_FAILURE(f.load(5, kCols, kSense));
    std::vector<int> head = f.mixed_head();
    // The slacks are deliberately out of row order, so code that took the position for the row
    // would give wrong mode 3 weights.
    if (c.all_slack) head = {f.slack(2), f.slack(0), f.slack(4), f.slack(3), f.slack(1)};
    ASSERT_NO_FATAL_FAILURE(f.start_state(c.mode, head, false, 1));
    f.env()->general->lp_display = 1;
    init_dual_norms(f.env(), f.lp, nullptr);
    EXPECT_EQ(f.results.text, "");
    for (int p = 0; p < f.m(); ++p) {
      double want = 1.0;
      if (c.mode == 3) {
        // Maps the basic slack back to its row: slacks are numbered from ncols_rng, here 8, so
        // slack(2) = 10 gives entry 2 of slackrow.
        const int row = f.d()->slackrow[head[p] - f.d()->ncols_rng];
        // One for the basic variable and one for its row of the inverse, a unit row up to sign.
        // The squares of the structural entries of the row come on top: for row 2 they are 1 +
        // 2.25 + 4 + 0.25 = 7.5, so position 0 expects 9.5.
        want = 2.0;
        for (int j = 0; j < 8; ++j)
          for (auto [r, v] : kCols[j])
            if (r == row) want += v * v;
      }
      EXPECT_DOUBLE_EQ(f.weights()[p], want) << "mode " << c.mode << " position " << p;
    }
    // The slack-basis value is also the exact one.
    if (c.mode != 4) f.expect_weights_exact(c.mode, "slack basis");
  }
}

// The weights of a basis reached by updates of the factor are computed from
// the updated factor exactly as from a fresh one.
TEST(DualNorms, WeightsAfterBasisChangesMatchTheDefinition) {
  for (int mode : {2, 3}) {
    DualFixture f;
    ASSERT_NO_FATAL_FAILURE(f.build(mode));
    init_dual_norms(f.env(), f.lp, nullptr);
    // A fixed seed for each mode makes the sequence of basis changes the same on every run.
    std::mt19937 rng(7 + mode);
    ProblemData *d = f.d();
    LuUpdateLimits limits{&d->lu_growth_a, &d->lu_growth_b, &d->upd_limit_a, &d->upd_limit_b};
    int changes = 0;
    // Draws can be wasted on basic columns or small pivots, so there are up to 40 attempts for the
    // 4 changes; the assertion after the loop catches a shortfall.
    for (int attempt = 0; attempt < 40 && changes < 4; ++attempt) {
      const int q = static_cast<int>(rng() % f.ncols());
      if (f.lp->solution->cstat[q] == COL_BASIC) continue;
      std::vector<double> alpha = f.column(q);
      // Solves in place: the column of q goes in by row and comes out as its representation in the
      // current basis, by position. The position of its largest entry is chosen to leave.
      lu_ftran(f.lp->lu, alpha.data(), nullptr);
      int r = 0;
      for (int p = 1; p < f.m(); ++p)
        if (std::fabs(alpha[p]) > std::fabs(alpha[r])) r = p;
      // A small pivot would make the new basis badly conditioned, and the 1e-9 comparison with the
      // dense inverse could then fail from rounding alone.
      if (std::fabs(alpha[r]) < 0.1) continue;
      const int leaving = f.lp->solution->head[r];
      ColumnView col;
      colview_get(f.lp, q, &col);
      // Requires a true update of the factor, since a fresh factorization here would defeat the
      // purpose of the test.
      ASSERT_EQ(lu_update_step(f.env(), f.lp->lu, r, &col, alpha[r], 0.0, 20.0, &limits),
                kLuUpdated);
      // Head, statuses and row-wise copy have to change together. The copy holds the nonbasic
      // columns, so the entering column is taken out and the leaving one put in; a stale copy
      // would spoil the mode 3 sums. The leaving column may go to its lower bound regardless of
      // its value, as the weights depend on the basis and not on the point.
      f.lp->solution->head[r] = q;
      f.lp->solution->cstat[q] = COL_BASIC;
      f.lp->solution->cstat[leaving] = COL_AT_LOWER;
      rowwise_copy_remove_column(f.lp, q);
      rowwise_copy_add_column(f.lp, leaving);
      ++changes;
    }
    ASSERT_EQ(changes, 4);
    ASSERT_GT(f.lp->lu->updates, 0);
    // Without this the norms from before the changes would still count as valid and the next call
    // would return at once with the old weights.
    kill_dnorms_state(f.lp);
    init_dual_norms(f.env(), f.lp, nullptr);
    f.expect_weights_exact(mode, "after updates");
    f.expect_scratch_clean();
  }
}

// With one worker the expired limit ends the computation early, yet the norms are still flagged
// valid and the remaining positions keep a placeholder. With two threads all weights are computed
// and no timeout is reported.
TEST(DualNorms, TimeLimitStopsOnlyTheSingleWorkerVariant) {
  for (int threads : {1, 2}) {
    DualFixture f;
    ASSERT_NO_FATAL_FAILURE(f.build(2, false, threads));
    f.env()->general->time_limit = -1.0;  // a deadline already passed
    int timed_out = 0;
    init_dual_norms(f.env(), f.lp, &timed_out);
    EXPECT_EQ(f.ds->norms->norms_valid, 1);
    int placeholders = 0;
    // A weight is a sum of squares, so -1.0 cannot be a computed value and marks a position that
    // was not reached.
    for (int p = 0; p < f.m(); ++p) placeholders += f.weights()[p] == -1.0;
    if (threads == 1) {
      EXPECT_EQ(timed_out, 1);
      EXPECT_EQ(f.weights()[0], 0.0625);
      // Of the five positions, 0 gets its weight from the singleton shortcut and one more is
      // solved before the clock is looked at, which leaves three.
      EXPECT_EQ(placeholders, f.m() - 2);  // one exact norm before the test
    } else {
      EXPECT_EQ(timed_out, 0);
      EXPECT_EQ(placeholders, 0);
    }
  }
}

// ---- Reinitialization from the start's saved norms -------------------------------------

TEST(DualNorms, ReinitTakesSavedNormsAndComputesMissingOnes) {
  // A code names a basic variable: j for structural column j, -i - 1 for the slack of row i, so -4
  // is row 3 and -100 would be row 99. The field computed counts the positions left without a
  // usable saved norm.
  struct Case {
    std::vector<int> codes;  // for the basis {0, 1, 2, s3, s4}
    std::vector<double> norms;
    int computed;
  } cases[] = {
      // A saved norm of 5e-11 counts as missing.
      {{0, 1, 2, -4, -5}, {7.0, 5e-11, 8.0, 9.0, 10.0}, 1},
      // Codes of a column and a row the problem does not have are ignored.
      {{0, 99, 2, -4, -100}, {7.0, 3.0, 8.0, 9.0, 4.0}, 2},
  };
  for (const Case &c : cases) {
    DualFixture f;
    ASSERT_NO_FATAL_FAILURE(f.load(5, kCols, kSense));
    std::vector<int> cstat(8, 0), rstat(5, 0);
    cstat[0] = cstat[1] = cstat[2] = 1;
    rstat[3] = rstat[4] = 1;
    ASSERT_EQ(ZLVcopybase(f.env(), f.lp, cstat.data(), rstat.data()), 0);
    ASSERT_EQ(ZLVcopydnorms(f.env(), f.lp, c.norms.data(), c.codes.data(), 5), 0);
    ASSERT_NO_FATAL_FAILURE(f.start_state(2, f.mixed_head(), false, 1));
    f.env()->general->lp_display = 1;
    init_dual_norms(f.env(), f.lp, nullptr);
    EXPECT_EQ(f.ds->norms->norms_valid, 1);
    EXPECT_EQ(occurrences(f.results.text, "Reinitializing dual norms . . .\n"), 1);
    EXPECT_EQ(occurrences(f.results.text,
                          "Computed " + std::to_string(c.computed) + " new norms.\n"),
              1);
    const auto inv = f.inverse();
    for (int p = 0; p < 5; ++p) {
      // The codes are listed in the order of the basis head, so entry p belongs to position p. In
      // the first case 5e-11 at position 1 fails the size test; in the second, positions 1 and 4
      // have unknown codes.
      const bool saved = c.codes[p] < 99 && c.codes[p] > -100 && c.norms[p] >= 1e-10;
      if (saved) {
        // Saved values are taken over unchanged, even when they are not the true weights: 7.0
        // stays at position 0, where the exact value is 0.0625.
        EXPECT_EQ(f.weights()[p], c.norms[p]) << p;
      } else {
        EXPECT_LE(rel(f.weights()[p], f.reference(inv, 2, p)), 1e-9) << p;
      }
    }
    f.expect_scratch_clean();
  }
}

TEST(DualNorms, ReinitWithoutAdvancedStartComputesFromScratch) {
  DualFixture f;
  ASSERT_NO_FATAL_FAILURE(f.load(5, kCols, kSense));
  std::vector<int> cstat = {1, 1, 1, 0, 0, 0, 0, 0}, rstat = {0, 0, 0, 1, 1};
  std::vector<int> codes = {0, 1, 2, -4, -5};
  std::vector<double> norms = {7.0, 7.0, 7.0, 7.0, 7.0};
  ASSERT_EQ(ZLVcopybase(f.env(), f.lp, cstat.data(), rstat.data()), 0);
  ASSERT_EQ(ZLVcopydnorms(f.env(), f.lp, norms.data(), codes.data(), 5), 0);
  // The saved norms of 7.0 differ from the exact 0.0625 at position 0, so the exact comparison
  // below would fail if they were still used.
  ASSERT_EQ(ZLVsetintparam(f.env(), ZLV_PARAM_ADVANCED_START, 0), 0);
  ASSERT_NO_FATAL_FAILURE(f.start_state(2, f.mixed_head(), false, 1));
  init_dual_norms(f.env(), f.lp, nullptr);
  f.expect_weights_exact(2, "no advanced start");
}

// ---- Records, their hooks and ZLVkilldnorms ---------------------------------------------

TEST(DualNorms, RecordsLifecycleAndKill) {
  DualFixture f;
  ASSERT_NO_FATAL_FAILURE(f.load(5, kCols, kSense));
  std::vector<int> cstat = {1, 1, 1, 0, 0, 0, 0, 0}, rstat = {0, 0, 0, 1, 1};
  std::vector<int> codes = {0, 1, 2, -4, -5};
  std::vector<double> norms = {1.0, 2.0, 3.0, 4.0, 5.0};
  ASSERT_EQ(ZLVcopybase(f.env(), f.lp, cstat.data(), rstat.data()), 0);
  ASSERT_NO_FATAL_FAILURE(f.start_state(2, f.mixed_head(), false, 1));
  DualSimplexState *ds = f.ds;
  DualPricingNorms *rec = ds->norms;
  EXPECT_EQ(rec->mode, 2);
  EXPECT_EQ(rec->norms_valid, 0);
  // The -1.0 at position 0 marks weights that are not computed yet; dual_pricing_reset_norm looks
  // at the same entry.
  EXPECT_EQ(rec->weights[0], -1.0);
  // The dual state shares the candidate list of the record in use rather than having its own, so
  // the pointer must follow when the record is replaced or freed.
  EXPECT_EQ(ds->tried_rows, rec->cand_list);
  EXPECT_EQ(ds->cand_count, 5);
  EXPECT_EQ(lp_dual_state_ready(f.lp), 0);

  // A second set-up keeps the record with its weights and valid flag.
  init_dual_norms(f.env(), f.lp, nullptr);
  EXPECT_EQ(lp_dual_state_ready(f.lp), 1);
  rec->weights[2] = 42.0;
  ASSERT_EQ(dual_setup_steepest_edge(f.env(), f.lp), 0);
  EXPECT_EQ(ds->norms, rec);
  EXPECT_EQ(rec->weights[2], 42.0);
  EXPECT_EQ(rec->norms_valid, 1);

  // Saving norms into the start kills the dual state's norms.
  ASSERT_EQ(ZLVcopydnorms(f.env(), f.lp, norms.data(), codes.data(), 5), 0);
  EXPECT_EQ(rec->norms_valid, 0);
  // Set by hand, because the flag has just been cleared and ZLVkilldnorms would otherwise have
  // nothing to show.
  rec->norms_valid = 1;
  ZLVkilldnorms(f.lp);
  EXPECT_EQ(rec->norms_valid, 0);
  EXPECT_EQ(f.lp->start->ndnorm, 0);
  EXPECT_EQ(f.lp->start->dnorm, nullptr);
  EXPECT_NE(f.lp->start->colstat, nullptr);  // the basis stays
  ZLVkilldnorms(nullptr);                     // silently nothing

  // The infeasibility record replaces it and takes the candidate list.
  ASSERT_EQ(dual_setup_infeasibility_pricing(f.env(), f.lp), 0);
  // The steepest-edge record is gone from here on, so rec must no longer be read.
  EXPECT_EQ(ds->norms, nullptr);
  ASSERT_NE(ds->infeas_pricing, nullptr);
  EXPECT_EQ(ds->infeas_pricing->status, 1);
  EXPECT_EQ(ds->infeas_pricing->index_a, -1);
  EXPECT_EQ(ds->tried_rows, ds->infeas_pricing->cand_list);
  dual_pricing_free(f.lp);
  EXPECT_EQ(ds->tried_rows, nullptr);
  EXPECT_EQ(ds->cand_count, 0);
  EXPECT_EQ(dual_setup_infeasibility_pricing(f.env(), nullptr), ZLV_ERR_NO_PROBLEM);
}

// Without a dual state the call has just the start to work on: it drops the saved norms and keeps
// the basis.
TEST(DualNorms, KillWithoutDualStateFreesOnlyTheSavedNorms) {
  norms_fixture::NormsLp f;
  ASSERT_NO_FATAL_FAILURE(f.load(5, kCols, kSense));
  std::vector<int> cstat = {1, 1, 1, 0, 0, 0, 0, 0}, rstat = {0, 0, 0, 1, 1};
  std::vector<int> codes = {0, 1, 2, -4, -5};
  std::vector<double> norms = {1.0, 2.0, 3.0, 4.0, 5.0};
  ASSERT_EQ(ZLVcopybase(f.env(), f.lp, cstat.data(), rstat.data()), 0);
  ASSERT_EQ(ZLVcopydnorms(f.env(), f.lp, norms.data(), codes.data(), 5), 0);
  ASSERT_TRUE(start_has_dnorms(f.lp));
  ZLVkilldnorms(f.lp);
  EXPECT_FALSE(start_has_dnorms(f.lp));
  EXPECT_TRUE(start_has_basis(f.lp));
}

TEST(DualNorms, FactorizationServices) {
  DualFixture f;
  ASSERT_NO_FATAL_FAILURE(f.build(3));
  DualSimplexState *ds = f.ds;
  DualPricingNorms *rec = ds->norms;
  int first = -1, second = -1;
  EXPECT_EQ(dual_pricing_exists(f.lp), 1);
  // The first flag is set for the infeasibility record and the second for steepest edge in mode 3;
  // the return value tells whether there is a record at all.
  EXPECT_EQ(dual_pricing_mode_flags(f.lp, &first, &second), 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(lu_refactor_cost_weight(f.lp), 12.0);

  // Position moves carry the value and the weight.
  rec->values[3] = -2.5;
  rec->weights[3] = 6.0;
  // The destination comes first: position 1 receives what position 3 holds.
  dual_pricing_move_position(f.lp, 1, 3);
  EXPECT_EQ(rec->values[1], -2.5);
  EXPECT_EQ(rec->weights[1], 6.0);
  dual_pricing_mark_position(f.lp, 4, 32);
  EXPECT_EQ(ds->row_marks[4], 32);

  // A slack that entered by repair: untouched while the weights are not
  // computed (first weight -1), then 2 + its squared row in mode 3 with a
  // copy, 1.0 otherwise.
  dual_pricing_reset_norm(f.lp, 2, 0);
  // The weight is still the 0.0 left by the set-up, since the first weight is -1.
  EXPECT_EQ(rec->weights[2], 0.0);
  rec->weights[0] = 1.0;
  dual_pricing_reset_norm(f.lp, 2, 0);
  // Position 2 takes the slack of row 0. Column 0 also has an entry in that row, but it is basic
  // and so not in the row-wise copy; the sum is 5.25.
  EXPECT_DOUBLE_EQ(rec->weights[2], 2.0 + 1.0 + 1.0 + 0.25 + 1.0);  // columns 3, 5, 7, slack 0
  rec->mode = 2;
  dual_pricing_reset_norm(f.lp, 2, 0);
  EXPECT_EQ(rec->weights[2], 1.0);

  // Replacing the record changes what the factorization is told: the flags swap and the cost
  // weight goes from 12 to 20.
  ASSERT_EQ(dual_setup_infeasibility_pricing(f.env(), f.lp), 0);
  EXPECT_EQ(dual_pricing_mode_flags(f.lp, &first, &second), 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(lu_refactor_cost_weight(f.lp), 20.0);
  dual_pricing_free(f.lp);
  EXPECT_EQ(dual_pricing_exists(f.lp), 0);
  EXPECT_EQ(dual_pricing_mode_flags(f.lp, &first, &second), 0);
}

}  // namespace
