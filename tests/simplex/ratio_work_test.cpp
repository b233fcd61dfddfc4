// Ratio-test workspace: layout and reset, partitioning, the lists handed to
// the basis change, and the shared Harris / score / acceptance passes on
// hand-made candidate sets.
#include <gtest/gtest.h>

#include <vector>

#include "env/error.h"
#include "env/mem.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/ratio.h"
#include "simplex/simplex.h"
#include "test_support.h"

namespace {

// Writes candidates straight into the workspace's slot arrays, runs the ratio-test passes over
// them and compares the results with values worked out by hand. The fixture's tests share one
// workspace pointer. The slots are partitioned first, then filled, and the limit and column counts
// are set before a scoring pass, because the passes read that state from the workspace. The last
// two tests build their own environment and workspace, and one adds a small problem to see what
// initialisation takes from it.
struct Cand {
  int index;
  double ratio;
  double mag;
  // Compared with a pass's max_state: the Harris pass skips a candidate whose state is higher.
  int state;
};

// A workspace of 16 slots split into the given parts, filled with candidates.
struct WorkFixture : ::testing::Test {
  EnvFixture fx;
  RatioTestWork *w = nullptr;
  std::vector<int> counts;  // nonzero count per structural column

  void SetUp() override {
    // Starts at -1 so that the 0 expected below proves the allocator wrote it.
    int status = -1;
    w = ratio_work_alloc(fx.env, 16, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(w, nullptr);
  }
  // Runs before the members are destroyed, so fx.env still exists here. A test that already freed
  // w leaves it null, which the free accepts.
  void TearDown() override { ratio_work_free(&w); }

  // parts[h] holds the candidates of part h, laid from part h's start.
  void fill(const std::vector<std::vector<Cand>> &parts, const std::vector<int> &starts) {
    // Each part needs an entry in starts, spaced so that its candidates end before the next part
    // begins. A failed assertion only leaves this helper; the calling test goes on.
    ASSERT_EQ(ratio_work_set_parts(w, static_cast<int>(parts.size()), starts.data()), 0);
    int total = 0;
    for (size_t h = 0; h < parts.size(); ++h) {
      int k = starts[h];
      for (const Cand &c : parts[h]) {
        w->cand_index[k] = c.index;
        w->cand_ratio[k] = c.ratio;
        w->cand_mag[k] = c.mag;
        w->cand_state[k] = c.state;
        ++k;
        ++total;
      }
      // One past the last filled slot, as an absolute position. An empty part ends where it
      // starts.
      w->part_end[h] = k;
    }
    w->count = total;
  }
  void limit(int lim) {
    w->candidate_limit = lim;
    // The workspace borrows the vector's storage, so set counts before this call and do not resize
    // it while the passes run.
    w->col_count = counts.data();
  }
};

TEST_F(WorkFixture, CreationDefaultsAndReset) {
  EXPECT_EQ(w->capacity, 16);
  EXPECT_EQ(w->flip_switch, 1);
  EXPECT_EQ(w->plain_accept, 0);
  EXPECT_EQ(w->candidate_limit, -1);
  EXPECT_EQ(w->col_count, nullptr);
  EXPECT_EQ(w->part_count, 0);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(w->cand_state[k], 0);
  // The arrays are usable over their whole length.
  for (int k = 0; k < 16; ++k) {
    w->cand_index[k] = w->taken[k] = k;
    w->cand_ratio[k] = w->cand_mag[k] = k;
  }

  const int starts[] = {0, 5, 9};
  ASSERT_EQ(ratio_work_set_parts(w, 3, starts), 0);
  // Puts non-default values in the result, step, counter and per-part fields, so that the reset
  // has something to undo.
  w->part_taken_end[1] = 8;
  w->part_saved[2] = 12;
  w->result = 4;
  w->leave_dest = 2;
  w->step = w->bound = w->obj_change = 3.0;
  w->counter_a = w->passed_before_last = 7;
  ratio_work_reset(w);
  EXPECT_EQ(w->result, -1);
  EXPECT_EQ(w->leave_dest, 1);
  EXPECT_EQ(w->step, 1e75);
  EXPECT_EQ(w->bound, 1e75);
  EXPECT_EQ(w->obj_change, 0.0);
  EXPECT_EQ(w->counter_a, 0);
  EXPECT_EQ(w->passed_before_last, 0);
  // Reset empties the parts but keeps the partition: each end goes back to its own start (0, 5,
  // 9), not to 0.
  for (int h = 0; h < 3; ++h) {
    EXPECT_EQ(w->part_taken_end[h], starts[h]);
    EXPECT_EQ(w->part_saved[h], starts[h]);
    EXPECT_EQ(w->part_end[h], starts[h]);
    EXPECT_EQ(w->part_choice[h], 0);
  }

  // Same count again keeps the block; a null start list puts every part at 0.
  double *block = w->part_value;
  ASSERT_EQ(ratio_work_set_parts(w, 3, nullptr), 0);
  EXPECT_EQ(w->part_value, block);
  EXPECT_EQ(w->part_start[2], 0);
  ASSERT_EQ(ratio_work_set_parts(w, 1, nullptr), 0);
  EXPECT_EQ(w->part_count, 1);

  // Free also nulls the caller's pointer, which makes a second call harmless; a null argument is
  // accepted too.
  ratio_work_free(&w);
  EXPECT_EQ(w, nullptr);
  ratio_work_free(&w);
  ratio_work_free(nullptr);
}

TEST_F(WorkFixture, HarrisBoundPerPartAndOverall) {
  w->harris_tol = 0.1;
  // Part 0: relaxed ratios 1 + 0.1 = 1.1 and 0.9 + 0.1/0.5 = 1.1 and
  // 1.05 + 0.1/1 = 1.15; the taken candidate (state 1) is skipped by a
  // max_state of 0.  Part 1 is empty; part 2 relaxes to 2.0.
  fill({{{0, 1.0, 1.0, 0}, {1, 0.9, 0.5, 0}, {2, 1.05, 1.0, 0}, {3, 0.0, 1.0, 1}},
        {},
        {{4, 1.9, 1.0, 0}}},
       {0, 6, 10});
  // Returns the smallest of the part bounds 1.1, 1e75 and 2.0. An empty part stays at 1e75, so it
  // cannot win.
  EXPECT_DOUBLE_EQ(ratio_work_harris_bound(w, 0), 1.1);
  EXPECT_DOUBLE_EQ(w->part_bound[0], 1.1);
  EXPECT_EQ(w->part_bound[1], 1e75);
  EXPECT_DOUBLE_EQ(w->part_bound[2], 2.0);
  // With state 1 allowed the taken candidate's 0.1 wins.
  EXPECT_DOUBLE_EQ(ratio_work_harris_bound(w, 1), 0.1);
  // A workspace without parts is one range over all slots.
  EXPECT_DOUBLE_EQ(ratio_harris_range(w, 10, 11, 0), 2.0);
  ASSERT_EQ(ratio_work_set_parts(w, 0, nullptr), 0);
  w->count = 0;
  EXPECT_EQ(ratio_work_harris_bound(w, 0), 1e75);
}

TEST_F(WorkFixture, DualScoreChoice) {
  // Nonzeros of columns 0 to 4. Index 7 in the cases lies above every limit used, so it stands for
  // a slack.
  counts = {60, 50, 1, 3, 2};
  struct Case {
    const char *what;
    // With limit 5, a column of n nonzeros has the divisor n - 0.5. In the "later part strictly
    // better" case, part 0 scores 2.5 / 2.5 = 1 and part 1 scores 1 / 0.5 = 2, so slot 8 wins.
    std::vector<std::vector<Cand>> parts;
    int limit;
    double bound;
    int expect_slot;
  };
  const std::vector<Case> cases = {
      {"equal scores: earliest slot", {{{3, 0.1, 2.5, 0}, {3, 0.2, 2.5, 0}}}, 5, 1.0, 0},
      {"60 and 50 nonzeros score alike", {{{0, 0.1, 1.0, 0}, {1, 0.2, 1.0, 0}}}, 5, 1.0, 0},
      {"50 before 60 also ties", {{{1, 0.1, 1.0, 0}, {0, 0.2, 1.0, 0}}}, 5, 1.0, 0},
      {"slack beats one-nonzero column", {{{2, 0.1, 1.0, 0}, {7, 0.2, 1.0, 0}}}, 5, 1.0, 1},
      {"column at the limit scores as slack", {{{2, 0.1, 1.0, 0}, {4, 0.2, 1.0, 0}}}, 4, 1.0, 1},
      {"sparser column wins", {{{4, 0.1, 1.0, 0}, {3, 0.2, 1.0, 0}}}, 5, 1.0, 0},
      {"limit -1: magnitude alone", {{{2, 0.1, 1.0, 0}, {0, 0.2, 1.5, 0}}}, -1, 1.0, 1},
      {"ratio above the bound skipped", {{{2, 0.1, 1.0, 0}, {7, 0.5, 1.0, 0}}}, 5, 0.4, 0},
      {"equal across parts: earlier part", {{{3, 0.1, 2.5, 0}}, {{3, 0.1, 2.5, 0}}}, 5, 1.0, 0},
      {"later part strictly better", {{{3, 0.1, 2.5, 0}}, {{2, 0.1, 1.0, 0}}}, 5, 1.0, 8},
      {"nothing within the bound", {{{3, 0.5, 2.5, 0}}, {}}, 5, 0.4, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> starts;
    // Part h starts at slot 8h, so the 16 slots hold at most two parts and the second part's first
    // candidate is slot 8.
    for (size_t h = 0; h < c.parts.size(); ++h) starts.push_back(static_cast<int>(8 * h));
    fill(c.parts, starts);
    limit(c.limit);
    EXPECT_EQ(ratio_work_choose_dual(w, c.bound), c.expect_slot);
  }
  // Per-part results: choice and best score.
  fill({{{2, 0.1, 1.0, 0}}, {{7, 0.1, 1.0, 0}}, {}}, {0, 4, 8});
  limit(5);
  EXPECT_EQ(ratio_work_choose_dual(w, 1.0), 4);
  EXPECT_EQ(w->part_choice[0], 0);
  EXPECT_DOUBLE_EQ(w->part_value[0], 2.0);
  // The slack's 1 / 0.4999, just above the 2.0 of a one-nonzero column. That small margin decides
  // for slot 4.
  EXPECT_DOUBLE_EQ(w->part_value[1], 2.000400080016003);
  EXPECT_EQ(w->part_choice[2], -1);
}

TEST_F(WorkFixture, PrimalScoreUsesBasicColumn) {
  counts = {3, 60};
  // Basis positions 0..2 hold a slack (column 9), column 0 and column 1.
  const int head[] = {9, 0, 1};
  // With no parts, the candidates are the slots from 0 up to count.
  ASSERT_EQ(ratio_work_set_parts(w, 0, nullptr), 0);
  const Cand cands[] = {{0, 0.1, 1.0, 0}, {1, 0.1, 1.0, 0}};
  for (int k = 0; k < 2; ++k) {
    // In the primal pass this is a basis position, which head turns into a column: position 0
    // gives slack 9, position 1 gives column 0.
    w->cand_index[k] = cands[k].index;
    w->cand_ratio[k] = cands[k].ratio;
    w->cand_mag[k] = cands[k].mag;
  }
  w->count = 2;
  limit(2);
  // The structural column (x 2.5) leaves before the slack (x 0.4999).
  EXPECT_EQ(ratio_work_choose_primal(w, 1.0, head), 1);
  EXPECT_DOUBLE_EQ(ratio_score_primal(w, 0, 1.0), 2.5);
  // Column 1 has 60 nonzeros, but the factor is capped at 50.
  EXPECT_DOUBLE_EQ(ratio_score_primal(w, 1, 1.0), 50.0);
  EXPECT_DOUBLE_EQ(ratio_score_primal(w, 9, 1.0), 0.4999);
  limit(-1);
  // Without a limit only the magnitudes count. Both are 1.0, and the tie goes to the earlier slot.
  EXPECT_EQ(ratio_work_choose_primal(w, 1.0, head), 0);
}

TEST_F(WorkFixture, ListsForTheBasisChange) {
  fill({{{10, 0, 1, 0}, {11, 0, 1, 0}, {12, 0, 1, 0}}, {{20, 0, 1, 0}, {21, 0, 1, 0}}},
       {0, 8});
  // Phase-2 walk: columns in the taken lists.
  w->taken[0] = 12;
  w->taken[1] = 10;
  // The taken list of a part runs from its start up to this position, so part 0 gives two entries
  // and part 1, ending at 9, gives one.
  w->part_taken_end[0] = 2;
  w->taken[8] = 21;
  w->part_taken_end[1] = 9;
  int out[16];
  ASSERT_EQ(ratio_work_flip_list(w, out), 3);
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{12, 10, 21}));
  // Turning the switch off empties the flip list but does not affect ratio_work_taken_columns,
  // which still returns three columns below.
  w->flip_switch = 0;
  EXPECT_EQ(ratio_work_flip_list(w, out), 0);
  // Phase-1 walk: slots in the taken lists, mapped to their columns.
  w->taken[0] = 2;
  w->taken[1] = 0;
  // Slot 9 is the second slot of part 1 and holds column 21.
  w->taken[8] = 9;
  ASSERT_EQ(ratio_work_taken_columns(w, out), 3);
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{12, 10, 21}));
  // Primal phase 1: the first taken_count entries.
  w->taken_count = 2;
  ASSERT_EQ(ratio_work_passed_list(w, out), 2);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 0);
}

TEST(RatioWork, AcceptanceRule) {
  struct Case {
    int dual;
    // The objective change is limited on one side only: at least -100 when dual is 1, at most 100
    // when it is 0. Both p and m must reach 0.1, and the limits themselves pass.
    double obj, p, m;
    int keep;
  };
  const Case keep[] = {
      {1, -100.0, 0.1, 0.1, 1}, {1, -100.5, 1.0, 1.0, 0}, {1, 0.0, 0.09, 1.0, 0},
      {1, 0.0, 1.0, 0.09, 0},   {0, 100.0, 1.0, 1.0, 1},  {0, 100.5, 1.0, 1.0, 0},
      {0, -1e9, 0.5, 2.0, 1},
  };
  for (const Case &c : keep) {
    EXPECT_EQ(ratio_keep_candidate_max(c.dual, c.obj, c.p, c.m), c.keep)
        << c.dual << " " << c.obj << " " << c.p << " " << c.m;
  }

  EnvFixture fx;
  int status = 0;
  RatioTestWork *w = ratio_work_alloc(fx.env, 1, &status);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ratio_pivot_status(w, 1e-3, 1.0, 1e-8, 1), 0);
  EXPECT_EQ(ratio_pivot_status(w, 1e-9, 1e-9, 1e-8, 1), kStatusNumericalTrouble);  // absolute
  EXPECT_EQ(ratio_pivot_status(w, 1e-7, 1e2, 1e-8, 1), kStatusNumericalTrouble);   // relative
  EXPECT_EQ(ratio_pivot_status(w, 1.0, 1.0, 1e-8, 0), kStatusNumericalTrouble);    // conditions
  // Waives only the conditions flag: a pivot of 1e-9 still fails the 1e-8 tolerance.
  w->plain_accept = 1;
  EXPECT_EQ(ratio_pivot_status(w, 1.0, 1.0, 1e-8, 0), 0);
  EXPECT_EQ(ratio_pivot_status(w, 1e-9, 1.0, 1e-8, 0), kStatusNumericalTrouble);
  ratio_work_free(&w);
}

// init_dual / init_primal against a problem, and the candidate-limit override.
TEST(RatioWork, InitAndLimitOverride) {
  EnvFixture fx;
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, "ratio");
  ASSERT_NE(lp, nullptr);
  double obj[] = {1, 1, 1}, rhs[] = {1, 1}, lb[] = {0, 0, 0}, ub[] = {1, 1, 1};
  int beg[] = {0, 2, 3}, cnt[] = {2, 1, 1}, ind[] = {0, 1, 0, 1};
  double val[] = {1, 1, 1, 1};
  char sense[] = "LL";
  ASSERT_EQ(ZLVcopylp(fx.env, lp, 3, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr),
            0);
  RatioTestWork *w = ratio_work_alloc(fx.env, 5, &status);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(ratio_work_init_dual(w, fx.env, lp), 0);
  EXPECT_EQ(w->part_count, 1);
  EXPECT_EQ(w->part_start[0], 0);
  EXPECT_EQ(w->candidate_limit, 3);
  // Pointer equality: the workspace reads the problem's own count array, so it must not be used
  // once lp is freed.
  EXPECT_EQ(w->col_count, lp->data->matcnt);

  ZLVsetintparam(fx.env, ZLV_PARAM_RATIO_UNLIMITED, 1);
  ASSERT_EQ(ratio_work_init_primal(w, fx.env, lp), 0);
  EXPECT_EQ(w->candidate_limit, -1);
  // Put back so that the initialisations in the loop below start from the limit 3 again.
  ZLVsetintparam(fx.env, ZLV_PARAM_RATIO_UNLIMITED, 0);

  ASSERT_EQ(lp_simplex_state_init(lp, 1, 0.01), 0);
  struct Case {
    double markowitz;
    int plain;
    int limit;
  };
  // The limit is dropped once markowitz reaches 0.1 (0.0999 still keeps it) or when plain_pivot is
  // set.
  const Case cases[] = {{0.01, 0, 3}, {0.0999, 0, 3}, {0.1, 0, -1}, {0.01, 1, -1}};
  for (const Case &c : cases) {
    // Restores the limit to 3 for each case; otherwise the -1 left by the third case would make
    // the fourth pass without testing anything.
    ASSERT_EQ(ratio_work_init_primal(w, fx.env, lp), 0);
    lp->splx->markowitz = c.markowitz;
    lp->splx->plain_pivot = c.plain;
    ratio_work_limit_check(w, lp);
    EXPECT_EQ(w->candidate_limit, c.limit) << c.markowitz << " " << c.plain;
  }
  ratio_work_free(&w);
  ZLVfreeprob(fx.env, &lp);
}

}  // namespace
