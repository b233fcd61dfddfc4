// The objective's name in the MPS and LP files, where the objective is a
// row among the rows and a name two rows share is refused on reading:
// whatever names a problem built through the API has, the writers name the
// objective apart from every row they write, so that the file reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "write_fixture.h"

namespace {

struct ObjectiveNameTest : FileTest {
  std::string path(const std::string &name) { return test_tmp_dir() + "/" + name; }
};

// min x + 2y  s.t.  x + y >= 1,  x - y <= 3, with the given row names (none
// when empty) and objective name.
SmallModel two_rows(const std::vector<std::string> &rownames, const std::string &objname) {
  SmallModel m;
  m.obj = {1, 2};
  m.lb = {0, 0};
  m.ub = {kInf, kInf};
  m.cols = {{{0, 1.0}, {1, 1.0}}, {{0, 1.0}, {1, -1.0}}};
  m.rhs = {1, 3};
  m.sense = "GL";
  m.colnames = {"x", "y"};
  m.rownames = rownames;
  m.objname = objname;
  return m;
}

std::string name_of(ZLVenv env, ZLVlp lp, int row) {
  char buffer[300] = "";
  char *name = nullptr;
  int surplus = 0;
  if (row < 0) {
    EXPECT_EQ(ZLVgetobjname(env, lp, buffer, sizeof buffer, &surplus), 0);
    return buffer;
  }
  EXPECT_EQ(ZLVgetrowname(env, lp, &name, buffer, sizeof buffer, &surplus, row, row), 0);
  return name ? name : "";
}

TEST_F(ObjectiveNameTest, WrittenApartFromEveryRow) {
  const struct {
    const char *what;
    std::vector<std::string> rows;
    std::string objname;
    const char *mps, *lp;  // the objective's name read back from each file
  } cases[] = {
      {"a row named obj, no objective name", {"obj", "r2"}, "", "obj1", "obj1"},
      {"rows obj and obj1", {"obj1", "obj"}, "", "obj2", "obj2"},
      {"objective named like a default row name", {}, "c2", "obj", "obj"},
      {"objective named like a row", {"a", "b"}, "b", "obj", "obj"},
      {"objective that the LP file labels like a default row", {}, "1", "1", "obj"},
      {"objective named apart already", {"a", "b"}, "cost", "cost", "cost"},
  };
  for (const auto &c : cases) {
    for (const char *type : {"MPS", "LP"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + type);
      ZLVlp lp = two_rows(c.rows, c.objname).load(env());
      ASSERT_NE(lp, nullptr);
      const std::string file = path(std::string("objname.") + type);
      clear_messages();
      ASSERT_EQ(ZLVwriteprob(env(), lp, file.c_str(), type), 0) << errors.text;
      const std::string expected = type[0] == 'M' ? c.mps : c.lp;
      // A name of the problem's own that gives way is reported.
      const bool replaced = !c.objname.empty() && expected != c.objname;
      EXPECT_EQ(warnings.text.find("Objective name '" + c.objname + "' is a row name") !=
                    std::string::npos,
                replaced)
          << warnings.text;
      int status = 0;
      ZLVlp back = ZLVcreateprob(env(), &status, "back");
      ASSERT_EQ(ZLVreadcopyprob(env(), back, file.c_str(), type), 0) << errors.text;
      EXPECT_EQ(name_of(env(), back, -1), expected);
      ASSERT_EQ(ZLVgetnumrows(env(), back), 2);
      for (int i = 0; i < 2; ++i)
        EXPECT_EQ(name_of(env(), back, i), c.rows.empty() ? "c" + std::to_string(i + 1) : c.rows[i]);
      double obj[2] = {};
      ASSERT_EQ(ZLVgetobj(env(), back, obj, 0, 1), 0);
      EXPECT_EQ(obj[0], 1.0);
      EXPECT_EQ(obj[1], 2.0);
      ZLVfreeprob(env(), &back);
      ZLVfreeprob(env(), &lp);
    }
  }
}

}  // namespace
