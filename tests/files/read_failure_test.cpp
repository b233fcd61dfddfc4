// A model read into a problem either replaces it whole or leaves it exactly
// as it was: for every format, a file that fails late (after much of it was
// read) keeps the old model, its name and its solution; a file with integer
// columns or a quadratic objective either installs completely or not at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model_image.h"
#include "mps_fixture.h"

namespace {

// The model every test starts from: min x + 2y  s.t.  c1: x + y >= 1,
// c2: x - y <= 3, with 0 <= x <= 4.
const char kOldModel[] =
    "NAME          OLD\n"
    "ROWS\n N  obj\n G  c1\n L  c2\n"
    "COLUMNS\n    x  obj  1  c1  1\n    x  c2  1\n    y  obj  2  c1  1\n    y  c2  -1\n"
    "RHS\n    rhs  c1  1  c2  3\n"
    "BOUNDS\n UP BND  x  4\n"
    "ENDATA\n";

// Another model, most of which comes before the failure in each file.
const char kNewMpsHead[] =
    "NAME          NEW\n"
    "ROWS\n N  cost\n L  r1\n L  r2\n E  r3\n"
    "COLUMNS\n    a  cost  3  r1  1\n    b  cost  1  r2  1\n    b  r3  1\n"
    "RHS\n    rhs  r1  7  r2  8\n    rhs  r3  2\n";

struct ReadFailureTest : ProblemFileTest {
  std::string old_file;
  ModelImage old_image;
  double old_objective = 0.0;

  void SetUp() override {
    ProblemFileTest::SetUp();
    old_file = write_file("old.mps", kOldModel);
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, old_file.c_str(), nullptr), 0);
    ASSERT_EQ(ZLVlpopt(env(), lp), 0);
    ASSERT_EQ(ZLVgetobjval(env(), lp, &old_objective), 0);
    old_image = model_image(env(), lp);
  }
  // The problem holds the old model, under its old name, still solved.
  void expect_old_model() {
    EXPECT_EQ(model_image(env(), lp), old_image);
    EXPECT_EQ(probname(), old_file);
    EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_LP);
    double z = 0.0;
    EXPECT_EQ(ZLVgetobjval(env(), lp, &z), 0);
    EXPECT_EQ(z, old_objective);
  }
};

std::string truncated(const std::string &file, long drop) {
  FILE *f = std::fopen(file.c_str(), "rb");
  std::string bytes;
  for (int c; f && (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
  if (f) std::fclose(f);
  return bytes.substr(0, bytes.size() - static_cast<size_t>(drop));
}

TEST_F(ReadFailureTest, AFileThatFailsLateKeepsTheOldModel) {
  // A SAV image of the new model, cut short by its last bytes.
  int status = 0;
  ZLVlp other = ZLVcreateprob(env(), &status, "other");
  ASSERT_NE(other, nullptr);
  const std::string new_mps = write_file("new.mps", std::string(kNewMpsHead) + "ENDATA\n");
  ASSERT_EQ(ZLVreadcopyprob(env(), other, new_mps.c_str(), nullptr), 0);
  const std::string sav = test_tmp_dir() + "/new.sav";
  ASSERT_EQ(ZLVwriteprob(env(), other, sav.c_str(), nullptr), 0);
  ZLVfreeprob(env(), &other);

  const struct {
    const char *file;
    std::string text;
  } cases[] = {
      // A bound type no MPS file knows, in the last section.
      {"late.mps", std::string(kNewMpsHead) + "BOUNDS\n UP BND  a  4\n XX BND  b  1\nENDATA\n"},
      // A constant on the left of the last row of an LP file.
      {"late.lp",
       "Minimize\n cost: 3 a + b\nSubject To\n r1: a <= 7\n r2: b <= 8\n r3: b + 2 = 2\nEnd\n"},
      // A name that reads as a number in the last row.
      {"exponent.lp", "Minimize\n cost: 3 a + b\nSubject To\n r1: a <= 7\n r2: b + E12 >= 1\n"},
      // A PAR file whose header promises a third column that is missing.
      {"late.par", "        3        3        5\n      5  2\n   1   3\n     -7  2\n   2   3\n"},
      {"late.sav", truncated(sav, 9)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = write_file(c.file, c.text);
    EXPECT_NE(ZLVreadcopyprob(env(), lp, file.c_str(), nullptr), 0);
    expect_old_model();
  }
}

// A basis file that fails at its end leaves the start and the solution of
// the problem alone.
TEST_F(ReadFailureTest, AStartFileThatFailsLateKeepsTheOldStart) {
  int cstat[2], rstat[2];
  ASSERT_EQ(ZLVgetbase(env(), lp, cstat, rstat), 0);
  const std::string bas = write_file("late.bas", "NAME\n XU y c1\n LL x\n XX x c2\nENDATA\n");
  EXPECT_EQ(ZLVreadcopybase(env(), lp, bas.c_str()), ZLV_ERR_UNRECOGNIZED_BASIS_INDICATOR);
  int cafter[2], rafter[2];
  ASSERT_EQ(ZLVgetbase(env(), lp, cafter, rafter), 0);
  EXPECT_EQ(std::vector<int>(cafter, cafter + 2), std::vector<int>(cstat, cstat + 2));
  EXPECT_EQ(std::vector<int>(rafter, rafter + 2), std::vector<int>(rstat, rstat + 2));
  expect_old_model();
}

// Integer columns and a quadratic objective are installed in steps after
// the linear model: whether or not this build takes them, the problem is
// never left in between.
TEST_F(ReadFailureTest, LaterPartsInstallWholeOrNotAtAll) {
  const struct {
    const char *file;
    std::string text;
    int rows, type;
  } cases[] = {
      {"int.mps",
       "NAME          INT\nROWS\n N  obj\n L  r1\n"
       "COLUMNS\n    M1  'MARKER'  'INTORG'\n    a  obj  -1  r1  1\n    M2  'MARKER'  'INTEND'\n"
       "    b  obj  -1  r1  1\nRHS\n    rhs  r1  5\nBOUNDS\n UP BND  a  3\nENDATA\n",
       1, ZLV_PROB_MIP},
      {"int.lp",
       "Maximize\n obj: a + b\nSubject To\n r1: a + b <= 5\nBounds\n a <= 3\nGeneral\n a\nEnd\n", 1,
       ZLV_PROB_MIP},
      {"int.par", "        3        2        4\n      5  2\n   1   3\n     -7  2\n   2   3\n", 3,
       ZLV_PROB_MIP},
      {"quad.lp", "Minimize\n obj: a + [ a ^ 2 + 2 a * b ]\nSubject To\n r1: a + b >= 1\nEnd\n", 1,
       ZLV_PROB_QP},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = write_file(c.file, c.text);
    if (ZLVreadcopyprob(env(), lp, file.c_str(), nullptr) != 0) {
      expect_old_model();
      continue;
    }
    EXPECT_EQ(ZLVgetprobtype(env(), lp), c.type);
    EXPECT_EQ(ZLVgetnumrows(env(), lp), c.rows);
    EXPECT_EQ(probname(), file);
    // Put the old model back for the next case.
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, old_file.c_str(), nullptr), 0);
    ASSERT_EQ(ZLVlpopt(env(), lp), 0);
  }
}

// A successful read replaces everything: the new model under the file's
// name, with the MPS NAME kept as the data name, and no old solution.
TEST_F(ReadFailureTest, ASuccessfulReadReplacesTheWholeProblem) {
  const std::string file = write_file("new.mps", std::string(kNewMpsHead) + "ENDATA\n");
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, file.c_str(), nullptr), 0);
  EXPECT_EQ(probname(), file);
  char dataname[64] = "";
  EXPECT_EQ(ZLVgetdataname(env(), lp, dataname), 0);
  EXPECT_STREQ(dataname, "NEW");
  EXPECT_EQ(ZLVgetnumrows(env(), lp), 3);
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 2);
  double z = 0.0;
  EXPECT_NE(ZLVgetobjval(env(), lp, &z), 0);
  EXPECT_EQ(ZLVlpopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetobjval(env(), lp, &z), 0);
  EXPECT_DOUBLE_EQ(z, 2.0);
}

}  // namespace
