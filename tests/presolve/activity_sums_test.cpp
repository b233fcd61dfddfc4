// The error sums presolve keeps beside each row's activity bounds: they
// agree with a fresh pass over the row after every round of reductions, and
// they keep presolve's work in proportion to the nonzeros on dense rows,
// where a pass over the row for each of its entries would cost the square
// of its length.
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "presolve/aggregator.h"
#include "presolve/presolve.h"
#include "presolve/rounding.h"
#include "presolve_fixture.h"
#include "random_lp.h"

namespace {

// Row i's sums over its entries as the aggregator lists them.
ActivitySums list_sums(const PresolveRecord *rec, const Aggregator *agg, int i) {
  ActivitySums s{};
  for (int p = 0; p < rec->rowcnt[i]; ++p) {
    const int k = agg->rows.ind[i][p];
    pre_sums_share(s, agg->rows.val[i][p], rec->lb[k], rec->ub[k], pre_lb_err(rec, k),
                   pre_ub_err(rec, k), 1);
  }
  return s;
}

// The four sums (min_err, min_mag, max_err, max_mag) as text.
std::string text(const ActivitySums &s) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%.17g %.17g %.17g %.17g", s.min_err, s.min_mag, s.max_err,
                s.max_mag);
  return buffer;
}

// Whether a kept sum is the fresh one: the magnitudes to a few units of
// rounding, the errors to as much or to a unit of rounding of the side's
// terms, which the error bound adds in any case.
bool near(double kept, double fresh, double terms) {
  return std::fabs(kept - fresh) <= 1e-12 * fresh + kRoundUnit * terms;
}

// Counts the progress calls and the live rows whose kept sums differ from
// fresh ones; the aggregator's rows are read from its lists, those it
// marked for a recount are left out.
struct SumsCheck {
  int calls = 0;
  int rows_checked = 0;
  std::string first_fault;
};

int check_sums(ZLVenv, void *, int, void *handle) {
  auto *check = static_cast<std::pair<Problem *, SumsCheck *> *>(handle);
  const PresolveRecord *rec = check->first->presolve;
  SumsCheck &c = *check->second;
  ++c.calls;
  if (!rec || !rec->act_sums) return 0;
  const auto *agg = static_cast<const Aggregator *>(rec->aggregator);
  for (int i = 0; i < rec->nrows; ++i) {
    if (rec->rowcnt[i] <= 0 || (agg && agg->stale[i])) continue;
    const ActivitySums f = agg ? list_sums(rec, agg, i) : pre_fresh_sums(rec, i);
    const ActivitySums &k = rec->act_sums[i];
    ++c.rows_checked;
    const bool ok = near(k.min_mag, f.min_mag, 0.0) && near(k.max_mag, f.max_mag, 0.0) &&
                    near(k.min_err, f.min_err, f.min_mag) && near(k.max_err, f.max_err, f.max_mag);
    if (!ok && c.first_fault.empty()) {
      c.first_fault = "row " + std::to_string(i) + (agg ? " (aggregator)" : "") + ": kept " +
                      text(k) + ", fresh " + text(f);
    }
  }
  return 0;
}

// The random LPs of the presolve checks, as LPs and with every column
// integer (the MIP presolve's reductions change entries and rows too),
// checked at every progress call of the drivers: rounds, passes and the
// aggregator's sweeps.
TEST_F(PresolveTest, KeptSumsAgreeWithAFreshPass) {
  SumsCheck c;
  std::pair<Problem *, SumsCheck *> handle{lp, &c};
  ZLVsetlpcallbackfunc(env(), check_sums, &handle);
  for (unsigned seed = 1; seed <= 60; ++seed) {
    RandomLp gen(seed);
    const DenseLp p = gen.make();
    const bool mip = seed % 3 == 0;
    SCOPED_TRACE("seed " + std::to_string(seed) + (mip ? " as a MIP: " : ": ") + gen.names());
    load(p);
    if (mip) {
      ASSERT_EQ(ZLVcopyctype(env(), lp, std::string(p.n(), 'I').c_str()), 0);
      pre_mip_driver(env(), lp, 0);
    } else {
      presolve();
    }
    ASSERT_EQ(c.first_fault, "");
  }
  // The check saw the rows between the reductions.
  EXPECT_GT(c.calls, 60);
  EXPECT_GT(c.rows_checked, 60);
}

// Three dense rows over n columns in [0, 5] (the family of bench/scale.sh):
// a 'G' row over every column, one over every second, and one of -1
// entries over every third.
DenseLp dense_rows(int n) {
  std::mt19937 rng(1);
  const auto pick = [&rng](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  DenseLp p;
  p.rows.assign(3, std::vector<double>(n, 0.0));
  for (int j = 0; j < n; ++j) {
    p.obj.push_back(pick(1, 9));
    p.lb.push_back(0.0);
    p.ub.push_back(5.0);
    p.rows[0][j] = pick(1, 20);
    if (j % 2 == 0) p.rows[1][j] = pick(1, 20);
    if (j % 3 == 1) p.rows[2][j] = -1.0;
  }
  p.rhs = {double(n), double(n / 3), double(-n)};
  p.sense = "GGG";
  return p;
}

// One knapsack row over n integer columns in [0, 5] that only the point of
// every column at 5 violates: sum a_j x_j <= 5 sum a_j - 1 with a_j in
// [2, 20], each coefficient above the excess of 1 that coefficient
// reduction brings it down to; the costs push every column up.
DenseLp knapsack_row(int n) {
  std::mt19937 rng(2);
  DenseLp p;
  p.rows.assign(1, std::vector<double>(n, 0.0));
  double sum = 0.0;
  for (int j = 0; j < n; ++j) {
    p.obj.push_back(-std::uniform_int_distribution<int>(1, 9)(rng));
    p.lb.push_back(0.0);
    p.ub.push_back(5.0);
    p.rows[0][j] = std::uniform_int_distribution<int>(2, 20)(rng);
    sum += p.rows[0][j];
  }
  p.rhs = {5.0 * sum - 1.0};
  p.sense.push_back('L');
  return p;
}

// A family of models, and whether the MIP presolve (every column integer)
// or the LP presolve runs on it.
struct Family {
  const char *name;
  DenseLp (*model)(int n);
  bool mip;
};

// The entries presolve visits on the family's model of n columns.
long long work(ZLVenv env, ZLVlp lp, const Family &f, int n) {
  load_dense(env, lp, f.model(n));
  if (f.mip) {
    EXPECT_EQ(ZLVcopyctype(env, lp, std::string(n, 'I').c_str()), 0);
    EXPECT_EQ(pre_mip_driver(env, lp, 0), 0);
  } else {
    EXPECT_EQ(pre_lp_driver(env, lp, 2), 0);
  }
  return lp->presolve ? lp->presolve->scanned : -1;
}

// Four times the columns cost about four times the entries: a pass over a
// row per entry of it would cost sixteen.
TEST_F(PresolveTest, WorkOnDenseRowsGrowsWithTheirLength) {
  constexpr int kSmall = 2000;
  constexpr int kLarge = 4 * kSmall;
  constexpr double kMostGrowth = 6.0;
  const Family families[] = {{"LP presolve, dense rows", dense_rows, false},
                             {"MIP presolve, dense rows", dense_rows, true},
                             {"MIP presolve, a knapsack row", knapsack_row, true}};
  for (const Family &f : families) {
    SCOPED_TRACE(f.name);
    const long long small = work(env(), lp, f, kSmall);
    const long long large = work(env(), lp, f, kLarge);
    ASSERT_GT(small, 0);
    EXPECT_LE(double(large), kMostGrowth * double(small)) << small << " then " << large;
  }
}

}  // namespace
