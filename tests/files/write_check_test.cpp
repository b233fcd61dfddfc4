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
constexpr int kName = ZLV_ERR_NOT_VALID_IDENTIFIER;
constexpr int kInt = ZLV_ERR_MAGNITUDE_EXCEEDS_INTEGER_LIMIT;
// A priority above the 2100000000 that the text readers take.
constexpr int kHugePriority = 2147483000;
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
  void load(double lb_y = 0, double ub_y = 10, int objsen = 1) {
    const double obj[] = {1, 1}, rhs[] = {1, 4}, lb[] = {0, lb_y}, ub[] = {10, ub_y};
    const double val[] = {1, 1, 1, -1};
    const int beg[] = {0, 2}, cnt[] = {2, 2}, ind[] = {0, 1, 0, 1};
    const char *cols[] = {"x", "y"}, *rows[] = {"r1", "r2"};
    ASSERT_EQ(ZLVcopylpwnames(env(), lp, 2, 2, objsen, obj, rhs, "GL", beg, cnt, ind, val, lb, ub,
                              nullptr, const_cast<char **>(cols), const_cast<char **>(rows)),
              0);
  }
  void sos(double weight, int priority, char type = '1') {
    const int beg = 0, ind[] = {0, 1}, pri = priority;
    const double wt[] = {1, weight};
    ASSERT_EQ(ZLVcopysos(env(), lp, 1, 2, &type, &pri, &beg, ind, wt), 0);
  }
  void quad(double qx, double qy) {
    const double q[] = {qx, qy};
    ASSERT_EQ(ZLVcopyqpsep(env(), lp, q), 0);
  }
  // Q = [2 q; q 3].
  void quad_general(double q) {
    const int beg[] = {0, 2}, cnt[] = {2, 2}, ind[] = {0, 1, 0, 1};
    const double val[] = {2, q, q, 3};
    ASSERT_EQ(ZLVcopyquad(env(), lp, beg, cnt, ind, val), 0);
  }
  // With the data check off, as the setters below store what they are given.
  void unchecked() { ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0); }
  // A cut row a x + b x >= 1 naming x twice, taken with the data check off,
  // which is on again for the write and the read.
  void cut_twice(bool lazy, double a, double b) {
    unchecked();
    const double rhs = 1, val[] = {a, b};
    const int beg = 0, ind[] = {0, 0};
    ASSERT_EQ(lazy ? ZLVaddlazyconstraints(env(), lp, 1, 2, &rhs, "G", &beg, ind, val)
                   : ZLVaddusercuts(env(), lp, 1, 2, &rhs, "G", &beg, ind, val),
              0);
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1);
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
  auto qxy = [](ZLVenv e, ZLVlp p) {
    double v = 0;
    ZLVgetqpcoef(e, p, 0, 1, &v);
    return v;
  };
  auto weight = [](ZLVenv e, ZLVlp p) {
    int nz = 0, surplus = 0, beg = 0, pri = 0, ind[2];
    double wt[2] = {0, 0};
    char type = 0;
    ZLVgetsos(e, p, &nz, &type, &pri, &beg, ind, wt, 2, &surplus, 0, 0);
    return wt[1];
  };
  // The copy's shape, 10 m + n.
  auto shape = [](ZLVenv e, ZLVlp p) {
    return 10.0 * ZLVgetnumrows(e, p) + ZLVgetnumcols(e, p);
  };
  auto priority = [](ZLVenv e, ZLVlp p) {
    int nz = 0, surplus = 0, beg = 0, pri = -1, ind[2];
    double wt[2];
    char type = 0;
    ZLVgetsos(e, p, &nz, &type, &pri, &beg, ind, wt, 2, &surplus, 0, 0);
    return static_cast<double>(pri);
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
      // The LP file writes the term of x * y as q_xy + q_yx.
      {"off-diagonal Q entry 9.99e37", [](auto &t) { t.quad_general(9.99e37); }, qxy, 9.99e37, 0,
       kNumber, 0},
      {"off-diagonal Q entry 4.99e37", [](auto &t) { t.quad_general(4.99e37); }, qxy, 4.99e37, 0, 0,
       0},
      // Codes that the setters store while the data check is off.
      {"objective sense 0",
       [](auto &t) {
         t.unchecked();
         t.load(0, 10, 0);
       },
       obj0, 1, ZLV_ERR_BAD_ARGUMENT, ZLV_ERR_BAD_ARGUMENT, ZLV_ERR_BAD_ARGUMENT},
      {"column type X",
       [](auto &t) {
         t.unchecked();
         const double zero = 0, five = 5;
         ASSERT_EQ(ZLVnewcols(t.env(), t.lp, 1, &zero, &zero, &five, "X", nullptr), 0);
       },
       obj0, 1, ZLV_ERR_ILLEGAL_CTYPE, ZLV_ERR_ILLEGAL_CTYPE, ZLV_ERR_ILLEGAL_CTYPE},
      {"SOS type X",
       [](auto &t) {
         t.unchecked();
         t.sos(2, 1, 'X');
       },
       weight, 2, ZLV_ERR_ILLEGAL_SOSTYPE, ZLV_ERR_ILLEGAL_SOSTYPE, ZLV_ERR_ILLEGAL_SOSTYPE},
      // The LP file holds no priorities (its sets read back with priority
      // 0), the SAV file any int.
      {"SOS priority above the text readers' limit", [](auto &t) { t.sos(2, kHugePriority); },
       weight, 2, kInt, ZLV_ERR_BAD_FILETYPE, 0},
      {"SOS priority 1", [](auto &t) { t.sos(2, 1); }, priority, 1, 0, ZLV_ERR_BAD_FILETYPE, 0},
      {"SOS priority 0", [](auto &t) { t.sos(2, 0); }, priority, 0, 0, 0, 0},
      {"user cut of sense X",
       [](auto &t) {
         t.unchecked();
         const double rhs = 1, one = 1;
         const int beg = 0, col = 0;
         ASSERT_EQ(ZLVaddusercuts(t.env(), t.lp, 1, 1, &rhs, "X", &beg, &col, &one), 0);
       },
       obj0, 1, 0, ZLV_ERR_ILLEGAL_SENSE, ZLV_ERR_ILLEGAL_SENSE},
      // Cut rows that long random runs made, each naming a column twice:
      // the SAV copy, read under the data check, came back without rows or
      // columns.
      {"lazy row naming x twice", [](auto &t) { t.cut_twice(true, -2.5, 1e19); }, shape, 22, 0, 0,
       0},
      {"user cut naming x twice", [](auto &t) { t.cut_twice(false, 5e-324, 0.1); }, shape, 22, 0,
       0, 0},
      {"lazy row naming x twice, one entry 1e300",
       [](auto &t) { t.cut_twice(true, -1e15, 1e300); }, shape, 22, 0, kNumber, 0},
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

// The SOS file holds the sets alone, with the MPS reader's numbers and
// codes.
TEST_F(WriteCheckTest, SosFileRefusesWhatItsReaderRefuses) {
  const struct {
    double weight;
    int priority;
    char type;
    int expected;
  } cases[] = {
      {1e37, 1, '1', 0},
      {1e40, 1, '1', kNumber},
      {2, 2100000000, '2', 0},
      {2, kHugePriority, '1', kInt},
      {2, 1, 'X', ZLV_ERR_ILLEGAL_SOSTYPE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.weight) + " " + std::to_string(c.priority) + " " + c.type);
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0);
    load();
    sos(c.weight, c.priority, c.type);
    const std::string file = test_tmp_dir() + "/check.sos";
    std::remove(file.c_str());
    EXPECT_EQ(ZLVsoswrite(env(), lp, file.c_str()), c.expected) << errors.text;
    EXPECT_EQ(std::ifstream(file).good(), c.expected == 0);
    if (c.expected == 0) {
      EXPECT_EQ(ZLVreadcopysos(env(), lp, file.c_str()), 0) << errors.text;
      int nz = 0, surplus = 0, beg = 0, pri = 0, ind[2];
      double wt[2] = {0, 0};
      char type = 0;
      ASSERT_EQ(ZLVgetsos(env(), lp, &nz, &type, &pri, &beg, ind, wt, 2, &surplus, 0, 0), 0);
      EXPECT_EQ(pri, c.priority);
      EXPECT_EQ(wt[1], c.weight);
    }
  }
}

// The order readers take priorities up to 2100000000 in magnitude (the copy
// form keeps negative ones).
TEST_F(WriteCheckTest, OrderFileRefusesAPriorityItsReadersRefuse) {
  for (const int priority : {2100000000, -2100000000, kHugePriority, -kHugePriority}) {
    SCOPED_TRACE(priority);
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0);
    load();
    ASSERT_EQ(ZLVcopyctype(env(), lp, "IC"), 0);
    const int index = 0, direction = 1;
    ASSERT_EQ(ZLVcopyorder(env(), lp, 1, &index, &priority, &direction), 0);
    const std::string file = test_tmp_dir() + "/check.ord";
    std::remove(file.c_str());
    const bool refused = priority == kHugePriority || priority == -kHugePriority;
    EXPECT_EQ(ZLVordwrite(env(), lp, file.c_str()), refused ? kInt : 0) << errors.text;
    EXPECT_EQ(std::ifstream(file).good(), !refused);
    if (refused) continue;
    ASSERT_EQ(ZLVreadcopyorder(env(), lp, file.c_str()), 0) << errors.text;
    int cnt = 0, surplus = 0, ind = -1, pri = 0, dir = 0;
    ASSERT_EQ(ZLVgetorder(env(), lp, &cnt, &ind, &pri, &dir, 1, &surplus), 0);
    EXPECT_EQ(pri, priority);
  }
}

// The files keyed by column names (QP, SOS, order, MIP start) read a name
// as a field: a name they cannot hold is refused before the file, as the
// MPS writer refuses it, and one they hold reads back to the same entries.
// The QP file reads a line by its fixed columns where a name has a blank
// inside, which only names of at most 8 characters fit; the others read
// names from column 5 by fields alone.  The problem's name stands on the
// NAME line, up to a line break, which would begin another line.
TEST_F(WriteCheckTest, ColumnFilesHoldOnlyNamesTheirReadersTakeBack) {
  const std::string wide(20, 'w'), very_wide(250, 'w');
  const struct {
    const char *what;
    std::string y, z;  // names of columns y (in Q) and z (outside Q)
    int qp, by_field;  // ZLVqpwrite; ZLVsoswrite, ZLVordwrite, ZLVmstwrite
    const char *problem = "names";
  } cases[] = {
      {"empty", "", "z", kName, kName},
      {"a blank inside", "a b", "z", 0, kName},
      {"a blank inside beside a wide name", "a b", wide, kName, kName},
      {"long with a blank", "averyveryverylongname with blank", "z", kName, kName},
      {"a name that pads every line past a read", "y", very_wide, kName, 0},
      {"a set line's word", "S1", "z", 0, 0},
      {"a problem name of two lines", "y", "z", 0, 0, "two\n lines"},
  };
  const std::string file = test_tmp_dir() + "/names";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto make = [&](bool mip) {
      ZLVfreeprob(env(), &lp);
      int st = 0;
      lp = ZLVcreateprob(env(), &st, c.problem);
      const double obj[] = {1, 1, 1}, lb[] = {0, 0, 0}, ub[] = {4, 4, 4};
      const char *cols[] = {"x", "y", "z"}, *renamed[] = {c.y.c_str(), c.z.c_str()};
      const int which[] = {1, 2};
      ASSERT_EQ(
          ZLVnewcols(env(), lp, 3, obj, lb, ub, mip ? "CCI" : nullptr, const_cast<char **>(cols)),
          0);
      ASSERT_EQ(ZLVchgcolname(env(), lp, 2, which, const_cast<char **>(renamed)), 0);
    };
    // Q over x and y.
    make(false);
    const int qbeg[] = {0, 2, 4}, qcnt[] = {2, 2, 0}, qind[] = {0, 1, 0, 1};
    const double qval[] = {2, 1, 1, 3};
    ASSERT_EQ(ZLVcopyquad(env(), lp, qbeg, qcnt, qind, qval), 0);
    std::remove(file.c_str());
    EXPECT_EQ(ZLVqpwrite(env(), lp, file.c_str()), c.qp) << errors.text;
    EXPECT_EQ(std::ifstream(file).good(), c.qp == 0);
    if (c.qp == 0) {
      int st = 0;
      ZLVlp back = ZLVcloneprob(env(), lp, &st);
      ASSERT_EQ(ZLVreadcopyqp(env(), back, file.c_str()), 0) << errors.text;
      EXPECT_EQ(ZLVgetnumqpnz(env(), back), 4);
      ZLVfreeprob(env(), &back);
    }
    // A set, an order and a MIP start over all three columns.
    make(true);
    const int beg = 0, index[] = {0, 1, 2}, priority[] = {3, 2, 1}, direction[] = {1, 0, -1};
    const double weight[] = {1, 2, 3};
    ASSERT_EQ(ZLVcopysos(env(), lp, 1, 3, "1", nullptr, &beg, index, weight), 0);
    ASSERT_EQ(ZLVcopyorder(env(), lp, 3, index, priority, direction), 0);
    ASSERT_EQ(ZLVcopymipstart(env(), lp, 3, index, weight), 0);
    using File = int (*)(ZLVenv, ZLVlp, const char *);
    const struct {
      File write, read;
      int (*count)(ZLVenv, ZLVlp);  // the entries read back
    } files[] = {
        {ZLVsoswrite, ZLVreadcopysos,
         [](ZLVenv e, ZLVlp p) {
           int nz = 0, surplus = 0, beg = 0, pri = 0, ind[3];
           double wt[3];
           char type = 0;
           ZLVgetsos(e, p, &nz, &type, &pri, &beg, ind, wt, 3, &surplus, 0, 0);
           return nz;
         }},
        {ZLVordwrite, ZLVreadcopyorder,
         [](ZLVenv e, ZLVlp p) {
           int cnt = 0, surplus = 0, ind[3], pri[3], dir[3];
           ZLVgetorder(e, p, &cnt, ind, pri, dir, 3, &surplus);
           return cnt;
         }},
        {ZLVmstwrite, ZLVreadcopymipstart,
         [](ZLVenv e, ZLVlp p) {
           int cnt = 0, surplus = 0, ind[3];
           double val[3];
           ZLVgetmipstart(e, p, &cnt, ind, val, 3, &surplus);
           return cnt;
         }},
    };
    for (const auto &f : files) {
      std::remove(file.c_str());
      EXPECT_EQ(f.write(env(), lp, file.c_str()), c.by_field) << errors.text;
      EXPECT_EQ(std::ifstream(file).good(), c.by_field == 0);
      if (c.by_field != 0) continue;
      int st = 0;
      ZLVlp back = ZLVcloneprob(env(), lp, &st);
      ASSERT_EQ(f.read(env(), back, file.c_str()), 0) << errors.text;
      EXPECT_EQ(f.count(env(), back), 3);
      ZLVfreeprob(env(), &back);
    }
  }
}

// A problem loaded over the caller's arrays reads them as they stand when
// it is written: what its load refuses there (a sense other than L, G, E
// and R, a ranged row without range values, a row index out of range, a
// repeated name, a NULL name, which crashed the LP writer) is refused by
// every writer of the model before the file; the arrays put back, every
// file reads back.
TEST_F(WriteCheckTest, LoadedProblemIsWrittenAsItsArraysStand) {
  // minimize x + y subject to x + y <= 2 (r), 0 <= x, y <= 4.
  double obj[] = {1, 1}, rhs[] = {2}, lb[] = {0, 0}, ub[] = {4, 4}, val[] = {1, 1};
  char sense[] = {'L'};
  int beg[] = {0, 1}, cnt[] = {1, 1}, ind[] = {0, 0};
  char x[] = "x", y[] = "y", r[] = "r";
  char *cols[] = {x, y}, *rows[] = {r};
  ZLVlp loaded = ZLVloadlpwnames(env(), "loaded", 2, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb,
                                 ub, nullptr, cols, nullptr, rows, nullptr, 2, 1, 2, 0, 0);
  ASSERT_NE(loaded, nullptr) << errors.text;
  using Writer = std::function<int(const char *)>;
  double shift = 0;
  const struct {
    const char *type;
    Writer write;
  } writers[] = {
      {"MPS", [&](const char *f) { return ZLVmpswrite(env(), loaded, f); }},
      {"LP", [&](const char *f) { return ZLVlpwrite(env(), loaded, f); }},
      {"SAV", [&](const char *f) { return ZLVsavwrite(env(), loaded, f); }},
      {"MPS", [&](const char *f) { return ZLVdualwrite(env(), loaded, f, &shift); }},
      {"SAV", [&](const char *f) { return ZLVpperwrite(env(), loaded, f, 1e-6); }},
  };
  const struct {
    const char *what;
    std::function<void()> edit, undo;
    int expected;
  } cases[] = {
      {"sense X", [&] { sense[0] = 'X'; }, [&] { sense[0] = 'L'; }, ZLV_ERR_ILLEGAL_SENSE},
      {"sense R without range values", [&] { sense[0] = 'R'; }, [&] { sense[0] = 'L'; },
       ZLV_ERR_NO_RANGE_VALUES},
      {"row index 5", [&] { ind[1] = 5; }, [&] { ind[1] = 0; }, ZLV_ERR_INDEX_RANGE},
      {"column names repeat", [&] { cols[1] = x; }, [&] { cols[1] = y; },
       ZLV_ERR_COLUMN_REPEATS},
      {"row name NULL", [&] { rows[0] = nullptr; }, [&] { rows[0] = r; },
       ZLV_ERR_NULL_POINTER_NAME_ARRAY},
  };
  for (const auto &c : cases) {
    c.edit();
    for (size_t k = 0; k < std::size(writers); ++k) {
      SCOPED_TRACE(std::string(c.what) + ", writer " + std::to_string(k));
      const std::string file = test_tmp_dir() + "/loaded." + writers[k].type;
      std::remove(file.c_str());
      clear_messages();
      const int st = writers[k].write(file.c_str());
      EXPECT_EQ(st, c.expected) << errors.text;
      EXPECT_NE(errors.text.find("is not written"), std::string::npos) << errors.text;
      EXPECT_FALSE(std::ifstream(file).good());
    }
    c.undo();
  }
  for (size_t k = 0; k < std::size(writers); ++k) {
    SCOPED_TRACE(k);
    const std::string file = test_tmp_dir() + "/loaded." + writers[k].type;
    ASSERT_EQ(writers[k].write(file.c_str()), 0) << errors.text;
    int status = 0;
    ZLVlp back = ZLVcreateprob(env(), &status, "back");
    EXPECT_EQ(ZLVreadcopyprob(env(), back, file.c_str(), writers[k].type), 0) << errors.text;
    ZLVfreeprob(env(), &back);
  }
  ZLVfreeprob(env(), &loaded);
}

// The senses and range values of a loaded problem are the caller's arrays as
// they stand: changed there after the load and a first solve, every model
// file reads back as, and the optimizers solve, the problem that a copy of
// the arrays holds.  The range columns and slacks built for the old rows
// stood in the LP file and the optimizers for those rows (an 'L' row turned
// 'R' written and solved as an equality, -8 for -10; a 'G' row turned 'E'
// solved as the inequality), while the MPS and SAV files held the new ones.
TEST_F(WriteCheckTest, LoadedRowsChangedInTheirArraysAreReadAlike) {
  // minimize x - 2 y + z subject to x + y + z ? 4 (row 0), x + 2 y + z ? 2
  // (row 1), 0 <= x, y <= 5, z >= 0; room for a range column.
  struct Arrays {
    double obj[4] = {1, -2, 1}, rhs[2] = {4, 2}, lb[4] = {0, 0, 0}, ub[4] = {5, 5, 1e20};
    double rng[2] = {3, 0}, val[8] = {1, 1, 1, 2, 1, 1};
    char sense[2] = {'L', 'G'};
    int beg[4] = {0, 2, 4}, cnt[4] = {2, 2, 2}, ind[8] = {0, 1, 0, 1, 0, 1};
  };
  const struct {
    const char *what;
    char sense0;  // row 0 at the load
    std::function<void(Arrays &)> edit;
  } cases[] = {
      {"L to R", 'L', [](Arrays &a) { a.sense[0] = 'R'; }},   // [4, 7]: -10
      {"L to G", 'L', [](Arrays &a) { a.sense[0] = 'G'; }},   // -10
      {"R to L", 'R', [](Arrays &a) { a.sense[0] = 'L'; }},   // -8
      {"range 0.5", 'R', [](Arrays &a) { a.rng[0] = 0.5; }},  // [4, 4.5]: -9
      {"G to E", 'L', [](Arrays &a) { a.sense[1] = 'E'; }},   // -2
  };
  const char *types[] = {"MPS", "LP", "SAV"};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Arrays a;
    a.sense[0] = c.sense0;
    ZLVlp loaded = ZLVloadlp(env(), "loaded", 3, 2, 1, a.obj, a.rhs, a.sense, a.beg, a.cnt, a.ind,
                             a.val, a.lb, a.ub, a.rng, 4, 2, 8);
    ASSERT_NE(loaded, nullptr) << errors.text;
    ASSERT_EQ(ZLVlpopt(env(), loaded), 0);
    c.edit(a);
    int status = 0;
    ZLVlp copy = ZLVcreateprob(env(), &status, "copy");
    ASSERT_EQ(ZLVcopylp(env(), copy, 3, 2, 1, a.obj, a.rhs, a.sense, a.beg, a.cnt, a.ind, a.val,
                        a.lb, a.ub, a.rng),
              0);
    const double want = solve_to_optimum(env(), copy);
    ZLVfreeprob(env(), &copy);
    for (auto optimize : {ZLVlpopt, ZLVbaropt}) {
      double z = 0;
      ASSERT_EQ(optimize(env(), loaded), 0);
      ASSERT_EQ(ZLVgetobjval(env(), loaded, &z), 0);
      EXPECT_NEAR(z, want, 1e-6);
    }
    for (const char *type : types) {
      SCOPED_TRACE(type);
      const std::string file = test_tmp_dir() + "/rows." + type;
      ASSERT_EQ(ZLVwriteprob(env(), loaded, file.c_str(), type), 0) << errors.text;
      ZLVlp back = ZLVcreateprob(env(), &status, "back");
      ASSERT_EQ(ZLVreadcopyprob(env(), back, file.c_str(), type), 0) << errors.text;
      EXPECT_DOUBLE_EQ(solve_to_optimum(env(), back), want);
      ZLVfreeprob(env(), &back);
    }
    ZLVfreeprob(env(), &loaded);
  }
  // Without room for the range column that a new 'R' row needs, the
  // optimizers and every writer refuse, as the load refuses such a row.
  Arrays a;
  ZLVlp loaded = ZLVloadlp(env(), "loaded", 3, 2, 1, a.obj, a.rhs, a.sense, a.beg, a.cnt, a.ind,
                           a.val, a.lb, a.ub, a.rng, 3, 2, 6);
  ASSERT_NE(loaded, nullptr) << errors.text;
  a.sense[0] = 'R';
  EXPECT_EQ(ZLVlpopt(env(), loaded), ZLV_ERR_NO_SPACE);
  for (const char *type : types) {
    const std::string file = test_tmp_dir() + "/rows." + type;
    EXPECT_EQ(ZLVwriteprob(env(), loaded, file.c_str(), type), ZLV_ERR_NO_SPACE) << type;
  }
  ZLVfreeprob(env(), &loaded);
}

}  // namespace
