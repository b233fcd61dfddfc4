// The model writers against their readers: what a writer writes reads back
// as the problem written, or the writer refuses before it opens the file.
// The text files (MPS, LP) hold no number of magnitude 1e38 or more, the
// SAV file any finite one; no file holds a diagonal Q of the wrong sign for
// the objective sense or a negative SOS priority, which every reader
// refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "mps_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr int kNumber = ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION;
constexpr int kQSign = ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct WriteCheckTest : ProblemFileTest {
  void set_obj(double v) {
    const int j = 0;
    ASSERT_EQ(ZLVchgobj(env(), lp, 1, &j, &v), 0);
  }
  void set_rhs(double v) {
    const int i = 1;
    ASSERT_EQ(ZLVchgrhs(env(), lp, 1, &i, &v), 0);
  }
  // minimize x + y subject to x + y >= 1 (r1), x - y <= 4 (r2), 0 <= x, y <= 10.
  void load(double lb_y = 0, double ub_y = 10) {
    const double obj[] = {1, 1}, rhs[] = {1, 4}, lb[] = {0, lb_y}, ub[] = {10, ub_y};
    const double val[] = {1, 1, 1, -1};
    const int beg[] = {0, 2}, cnt[] = {2, 2}, ind[] = {0, 1, 0, 1};
    const char *cols[] = {"x", "y"}, *rows[] = {"r1", "r2"};
    ASSERT_EQ(ZLVcopylpwnames(env(), lp, 2, 2, 1, obj, rhs, "GL", beg, cnt, ind, val, lb, ub,
                              nullptr, const_cast<char **>(cols), const_cast<char **>(rows)),
              0);
  }
  void sos(double weight, int priority) {
    const int beg = 0, ind[] = {0, 1}, pri = priority;
    const double wt[] = {1, weight};
    ASSERT_EQ(ZLVcopysos(env(), lp, 1, 2, "1", &pri, &beg, ind, wt), 0);
  }
  void quad(double qx, double qy) {
    const double q[] = {qx, qy};
    ASSERT_EQ(ZLVcopyqpsep(env(), lp, q), 0);
  }
};

TEST_F(WriteCheckTest, WhatIsWrittenReadsBackOrIsNotWritten) {
  using Edit = std::function<void(WriteCheckTest &)>;
  // What the copy read back must hold: a probe of the value the edit set.
  using Probe = std::function<double(ZLVenv, ZLVlp)>;
  auto obj0 = [](ZLVenv e, ZLVlp p) {
    double v = 0;
    ZLVgetobj(e, p, &v, 0, 0);
    return v;
  };
  auto rhs1 = [](ZLVenv e, ZLVlp p) {
    double v = 0;
    ZLVgetrhs(e, p, &v, 1, 1);
    return v;
  };
  auto coef = [](ZLVenv e, ZLVlp p) {
    double v = 0;
    ZLVgetcoef(e, p, 1, 0, &v);
    return v;
  };
  auto qyy = [](ZLVenv e, ZLVlp p) {
    double v = 0;
    ZLVgetqpcoef(e, p, 1, 1, &v);
    return v;
  };
  auto weight = [](ZLVenv e, ZLVlp p) {
    int nz = 0, surplus = 0, beg = 0, pri = 0, ind[2];
    double wt[2] = {0, 0};
    char type = 0;
    ZLVgetsos(e, p, &nz, &type, &pri, &beg, ind, wt, 2, &surplus, 0, 0);
    return wt[1];
  };
  const struct {
    const char *what;
    Edit edit;
    Probe probe;
    double value;
    int mps, lp, sav;  // each writer's status
  } cases[] = {
      {"objective 9.9e37", [](auto &t) { t.set_obj(9.9e37); }, obj0, 9.9e37, 0, 0, 0},
      {"objective 1e38", [](auto &t) { t.set_obj(1e38); }, obj0, 1e38, kNumber, kNumber, 0},
      {"right-hand side -1e63", [](auto &t) { t.set_rhs(-1e63); }, rhs1, -1e63, kNumber, kNumber,
       0},
      // A copy keeps the bound (ZLVchgbds takes it for minus infinity).
      {"upper bound -1e38", [](auto &t) { t.load(-1e20, -1e38); },
       [](ZLVenv e, ZLVlp p) {
         double v = 0;
         ZLVgetub(e, p, &v, 1, 1);
         return v;
       },
       -1e38, kNumber, kNumber, 0},
      {"coefficient 1e300", [](auto &t) { ZLVchgcoef(t.env(), t.lp, 1, 0, 1e300); }, coef, 1e300,
       kNumber, kNumber, 0},
      {"Q entry 1e40", [](auto &t) { t.quad(1, 1e40); }, qyy, 1e40, kNumber, kNumber, 0},
      {"SOS weight 1e40", [](auto &t) { t.sos(1e40, 1); }, weight, 1e40, kNumber, kNumber, 0},
      {"NaN objective",
       [](auto &t) {
         ZLVsetintparam(t.env(), ZLV_PARAM_DATA_CHECK, 0);
         t.set_obj(kNaN);
       },
       obj0, kNaN, kNumber, kNumber, kNumber},
      {"negative SOS priority",
       [](auto &t) {
         ZLVsetintparam(t.env(), ZLV_PARAM_DATA_CHECK, 0);
         t.sos(2, -1);
       },
       weight, 2, ZLV_ERR_NEGATIVE_PRIORITY, ZLV_ERR_NEGATIVE_PRIORITY, ZLV_ERR_NEGATIVE_PRIORITY},
      {"diagonal Q turned concave by the sense",
       [](auto &t) {
         t.quad(2, 3);
         ZLVchgobjsen(t.env(), t.lp, -1);
       },
       qyy, 3, kQSign, kQSign, kQSign},
      {"diagonal Q turned concave by a coefficient",
       [](auto &t) {
         t.quad(2, 3);
         ZLVchgqpcoef(t.env(), t.lp, 1, 1, -3);
       },
       qyy, -3, kQSign, kQSign, kQSign},
  };
  const char *types[] = {"MPS", "LP", "SAV"};
  for (const auto &c : cases) {
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(std::string(c.what) + " as " + types[k]);
      ZLVfreeprob(env(), &lp);
      ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1);
      int status = 0;
      lp = ZLVcreateprob(env(), &status, "w");
      load();
      c.edit(*this);
      const std::string file = test_tmp_dir() + "/check." + types[k];
      std::remove(file.c_str());
      clear_messages();
      const int expected = k == 0 ? c.mps : k == 1 ? c.lp : c.sav;
      EXPECT_EQ(ZLVwriteprob(env(), lp, file.c_str(), types[k]), expected) << errors.text;
      // The LP file writes a NaN as "?" and completes the file, as described.
      const bool lp_nan = k == 1 && std::isnan(c.value);
      if (expected != 0) {
        EXPECT_EQ(errors.text.find("is not written") != std::string::npos, !lp_nan) << errors.text;
        EXPECT_EQ(std::ifstream(file).good(), lp_nan);
        continue;
      }
      ZLVlp back = ZLVcreateprob(env(), &status, "back");
      EXPECT_EQ(ZLVreadcopyprob(env(), back, file.c_str(), types[k]), 0) << errors.text;
      EXPECT_NEAR(c.probe(env(), back), c.value, std::fabs(c.value) * 1e-10);
      ZLVfreeprob(env(), &back);
    }
  }
}

// The SOS file holds the sets alone, with the MPS reader's numbers.
TEST_F(WriteCheckTest, SosFileRefusesAWeightItsReaderRefuses) {
  for (double weight : {1e37, 1e40}) {
    SCOPED_TRACE(weight);
    load();
    sos(weight, 1);
    const std::string file = test_tmp_dir() + "/check.sos";
    std::remove(file.c_str());
    const bool too_large = weight >= 1e38;
    EXPECT_EQ(ZLVsoswrite(env(), lp, file.c_str()), too_large ? kNumber : 0) << errors.text;
    EXPECT_EQ(std::ifstream(file).good(), !too_large);
    if (!too_large) {
      EXPECT_EQ(ZLVreadcopysos(env(), lp, file.c_str()), 0) << errors.text;
    }
  }
}

}  // namespace
