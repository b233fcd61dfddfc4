// The basis change on a small factored problem: after each step the basis
// head, statuses, basic values, duals, reduced costs, factor and objective
// must agree with values computed from scratch with a dense inverse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "env/env.h"
#include "env/mem.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/common/ratio.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "simplex_fixture.h"
#include "test_support.h"

namespace {

using splx_test::Column;
using splx_test::Dense;

// Absolute tolerance against the dense references. The running objective, which adds up one step
// per pivot, is allowed 1e-8 instead.
constexpr double kTol = 1e-9;

// Rows: 'G' 6, 'G' 4, 'L' 9 (slacks 7, 8, 9).  Seven boxed columns, all
// costs positive, so the slack basis with every column at its lower bound
// is dual feasible and rows 0 and 1 are primal infeasible.
struct BasisChangeTest : ::testing::Test, splx_test::LpHolder {
  DualSimplexState *ds = nullptr;
  PrimalSimplexState *ps = nullptr;
  // These vectors back ps->lb, ps->ub and ps->rhs, which only point into them, so they must live
  // as long as ps and must not be resized while it is attached.
  std::vector<double> plb, pub, prhs;
  WorkVector scratch{};

  // Counts the slacks too: 10 here, while d()->ncols is 7. Loops over the whole basis use this
  // one, loops over the objective use d()->ncols.
  int ncols() { return d()->ncols_slk; }

  void SetUp() override {
    const std::vector<Column> cols = {{{0, 1.0}, {1, 2.0}, {2, 1.0}}, {{0, 1.0}, {1, -1.0}},
                                      {{1, 1.0}, {2, 3.0}},           {{0, 2.0}, {2, 1.0}},
                                      {{0, -1.0}, {1, 1.0}, {2, 2.0}}, {{1, 1.0}},
                                      {{0, 1.0}, {2, -1.0}}};
    std::vector<double> obj = {2.0, 3.0, 1.0, 4.0, 1.5, 2.5, 0.5};
    std::vector<double> lb = {0.0, 0.0, -1.0, 0.0, 1.0, 0.0, -2.0};
    std::vector<double> ub = {4.0, 5.0, 3.0, 6.0, 7.0, 2.0, 2.0};
    std::vector<double> rhs = {6.0, 4.0, 9.0};
    // The helpers may stop on a fatal failure of their own, which only returns from the helper.
    // The wrapper ends SetUp as well, so later steps do not run on a half-built problem.
    ASSERT_NO_FATAL_FAILURE(create("bchange", 3, cols, "GGL", obj, lb, ub, rhs));
    ASSERT_EQ(ncols(), 10);
    ASSERT_NO_FATAL_FAILURE(init_records(kMethodDual));
    set_slack_basis();
    set_bound_count();
    ASSERT_NO_FATAL_FAILURE(factor());
    // Built while every column is at its lower bound, so the copy starts with unchanged signs.
    // expect_copy_sign later relies on the basis change to turn the signs of columns that move to
    // their upper bound.
    ASSERT_EQ(build_rowwise_copy(lp), 0);
    ASSERT_EQ(vec_create(&scratch, m()), 0);
  }

  // Also runs when SetUp stopped early, hence the test of lp before anything that reaches through
  // it.
  void TearDown() override {
    vec_free(&scratch);
    if (!lp) return;
    free_dual_state(ds);
    if (ps) {
      spvec_free(&ps->packed);
      mem_free(ps);
    }
    // Both records were freed above, so the problem must not keep pointers to them when
    // ZLVfreeprob runs.
    lp->dual = nullptr;
    lp->primal = nullptr;
    free_rowwise_copy(lp);
    ZLVfreeprob(env(), &lp);
  }

  // Attaches a dual record and makes dual the current method. A test that wants both records has
  // to attach the one whose method should run last, because each attach function overwrites
  // sol()->method.
  void attach_dual(int phase) {
    const int n = ncols();
    ds = new_dual_state(1);
    ds->phase = phase;
    ds->pricing_mode = 1;
    alloc_dual_columns(ds, std::max(n, m()));
    ASSERT_EQ(spvec_create(&ds->rho, m()), 0);
    ASSERT_EQ(spvec_create(&ds->flips, n), 0);
    ASSERT_EQ(pvec_create(&ds->pivot_row, n), 0);
    perturb_record_init(&ds->perturb, env());
    ds->phase1_entry_tol = ds->phase1_tol = 1e-9;
    ds->opt_tol = ds->feas_tol = 1e-9;
    lp->dual = ds;
    sol()->method = kMethodDual;
    dual_load_signed_costs(lp);
  }

  void attach_primal(int phase) {
    ps = new_primal_state(1);
    ps->phase = phase;
    ps->pricing_mode = 1;  // devex without a record: no rule to tell
    // Copies, so that whatever is written through ps leaves the problem's own bounds and
    // right-hand side as they are; the references read the latter.
    plb.assign(d()->lb, d()->lb + d()->ncols_rng);
    pub.assign(d()->ub, d()->ub + d()->ncols_rng);
    prhs.assign(d()->rhs, d()->rhs + m());
    ps->lb = plb.data();
    ps->ub = pub.data();
    ps->rhs = prhs.data();
    ps->class_tol = ps->base_class_tol = ps->feas_tol = ps->opt_tol = 1e-9;
    ASSERT_EQ(spvec_create(&ps->packed, m()), 0);
    perturb_record_init(&ps->perturb, env());
    lp->primal = ps;
    sol()->method = kMethodPrimal;
  }

  // ---- Dense references ----------------------------------------------------------

  void bounds(int j, double *lo, double *up) {
    // The bound arrays are read only below ncols_rng. Columns from there on are slacks, with lower
    // bound 0 and 1e20 standing for no upper bound.
    if (j < d()->ncols_rng) {
      *lo = d()->lb[j];
      *up = d()->ub[j];
    } else {
      *lo = 0.0;
      *up = 1e20;
    }
  }

  double cost(int j) {
    // The dual run's own cost array is read, so a cost that a test changes there, as the phase-1
    // test does, reaches the reference too.
    if (sol()->method == kMethodDual && ds) return d()->objsen * ds->cost[j];
    if (ps && ps->phase == 1) return 0.0;  // nonbasic phase-1 costs
    return j < d()->ncols_rng ? d()->objsen * d()->obj[j] : 0.0;
  }

  double nonbasic_value(int j) {
    double lo, up;
    bounds(j, &lo, &up);
    const int s = sol()->cstat[j];
    // A nonbasic column with neither bound status, such as a free one, counts as 0.
    return s == COL_AT_LOWER ? lo : (s == COL_AT_UPPER ? up : 0.0);
  }

  // Values of one basis by textbook formulas: x is indexed by basis position, pi by row, dj by
  // column. obj uses the problem's original costs, whatever the phase or sense.
  struct Ref {
    std::vector<double> x, pi, dj;
    double obj = 0.0;
  };

  // Values of the current basis; `basic_costs` replaces the columns' costs.
  Ref reference(const std::vector<double> *basic_costs = nullptr) {
    Ref ref;
    const Dense inv = inverse();
    std::vector<double> b(d()->rhs, d()->rhs + m());
    const int N = ncols();
    // Nonbasic columns sit at their bounds, so their share moves to the right-hand side first. At
    // the start x2 = -1, x4 = 1 and x6 = -2 turn row 0 from 6 into 6 + 1 + 2 = 9, and its 'G'
    // slack becomes -9.
    for (int j = 0; j < N; ++j) {
      if (sol()->cstat[j] == COL_BASIC) continue;
      const double v = nonbasic_value(j);
      const std::vector<double> a = column(j);
      for (int i = 0; i < m(); ++i) b[i] -= a[i] * v;
    }
    ref.x = solve(inv, b);
    std::vector<double> cb(m());
    for (int p = 0; p < m(); ++p) cb[p] = basic_costs ? (*basic_costs)[p] : cost(sol()->head[p]);
    ref.pi.assign(m(), 0.0);
    for (int i = 0; i < m(); ++i)
      for (int p = 0; p < m(); ++p) ref.pi[i] += cb[p] * inv[p][i];
    // Basic columns keep the mark instead of 0, because expect_consistent compares dj for all
    // columns and so also checks that the solution marks exactly the basic ones.
    ref.dj.assign(N, kSplxBasicMark);
    for (int j = 0; j < N; ++j) {
      if (sol()->cstat[j] == COL_BASIC) continue;
      const std::vector<double> a = column(j);
      double v = cost(j);
      for (int i = 0; i < m(); ++i) v -= ref.pi[i] * a[i];
      // Reduced costs are stored with the sign turned at the upper bound, so a value of 0 or more
      // means dual feasible at either bound.
      ref.dj[j] = sol()->cstat[j] == COL_AT_UPPER ? -v : v;
    }
    for (int j = 0; j < d()->ncols; ++j) {
      const double x = sol()->cstat[j] == COL_BASIC ? 0.0 : nonbasic_value(j);
      ref.obj += d()->obj[j] * x;
    }
    for (int p = 0; p < m(); ++p) {
      if (sol()->head[p] < d()->ncols) ref.obj += d()->obj[sol()->head[p]] * ref.x[p];
    }
    return ref;
  }

  // Basic data and values of the current basis from the references.
  void load_values() {
    // The per-position copies come first and follow the current head. The call below then computes
    // x, pi and dj from scratch, so a test starts with exact values and later differences come
    // from the basis change alone.
    for (int p = 0; p < m(); ++p) {
      const int j = sol()->head[p];
      double lo, up;
      bounds(j, &lo, &up);
      sol()->cost_b[p] = cost(j);
      sol()->lb_b[p] = lo;
      sol()->ub_b[p] = up;
      // Kinds tell a zero bound (2) from another finite one (1), and for upper bounds from none
      // (0). A slack gets 2 and 0; column 2 with bounds -1 and 3 gets 1 and 1.
      sol()->lbkind_b[p] = lo == 0.0 ? 2 : 1;
      sol()->ubkind_b[p] = up == 0.0 ? 2 : (up < 1e17 ? 1 : 0);
    }
    const Ref ref = reference();
    std::copy(ref.x.begin(), ref.x.end(), sol()->x_b);
    std::copy(ref.pi.begin(), ref.pi.end(), sol()->pi);
    std::copy(ref.dj.begin(), ref.dj.end(), sol()->dj);
    sol()->objval = ref.obj;
  }

  // B^-1 a_j through the problem's factor.
  std::vector<double> ftran(int j) {
    ColumnView cv;
    colview_get(lp, j, &cv);
    lu_ftran_sparse(lp->lu, &cv, &scratch);
    std::vector<double> out(scratch.values, scratch.values + m());
    // The work vector is shared by all calls, so it is emptied before the next solve uses it.
    vec_clear(&scratch);
    return out;
  }

  // Compares everything the basis change maintains with the dense references. The objective is
  // left out, since some tests pass a step that is not the true one. Pass false where pi and dj
  // are not expected to be exact.
  void expect_consistent(bool check_dj = true) {
    int basic = 0;
    // Runs to ncols_next, so a slack added beyond ncols_slk and wrongly left basic would be
    // counted as well.
    for (int j = 0; j < d()->ncols_next; ++j) basic += sol()->cstat[j] == COL_BASIC;
    EXPECT_EQ(basic, m());
    for (int p = 0; p < m(); ++p) {
      const int j = sol()->head[p];
      EXPECT_EQ(sol()->cstat[j], COL_BASIC) << "position " << p;
      double lo, up;
      bounds(j, &lo, &up);
      EXPECT_EQ(sol()->lb_b[p], lo);
      EXPECT_EQ(sol()->ub_b[p], up);
      EXPECT_NEAR(sol()->cost_b[p], cost(j), kTol);
    }
    const Ref ref = reference();
    for (int p = 0; p < m(); ++p) EXPECT_NEAR(sol()->x_b[p], ref.x[p], kTol) << "x_b " << p;
    if (check_dj) {
      for (int i = 0; i < m(); ++i) EXPECT_NEAR(sol()->pi[i], ref.pi[i], kTol) << "pi " << i;
      for (int j = 0; j < ncols(); ++j) EXPECT_NEAR(sol()->dj[j], ref.dj[j], kTol) << "dj " << j;
    }
    const Dense inv = inverse();
    // Solving for every column, not just the basic ones, exercises the whole updated factor: a
    // wrong update can still give a right answer for a single column.
    for (int j = 0; j < ncols(); ++j) {
      const std::vector<double> got = ftran(j), want = solve(inv, column(j));
      for (int p = 0; p < m(); ++p) EXPECT_NEAR(got[p], want[p], kTol) << "ftran " << j;
    }
  }

  // The row-wise copy holds column j's entries signed by its status.
  void expect_copy_sign(int j) {
    const RowwiseCopy *rc = lp->rowwise;
    const double s = sol()->cstat[j] == COL_AT_UPPER ? -1.0 : 1.0;
    ColumnView cv;
    colview_get(lp, j, &cv);
    for (int k = 0; k < cv.count; ++k) {
      const int i = cv.rows[k];
      // Counting the matches catches an entry that was lost or stored twice when the column was
      // moved, not only a wrong sign. Column 0 at its upper bound must show its entry 2 of row 1
      // as -2.
      int found = 0;
      for (int e = rc->row_beg[i]; e < rc->row_end[i]; ++e) {
        if (rc->ind[e] != j) continue;
        ++found;
        EXPECT_EQ(rc->val[e], s * cv.values[k]) << "column " << j << " row " << i;
      }
      EXPECT_EQ(found, 1) << "column " << j << " row " << i;
    }
  }

  // Textbook dual simplex choice: the most infeasible row and the entering
  // column of the ratio test; the step times the infeasibility is the rise
  // of the objective.  False when the basis is primal feasible.
  bool dual_choice(int *r, int *dest, int *q, double *change) {
    // On the starting basis, with zero slack costs, the basic values are -9, -4 and 8, so row 0 is
    // chosen. Columns 0, 1, 3 and 6 have ratios 2, 3, 2 and 0.5; column 6 enters and the objective
    // rises by 0.5 x 9 = 4.5, from -0.5 to 4.
    const Dense inv = inverse();
    double worst = 1e-9;
    *r = -1;
    for (int p = 0; p < m(); ++p) {
      const double x = sol()->x_b[p];
      const double inf = x < sol()->lb_b[p] ? sol()->lb_b[p] - x
                                            : (x > sol()->ub_b[p] ? x - sol()->ub_b[p] : 0.0);
      if (inf <= worst) continue;
      worst = inf;
      *r = p;
      *dest = x < sol()->lb_b[p] ? kDestLower : kDestUpper;
    }
    if (*r < 0) return false;
    const double s = *dest == kDestLower ? 1.0 : -1.0;
    double best = 1e75;
    *q = -1;
    for (int j = 0; j < ncols(); ++j) {
      if (sol()->cstat[j] == COL_BASIC) continue;
      const std::vector<double> a = column(j);
      double alpha = 0.0;
      for (int i = 0; i < m(); ++i) alpha += inv[*r][i] * a[i];
      // The status sign matches the one in the stored dj, so a single ratio formula serves columns
      // at either bound.
      const double entry = (sol()->cstat[j] == COL_AT_UPPER ? 1.0 : -1.0) * alpha;
      if (s * entry <= 1e-9) continue;
      const double ratio = s * sol()->dj[j] / entry;
      if (ratio < best) {
        best = ratio;
        *q = j;
      }
    }
    *change = best * worst;
    // Also false when no column qualifies, so callers may use q only after a true result.
    return *q >= 0;
  }

  // Shortens the call for the tests: without flips, objective step or entering column alpha the
  // basis change gets null for them.
  int change(int r, int dest, int q, double *objective_change = nullptr,
             const PackedVector *flips = nullptr, WorkVector *alpha = nullptr) {
    return simplex_basis_change(env(), lp, r, dest, q, flips, objective_change, alpha, nullptr,
                                nullptr, 0);
  }
};

TEST_F(BasisChangeTest, DualPivotSequenceStaysConsistent) {
  attach_dual(2);
  load_values();
  expect_consistent();
  int pivots = 0;
  int r, dest, q;
  double step_change;
  // The limit of 6 keeps a wrong basis change from looping forever; the check after the loop makes
  // sure that at least two pivots were really tested.
  while (pivots < 6 && dual_choice(&r, &dest, &q, &step_change)) {
    const int v = sol()->head[r];
    double ch = step_change;
    ASSERT_EQ(change(r, dest, q, &ch), 0);
    ++pivots;
    EXPECT_EQ(sol()->head[r], q);
    EXPECT_EQ(sol()->cstat[v], dest);
    EXPECT_EQ(st()->after_rowvec_a, q);
    EXPECT_EQ(st()->after_rowvec_b, r);
    EXPECT_EQ(st()->after_rowvec_c, v);
    // Growing by one per pivot shows that the factor was updated and not rebuilt, which would set
    // the count back to 0 and leave the comparison below without meaning.
    EXPECT_EQ(lp->lu->updates, pivots);
    expect_consistent();
    expect_copy_sign(v);
    EXPECT_NEAR(sol()->objval, reference().obj, 1e-8) << "after pivot " << pivots;
  }
  EXPECT_GE(pivots, 2);

  // The updated factor solves like a fresh factorization of the same basis.
  std::vector<std::vector<double>> updated;
  for (int j = 0; j < ncols(); ++j) updated.push_back(ftran(j));
  double threshold = 0.01;
  ASSERT_EQ(lu_refactor_repair(env(), lp, &threshold, 1e-11, 0, nullptr), 0);
  EXPECT_EQ(lp->lu->updates, 0);
  for (int j = 0; j < ncols(); ++j) {
    const std::vector<double> fresh = ftran(j);
    for (int p = 0; p < m(); ++p) EXPECT_NEAR(updated[j][p], fresh[p], kTol);
  }
}

TEST_F(BasisChangeTest, RefactorizationRecomputesBasicValues) {
  attach_dual(2);
  load_values();
  lp->lu->update_file.capacity = 0;  // every update asks for a refactorization
  int r, dest, q;
  double ch;
  ASSERT_TRUE(dual_choice(&r, &dest, &q, &ch));
  ASSERT_EQ(change(r, dest, q), 0);
  // An update in place would leave 1 here, as in the pivot sequence above; 0 shows that the basis
  // was factored anew.
  EXPECT_EQ(lp->lu->updates, 0);
  EXPECT_EQ(sol()->head[r], q);
  expect_consistent(false);
}

TEST_F(BasisChangeTest, PivotWithFiveFlippedBoxedColumns) {
  attach_dual(2);
  load_values();
  int r, dest, q;
  double ch;
  ASSERT_TRUE(dual_choice(&r, &dest, &q, &ch));
  std::vector<int> flipped;
  // Takes columns 0 to 4, since column 6 enters. The flips need not come from a ratio test: column
  // 0 ends at its upper bound with a stored reduced cost of -1.5, and only the arithmetic is
  // checked.
  for (int j = 0; j < d()->ncols && flipped.size() < 5; ++j)
    if (j != q) flipped.push_back(j);
  ASSERT_EQ(flipped.size(), 5u);
  for (int j : flipped) spvec_push(&ds->flips, j, 0.0);
  ASSERT_EQ(change(r, dest, q, nullptr, &ds->flips), 0);
  for (int j : flipped) {
    EXPECT_EQ(sol()->cstat[j], COL_AT_UPPER) << j;
    expect_copy_sign(j);
  }
  expect_consistent();
}

TEST_F(BasisChangeTest, BoundFlipOnlyTouchesTheEnteringColumn) {
  attach_dual(2);
  load_values();
  const std::vector<int> head(sol()->head, sol()->head + m());
  std::vector<int> cstat(sol()->cstat, sol()->cstat + ncols());
  const int updates = lp->lu->updates;
  const double before = sol()->objval;
  // Not the true rise, which would be 3 x 5 = 15 for column 1. An arbitrary step shows that the
  // caller's value is added as given.
  double ch = 0.25;
  ASSERT_EQ(change(-1, kDestUpper, 1, &ch), 0);
  // The expected statuses differ from the saved ones in this entry alone, so any other touched
  // column fails the comparison.
  cstat[1] = COL_AT_UPPER;
  EXPECT_EQ(std::vector<int>(sol()->cstat, sol()->cstat + ncols()), cstat);
  EXPECT_EQ(std::vector<int>(sol()->head, sol()->head + m()), head);
  EXPECT_EQ(lp->lu->updates, updates);
  EXPECT_DOUBLE_EQ(sol()->objval, before + 0.25);
  expect_copy_sign(1);
  expect_consistent();
}

TEST_F(BasisChangeTest, ZeroPivotElementIsUsedAsTiny) {
  attach_dual(2);
  load_values();
  WorkVector alpha{};
  ASSERT_EQ(vec_create(&alpha, m()), 0);
  ColumnView cv;
  colview_get(lp, 6, &cv);
  lu_ftran_sparse(lp->lu, &cv, &alpha);
  alpha.values[0] = 0.0;
  // The index list has to name just the nonzero positions, so it is rebuilt after the pivot entry
  // is cleared.
  alpha.count = 0;
  for (int p = 1; p < m(); ++p)
    if (alpha.values[p] != 0.0) alpha.index[alpha.count++] = p;
  ASSERT_EQ(change(0, kDestLower, 6, nullptr, nullptr, &alpha), 0);
  EXPECT_EQ(alpha.values[0], 1e-13);
  // Position 0 was not in the list, so the replaced value must be listed too, or sparse loops over
  // alpha would miss it. Values are not compared with the references, as the entering column was
  // falsified.
  EXPECT_NE(std::find(alpha.index, alpha.index + alpha.count, 0), alpha.index + alpha.count);
  EXPECT_EQ(sol()->head[0], 6);
  vec_free(&alpha);
}

TEST_F(BasisChangeTest, DroppedDualSuperbasicGetsItsCostBack) {
  attach_dual(2);
  load_values();
  // Position 1 held as a dual superbasic: its basic cost carries the value.
  std::vector<double> cb(sol()->cost_b, sol()->cost_b + m());
  // With zero slack costs this makes pi[1] 0.7 and lowers dj[0] from 2 to 2 - 0.7 x 2 = 0.6.
  // Dropping the superbasic has to undo both.
  cb[1] -= 0.7;
  ASSERT_EQ(sbuf_set(&sol()->dsb, 1, 0.7), 0);
  const Ref shifted = reference(&cb);
  std::copy(cb.begin(), cb.end(), sol()->cost_b);
  std::copy(shifted.pi.begin(), shifted.pi.end(), sol()->pi);
  std::copy(shifted.dj.begin(), shifted.dj.end(), sol()->dj);
  // No column enters (q is -1); only the superbasic at position 1 is released, and the basis stays
  // the same.
  ASSERT_EQ(change(1, 1, -1), 0);
  EXPECT_EQ(sol()->dsb.length, 0);
  expect_consistent();
}

TEST_F(BasisChangeTest, PrimalPivotsStayConsistent) {
  attach_primal(2);
  load_values();
  // The pivot row is the one with the largest entry, not the winner of a ratio test. Basic values
  // may therefore leave their bounds, which does not matter for a consistency check.
  for (int q : {0, 3, 2}) {
    const std::vector<double> a = ftran(q);
    int r = 0;
    for (int p = 1; p < m(); ++p)
      if (std::fabs(a[p]) > std::fabs(a[r])) r = p;
    const int v = sol()->head[r];
    // A slack leaves at its lower bound, having no finite upper one. A structural column goes to
    // the upper bound only when its value lies above it.
    const int dest = v < d()->ncols && sol()->x_b[r] > d()->ub[v] ? kDestUpper : kDestLower;
    ASSERT_EQ(change(r, dest, q), 0);
    EXPECT_EQ(sol()->head[r], q);
    expect_consistent();
  }
}

// Primal phase 1 with a pivot row at hand (a dual state left from an
// earlier run): the dual step follows the entering column's new phase-1
// cost, and the reclassified positions reach the reduced costs.
TEST_F(BasisChangeTest, PrimalPhase1FollowsPhase1Costs) {
  // The order matters: the primal record comes second, so the method ends up primal while the dual
  // record stays in place.
  attach_dual(2);
  attach_primal(1);
  load_values();
  for (int p = 0; p < m(); ++p) primal_classify_basic(lp, p);
  ASSERT_EQ(sol()->cost_b[0], -1.0);
  int status = 0;
  ps->ratio = ratio_work_alloc(env(), m(), &status);
  ASSERT_EQ(status, 0);
  ps->ratio->step = 0.0;
  // Stands in for a ratio test: every position is listed as taken, with step 0, so each of them is
  // up for reclassification during the change.
  ps->ratio->taken_count = m();
  for (int p = 0; p < m(); ++p) ps->ratio->taken[p] = p;
  auto phase1_reference = [&] {
    // In phase 1 cost() gives 0 for all columns, so the basic costs are taken from the solution,
    // where classification put them, such as -1 for position 0 at -9, below its bound 0.
    const std::vector<double> cb(sol()->cost_b, sol()->cost_b + m());
    return reference(&cb);
  };
  const Ref start = phase1_reference();
  std::copy(start.pi.begin(), start.pi.end(), sol()->pi);
  std::copy(start.dj.begin(), start.dj.end(), sol()->dj);

  for (int q : {6, 0}) {
    const std::vector<double> a = ftran(q);
    int r = 0;
    for (int p = 1; p < m(); ++p)
      if (std::fabs(a[p]) > std::fabs(a[r])) r = p;
    ASSERT_EQ(change(r, kDestLower, q), 0);
    EXPECT_EQ(ps->packed.length, 0);
    const Ref ref = phase1_reference();
    for (int p = 0; p < m(); ++p) EXPECT_NEAR(sol()->x_b[p], ref.x[p], kTol) << "x_b " << p;
    for (int i = 0; i < m(); ++i) EXPECT_NEAR(sol()->pi[i], ref.pi[i], kTol) << "pi " << i;
    for (int j = 0; j < ncols(); ++j) EXPECT_NEAR(sol()->dj[j], ref.dj[j], kTol) << "dj " << j;
  }
  // TearDown frees only ps->packed and ps itself, so the ratio work is released here.
  ratio_work_free(&ps->ratio);
}

TEST_F(BasisChangeTest, DualPhase1KeepsPhase1ValuesAndRhs) {
  attach_dual(1);
  ds->cost[1] = -3.0;  // dual infeasible at their lower bounds
  ds->cost[4] = -1.5;
  dual_load_signed_costs(lp);
  load_values();
  // Needs the reduced costs that load_values has just stored: -3 for column 1 and -1.5 for column
  // 4.
  for (int j = 0; j < ncols(); ++j) dual_phase1_costs(lp, j, ds->phase1_tol);
  ASSERT_EQ(ds->phase1_value[4], 1.0);

  auto phase1_rhs = [&] {
    std::vector<double> r1(m(), 0.0);
    for (int j = 0; j < ncols(); ++j) {
      const std::vector<double> a = column(j);
      // Columns 1 and 4 have value 1 at the start, so r1 is -(1, -1, 0) - (-1, 1, 2) = (0, 0, -2).
      // The slack of row 2 then has the value -2, which makes row 2 the pivot row.
      for (int i = 0; i < m(); ++i) r1[i] -= ds->phase1_value[j] * a[i];
    }
    return r1;
  };
  const std::vector<double> r1 = phase1_rhs();
  std::copy(r1.begin(), r1.end(), st()->work);
  const std::vector<double> x = solve(inverse(), r1);
  std::copy(x.begin(), x.end(), sol()->x_b);
  ASSERT_LT(sol()->x_b[2], 0.0);

  // Column 4, dual infeasible, enters on row 2 (value below 0: increases).
  ASSERT_EQ(change(2, kDestLower, 4), 0);
  EXPECT_EQ(ds->phase1_value[4], 0.0);
  const int v = lp->splx->after_rowvec_c;
  // The leaving slack's reduced cost becomes 1.5 / 2 = 0.75, so it is dual feasible and its
  // phase-1 value is 0.
  EXPECT_EQ(ds->phase1_value[v], sol()->dj[v] < -ds->phase1_tol ? 1.0 : 0.0);
  // Rebuilt from the phase-1 values as the change left them, so the work vector and the basic
  // values must both agree with those.
  const std::vector<double> r1_after = phase1_rhs();
  const std::vector<double> x_after = solve(inverse(), r1_after);
  for (int i = 0; i < m(); ++i) {
    EXPECT_NEAR(st()->work[i], r1_after[i], kTol);
    EXPECT_NEAR(sol()->x_b[i], x_after[i], kTol);
  }
  const Ref ref = reference();
  for (int j = 0; j < ncols(); ++j) EXPECT_NEAR(sol()->dj[j], ref.dj[j], kTol) << j;
}

// With r and q both -1 only the objective moves; the table covers the
// direction by method, phase and sense, and the recomputation thresholds.
TEST_F(BasisChangeTest, ObjectiveMovesOrIsRecomputed) {
  struct Case {
    bool primal;
    int phase;
    int sense;
    double change;
    double expected;  // < -1e29: recomputed
  };
  constexpr double kRecomputed = -1e30;
  // Changes are in the minimizing sense, so -0.5 moves 10 to 9.5, or to 10.5 when maximizing. A
  // dual phase-1 step lowers the infeasibility sum instead. Recomputed are steps of 2e-6 the wrong
  // way and steps of size 20, which would take a sum of 10 below zero.
  const Case cases[] = {
      {true, 2, 1, -0.5, 9.5},   {true, 2, -1, -0.5, 10.5},  {true, 2, 1, 2e-6, kRecomputed},
      {true, 1, 1, -0.5, 9.5},   {true, 1, 1, -20.0, kRecomputed},
      {false, 2, 1, 0.5, 10.5},  {false, 2, -1, 0.5, 9.5},   {false, 2, 1, -2e-6, kRecomputed},
      {false, 1, 1, 0.5, 9.5},   {false, 1, 1, 20.0, kRecomputed},
  };
  attach_dual(2);
  attach_primal(2);
  for (const Case &c : cases) {
    // Both records are attached, so this field alone selects the method for each case; both phases
    // are set alike.
    sol()->method = c.primal ? kMethodPrimal : kMethodDual;
    ps->phase = ds->phase = c.phase;
    d()->objsen = c.sense;
    sol()->objval = 10.0;
    double ch = c.change;
    ASSERT_EQ(change(-1, kDestLower, -1, &ch), 0);
    // Evaluated after the change on the same records, so the basic values need no loading first.
    const double expected = c.expected > -1e29 ? c.expected
                            : c.primal         ? sum_infeasibilities(lp, 1, c.phase)
                                               : dual_infeas_sum(lp, 1, c.phase);
    EXPECT_DOUBLE_EQ(sol()->objval, expected)
        << (c.primal ? "primal" : "dual") << " phase " << c.phase << " change " << c.change;
  }
  d()->objsen = 1;
}

}  // namespace
