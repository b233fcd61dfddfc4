// Output files: the LP writer writes only names that its reader reads back
// (a problem with any other name is refused before a file is made, with a
// message that names the first such name and the file types that hold it),
// and a file type that no writer takes is refused with the list of types.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model_image.h"
#include "write_fixture.h"

namespace {

// min x + 2y  s.t.  r1: x + y >= 1,  r2: x - y <= 3.
SmallModel named(const std::string &col, const std::string &row, const std::string &objname) {
  SmallModel m;
  m.obj = {1, 2};
  m.lb = {0, 0};
  m.ub = {4, kInf};
  m.cols = {{{0, 1.0}, {1, 1.0}}, {{0, 1.0}, {1, -1.0}}};
  m.rhs = {1, 3};
  m.sense = "GL";
  m.colnames = {col, "y"};
  m.rownames = {"r1", row};
  m.objname = objname;
  return m;
}

struct OutputFilesTest : FileTest {
  ZLVlp lp = nullptr;
  void TearDown() override { ZLVfreeprob(env(), &lp); }
};

TEST_F(OutputFilesTest, NamesTheReaderRefusesAreNotWritten) {
  const struct {
    const char *col, *row, *objname;
    const char *reported;  // the name the message gives
  } cases[] = {
      {"E1AGR01", "r2", "", "Column name 'E1AGR01'"},  // reads as an exponent
      {"e", "r2", "", "Column name 'e'"},
      {"x y", "r2", "", "Column name 'x y'"},
      {"x+1", "r2", "", "Column name 'x+1'"},
      {"x:1", "r2", "", "Column name 'x:1'"},
      {"x[1]", "r2", "", "Column name 'x[1]'"},
      {"x\x01", "r2", "", "Column name 'x\x01'"},
      {"x", "2nd", "", "Row name '2nd'"},  // starts with a digit
      {"x", ".r", "", "Row name '.r'"},
      {"x", "r<2", "", "Row name 'r<2'"},
      {"x", "r2", "cost=", "Objective name 'cost='"},
      {"3x", "E5", "", "Column name '3x'"},  // the first one is named
  };
  const std::string file = test_tmp_dir() + "/names.lp";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.reported);
    lp = named(c.col, c.row, c.objname).load(env());
    ASSERT_NE(lp, nullptr);
    std::remove(file.c_str());
    clear_messages();
    EXPECT_EQ(ZLVwriteprob(env(), lp, file.c_str(), nullptr), ZLV_ERR_NOT_VALID_IDENTIFIER);
    EXPECT_NE(errors.text.find(c.reported), std::string::npos) << errors.text;
    EXPECT_NE(errors.text.find("MPS or SAV"), std::string::npos) << errors.text;
    EXPECT_EQ(std::fopen(file.c_str(), "r"), nullptr) << "a file was made";
    // Generated names always do.
    EXPECT_EQ(ZLVwriteprob(env(), lp, file.c_str(), "RLP"), 0);
    ZLVfreeprob(env(), &lp);
  }
}

// Unusual names that the reader takes are written, and the file reads back
// into the same problem; an objective name beginning with a digit comes
// back with its "c".
TEST_F(OutputFilesTest, ReadableNamesComeBackUnchanged) {
  const struct {
    const char *col, *row, *objname, *objname_back;
  } cases[] = {
      {"Ex", "r.2", "cost", "cost"},
      {"x.1", "_r", "9th", "c9th"},
      {"#x!", "r(2)", ".5", "c.5"},
      {"E.1", "\xe9t\xe9", "", "obj"},
  };
  const std::string file = test_tmp_dir() + "/names.lp";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.col);
    lp = named(c.col, c.row, c.objname).load(env());
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVwriteprob(env(), lp, file.c_str(), nullptr), 0) << errors.text;
    int status = 0;
    ZLVlp back = ZLVcreateprob(env(), &status, "back");
    ASSERT_EQ(ZLVreadcopyprob(env(), back, file.c_str(), nullptr), 0) << errors.text;
    EXPECT_EQ(model_image(env(), back), model_image(env(), lp));
    char objname[300] = "";
    int surplus = 0;
    EXPECT_EQ(ZLVgetobjname(env(), back, objname, sizeof objname, &surplus), 0);
    EXPECT_STREQ(objname, c.objname_back);
    ZLVfreeprob(env(), &back);
    ZLVfreeprob(env(), &lp);
  }
}

TEST_F(OutputFilesTest, UnknownFileTypesAreListed) {
  lp = named("x", "r2", "").load(env());
  ASSERT_NE(lp, nullptr);
  ASSERT_EQ(ZLVlpopt(env(), lp), 0);
  const std::string dir = test_tmp_dir() + "/";
  const struct {
    int status;
    const char *listed;
  } cases[] = {
      {ZLVwriteprob(env(), lp, (dir + "model.csv").c_str(), nullptr), "MPS, REW or RMP"},
      {ZLVwriteprob(env(), lp, (dir + "model").c_str(), nullptr), "RLP"},
      {ZLVwritesol(env(), lp, (dir + "sol.csv").c_str(), nullptr), "TXT (a text report) and BIN"},
  };
  // Each call printed the error and the list.
  size_t at = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.listed);
    EXPECT_EQ(c.status, ZLV_ERR_BAD_FILETYPE);
    at = errors.text.find("ZOLVA Error  1424: Invalid filetype.\nThe file types for writing", at);
    ASSERT_NE(at, std::string::npos) << errors.text;
    EXPECT_NE(errors.text.find(c.listed, at), std::string::npos) << errors.text;
    ++at;
  }
}

}  // namespace
