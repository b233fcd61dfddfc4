// The pricing weight estimate: modes at set-up and on request, the count
// propagation through a hand-made factorization, the dual recomputation and
// update, the primal recomputation, and parking around strong branching.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "factor/lu.h"
#include "pricing_fixture.h"
#include "simplex/common/factor_services.h"
#include "simplex/common/pricing.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// An estimate with its own block.
struct EstimateBox {
  PricingWeightEstimate est{};
  std::unique_ptr<unsigned char[]> block;
  EstimateBox(int n, int rows, int columns, int off)
      : block(new unsigned char[weight_estimate_bytes(n)]) {
    weight_estimate_init(&est, block.get(), n, rows, columns, off);
  }
  void fill(double v) {
    for (int i = 0; i < est.n; ++i) est.estimate[i] = v;
  }
  bool all(double v) const {
    for (int i = 0; i < est.n; ++i) {
      if (est.estimate[i] != v) return false;
    }
    return true;
  }
};

// The parts of a factorization the propagation reads, laid out by hand.
struct FakeFactor {
  LuFactor lu{};
  std::vector<int32_t> step_row, step_col, p2s, l_begin, l_end, l_index, u_begin, u_end, u_index;
  std::vector<double> work;

  // l_cols[k]: rows the L column of step k touches; u_cols[j]: steps above
  // the diagonal in the U column of basis position j.
  FakeFactor(std::vector<int32_t> rows, std::vector<int32_t> cols,
             const std::vector<std::vector<int32_t>> &l_cols,
             const std::vector<std::vector<int32_t>> &u_cols, int u_empty_lead)
      : step_row(std::move(rows)), step_col(std::move(cols)) {
    const int m = static_cast<int>(step_row.size());
    for (int k = 0; k < m; ++k) {
      p2s.push_back(k);
      l_begin.push_back(static_cast<int32_t>(l_index.size()));
      l_index.insert(l_index.end(), l_cols[k].begin(), l_cols[k].end());
      l_end.push_back(static_cast<int32_t>(l_index.size()));
      u_begin.push_back(static_cast<int32_t>(u_index.size()));
      u_index.insert(u_index.end(), u_cols[k].begin(), u_cols[k].end());
      u_end.push_back(static_cast<int32_t>(u_index.size()));
    }
    work.assign(m + 1, 0.0);
    l_index.push_back(0);
    u_index.push_back(0);
    lu.dim = m;
    lu.valid = 1;
    lu.step_row = step_row.data();
    lu.step_col = step_col.data();
    lu.pos_to_step = p2s.data();
    lu.l_begin = l_begin.data();
    lu.l_end = l_end.data();
    lu.l_index = l_index.data();
    lu.ucol_begin = u_begin.data();
    lu.ucol_end = u_end.data();
    lu.ucol_index = u_index.data();
    lu.u_empty_lead = u_empty_lead;
    lu.work = work.data();
  }
};

// Four steps: pivot rows 2, 0, 3, 1 at basis positions 1, 3, 0, 2; L moves
// counts row 2 -> rows 0, 1; row 0 -> row 3; row 3 -> row 1; the U columns
// of positions 2 (step 3) and 0 (step 2) reach up to steps 0, 1 and 1.
FakeFactor four_step_factor() {
  return FakeFactor({2, 0, 3, 1}, {1, 3, 0, 2}, {{0, 1}, {3}, {1}, {}},
                    {{1}, {}, {0, 1}, {}}, 2);
}

TEST(WeightEstimate, PropagationThroughTheFactors) {
  FakeFactor f = four_step_factor();
  const std::vector<double> in = {0.1, 0.2, 0.3, 0.4};
  std::vector<double> out(4, -1.0);
  weight_estimate_propagate(&f.lu, out.data(), in.data());
  // L pass: work by step 0.3, 0.4, 0.8, 1.3.  U pass from the last step:
  // position 2 gets 1.3 (work of steps 0, 1 += 1.3), position 0 gets 0.8
  // (step 1 += 0.8); the empty lead: position 1 gets 1.6, position 3 2.5.
  const std::vector<double> expected = {0.8, 1.6, 1.3, 2.5};
  for (int p = 0; p < 4; ++p) EXPECT_NEAR(out[p], expected[p], 1e-12) << p;
  EXPECT_EQ(in[0], 0.1);
  for (double w : f.work) EXPECT_EQ(w, 0.0);  // the factor's work vector is clean again

  // In place from unit counts: sums are capped at the row count.
  std::vector<double> counts(4, 1.0);
  weight_estimate_propagate(&f.lu, counts.data(), counts.data());
  const std::vector<double> capped = {3.0, 4.0, 4.0, 4.0};
  for (int p = 0; p < 4; ++p) EXPECT_EQ(counts[p], capped[p]) << p;
}

TEST(WeightEstimate, InitialModes) {
  struct Case {
    int rows, columns, off, mode;
  };
  const Case cases[] = {
      {1000, 29999, 0, WEST_INACTIVE},
      {1000, 30000, 0, WEST_ACTIVE},
      {1000, 30000, 1, WEST_OFF},
      {10, 10, 1, WEST_OFF},
  };
  for (const Case &c : cases) {
    EstimateBox box(5, c.rows, c.columns, c.off);
    EXPECT_EQ(box.est.mode, c.mode) << c.rows << " x " << c.columns;
    EXPECT_EQ(box.est.shift, -1.0);
    EXPECT_TRUE(box.all(1.0));
  }
  EXPECT_EQ(weight_estimate_bytes(10), 400);
}

TEST(WeightEstimate, MarkAfterTrouble) {
  const int after[8] = {5, 6, 7, 5, 4, 5, 5, 5};
  for (int mode = 0; mode < 8; ++mode) {
    EstimateBox box(3, 1, 1, 0);
    box.est.mode = mode;
    weight_estimate_mark(&box.est);
    EXPECT_EQ(box.est.mode, after[mode]) << "from " << mode;
  }
}

TEST(WeightEstimate, RequestedModes) {
  struct Case {
    int mode, wanted, expected;
    bool reset;
  };
  const Case cases[] = {
      {2, 1, 0, true},    // asking for the dual while primal: recompute at the next factor
      {2, 2, 2, false},   // already there
      {0, 1, 0, false},
      {1, 0, 0, true},
      {6, 4, 4, true},    // strong branching switches a marked estimate off
      {3, 4, 4, false},
      {0, 3, 3, false},
      {1, 5, 6, false},   // a mark keeps the computed values
      {2, 7, 7, false},
      {6, 6, 6, false},
      {0, 6, 5, false},
      {3, 5, 5, false},
      {1, 8, 1, false},   // 8 and above are ignored
      {1, 100, 1, false},
  };
  for (const Case &c : cases) {
    EstimateBox box(3, 1, 1, 0);
    box.est.mode = c.mode;
    box.fill(0.5);
    weight_estimate_request(&box.est, c.wanted);
    EXPECT_EQ(box.est.mode, c.expected) << c.mode << " asked " << c.wanted;
    EXPECT_TRUE(box.all(c.reset ? 1.0 : 0.5)) << c.mode << " asked " << c.wanted;
  }
}

TEST(WeightEstimate, SaveAndRestore) {
  for (int mode : {1, 2, 6, 7}) {
    EstimateBox box(4, 1, 1, 0);
    box.est.mode = mode;
    box.fill(0.25);
    PricingWeightEstimate saved{};
    ASSERT_EQ(weight_estimate_save(&box.est, &saved), 0);
    EXPECT_EQ(box.est.mode, WEST_OFF);
    EXPECT_TRUE(box.all(1.0));
    weight_estimate_restore(&box.est, &saved);
    EXPECT_EQ(box.est.mode, mode);
    EXPECT_TRUE(box.all(0.25));
    EXPECT_EQ(saved.mode, WEST_INACTIVE);
    EXPECT_EQ(saved.estimate, nullptr);  // the parked copy is freed
  }
  // Without computed values only the mode is parked.
  EstimateBox box(4, 1, 1, 0);
  box.est.mode = WEST_INACTIVE;
  PricingWeightEstimate saved{};
  ASSERT_EQ(weight_estimate_save(&box.est, &saved), 0);
  EXPECT_EQ(saved.estimate, nullptr);
  EXPECT_EQ(box.est.mode, WEST_OFF);
  weight_estimate_restore(&box.est, &saved);
  EXPECT_EQ(box.est.mode, WEST_INACTIVE);
}

// A 200-row problem with a factor whose L columns chain the pivot rows in
// runs of `chain` steps, so that the count of position p is p % chain + 1
// (capped at 200).  Column j has j % 3 + 1 entries; basis: structural
// columns at even positions, slacks at odd ones.
struct EstimateFixture : PricingFixture {
  static constexpr int m = 200;
  std::unique_ptr<FakeFactor> factor;

  void build(int chain) {
    std::vector<std::vector<std::pair<int, double>>> cols(m);
    for (int j = 0; j < m; ++j) {
      for (int e = 0; e <= j % 3; ++e) cols[j].push_back({(j + e) % m, 1.0});
    }
    load(m, cols, std::string(m, 'L'));
    for (int p = 0; p < m; ++p) {
      const int j = p % 2 == 0 ? p : d()->ncols_rng + p;
      lp->solution->head[p] = j;
    }
    std::vector<int32_t> rows(m), positions(m);
    std::vector<std::vector<int32_t>> l_cols(m), u_cols(m);
    for (int k = 0; k < m; ++k) {
      rows[k] = k;
      positions[k] = k;
      if (k + 1 < m && k % chain != chain - 1) l_cols[k] = {k + 1};
    }
    factor = std::make_unique<FakeFactor>(rows, positions, l_cols, u_cols, m);
    lp->lu = &factor->lu;
  }

  static int length(int p) { return p % 2 == 0 ? p % 3 + 1 : 1; }
};

TEST_F(EstimateFixture, DualRecomputation) {
  build(5);
  colmark()[5] = kMarkFixed;  // one fixed column: 396 entries over 199 columns
  lp->splx->nfixed = 1;
  DualSimplexState *ds = attach_dual();
  PricingWeightEstimate &est = ds->estimate;
  for (int start : {WEST_ACTIVE, WEST_MARKED}) {
    est.mode = start;
    weight_estimate_on_refactor(dual_weight_estimate(lp), lp);
    EXPECT_EQ(est.mode, start == WEST_MARKED ? WEST_DUAL_MARKED : WEST_DUAL);
    const double shift = 0.5 * 396.0 / 199.0;
    EXPECT_DOUBLE_EQ(est.shift, shift);
    EXPECT_DOUBLE_EQ(est.cap, 40.0);
    for (int p = 0; p < m; ++p) {
      ASSERT_EQ(est.propagated[p], p % 5 + 1) << p;
      ASSERT_EQ(est.length[p], length(p)) << p;
      ASSERT_DOUBLE_EQ(est.estimate[p], (shift + length(p)) / (100.0 + p % 5 + 1)) << p;
    }
  }
  // Off or inactive: nothing is computed.
  for (int mode : {WEST_INACTIVE, WEST_OFF}) {
    est.mode = mode;
    est.shift = -1.0;
    weight_estimate_on_refactor(&est, lp);
    EXPECT_EQ(est.mode, mode);
    EXPECT_EQ(est.shift, -1.0);
  }
}

TEST_F(EstimateFixture, DenseFactorSwitchesTheDualEstimateOff) {
  build(m);  // one chain: positions 100 .. 199 count above 100
  DualSimplexState *ds = attach_dual();
  PricingWeightEstimate &est = ds->estimate;
  struct Case {
    int start, expected;
    bool reset;
  };
  const Case cases[] = {
      {WEST_DUAL, WEST_INACTIVE, true},
      {WEST_ACTIVE, WEST_INACTIVE, false},
      {WEST_MARKED, WEST_DUAL_MARKED, false},      // a marked estimate stays on
      {WEST_DUAL_MARKED, WEST_DUAL_MARKED, false},
  };
  for (const Case &c : cases) {
    est.mode = c.start;
    for (int p = 0; p < m; ++p) est.estimate[p] = 0.5;
    weight_estimate_on_refactor(&est, lp);
    EXPECT_EQ(est.mode, c.expected) << c.start;
    if (c.expected == WEST_INACTIVE) {
      EXPECT_EQ(est.estimate[7], c.reset ? 1.0 : 0.5) << c.start;
    } else {
      EXPECT_EQ(est.propagated[150], 40.0);  // capped at a fifth of the rows
      EXPECT_EQ(est.propagated[10], 11.0);
    }
  }
}

TEST_F(EstimateFixture, DualUpdateAfterAPivot) {
  build(5);
  DualSimplexState *ds = attach_dual();
  PricingWeightEstimate &est = ds->estimate;
  est.mode = WEST_ACTIVE;
  weight_estimate_on_refactor(&est, lp);
  ASSERT_EQ(est.mode, WEST_DUAL);
  const std::vector<double> before(est.estimate, est.estimate + m);
  // Column 2 (3 entries) entered at position 3; the forward solve touched
  // positions 3, 8 and 9; the inverse row had 12 entries.
  SimplexState *st = lp->splx;
  st->after_rowvec_a = 2;
  st->after_rowvec_b = 3;
  st->rowvec.index[0] = 3;
  st->rowvec.index[1] = 8;
  st->rowvec.index[2] = 9;
  st->rowvec.count = 3;
  ds->rho.length = 12;
  weight_estimate_on_update(dual_weight_estimate(lp), lp);
  const double shift = est.shift;
  EXPECT_EQ(est.length[3], 3.0);
  EXPECT_EQ(est.propagated[3], 12.0);
  EXPECT_EQ(est.propagated[8], 4.0 + 12.0);
  EXPECT_EQ(est.propagated[9], 5.0 + 12.0);
  EXPECT_DOUBLE_EQ(est.estimate[3], (shift + 3.0) / 112.0);
  EXPECT_DOUBLE_EQ(est.estimate[8], (shift + length(8)) / 116.0);
  EXPECT_DOUBLE_EQ(est.estimate[9], (shift + length(9)) / 117.0);
  for (int p : {0, 4, 7, 10}) EXPECT_EQ(est.estimate[p], before[p]) << p;

  // Touched counts stop at the cap (the pivot position takes the row's
  // count as it is); other modes ignore updates.
  ds->rho.length = 100;
  weight_estimate_on_update(&est, lp);
  EXPECT_EQ(est.propagated[8], est.cap);
  EXPECT_EQ(est.propagated[3], 100.0);
  est.mode = WEST_PRIMAL;
  ds->rho.length = 1;
  weight_estimate_on_update(&est, lp);
  EXPECT_EQ(est.propagated[3], 100.0);
}

TEST_F(EstimateFixture, PrimalRecomputation) {
  build(5);
  PrimalSimplexState *ps = attach_primal();
  PricingWeightEstimate &est = ps->estimate;
  const int nt = d()->ncols_slk;
  ASSERT_EQ(est.n, nt);
  const double shift = 0.5 * 399.0 / 200.0;
  struct Case {
    int start, basis_nnz, factor_nnz, expected;
    bool computed, reset;
  };
  const Case cases[] = {
      {WEST_ACTIVE, 100, 110, WEST_PRIMAL, true, false},  // 1.1 times is still fine
      {WEST_MARKED, 100, 110, WEST_PRIMAL, true, false},
      {WEST_ACTIVE, 100, 111, WEST_INACTIVE, false, false},
      {WEST_PRIMAL, 100, 111, WEST_INACTIVE, false, true},
      {WEST_PRIMAL, 100, 100, WEST_PRIMAL, false, false},  // already computed
      {WEST_OFF, 100, 111, WEST_OFF, false, false},
  };
  for (const Case &c : cases) {
    est.mode = c.start;
    for (int j = 0; j < nt; ++j) est.estimate[j] = 0.5;
    factor->lu.basis_nnz = c.basis_nnz;
    factor->lu.factor_nnz = c.factor_nnz;
    weight_estimate_reset_primal(primal_weight_estimate(lp), lp);
    EXPECT_EQ(est.mode, c.expected) << c.start << " " << c.factor_nnz;
    if (c.computed) {
      for (int j = 0; j < m; ++j) {
        ASSERT_DOUBLE_EQ(est.estimate[j], 1.0 / (shift + j % 3 + 1)) << j;
      }
      for (int j = m; j < nt; ++j) ASSERT_DOUBLE_EQ(est.estimate[j], 1.0 / (1.0 + shift)) << j;
    } else {
      EXPECT_EQ(est.estimate[0], c.reset ? 1.0 : 0.5) << c.start << " " << c.factor_nnz;
    }
  }
}

}  // namespace
