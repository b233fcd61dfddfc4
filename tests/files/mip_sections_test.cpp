// The mixed-integer parts of the model files: integer markers and the SOS
// section of MPS files, and column types and SOS sets kept through a write
// and a read in every model format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mip/mip.h"
#include "mps_fixture.h"
#include "problem/problem.h"

namespace {

struct MipFileTest : FileTest {
  ZLVlp lp = nullptr;
  void SetUp() override {
    FileTest::SetUp();
    int st = 0;
    lp = ZLVcreateprob(env(), &st, "mip");
  }
  void TearDown() override { ZLVfreeprob(env(), &lp); }
  const Problem *problem() const { return reinterpret_cast<const Problem *>(lp); }
  std::string types() const {
    const ProblemData *d = problem()->data;
    return d->ctype ? std::string(d->ctype, d->ncols) : std::string();
  }
  int read(const std::string &name, const std::string &text) {
    return ZLVreadcopyprob(env(), lp, write_file(name, text).c_str(), nullptr);
  }
};

const char kRows[] = "NAME t\nROWS\n N obj\n L r\n";

// 'MARKER' and its keywords are whole fields: a row whose name begins with
// 'MARKER' is a row, a keyword with more after it is no keyword.
TEST_F(MipFileTest, MarkerWordsAreWholeFields) {
  struct Case {
    const char *what;
    std::string text;
    int columns;
    const char *types;
    bool unidentified;
  };
  const std::string end = "RHS\n rhs r 4\nENDATA\n";
  const Case cases[] = {
      {"row named like a marker",
       "NAME t\nROWS\n N obj\n L 'MARKER'x\nCOLUMNS\n a obj 1 'MARKER'x 1\n b 'MARKER'x 1\n"
       "RHS\n rhs 'MARKER'x 4\nENDATA\n",
       2, "", false},
      {"keyword with a tail", std::string(kRows) + "COLUMNS\n m 'MARKER' 'INTORG'x\n a r 1\n" + end,
       1, "", true},
      {"integer block",
       std::string(kRows) +
           "COLUMNS\n m 'MARKER' 'INTORG'\n a r 1\n m 'MARKER' 'INTEND'\n b r 1\n" + end,
       2, "BC", false},
  };
  int k = 0;
  for (const Case &c : cases) {
    clear_messages();
    ASSERT_EQ(read("marker" + std::to_string(k++) + ".mps", c.text), 0) << c.what << errors.text;
    EXPECT_EQ(ZLVgetnumcols(env(), lp), c.columns) << c.what;
    EXPECT_EQ(types(), c.types) << c.what;
    EXPECT_EQ(warnings.text.find("Unidentified MARKER") != std::string::npos, c.unidentified)
        << c.what;
  }
}

// An objective whose name begins with 'MARKER' survives the LP-to-MPS trip.
TEST_F(MipFileTest, MarkerLikeObjectiveNameKeepsTheOptimum) {
  const std::string lp_text =
      "Minimize\n 'MARKER'o: - x - 2 y - z\nSubject To\n c1: x + y + z <= 4\n c2: x + z <= 2\n"
      "Bounds\n x <= 1\n y <= 1\n z <= 3\nEnd\n";
  ASSERT_EQ(read("markerobj.lp", lp_text), 0) << errors.text;
  EXPECT_NEAR(solve_to_optimum(env(), lp), -4.0, 1e-9);
  const std::string mps = test_tmp_dir() + "/markerobj.mps";
  ASSERT_EQ(ZLVwriteprob(env(), lp, mps.c_str(), nullptr), 0);
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, mps.c_str(), nullptr), 0) << errors.text;
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 3);
  EXPECT_NEAR(solve_to_optimum(env(), lp), -4.0, 1e-9);
}

TEST_F(MipFileTest, SosSectionGivesSetsWithPriorities) {
  const std::string text = std::string(kRows) +
                           "COLUMNS\n a r 1\n b r 1\n c r 1\nRHS\n rhs r 4\nBOUNDS\nSOS\n"
                           " s2 12\n    a 3\n    c 1\n    zz 2\n"
                           " S1\n    b\n    c\nENDATA\n";
  ASSERT_EQ(read("sos_section.mps", text), 0) << errors.text;
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_MIP);
  EXPECT_NE(warnings.text.find("'zz' is not a variable"), std::string::npos);
  EXPECT_NE(warnings.text.find("Default weights 1, 2,... generated for set number 2"),
            std::string::npos);
  SosView v;
  mip_sos_view(problem(), &v);
  ASSERT_EQ(v.count, 2);
  EXPECT_EQ(std::string(v.type, 2), "21");
  ASSERT_NE(v.priority, nullptr);
  EXPECT_EQ(std::vector<int>(v.priority, v.priority + 2), (std::vector<int>{12, 0}));
  EXPECT_EQ(std::vector<int>(v.begin, v.begin + 3), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(std::vector<int>(v.index, v.index + 4), (std::vector<int>{2, 0, 1, 2}));
  EXPECT_EQ(std::vector<double>(v.weight, v.weight + 4), (std::vector<double>{1, 3, 1, 2}));
}

// Sets over columns with default bounds: the writer puts an (empty) BOUNDS
// section before SOS, which may not follow RHS directly.
TEST_F(MipFileTest, SetsWithoutBoundsAreWrittenReadably) {
  ASSERT_EQ(read("sos_nobounds.lp",
                 "Minimize\n o: x + y\nSubject To\n c: x + y >= 1\n"
                 "SOS\n S1 :: x : 1 y : 2\nEnd\n"),
            0)
      << errors.text;
  const std::string path = test_tmp_dir() + "/sos_nobounds.mps";
  ASSERT_EQ(ZLVwriteprob(env(), lp, path.c_str(), nullptr), 0);
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0) << errors.text;
  SosView v;
  mip_sos_view(problem(), &v);
  EXPECT_EQ(v.count, 1);
  EXPECT_EQ(v.members, 2);
}

TEST_F(MipFileTest, SosSectionErrors) {
  const std::string head =
      std::string(kRows) + "COLUMNS\n a r 1\n b r 1\nRHS\n rhs r 4\nBOUNDS\nSOS\n";
  struct Case {
    const char *body;
    int code;
    const char *message;
  };
  const Case cases[] = {
      {" X1\n    a 1\n", ZLV_ERR_UNRECOGNIZED_SOS_TYPE, "Unrecognized SOS type: X1"},
      {" S3\n    a 1\n", ZLV_ERR_UNRECOGNIZED_SOS_TYPE, "Unrecognized SOS type: S3"},
      {" S1\n \n", ZLV_ERR_MISSING_SOS_TYPE, "Missing SOS type"},
      {" S1 -4\n    a 1\n", ZLV_ERR_NEGATIVE_PRIORITY, "Negative priority entry 0"},
      {" S1\n    a 1\n    b 1\n", ZLV_ERR_SET_NOT_UNIQUE_WEIGHTS, "unique weights"},
  };
  int k = 0;
  for (const Case &c : cases) {
    clear_messages();
    EXPECT_EQ(read("sos_error" + std::to_string(k++) + ".mps", head + c.body + "ENDATA\n"), c.code)
        << c.body;
    EXPECT_NE(errors.text.find(c.message), std::string::npos) << errors.text;
  }
}

// Every column type and every SOS set (types, priorities, members and exact
// weights) survives writing and reading in each model format; the LP file,
// which has no place for priorities, is refused while a set has one and
// written once the sets have none.
TEST_F(MipFileTest, TypesAndSetsSurviveEveryFormat) {
  double obj[] = {1, 2, 3, 4, 5}, rhs[] = {10}, lb[] = {0, 0, 0, 2, 1}, ub[] = {5, 9, 1, 8, 6};
  char sense[] = {'L'};
  int beg[] = {0, 1, 2, 3, 4}, cnt[] = {1, 1, 1, 1, 1}, ind[] = {0, 0, 0, 0, 0};
  double val[] = {1, 1, 1, 1, 1};
  const char *cn[] = {"x1", "x2", "x3", "x4", "x5"};
  const char *rn[] = {"r1"};
  ASSERT_EQ(ZLVcopylpwnames(env(), lp, 5, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                            nullptr, const_cast<char **>(cn), const_cast<char **>(rn)),
            0);
  ASSERT_EQ(ZLVcopyctype(env(), lp, "CIBSN"), 0);
  const char sostype[] = {'1', '2'};
  const int sospri[] = {3, 0};
  const int sosbeg[] = {0, 3};
  const int sosind[] = {0, 1, 2, 3, 4};
  const double soswt[] = {1.0, 1.0 + 1e-9, 2.5, 0.1, 0.7};
  ASSERT_EQ(ZLVcopysos(env(), lp, 2, 5, sostype, sospri, sosbeg, sosind, soswt), 0);
  SosView want;
  mip_sos_view(problem(), &want);
  const std::vector<double> want_wt(want.weight, want.weight + want.members);
  const std::vector<int> want_ind(want.index, want.index + want.members);

  for (const char *ext : {"mps", "sav", "lp"}) {
    const std::string path = test_tmp_dir() + "/types_sets." + ext;
    if (std::string(ext) == "lp") {
      EXPECT_EQ(ZLVwriteprob(env(), lp, path.c_str(), nullptr), ZLV_ERR_BAD_FILETYPE);
      ASSERT_EQ(ZLVcopysos(env(), lp, 2, 5, sostype, nullptr, sosbeg, sosind, soswt), 0);
    }
    ASSERT_EQ(ZLVwriteprob(env(), lp, path.c_str(), nullptr), 0) << ext << errors.text;
    int st = 0;
    ZLVlp back = ZLVcreateprob(env(), &st, "back");
    ASSERT_EQ(ZLVreadcopyprob(env(), back, path.c_str(), nullptr), 0) << ext << errors.text;
    const Problem *b = reinterpret_cast<const Problem *>(back);
    EXPECT_EQ(std::string(b->data->ctype, 5), "CIBSN") << ext;
    SosView got;
    mip_sos_view(b, &got);
    ASSERT_EQ(got.count, 2) << ext;
    EXPECT_EQ(std::string(got.type, 2), "12") << ext;
    EXPECT_EQ(std::vector<int>(got.begin, got.begin + 3), (std::vector<int>{0, 3, 5})) << ext;
    EXPECT_EQ(std::vector<int>(got.index, got.index + 5), want_ind) << ext;
    EXPECT_EQ(std::vector<double>(got.weight, got.weight + 5), want_wt) << ext;
    if (std::string(ext) != "lp") {  // LP files carry no set priorities
      ASSERT_NE(got.priority, nullptr) << ext;
      EXPECT_EQ(got.priority[0], 3) << ext;
    }
    ZLVfreeprob(env(), &back);
  }
}

// A weight given is read as written, however small: only a set whose lines
// give no weight at all gets the weights 1, 2, ... (SosSectionGivesSets...).
// A set of one member of weight 0, say, came back with weight 1.
TEST_F(MipFileTest, SetWeightsNearZeroReadBackAsWritten) {
  double obj[] = {1, 1}, rhs[] = {15}, lb[] = {0, 0}, ub[] = {10, 10}, val[] = {1, 1};
  char sense[] = {'L'};
  int beg[] = {0, 1}, cnt[] = {1, 1}, ind[] = {0, 0};
  ASSERT_EQ(ZLVcopylp(env(), lp, 2, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr),
            0);
  ASSERT_EQ(ZLVcopyctype(env(), lp, "IC"), 0);
  for (const double weight : {0.0, 4.9406564584124654e-324, 1e-300, -1e-300}) {
    const char type = '1';
    const int sosbeg = 0, member = 1;
    ASSERT_EQ(ZLVcopysos(env(), lp, 1, 1, &type, nullptr, &sosbeg, &member, &weight), 0);
    for (const char *ext : {"mps", "lp", "sav"}) {
      SCOPED_TRACE(std::string(ext) + " " + std::to_string(weight));
      const std::string path = test_tmp_dir() + "/near_zero_weight." + ext;
      ASSERT_EQ(ZLVwriteprob(env(), lp, path.c_str(), nullptr), 0) << errors.text;
      int st = 0;
      ZLVlp back = ZLVcreateprob(env(), &st, "back");
      ASSERT_EQ(ZLVreadcopyprob(env(), back, path.c_str(), nullptr), 0) << errors.text;
      SosView got;
      mip_sos_view(reinterpret_cast<const Problem *>(back), &got);
      ASSERT_EQ(got.members, 1);
      EXPECT_EQ(got.weight[0], weight);
      ZLVfreeprob(env(), &back);
    }
  }
}

}  // namespace
