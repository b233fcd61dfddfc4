// Copying a whole problem into a library-owned problem.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "env/mem.h"
#include "mip/mip.h"
#include "problem/copy.h"
#include "problem/problem.h"
#include "problem_image.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// 3 columns over rows 'L' and 'R' (range value 2.5); the caller's matrix
// leaves a gap at positions 2 and 4:
//   col x: rows 0, 1 at 0..1;  col y: row 1 at 3;  col z: rows 0, 1 at 5..6.
struct Model {
  int n = 3, m = 2;
  std::vector<double> obj{1, 2, 3}, rhs{4, 5}, lb{0, -1, 0}, ub{1, 1, ZLV_INFBOUND};
  std::vector<double> rng{0, 2.5};
  std::vector<char> sense{'L', 'R'};
  std::vector<int> beg{0, 3, 5}, cnt{2, 1, 2}, ind{0, 1, 77, 1, 77, 0, 1};
  std::vector<double> val{1, 2, 0, 3, 0, 4, 5};
  std::vector<char *> colname{const_cast<char *>("x"), const_cast<char *>("yy"),
                              const_cast<char *>("z")};
  std::vector<char *> rowname{const_cast<char *>("r1"), const_cast<char *>("r2")};
  bool names = true;

  int copy(ZLVenv env, ZLVlp lp) {
    return ZLVcopylpwnames(env, lp, n, m, 1, obj.data(), rhs.data(), sense.data(), beg.data(),
                           cnt.data(), ind.data(), val.data(), lb.data(), ub.data(),
                           rng.empty() ? nullptr : rng.data(),
                           names ? colname.data() : nullptr, names ? rowname.data() : nullptr);
  }
};

// Makes the vector's data() null, as for an absent array.
template <typename T>
void drop(std::vector<T> &v) {
  std::vector<T>().swap(v);
}

struct CopyTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector errors, warnings;
  ZLVlp lp = nullptr;
  ZLVenv env() { return fx.env; }

  void SetUp() override {
    ZLVchannel warn = nullptr, err = nullptr;
    ZLVgetchannels(env(), nullptr, &warn, &err, nullptr);
    ZLVaddfuncdest(env(), err, &errors, MessageCollector::receive);
    ZLVaddfuncdest(env(), warn, &warnings, MessageCollector::receive);
    // Without growth the spaces show exactly what a copy asks for.
    no_growth(env());
    lp = ZLVcreateprob(env(), nullptr, "copy");
  }
  void TearDown() override { ZLVfreeprob(env(), &lp); }
  const ProblemData &data() const { return *lp->data; }
};

TEST_F(CopyTest, CopiesModelNamesAndGaps) {
  Model mod;
  ASSERT_EQ(mod.copy(env(), lp), 0);
  const ProblemData &d = data();
  EXPECT_EQ(d.ncols, 3);
  EXPECT_EQ(d.nrows, 2);
  EXPECT_STREQ(d.name, "copy");
  EXPECT_EQ(d.obj[2], 3.0);
  EXPECT_EQ(d.lb[1], -1.0);
  EXPECT_EQ(d.sense[1], 'R');
  EXPECT_EQ(d.rngval[1], 2.5);
  // Columns keep their positions and gaps; the range column follows the last.
  EXPECT_EQ(std::vector<int>(d.matbeg, d.matbeg + 4), (std::vector<int>{0, 3, 5, 7}));
  EXPECT_EQ(d.matind[3], 1);
  EXPECT_EQ(d.matval[6], 5.0);
  EXPECT_EQ(d.ncols_rng, 4);
  EXPECT_EQ(d.matind[7], 1);
  EXPECT_EQ(d.matval[7], -1.0);
  EXPECT_EQ(d.ub[3], 2.5);
  EXPECT_EQ(d.ncols_slk, 5);  // one 'L' slack
  // Spaces: structural and range columns, end of the last column plus one
  // range entry; names packed with 17 characters per spare slot.
  EXPECT_EQ(d.colspace, 4);
  EXPECT_EQ(d.rowspace, 2);
  EXPECT_EQ(d.nzspace, 8);
  EXPECT_STREQ(d.colname[1], "yy");
  EXPECT_EQ(d.colname[2], d.colname[1] + 3);
  EXPECT_STREQ(d.rowname[1], "r2");
  EXPECT_EQ(d.colnamespace, 7 + 17);
  EXPECT_EQ(d.rownamespace, 6);
  EXPECT_EQ(d.colname_next, -1);
  EXPECT_NE(d.cache, nullptr);
  EXPECT_EQ(lp->probtype, ZLV_PROB_LP);
  EXPECT_EQ(errors.text, "");
}

TEST_F(CopyTest, SpacesAskedFor) {
  // An empty model still keeps one slot of each kind.
  double one = 0.0;
  int zero = 0;
  char sense = 'E';
  ASSERT_EQ(ZLVcopylp(env(), lp, 0, 0, 1, &one, &one, &sense, &zero, &zero, &zero, &one, &one,
                      &one, nullptr),
            0);
  int cols = 0, rows = 0, nz = 0;
  EXPECT_EQ(ZLVgetspace(env(), lp, &cols, &rows, &nz, nullptr, nullptr), 0);
  EXPECT_EQ(cols, 1);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(nz, 1);

  // Each 'R' row brings a column and a nonzero, also without range values.
  Model mod;
  mod.sense = {'R', 'R'};
  mod.rng.clear();
  ASSERT_EQ(mod.copy(env(), lp), 0);
  EXPECT_EQ(data().colspace, 3 + 2);
  EXPECT_EQ(data().nzspace, 7 + 2);
  EXPECT_EQ(data().ncols_rng, 3 + 2);
}

// A ranged row given without range values has the range value 0 (the row
// an equality), also where an earlier copy left range values: the queries,
// the optimizers and every file then hold the same row.  maximize x over
// x R 1 (range 0), 0 <= x <= 10 has x = 1 however it travels.  The caller's
// arrays cannot take range values the caller did not give: such a load is
// refused.
TEST_F(CopyTest, ARangedRowWithoutRangeValuesHasRangeZero) {
  Model earlier;
  ASSERT_EQ(earlier.copy(env(), lp), 0);  // range value 2.5 on row 1
  const double obj = 1, rhs = 1, lb = 0, ub = 10, one = 1;
  const int beg = 0, cnt = 1, ind = 0;
  ASSERT_EQ(ZLVcopylp(env(), lp, 1, 1, -1, &obj, &rhs, "R", &beg, &cnt, &ind, &one, &lb, &ub,
                      nullptr),
            0);
  for (const char *type : {"", "MPS", "LP", "SAV"}) {
    SCOPED_TRACE(type);
    ZLVlp p = lp;
    if (*type) {
      const std::string file = test_tmp_dir() + "/ranged_zero." + type;
      ASSERT_EQ(ZLVwriteprob(env(), lp, file.c_str(), type), 0);
      p = ZLVcreateprob(env(), nullptr, "back");
      ASSERT_EQ(ZLVreadcopyprob(env(), p, file.c_str(), type), 0) << errors.text;
    }
    // The LP file writes a ranged row as an equality with its range column.
    const int row = 0;
    char sense = 0;
    double range = -1, x = 0;
    ASSERT_EQ(ZLVgetsense(env(), p, &sense, row, row), 0);
    if (std::string(type) != "LP") {
      EXPECT_EQ(sense, 'R');
      EXPECT_EQ(ZLVgetrngval(env(), p, &range, row, row), 0);
      EXPECT_EQ(range, 0.0);
    }
    EXPECT_EQ(ZLVlpopt(env(), p), 0);
    EXPECT_EQ(ZLVgetstat(env(), p), ZLV_STAT_OPTIMAL);
    EXPECT_EQ(ZLVgetx(env(), p, &x, 0, 0), 0);
    EXPECT_NEAR(x, 1.0, 1e-9);
    if (p != lp) ZLVfreeprob(env(), &p);
  }

  double caller_rhs = 1;
  char caller_sense[] = {'R'};
  int caller_beg = 0, caller_cnt = 1, caller_ind = 0;
  double caller_obj = 1, caller_val = 1, caller_lb = 0, caller_ub = 10;
  errors.text.clear();
  ZLVlp caller = ZLVloadlp(env(), "caller", 1, 1, -1, &caller_obj, &caller_rhs, caller_sense,
                           &caller_beg, &caller_cnt, &caller_ind, &caller_val, &caller_lb,
                           &caller_ub, nullptr, 2, 1, 2);
  EXPECT_EQ(caller, nullptr);
  EXPECT_NE(errors.text.find("1216"), std::string::npos) << errors.text;
  ZLVfreeprob(env(), &caller);
}

TEST_F(CopyTest, CopyWithoutNamesDropsThem) {
  Model mod;
  ASSERT_EQ(mod.copy(env(), lp), 0);
  ASSERT_EQ(ZLVcopylp(env(), lp, mod.n, mod.m, -1, mod.obj.data(), mod.rhs.data(),
                      mod.sense.data(), mod.beg.data(), mod.cnt.data(), mod.ind.data(),
                      mod.val.data(), mod.lb.data(), mod.ub.data(), nullptr),
            0);
  EXPECT_EQ(data().colname, nullptr);
  EXPECT_EQ(data().rowname, nullptr);
  EXPECT_EQ(data().colnamespace, 0);
  EXPECT_EQ(data().objsen, -1);
  // No range values given: the ranged row keeps its range column, range 0.
  ASSERT_NE(data().rngval, nullptr);
  EXPECT_EQ(data().rngval[1], 0.0);
  EXPECT_EQ(data().ncols_rng, 4);
}

TEST_F(CopyTest, Refusals) {
  Model mod;
  ASSERT_EQ(mod.copy(env(), lp), 0);
  struct Case {
    const char *what;
    void (*edit)(Model &);
    int status;
  };
  const Case cases[] = {
      {"negative column count", [](Model &m) { m.n = -1; }, ZLV_ERR_BAD_ARGUMENT},
      {"null objective", [](Model &m) { drop(m.obj); }, ZLV_ERR_NULL_POINTER},
      {"null senses", [](Model &m) { drop(m.sense); }, ZLV_ERR_NULL_POINTER},
      // The cheap tests that run with the data check off.
      {"negative begin", [](Model &m) { m.beg[1] = -1; }, ZLV_ERR_BAD_ARGUMENT},
      {"negative count", [](Model &m) { m.cnt[1] = -2; }, ZLV_ERR_BAD_ARGUMENT},
      {"row index out of range", [](Model &m) { m.ind[3] = 2; }, ZLV_ERR_INDEX_RANGE},
      {"null name", [](Model &m) { m.colname[1] = nullptr; }, ZLV_ERR_NULL_POINTER},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Model bad;
    bad.n = 2;  // a different model, so that a partial copy would show
    c.edit(bad);
    EXPECT_EQ(bad.copy(env(), lp), c.status);
    EXPECT_EQ(data().ncols, 3);
    EXPECT_STREQ(data().colname[1], "yy");
  }
  EXPECT_EQ(mod.copy(nullptr, lp), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(mod.copy(env(), nullptr), ZLV_ERR_NO_PROBLEM);
  lp->probtype = ZLV_PROB_RELAXED_MIP;
  EXPECT_EQ(mod.copy(env(), lp), ZLV_ERR_NOT_SINGLE_PROBLEM);
  lp->probtype = ZLV_PROB_LP;
  // The name setters report an invalid problem as ZLV_ERR_NOT_SINGLE_PROBLEM.
  EXPECT_EQ(ZLVcopyobjname(env(), nullptr, "o"), ZLV_ERR_NOT_SINGLE_PROBLEM);
  EXPECT_EQ(ZLVchgprobname(env(), nullptr, "p"), ZLV_ERR_NOT_SINGLE_PROBLEM);
  EXPECT_EQ(ZLVchgprobname(env(), lp, nullptr), ZLV_ERR_NULL_POINTER);
}

TEST_F(CopyTest, CallerArrayProblemsAreRefused) {
  Model mod;
  double rhs[2] = {4, 5};
  char sense[2] = {'L', 'L'};
  ZLVlp caller = ZLVloadlp(env(), "caller", 3, 2, 1, mod.obj.data(), rhs, sense, mod.beg.data(),
                           mod.cnt.data(), mod.ind.data(), mod.val.data(), mod.lb.data(),
                           mod.ub.data(), nullptr, 3, 2, 7);
  ASSERT_NE(caller, nullptr);
  EXPECT_EQ(mod.copy(env(), caller), ZLV_ERR_NOT_FOR_MEMORY_MODEL);
  EXPECT_EQ(ZLVcopylp(env(), caller, 0, 0, 1, rhs, rhs, sense, mod.beg.data(), mod.cnt.data(),
                      mod.ind.data(), rhs, rhs, rhs, nullptr),
            ZLV_ERR_NOT_FOR_MEMORY_MODEL);
  EXPECT_EQ(ZLVcopyobjname(env(), caller, "o"), ZLV_ERR_NOT_FOR_MEMORY_MODEL);
  EXPECT_EQ(ZLVchgprobname(env(), caller, "p"), ZLV_ERR_NOT_FOR_MEMORY_MODEL);
  ZLVfreeprob(env(), &caller);
}

TEST_F(CopyTest, DataCheckAddsEntryTests) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *what;
    std::function<void(Model &)> edit;
    int objsen;
    int checked;        // status with the data check on
    const char *line;   // the line the check prints
    int unchecked;      // status with the data check off
  };
  const Case cases[] = {
      {"objective sense", [](Model &) {}, 0, ZLV_ERR_BAD_ARGUMENT, "", 0},
      // A sense the solver does not know is refused in any case.
      {"senses", [](Model &m) { m.sense[1] = 'X'; }, 1, ZLV_ERR_ILLEGAL_SENSE,
       "Illegal sense entry 1", ZLV_ERR_ILLEGAL_SENSE},
      {"NaN objective", [&](Model &m) { m.obj[2] = nan; }, 1, ZLV_ERR_NAN_ENTRY,
       "Numeric entry 2 is not", 0},
      {"NaN coefficient", [&](Model &m) { m.val[3] = nan; }, 1, ZLV_ERR_NAN_ENTRY,
       "Numeric entry 3 is not", 0},
      {"NaN range value", [&](Model &m) { m.rng[0] = nan; }, 1, ZLV_ERR_NAN_ENTRY,
       "Numeric entry 0 is not", 0},
      {"infinite coefficient", [&](Model &m) { m.val[3] = -HUGE_VAL; }, 1, ZLV_ERR_NAN_ENTRY,
       "Numeric entry 3 is infinite", 0},
      {"row index", [](Model &m) { m.ind[5] = 2; }, 1, ZLV_ERR_ROW_INDEX_RANGE,
       "Row index 5 out of range", ZLV_ERR_INDEX_RANGE},
      {"begins not ascending",
       [](Model &m) {
         m.beg = {0, 5, 3};
         m.ind[4] = 0;
       },
       1, ZLV_ERR_ARRAY_NOT_ASCENDING, "Array entry 2 not ascending", 0},
      {"null row name", [](Model &m) { m.rowname[0] = nullptr; }, 1,
       ZLV_ERR_NULL_POINTER_NAME_ARRAY, "Null pointer 0 in name array", ZLV_ERR_NULL_POINTER},
  };
  for (int check : {1, 0}) {
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, check);
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.what) + (check ? ", checked" : ", unchecked"));
      errors.text.clear();
      Model mod;
      c.edit(mod);
      const int st = ZLVcopylpwnames(env(), lp, mod.n, mod.m, c.objsen, mod.obj.data(),
                                     mod.rhs.data(), mod.sense.data(), mod.beg.data(),
                                     mod.cnt.data(), mod.ind.data(), mod.val.data(),
                                     mod.lb.data(), mod.ub.data(), mod.rng.data(),
                                     mod.colname.data(), mod.rowname.data());
      EXPECT_EQ(st, check ? c.checked : c.unchecked);
      if (check) {
        // The line names the entry and the code is printed once.
        EXPECT_NE(errors.text.find(c.line), std::string::npos) << errors.text;
        const std::string code = std::to_string(c.checked);
        EXPECT_NE(errors.text.find(code), std::string::npos) << errors.text;
        EXPECT_EQ(errors.text.find(code), errors.text.rfind(code)) << errors.text;
      }
    }
  }
}

// With the data check on, an infinite or NaN matrix coefficient is refused
// by every call that adds or changes one, and the problem stays as it was;
// an objective or right-hand-side entry may still be infinite.
TEST_F(CopyTest, DataCheckRefusesNonFiniteCoefficientsEverywhere) {
  Model good;
  ASSERT_EQ(good.copy(env(), lp), 0);
  ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1);
  const double inf = HUGE_VAL, nan = std::numeric_limits<double>::quiet_NaN();
  const int zero = 0, rows[] = {0, 1}, cols[] = {0, 2};
  const double rhs = 1, obj = 1, lb = 0, ub = 1;
  const char sense = 'L';
  for (const double bad : {inf, -inf, nan}) {
    SCOPED_TRACE(bad);
    const double vals[] = {1, bad};
    const ApiCall calls[] = {
        {"chgcoef", 1, [&] { return ZLVchgcoef(env(), lp, 1, 2, bad); }, ZLV_ERR_NAN_ENTRY},
        {"chgcoeflist", 1, [&] { return ZLVchgcoeflist(env(), lp, 2, rows, cols, vals); },
         ZLV_ERR_NAN_ENTRY},
        {"addrows", 1,
         [&] {
           return ZLVaddrows(env(), lp, 0, 1, 2, &rhs, &sense, &zero, cols, vals, nullptr, nullptr);
         },
         ZLV_ERR_NAN_ENTRY},
        {"addcols", 1,
         [&] { return ZLVaddcols(env(), lp, 1, 2, &obj, &zero, rows, vals, &lb, &ub, nullptr); },
         ZLV_ERR_NAN_ENTRY},
    };
    for (const ApiCall &c : calls) {
      SCOPED_TRACE(c.what);
      const ProblemImage before = ProblemImage::of(env(), lp);
      errors.text.clear();
      EXPECT_EQ(c.call(), c.expected);
      EXPECT_NE(errors.text.find(std::isnan(bad) ? "(NAN)" : "is infinite"), std::string::npos)
          << errors.text;
      EXPECT_TRUE(ProblemImage::of(env(), lp) == before);
    }
  }
  EXPECT_EQ(ZLVchgcoef(env(), lp, 0, -1, inf), 0);
  EXPECT_EQ(ZLVchgcoef(env(), lp, -1, 0, -inf), 0);
}

// A column naming one row twice (or a row one column twice) is refused
// whatever the data check says: every loading call stores each (row,
// column) once, as the factorization and the coefficient lookups expect.
TEST_F(CopyTest, ARepeatedEntryIsRefusedByEveryLoad) {
  Model good;
  ASSERT_EQ(good.copy(env(), lp), 0);
  Model dup;
  dup.ind[1] = 0;  // column x: row 0 twice
  int cbeg[] = {0}, cind[] = {1, 1}, rbeg[] = {0}, rind[] = {2, 2};
  double cval[] = {1, 2};
  ZLVlp loaded = nullptr;
  const std::vector<ApiCall> cases = {
      {"copy", 0, [&] { return dup.copy(env(), lp); }, ZLV_ERR_DUPLICATE_ENTRY},
      {"copy, checked", 1, [&] { return dup.copy(env(), lp); }, ZLV_ERR_DUPLICATE_ENTRY},
      {"load",
       0,
       [&] {
         int st = 0;
         loaded = ZLVloadlp(env(), "l", dup.n, dup.m, 1, dup.obj.data(), dup.rhs.data(),
                            dup.sense.data(), dup.beg.data(), dup.cnt.data(), dup.ind.data(),
                            dup.val.data(), dup.lb.data(), dup.ub.data(), dup.rng.data(), 4, 2, 8);
         if (!loaded) st = errors.text.find("1222") != std::string::npos ? 1222 : -1;
         return st;
       },
       ZLV_ERR_DUPLICATE_ENTRY},
      {"add column", 0,
       [&] { return ZLVaddcols(env(), lp, 1, 2, nullptr, cbeg, cind, cval, nullptr, nullptr, nullptr); },
       ZLV_ERR_DUPLICATE_ENTRY},
      {"add row", 0,
       [&] {
         return ZLVaddrows(env(), lp, 0, 1, 2, good.rhs.data(), good.sense.data(), rbeg, rind,
                           cval, nullptr, nullptr);
       },
       ZLV_ERR_DUPLICATE_ENTRY},
  };
  for (const ApiCall &c : cases) {
    SCOPED_TRACE(c.what);
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, c.data_check);
    EXPECT_EQ(c.call(), c.expected);
  }
  ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0);
  EXPECT_EQ(loaded, nullptr);
  // The copied model is as it was.
  ZLVcompletelp(env(), lp);
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 3);
  EXPECT_EQ(ZLVgetnumrows(env(), lp), 2);
  EXPECT_EQ(ZLVgetnumnz(env(), lp), 5);
}

TEST_F(CopyTest, ColumnsOutOfOrderGetTheirOwnRuns) {
  // Without the data check, begins that go back or overlap are accepted; the
  // columns are then stored end to end in column order.
  struct Case {
    const char *what;
    std::vector<int> beg, cnt;
  };
  const Case cases[] = {
      {"descending", {5, 3, 0}, {2, 1, 2}},
      {"overlapping", {0, 0, 1}, {2, 2, 2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Model mod;
    mod.ind = {0, 1, 0, 1, 0, 0, 1};
    mod.beg = c.beg;
    mod.cnt = c.cnt;
    ASSERT_EQ(mod.copy(env(), lp), 0);
    const ProblemData &d = data();
    int p = 0;
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(d.matbeg[j], p);
      for (int e = 0; e < c.cnt[j]; ++e) {
        EXPECT_EQ(d.matind[p + e], mod.ind[c.beg[j] + e]);
        EXPECT_EQ(d.matval[p + e], mod.val[c.beg[j] + e]);
      }
      p += c.cnt[j];
    }
    EXPECT_EQ(d.matbeg[3], p);  // the range column follows them
    EXPECT_LE(p + 1, d.nzspace);
  }
}

TEST_F(CopyTest, MipDataSurvivesAFailedCopy) {
  ASSERT_EQ(mip_alloc_ctype(env(), lp), 0);
  lp->probtype = ZLV_PROB_MIP;
  Model mod;
  drop(mod.obj);
  EXPECT_EQ(mod.copy(env(), lp), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(lp->probtype, ZLV_PROB_MIP);
  EXPECT_NE(data().ctype, nullptr);
  EXPECT_EQ(warnings.text, "");

  Model good;
  EXPECT_EQ(good.copy(env(), lp), 0);
  EXPECT_EQ(warnings.text, "Freeing MIP data.\n");
  EXPECT_EQ(lp->probtype, ZLV_PROB_LP);
  EXPECT_EQ(data().ctype, nullptr);

  warnings.text.clear();
  lp->probtype = ZLV_PROB_QP;
  EXPECT_EQ(good.copy(env(), lp), 0);
  EXPECT_EQ(warnings.text, "Freeing QP data.\n");
  EXPECT_EQ(lp->probtype, ZLV_PROB_LP);
}

int failing_cache(PendingCache **, int, int) { return ZLV_ERR_NO_MEMORY; }

// A copy whose new cache cannot be made keeps the old cache record, emptied:
// the items pending for the old model never merge into the new one.
TEST_F(CopyTest, FailedCacheKeepsTheOldOne) {
  PendingCache *old = data().cache;
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(ZLVEcacheNewRows(env(), lp, 2, nullptr, nullptr, nullptr, nullptr), 0);
  auto *saved = lp_copy_cache_maker;
  lp_copy_cache_maker = failing_cache;
  Model mod;
  EXPECT_EQ(mod.copy(env(), lp), ZLV_ERR_NO_MEMORY);
  lp_copy_cache_maker = saved;
  EXPECT_EQ(data().cache, old);
  EXPECT_EQ(ZLVgetnumrows(env(), lp), static_cast<int>(mod.rhs.size()));
  EXPECT_EQ(mod.copy(env(), lp), 0);
  EXPECT_NE(data().cache, nullptr);
}

TEST_F(CopyTest, ObjectiveAndProblemNames) {
  EXPECT_EQ(ZLVcopyobjname(env(), lp, "cost"), 0);
  EXPECT_STREQ(data().objname, "cost");
  Model mod;
  ASSERT_EQ(mod.copy(env(), lp), 0);  // names survive a copy
  EXPECT_STREQ(data().objname, "cost");
  EXPECT_EQ(ZLVcopyobjname(env(), lp, nullptr), 0);
  EXPECT_EQ(data().objname, nullptr);

  EXPECT_EQ(ZLVchgprobname(env(), lp, ""), 0);
  EXPECT_STREQ(data().name, "");
  EXPECT_EQ(ZLVchgprobname(env(), lp, "renamed"), 0);
  EXPECT_EQ(ZLVchgprobname(env(), lp, data().name), 0);  // its own name
  EXPECT_STREQ(data().name, "renamed");
}

TEST_F(CopyTest, CloneCopiesModelAndNames) {
  ZLVsetintparam(env(), ZLV_PARAM_COL_GROWTH, 7);
  Model mod;
  ASSERT_EQ(mod.copy(env(), lp), 0);
  ASSERT_EQ(ZLVcopyobjname(env(), lp, "cost"), 0);
  int st = -1;
  ZLVlp clone = ZLVcloneprob(env(), lp, &st);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(st, 0);
  const ProblemData &c = *clone->data;
  EXPECT_EQ(c.ncols, 3);
  EXPECT_EQ(c.ncols_rng, 4);
  EXPECT_EQ(c.colspace, 4);  // no growth while cloning
  EXPECT_EQ(c.matbeg[2], 5);
  EXPECT_EQ(c.matval[6], 5.0);
  EXPECT_STREQ(c.colname[2], "z");
  EXPECT_STREQ(c.rowname[0], "r1");
  EXPECT_STREQ(c.objname, "cost");
  EXPECT_STREQ(c.name, "copy");
  int growth = 0;
  ZLVgetintparam(env(), ZLV_PARAM_COL_GROWTH, &growth);
  EXPECT_EQ(growth, 7);
  ZLVfreeprob(env(), &clone);
}

}  // namespace
