// Solution reports: the lines of a known optimal basis in the text report,
// the records of the binary file, the choice of the format, infeasible
// solutions, generated and truncated names, and the refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "write_fixture.h"

namespace {

// min x + y  s.t.  c1: x + y >= 3,  c2: x <= 2,  0 <= y <= 1.  At the
// optimum x = 2, y = 1 with x and y basic, c1 has dual 1 and c2 (at its
// limit) dual 0.
SmallModel corner() {
  SmallModel m;
  m.obj = {1, 1};
  m.lb = {0, 0};
  m.ub = {kInf, 1};
  m.cols = {{{0, 1.0}, {1, 1.0}}, {{0, 1.0}}};
  m.rhs = {3, 2};
  m.sense = "GL";
  m.colnames = {"x", "y"};
  m.rownames = {"c1", "c2"};
  m.objname = "cost";
  return m;
}

// The records of a binary solution file; false when the framing is broken.
bool read_records(const std::string &bytes, std::vector<std::string> *records) {
  size_t at = 0;
  while (at < bytes.size()) {
    int32_t head = 0, tail = 0;
    if (at + 4 > bytes.size()) return false;
    std::memcpy(&head, bytes.data() + at, 4);
    if (head < 0 || at + 8 + static_cast<size_t>(head) > bytes.size()) return false;
    std::memcpy(&tail, bytes.data() + at + 4 + head, 4);
    if (tail != head) return false;
    records->push_back(bytes.substr(at + 4, static_cast<size_t>(head)));
    at += 8 + static_cast<size_t>(head);
  }
  return true;
}

struct SolWriteTest : FileTest {
  ZLVlp lp = nullptr;
  void TearDown() override { ZLVfreeprob(env(), &lp); }
  std::string path(const std::string &name) { return test_tmp_dir() + "/" + name; }

  // The corner model at its optimal basis (x and y basic).
  void solve_corner(const char *probname = "prob") {
    lp = corner().load(env(), probname);
    ASSERT_NE(lp, nullptr);
    const int cstat[2] = {1, 1}, rstat[2] = {0, 0};
    ASSERT_EQ(ZLVcopybase(env(), lp, cstat, rstat), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 1), 0);
    EXPECT_EQ(solve_to_optimum(env(), lp), 3.0);
  }
};

TEST_F(SolWriteTest, TextReportOfAnOptimalBasis) {
  solve_corner();
  ASSERT_EQ(ZLVwritesol(env(), lp, path("sol.txt").c_str(), nullptr), 0) << errors.text;
  const std::vector<std::string> lines = lines_of(read_file(path("sol.txt")));
  const std::vector<std::string> expected = {
      " PROBLEM NAME     prob                          ",
      " DATA    NAME                         ",
      " OBJECTIVE VALUE  3             ",
      " STATUS           OPTIMAL SOLN     ",
      " ITERATION        0    ",
      "",
      " OBJECTIVE        cost                 (MIN)",
      " RHS                                  ",
      " RANGES                               ",
      " BOUNDS                               ",
      "",
      "",
      " SECTION 1 - ROWS",
      "",
      "  NUMBER  ......ROW....... AT  ...ACTIVITY...  SLACK ACTIVITY  ..LOWER LIMIT.  "
      "..UPPER LIMIT.  .DUAL ACTIVITY",
      "",
      "       1  cost             BS               3              -3            NONE"
      "            NONE               1",
      "       2  c1               LL               3               0               3"
      "            NONE              -1",
      " A     3  c2               UL               2               0            NONE"
      "               2               0",
      "",
      " SECTION 2 - COLUMNS",
      "",
      "  NUMBER  .....COLUMN..... AT  ...ACTIVITY...  ..INPUT COST..  ..LOWER LIMIT.  "
      "..UPPER LIMIT.  .REDUCED COST.",
      "",
      "       4  x                BS               2               1               0"
      "            NONE               0",
      "       5  y                BS               1               1               0"
      "               1               0",
      ""};
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k], expected[k]) << "line " << k;
  EXPECT_TRUE(warnings.text.empty());
}

TEST_F(SolWriteTest, BinaryRecords) {
  solve_corner();
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_SCREEN_OUTPUT, 0), 0);
  ASSERT_EQ(ZLVchgname(env(), lp, 'r', 0, "constraint_number_one"), 0);
  ASSERT_EQ(ZLVwritesol(env(), lp, path("s.sol").c_str(), "Bin"), 0) << errors.text;
  std::vector<std::string> rec;
  ASSERT_TRUE(read_records(read_file(path("s.sol")), &rec));
  // NAME; SOLUTION head, names, types, values, end; the rows (3 lines) and
  // columns (2 lines), each with head, names, types and end; ENDATA.
  ASSERT_EQ(rec.size(), 1u + 5u + 4u + 3u + 4u + 2u + 1u);
  EXPECT_EQ(rec[0], "NAME    prob    ");
  EXPECT_EQ(rec[1].substr(0, 8), "SOLUTION");
  EXPECT_EQ(rec[3].size(), 21u * 8u);
  ASSERT_EQ(rec[4].size(), 200u);
  EXPECT_EQ(rec[4].substr(16, 8), "cost    ");  // OBJ, the third field
  float objval = 0;
  std::memcpy(&objval, rec[4].data() + 80, 4);
  EXPECT_EQ(objval, 3.0f);
  EXPECT_EQ(rec[4].substr(104, 16), "LP  MIN OPTMNONE");
  EXPECT_EQ(rec[5], std::string("$ENDSEC$") + std::string(56, ' '));
  EXPECT_EQ(rec[6].substr(0, 8), "RSECTION");
  const std::string &row1 = rec[10];  // the first row after the objective
  ASSERT_EQ(row1.size(), 64u);
  double values[6];
  std::memcpy(values, row1.data(), sizeof values);
  EXPECT_EQ(values[0], 3.0);  // activity
  EXPECT_EQ(values[5], 2.0);  // the line number
  EXPECT_EQ(row1.substr(48), "LL      constrai");
  EXPECT_EQ(rec[12].substr(0, 8), "$ENDSEC$");
  EXPECT_EQ(rec[13].substr(0, 8), "CSECTION");
  EXPECT_EQ(rec.back(), "ENDATA          ");
  EXPECT_EQ(occurrences(warnings.text, "Warning, row names truncated to 8 characters.\n"), 1);

  // The text report keeps 16 characters of it.
  clear_messages();
  ASSERT_EQ(ZLVtxtsolwrite(env(), lp, path("s.txt").c_str()), 0);
  EXPECT_NE(read_file(path("s.txt")).find(" constraint_numbe LL"), std::string::npos);
  EXPECT_EQ(occurrences(warnings.text, "Warning, row names truncated to 16 characters.\n"), 1);
  EXPECT_EQ(occurrences(warnings.text, "column names truncated"), 0);
}

TEST_F(SolWriteTest, FormatByTypeWordOrName) {
  solve_corner();
  const struct {
    std::string name;
    const char *type;
    int status;
    bool binary;
  } cases[] = {{"a.sol", "txt", 0, false},
               {"b.sol", "BIN", 0, true},
               {"c.bin", nullptr, 0, true},
               {"d.TXT", nullptr, 0, false},
               {"e.text", nullptr, ZLV_ERR_BAD_FILETYPE, false},
               {"f", nullptr, ZLV_ERR_BAD_FILETYPE, false},
               {"g.txt", "text", ZLV_ERR_BAD_FILETYPE, false},
               {"h.txt", "bn", ZLV_ERR_BAD_FILETYPE, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    clear_messages();
    EXPECT_EQ(ZLVwritesol(env(), lp, path(c.name).c_str(), c.type), c.status);
    if (c.status) {
      EXPECT_EQ(occurrences(errors.text, "ZOLVA Error"), 1);
      continue;
    }
    const std::string bytes = read_file(path(c.name));
    EXPECT_EQ(bytes.rfind(c.binary ? std::string("\x10\0\0\0NAME", 8) : " PROBLEM NAME", 0), 0u);
  }
  EXPECT_EQ(ZLVwritesol(env(), lp, nullptr, "txt"), ZLV_ERR_NO_FILENAME);
}

TEST_F(SolWriteTest, InfeasibleBasisMarksViolations) {
  // The slack basis (x = y = 0, after no iteration) violates c1; it is
  // reported as a stopped search that is not primal feasible.
  lp = corner().load(env());
  ASSERT_NE(lp, nullptr);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ITERATION_LIMIT, 0), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);  // keep the slack basis
  ZLVdualopt(env(), lp);
  lp->solstat = ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE;
  ASSERT_EQ(ZLVtxtsolwrite(env(), lp, path("inf.txt").c_str()), 0) << errors.text;
  const std::string text = read_file(path("inf.txt"));
  EXPECT_NE(text.find(" STATUS           INFEASIBLE SOLN"), std::string::npos);
  EXPECT_NE(text.find("  c1               **               0               3"), std::string::npos)
      << text;
  EXPECT_NE(text.find("  c2               BS"), std::string::npos);
  // The objective row shows the objective of the basic solution.
  EXPECT_NE(text.find("       1  cost             BS               0               0"),
            std::string::npos);
}

TEST_F(SolWriteTest, GeneratedNamesAndRefusals) {
  solve_corner();
  ASSERT_EQ(ZLVdelnames(env(), lp), 0);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  std::vector<std::string> names;
  auto header = [](ZLVenv, ZLVlp, void *) { return 0; };
  auto section = [](void *) { return 0; };
  auto line = [](void *h, char, int, const char *name, const char *, double, double, double, double,
                 double) {
    static_cast<std::vector<std::string> *>(h)->push_back(name);
    return 0;
  };
  ASSERT_EQ(ZLVsolwrite(env(), lp, header, section, section, line, section, &names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"cost", "c1", "c2", "x1", "x2"}));
  EXPECT_EQ(occurrences(warnings.text, "Default variable names x1, x2 ... being created.\n"), 1);
  EXPECT_EQ(occurrences(warnings.text, "Default row names c1, c2 ... being created.\n"), 1);

  // With name functions installed (answering in one buffer) their names
  // stand in the report.
  char buffer[32];
  ASSERT_EQ(ZLVEsetnamefunctions(env(), buffer, test_column_name, test_row_name), 0);
  names.clear();
  warnings.text.clear();
  ASSERT_EQ(ZLVsolwrite(env(), lp, header, section, section, line, section, &names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"cost", "row_0", "row_1", "col_0", "col_1"}));
  EXPECT_EQ(warnings.text, "");
  ASSERT_EQ(ZLVEsetnamefunctions(env(), nullptr, nullptr, nullptr), 0);

  // A callback's failure stops the report and is returned.
  names.clear();
  auto stop = [](void *h, char, int, const char *, const char *, double, double, double, double,
                 double) { return static_cast<std::vector<std::string> *>(h)->empty() ? 0 : 1001; };
  names.push_back("one");
  EXPECT_EQ(ZLVsolwrite(env(), lp, header, section, section, stop, section, &names),
            ZLV_ERR_NO_MEMORY);

  ZLVlp fresh = corner().load(env());
  EXPECT_EQ(ZLVtxtsolwrite(env(), fresh, path("none.txt").c_str()),
            ZLV_ERR_NO_BASIC_SOLUTION_EXISTS);
  EXPECT_EQ(ZLVbinsolwrite(env(), fresh, path("none.bin").c_str()),
            ZLV_ERR_NO_BASIC_SOLUTION_EXISTS);
  ZLVfreeprob(env(), &fresh);
  EXPECT_EQ(ZLVbinsolwrite(env(), lp, ""), ZLV_ERR_NO_FILENAME);
  EXPECT_EQ(ZLVtxtsolwrite(env(), lp, path("missing/s.txt").c_str()), ZLV_ERR_FILE_WRITE_OPEN);
  EXPECT_EQ(ZLVbinsolwrite(env(), lp, path("missing/s.bin").c_str()), ZLV_ERR_FILE_WRITE_OPEN);
}

}  // namespace
