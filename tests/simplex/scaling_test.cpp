// Scaling: factors, states, and the exact round trip of the caller's data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "problem/problem.h"
#include "problem/services.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/scaling.h"
#include "column_arrays.h"
#include "test_support.h"
#include "zolva.h"

namespace {


// A model laid out in arrays as a caller would give it, with room for the
// range columns of its 'R' rows, copied into a problem the library owns
// (one loaded over the caller's arrays is never scaled).
struct Model {
  std::string name;
  std::vector<ColumnEntries> cols;
  std::string sense;
  std::vector<double> rhs, obj, lb, ub, rngval;
  int objsen = 1;

  Model(std::string name_, std::vector<ColumnEntries> cols_, std::string sense_,
        std::vector<double> rhs_, std::vector<double> obj_, std::vector<double> lb_,
        std::vector<double> ub_, std::vector<double> rngval_ = {})
      : name(std::move(name_)), cols(std::move(cols_)), sense(std::move(sense_)),
        rhs(std::move(rhs_)), obj(std::move(obj_)), lb(std::move(lb_)), ub(std::move(ub_)),
        rngval(std::move(rngval_)) {}

  std::vector<double> a_obj, a_rhs, a_val, a_lb, a_ub, a_rng;
  std::vector<int> a_beg, a_cnt, a_ind;
  std::vector<char> a_sense;

  ZLVlp load(ZLVenv env) {
    const int n = static_cast<int>(cols.size());
    const int m = static_cast<int>(sense.size());
    int nrange = 0, nnz = 0;
    for (char c : sense) nrange += c == 'R';
    for (const ColumnEntries &c : cols) nnz += static_cast<int>(c.size());
    const int colspace = n + nrange, nzspace = nnz + nrange;
    a_obj.assign(colspace, 0.0);
    a_lb.assign(colspace, 0.0);
    a_ub.assign(colspace, 0.0);
    a_beg.assign(colspace, 0);
    a_cnt.assign(colspace, 0);
    a_ind.assign(std::max(nzspace, 1), 0);
    a_val.assign(std::max(nzspace, 1), 0.0);
    int p = 0;
    for (int j = 0; j < n; ++j) {
      a_obj[j] = obj[j];
      a_lb[j] = lb[j];
      a_ub[j] = ub[j];
      a_beg[j] = p;
      a_cnt[j] = static_cast<int>(cols[j].size());
      for (const auto &[i, v] : cols[j]) {
        a_ind[p] = i;
        a_val[p++] = v;
      }
    }
    a_rhs = rhs;
    a_sense.assign(sense.begin(), sense.end());
    a_rng = rngval.empty() ? std::vector<double>(m, 0.0) : rngval;
    int st = 0;
    loaded = ZLVcreateprob(env, &st, name.c_str());
    if (loaded && ZLVcopylp(env, loaded, n, m, objsen, a_obj.data(), a_rhs.data(),
                            a_sense.data(), a_beg.data(), a_cnt.data(), a_ind.data(),
                            a_val.data(), a_lb.data(), a_ub.data(),
                            nrange ? a_rng.data() : nullptr) != 0)
      ZLVfreeprob(env, &loaded);
    return loaded;
  }
  ZLVlp loaded = nullptr;  // the last problem load made
  // The parts of its arrays the library scales, laid out as the caller's
  // arrays (the range columns after the structural ones), for exact comparison.
  std::vector<std::vector<double>> snapshot() const {
    const ProblemData *d = loaded->data;
    auto part = [](const double *a, size_t n) { return std::vector<double>(a, a + n); };
    return {part(d->obj, a_obj.size()), part(d->rhs, a_rhs.size()),
            part(d->matval, a_val.size()), part(d->lb, a_lb.size()), part(d->ub, a_ub.size())};
  }
};

bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

bool is_pow2(double f) {
  int e = 0;
  return f > 0.0 && std::frexp(f, &e) == 0.5;
}

const double kInf = ZLV_INFBOUND;

std::vector<Model> round_trip_models() {
  std::vector<Model> t;
  t.push_back(Model("wide",
               {{{0, 1000.0}, {1, 0.003}}, {{0, 7.0}, {1, 123456.789}}, {{1, 0.1}}},
               "LG",
               {3.3, -7.1},
               {1.7, -2.9, 0.0},
               {0.0, -5.5, -1e30},
               {1e30, 12.25, 3.0}));
  // Tiny entries (below 1e-13 before or after scaling) and huge ones, a
  // range row and a finite bound close to the infinity threshold.
  t.push_back(Model("tiny_huge",
               {{{0, 1e-14}, {1, 1e12}}, {{0, 3e-13}, {2, 7.77e-9}}, {{1, 1e9}, {2, 1e-11}}},
               "ERG",
               {1e-12, 4e10, -3.0},
               {1e8, 1e-9, 5.0},
               {-1e16, 0.0, 1e-7},
               {1e16, 2.5e-3, kInf},
               {0.0, 5e6, 0.0}));
  // Spread so wide that equilibration would push an entry out of the
  // normal range of doubles.
  t.push_back(Model("extreme",
               {{{0, 1e300}, {1, 3.0}}, {{0, 1e-300}}, {{1, 2.5}, {2, -1e-200}}},
               "LLE",
               {1.0, -1e-250, 1e250},
               {5.0, 1e-100, -7.0},
               {0.0, 0.0, -1.0},
               {1e16, kInf, 4.9e-324}));
  t.push_back(Model("maximize_ranges",
               {{{0, -4.0}, {1, 0.25}, {2, 64.5}}, {{1, -1e-5}}, {{0, 3e4}, {2, -0.3}}},
               "RRL",
               {-2.0, 0.5, 1e6},
               {-3.0, 0.0, 8.0},
               {-1e5, -kInf, 1.0},
               {1e5, 0.0, 1.0},
               {-4.5, 1e-3, 0.0}));
  t.back().objsen = -1;
  return t;
}

class ScalingTest : public ::testing::Test {
 protected:
  EnvFixture fx;
  ZLVlp lp = nullptr;
  void TearDown() override {
    if (lp) ZLVfreeprob(fx.env, &lp);
  }
};

TEST_F(ScalingTest, ScaleThenUnscaleReturnsTheDataBitForBit) {
  int scaled_runs = 0;
  for (Model &mdl : round_trip_models()) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(mdl.name + " mode " + std::to_string(mode));
      lp = mdl.load(fx.env);
      ASSERT_NE(lp, nullptr);
      const auto before = mdl.snapshot();
      const std::vector<double> vals_before = before[2];

      scale_set_mode(fx.env, lp, mode);
      const ProblemData *d = lp->data;
      if (lp_is_scaled(lp)) {
        ++scaled_runs;
        EXPECT_EQ(d->scale_mode, mode);
        for (int i = 0; i < d->nrows; ++i) EXPECT_TRUE(is_pow2(d->rowscale[i])) << i;
        for (int j = 0; j < d->ncols_rng; ++j) EXPECT_TRUE(is_pow2(d->colscale[j])) << j;
        // Every stored entry is the scaled value, tiny ones included.
        for (int j = 0; j < d->ncols_rng; ++j) {
          for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
            EXPECT_EQ(d->matval[p], vals_before[p] / (d->rowscale[d->matind[p]] * d->colscale[j]));
            EXPECT_NE(d->matval[p], 0.0);
          }
        }
      }
      ASSERT_EQ(ZLVunscaleprob(fx.env, lp), 0);
      EXPECT_FALSE(lp_is_scaled(lp));
      EXPECT_EQ(d->scale_mode, -1);
      const auto after = mdl.snapshot();
      for (size_t k = 0; k < before.size(); ++k) EXPECT_TRUE(same_bits(before[k], after[k])) << k;
      ZLVfreeprob(fx.env, &lp);
    }
  }
  EXPECT_GE(scaled_runs, 6);  // the table exercises the scaled path
}

TEST_F(ScalingTest, DataThatWouldLoseBitsStayUnscaled) {
  Model mdl = round_trip_models()[2];
  lp = mdl.load(fx.env);
  const auto before = mdl.snapshot();
  scale_set_mode(fx.env, lp, 0);
  EXPECT_EQ(lp->data->scale_mode, 0);  // factors computed ...
  EXPECT_FALSE(lp_is_scaled(lp));      // ... but not applied
  const auto after = mdl.snapshot();
  for (size_t k = 0; k < before.size(); ++k) EXPECT_TRUE(same_bits(before[k], after[k])) << k;
}

TEST_F(ScalingTest, StartValuesFollowTheScalingExactly) {
  Model mdl = round_trip_models()[1];
  lp = mdl.load(fx.env);
  const double x[] = {0.3, -1e7, 2.0 / 3.0};
  const double slack[] = {1e-9, 4.5, -0.1};
  const double dj[] = {7.0, 1e-12, -3.25};
  const double pi[] = {-1.0 / 3.0, 2e5, 0.0};
  ASSERT_EQ(ZLVcopystart(fx.env, lp, nullptr, nullptr, x, slack, dj, pi), 0);
  const StartRecord *s = lp->start;
  const std::vector<double> sx(s->x, s->x + 3), ss(s->slack, s->slack + 3);
  const std::vector<double> sd(s->dj, s->dj + 3), sp(s->pi, s->pi + 3);

  scale_set_mode(fx.env, lp, 1);
  ASSERT_TRUE(lp_is_scaled(lp));
  const ProblemData *d = lp->data;
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(s->x[j], sx[j] * d->colscale[j]);
    EXPECT_EQ(s->dj[j], sd[j] / d->colscale[j]);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s->slack[i], ss[i] / d->rowscale[i]);
    EXPECT_EQ(s->pi[i], sp[i] * d->rowscale[i]);
  }
  unscale_problem(fx.env, lp);
  EXPECT_TRUE(same_bits(sx, {s->x, s->x + 3}));
  EXPECT_TRUE(same_bits(ss, {s->slack, s->slack + 3}));
  EXPECT_TRUE(same_bits(sd, {s->dj, s->dj + 3}));
  EXPECT_TRUE(same_bits(sp, {s->pi, s->pi + 3}));
}

TEST_F(ScalingTest, ScalingNeededRule) {
  struct Case {
    const char *what;
    std::vector<ColumnEntries> cols;
    int needed;
  };
  const std::vector<Case> cases = {
      {"all in [0.1, 10], ratio 10", {{{0, 0.5}, {1, 5.0}}, {{0, -2.0}}}, 0},
      {"ratio above 10", {{{0, 0.5}, {1, 5.5}}}, 1},
      {"largest above 10", {{{0, 10.5}, {1, 2.0}}}, 1},
      {"smallest below 0.1", {{{0, 0.09}, {1, 0.5}}}, 1},
      {"all zero", {{{0, 0.0}}, {{1, 0.0}}}, 0},
      {"empty columns", {{}, {}}, 0},
      // A tiny last entry met before any larger one becomes the first value.
      {"tiny column first", {{{0, 1e-14}}, {{0, 1.0}, {1, 2.0}}}, 1},
      // Tiny entries elsewhere take no part.
      {"tiny column later", {{{0, 1.0}, {1, 2.0}}, {{0, 1e-14}}}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Model mdl{"n", c.cols, "LL", {1.0, 1.0}, std::vector<double>(c.cols.size(), 1.0),
              std::vector<double>(c.cols.size(), 0.0), std::vector<double>(c.cols.size(), kInf)};
    lp = mdl.load(fx.env);
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(scale_needed(lp->data), c.needed);
    if (!c.needed) {
      // State -2 stays whatever mode the later runs ask for.
      for (int mode : {0, 1, 0}) {
        scale_set_mode(fx.env, lp, mode);
        EXPECT_EQ(lp->data->scale_mode, -2);
        EXPECT_FALSE(lp_is_scaled(lp));
      }
    }
    ZLVfreeprob(fx.env, &lp);
  }
}

TEST_F(ScalingTest, EquilibrationFactorsArePowerOfTwoRowMaxima) {
  EXPECT_EQ(scale_round_pow2(1.0), 1.0);
  EXPECT_EQ(scale_round_pow2(3.0), 4.0);
  EXPECT_EQ(scale_round_pow2(2.8), 2.0);
  EXPECT_EQ(scale_round_pow2(0.7), 0.5);
  EXPECT_EQ(scale_round_pow2(1000.0), 1024.0);
  EXPECT_EQ(scale_round_pow2(0.0), 1.0);
  EXPECT_EQ(scale_round_pow2(NAN), 1.0);

  Model mdl = round_trip_models()[0];
  lp = mdl.load(fx.env);
  ASSERT_EQ(scale_equilibrate(lp), 0);
  const ProblemData *d = lp->data;
  EXPECT_EQ(d->scale_mode, 0);
  EXPECT_EQ(d->rowscale_fac[0], scale_round_pow2(1000.0));
  EXPECT_EQ(d->rowscale_fac[1], scale_round_pow2(123456.789));
  // Column 1: max(7 / 1024, 123456.789 / 131072) rounded.
  EXPECT_EQ(d->colscale_fac[1], scale_round_pow2(123456.789 / 131072.0));
  EXPECT_EQ(d->colscale_fac[2], scale_round_pow2(0.1 / 131072.0));
  EXPECT_FALSE(lp_is_scaled(lp));  // computing alone changes no data
}

// Rows added to an equilibrated problem: the kept factors, brought up to
// date, are bit for bit those a fresh computation over the grown matrix gives.
TEST_F(ScalingTest, EquilibrationKeptAcrossAddedRowsMatchesAFreshOne) {
  const double obj[3] = {1.0, 1.0, 1.0}, rhs[2] = {4.0, 8.0};
  const double lb[3] = {0.0, 0.0, 0.0}, ub[3] = {10.0, 10.0, 10.0};
  const char sense[2] = {'L', 'G'};
  const int beg[3] = {0, 2, 3}, cnt[3] = {2, 1, 1}, ind[4] = {0, 1, 0, 1};
  const double val[4] = {3.0, 0.01, 700.0, 0.2};
  lp = ZLVcreateprob(fx.env, nullptr, "grow");
  ASSERT_EQ(ZLVcopylp(fx.env, lp, 3, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr),
            0);
  ASSERT_EQ(scale_equilibrate(lp), 0);
  const double col0_before = lp->data->colscale_fac[0];
  // Column 0 gains an entry that moves its factor, column 2 one that does
  // not, and column 1 is not touched.
  const double arhs[2] = {1.0, 2.0};
  const char asense[2] = {'L', 'E'};
  const int abeg[2] = {0, 2}, aind[3] = {0, 2, 0};
  const double aval[3] = {5000.0, 0.001, 0.5};
  ASSERT_EQ(ZLVaddrows(fx.env, lp, 0, 2, 3, arhs, asense, abeg, aind, aval, nullptr, nullptr), 0);
  ASSERT_EQ(lp_flush_cache(fx.env, lp), 0);
  ASSERT_EQ(scale_equilibrate_rows_added(lp, 2, 3, aind), 1);
  const ProblemData *d = lp->data;
  const std::vector<double> rows(d->rowscale_fac, d->rowscale_fac + 4);
  const std::vector<double> cols(d->colscale_fac, d->colscale_fac + 3);
  EXPECT_NE(cols[0], col0_before);
  ASSERT_EQ(scale_equilibrate(lp), 0);
  EXPECT_TRUE(same_bits(rows, std::vector<double>(d->rowscale_fac, d->rowscale_fac + 4)));
  EXPECT_TRUE(same_bits(cols, std::vector<double>(d->colscale_fac, d->colscale_fac + 3)));

  // A ranged row needs a range column factored, and factors of the other
  // mode do not follow this rule: both are left to a fresh computation.
  const char ranged = 'R';
  const int rbeg = 0, rind = 1;
  const double rval = 3.0, rrhs = 1.0;
  ASSERT_EQ(ZLVaddrows(fx.env, lp, 0, 1, 1, &rrhs, &ranged, &rbeg, &rind, &rval, nullptr, nullptr),
            0);
  ASSERT_EQ(lp_flush_cache(fx.env, lp), 0);
  EXPECT_EQ(scale_equilibrate_rows_added(lp, 4, 1, &rind), 0);
  ASSERT_EQ(scale_geometric(lp), 0);
  EXPECT_EQ(scale_equilibrate_rows_added(lp, 4, 1, &rind), 0);
}

// Everything the scaling touches in a problem, in storage order.
struct ScaledState {
  std::vector<double> values, obj, rhs, lb, ub, rowfac, colfac;
  std::vector<int> rows;
  bool scaled = false;
};

ScaledState scaled_state(ZLVlp lp) {
  const ProblemData *d = lp->data;
  ScaledState s;
  for (int j = 0; j < d->ncols; ++j) {
    for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
      s.rows.push_back(d->matind[p]);
      s.values.push_back(d->matval[p]);
    }
  }
  s.obj.assign(d->obj, d->obj + d->ncols);
  s.lb.assign(d->lb, d->lb + d->ncols);
  s.ub.assign(d->ub, d->ub + d->ncols);
  s.rhs.assign(d->rhs, d->rhs + d->nrows);
  if (d->rowscale_fac) s.rowfac.assign(d->rowscale_fac, d->rowscale_fac + d->nrows);
  if (d->colscale_fac) s.colfac.assign(d->colscale_fac, d->colscale_fac + d->ncols);
  s.scaled = lp_is_scaled(lp) != 0;
  return s;
}

void expect_same_state(const ScaledState &a, const ScaledState &b) {
  EXPECT_EQ(a.scaled, b.scaled);
  EXPECT_EQ(a.rows, b.rows);
  for (auto [x, y] : {std::pair{&a.values, &b.values}, {&a.obj, &b.obj}, {&a.rhs, &b.rhs},
                      {&a.lb, &b.lb}, {&a.ub, &b.ub}, {&a.rowfac, &b.rowfac},
                      {&a.colfac, &b.colfac}})
    EXPECT_TRUE(same_bits(*x, *y));
}

// A batch of rows for the problem of grown_problem.
struct RowAddition {
  const char *name;
  std::vector<double> rhs;
  std::string sense;
  std::vector<int> beg, ind;
  std::vector<double> val;
  bool stays_scaled;
};

// An equilibrated, scaled problem grown by the batch: with the values kept
// scaled meanwhile (kept) or by unscaling, adding and scaling again.
ZLVlp grown_problem(ZLVenv env, const RowAddition &a, bool kept) {
  const double obj[3] = {1.5, -1.0, 1e-3}, rhs[2] = {4.0, 8.0};
  const double lb[3] = {0.0, -3.0, 0.0}, ub[3] = {10.0, 10.0, 2.5};
  const char sense[2] = {'L', 'G'};
  const int beg[3] = {0, 2, 3}, cnt[3] = {2, 1, 1}, ind[4] = {0, 1, 0, 1};
  const double val[4] = {3.0, 0.01, 700.0, 0.2};
  ZLVlp lp = ZLVcreateprob(env, nullptr, "grow");
  EXPECT_EQ(ZLVcopylp(env, lp, 3, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr), 0);
  EXPECT_EQ(scale_equilibrate(lp), 0);
  scale_apply(env, lp);
  EXPECT_TRUE(lp_is_scaled(lp));
  const int count = static_cast<int>(a.rhs.size());
  const int nz = static_cast<int>(a.ind.size());
  const bool began = kept && scale_rows_add_begin(env, lp, count, a.sense.data());
  if (kept) {
    EXPECT_EQ(began, a.sense.find('R') == std::string::npos) << a.name;
  }
  if (!began) unscale_problem(env, lp);
  int st = ZLVaddrows(env, lp, 0, count, nz, a.rhs.data(), a.sense.data(), a.beg.data(),
                      a.ind.data(), a.val.data(), nullptr, nullptr);
  if (!st) st = lp_flush_cache(env, lp);
  if (began) {
    scale_rows_add_end(env, lp, true, 2, st == 0, nz, a.ind.data());
  } else if (st || !scale_equilibrate_rows_added(lp, 2, nz, a.ind.data())) {
    lp_drop_scale_factors(lp);
  } else {
    scale_apply(env, lp);
  }
  return lp;
}

// Rows added to a scaled problem that keeps its values scaled: every value
// and factor is bit for bit what unscaling, adding the rows and scaling
// again gives, including where the new factors cannot carry a value (the
// problem is then left unscaled) and where the addition fails.
TEST_F(ScalingTest, RowsAddedBesideScaledValuesMatchTheRoundTrip) {
  const std::vector<RowAddition> table = {
      // Column 0 gains an entry that moves its factor, column 2 one that
      // does not, and column 1 is not touched.
      {"moves_a_column", {1.0, 2.0}, "LE", {0, 2}, {0, 2, 0}, {5000.0, 0.001, 0.5}, true},
      {"touches_every_column", {-3.0}, "G", {0}, {2, 1, 0}, {1e-6, 3e5, -0.75}, true},
      // The smallest subnormal right-hand side does not survive its row
      // factor of 4.
      {"inexact_rhs", {4.9e-324}, "L", {0}, {1}, {4.0}, false},
      {"ranged_row", {1.0}, "R", {0}, {1}, {3.0}, false},
  };
  for (const RowAddition &a : table) {
    ZLVlp kept = grown_problem(fx.env, a, true);
    ZLVlp round_trip = grown_problem(fx.env, a, false);
    const ScaledState s = scaled_state(kept);
    EXPECT_EQ(s.scaled, a.stays_scaled) << a.name;
    if (a.stays_scaled) {
      EXPECT_EQ(s.rowfac.size(), 2 + a.rhs.size()) << a.name;
    }
    expect_same_state(s, scaled_state(round_trip));
    ZLVfreeprob(fx.env, &kept);
    ZLVfreeprob(fx.env, &round_trip);
  }
  // A refused addition leaves the data unscaled without factors.
  const RowAddition bad{"bad_column", {1.0}, "L", {0}, {7}, {1.0}, false};
  lp = grown_problem(fx.env, bad, true);
  const ScaledState s = scaled_state(lp);
  EXPECT_FALSE(s.scaled);
  EXPECT_TRUE(s.rowfac.empty());
  EXPECT_TRUE(same_bits(s.values, {3.0, 0.01, 700.0, 0.2}));
  EXPECT_TRUE(same_bits(s.rhs, {4.0, 8.0}));
  EXPECT_TRUE(same_bits(s.lb, {0.0, -3.0, 0.0}));
}

// A copy of a scaled problem keeps the scaled values and the factors when
// they are what scaling the copy afresh gives, bit for bit; once a deleted
// row has left the source's factors out of date it is unscaled instead.
TEST_F(ScalingTest, CloneKeepsTheScalingOnlyWhileTheFactorsAreCurrent) {
  for (const bool stale : {false, true}) {
    const double obj[3] = {1.5, -1.0, 1e-3}, rhs[3] = {4.0, 8.0, 1.0};
    const double lb[3] = {0.0, -3.0, 0.0}, ub[3] = {10.0, 10.0, 2.5};
    const char sense[3] = {'L', 'G', 'L'};
    // Column 0 keeps a spread of about 1e6 once scaled, so the copy is
    // judged to need scaling; row 2 sets column 1's factor, which is out of
    // date once that row is deleted.
    const int beg[3] = {0, 2, 4}, cnt[3] = {2, 2, 1}, ind[5] = {0, 1, 0, 2, 1};
    const double val[5] = {1000.0, 0.001, 3.0, 1.0, 700.0};
    ZLVlp source = ZLVcreateprob(fx.env, nullptr, "source");
    ASSERT_EQ(ZLVcopylp(fx.env, source, 3, 3, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                        nullptr),
              0);
    ASSERT_EQ(scale_equilibrate(source), 0);
    scale_apply(fx.env, source);
    if (stale) {
      ASSERT_EQ(ZLVdelrows(fx.env, source, 2, 2), 0);
    }
    ASSERT_TRUE(lp_is_scaled(source));
    int st = 0;
    ZLVlp kept = ZLVcloneprob(fx.env, source, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(lp_is_scaled(kept) != 0, !stale);
    // The reference: an unscaled copy, scaled from scratch.
    unscale_problem(fx.env, source);
    ZLVlp fresh = ZLVcloneprob(fx.env, source, &st);
    ASSERT_EQ(st, 0);
    if (stale) {
      EXPECT_EQ(kept->data->rowscale_fac, nullptr);
      expect_same_state(scaled_state(kept), scaled_state(fresh));
    } else {
      scale_by_mode(fx.env, fresh, 0);
      expect_same_state(scaled_state(kept), scaled_state(fresh));
    }
    ZLVfreeprob(fx.env, &kept);
    ZLVfreeprob(fx.env, &fresh);
    ZLVfreeprob(fx.env, &source);
  }
}

TEST_F(ScalingTest, RangeColumnFactorIsTheInverseRowFactor) {
  Model mdl = round_trip_models()[3];
  lp = mdl.load(fx.env);
  for (int mode : {0, 1}) {
    ASSERT_EQ(mode == 0 ? scale_equilibrate(lp) : scale_geometric(lp), 0);
    const ProblemData *d = lp->data;
    ASSERT_EQ(d->ncols_rng, 5);
    EXPECT_EQ(d->colscale_fac[3], 1.0 / d->rowscale_fac[0]);
    EXPECT_EQ(d->colscale_fac[4], 1.0 / d->rowscale_fac[1]);
  }
}

TEST_F(ScalingTest, GeometricPassesAreCapped) {
  // A chain: column j holds 10^j in row j and 1.0 in row j+1.  The spread
  // shrinks slowly enough for the uncapped iteration to run 39 passes.
  Model mdl{"chain", {}, std::string(9, 'L'), std::vector<double>(9, 1.0), {}, {}, {}};
  for (int j = 0; j < 8; ++j) {
    mdl.cols.push_back({{j, std::pow(10.0, j)}, {j + 1, 1.0}});
    mdl.obj.push_back(1.0);
    mdl.lb.push_back(0.0);
    mdl.ub.push_back(kInf);
  }
  lp = mdl.load(fx.env);
  int passes = 0;
  ASSERT_EQ(scale_geometric_limited(lp, 1000, &passes), 0);
  EXPECT_EQ(passes, 39);
  ASSERT_EQ(scale_geometric_limited(lp, kScaleGeometricPassLimit, &passes), 0);
  EXPECT_EQ(passes, kScaleGeometricPassLimit);
  scale_set_mode(fx.env, lp, 1);
  EXPECT_TRUE(lp_is_scaled(lp));
}

TEST_F(ScalingTest, ModeChangesAndProblemsWithoutRowsOrColumns) {
  Model mdl = round_trip_models()[0];
  lp = mdl.load(fx.env);
  scale_set_mode(fx.env, lp, 0);
  ASSERT_TRUE(lp_is_scaled(lp));
  unscale_problem(fx.env, lp);
  unscale_problem(fx.env, lp);  // a second removal does nothing
  EXPECT_EQ(lp->data->scale_mode, 0);
  EXPECT_TRUE(scale_factors_present(lp));
  scale_set_mode(fx.env, lp, 0);  // same mode: the kept factors are re-applied
  EXPECT_TRUE(lp_is_scaled(lp));
  scale_set_mode(fx.env, lp, 1);
  EXPECT_EQ(lp->data->scale_mode, 1);
  scale_set_mode(fx.env, lp, -1);
  EXPECT_EQ(lp->data->scale_mode, -1);
  EXPECT_FALSE(lp_is_scaled(lp));
  EXPECT_FALSE(scale_factors_present(lp));
  const auto after = mdl.snapshot();
  Model fresh = round_trip_models()[0];
  ZLVlp lp2 = fresh.load(fx.env);
  const auto expect = fresh.snapshot();
  for (size_t k = 0; k < after.size(); ++k) EXPECT_TRUE(same_bits(after[k], expect[k])) << k;
  ZLVfreeprob(fx.env, &lp2);

  ZLVlp empty = ZLVcreateprob(fx.env, nullptr, "empty");
  scale_set_mode(fx.env, empty, 1);
  EXPECT_EQ(empty->data->scale_mode, -1);
  EXPECT_FALSE(lp_is_scaled(empty));
  ZLVfreeprob(fx.env, &empty);
}

TEST_F(ScalingTest, UnscaleprobArgumentsAreRefusedSilently) {
  MessageCollector errors;
  ZLVchannel err = nullptr;
  ASSERT_EQ(ZLVgetchannels(fx.env, nullptr, nullptr, &err, nullptr), 0);
  ASSERT_EQ(ZLVaddfuncdest(fx.env, err, &errors, MessageCollector::receive), 0);
  EXPECT_EQ(ZLVunscaleprob(nullptr, nullptr), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVunscaleprob(fx.env, nullptr), ZLV_ERR_NOT_SINGLE_PROBLEM);
  EXPECT_EQ(errors.text, "");
  Model mdl = round_trip_models()[0];
  lp = mdl.load(fx.env);
  EXPECT_EQ(ZLVunscaleprob(fx.env, lp), 0);  // unscaled already: nothing to do
  EXPECT_EQ(lp->data->scale_mode, -1);
}

}  // namespace
