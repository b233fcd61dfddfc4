// The LP reader's line input: keyword recognition by mode, the compacted
// buffer, skipped lines, over-long lines and unexpected bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "files/lp_read.h"
#include "mps_fixture.h"

namespace {

// A reader over a text, as the driver sets one up.
struct LexTest : FileTest {
  std::unique_ptr<LpReader> rd{new LpReader()};

  void open(const std::string &text) {
    if (rd->file) std::fclose(rd->file);
    rd.reset(new LpReader());
    rd->env = env();
    lpfile_build_classes(&rd->classes);
    rd->file = std::tmpfile();
    ASSERT_NE(rd->file, nullptr);
    std::fwrite(text.data(), 1, text.size(), rd->file);
    std::rewind(rd->file);
  }
  ~LexTest() override {
    if (rd->file) std::fclose(rd->file);
  }
  int next(int mode, int keep_blanks = 0) {
    return lp_format_next_token(rd.get(), mode, keep_blanks);
  }
  std::string buffer() const { return rd->line; }
};

TEST_F(LexTest, KeywordsByMode) {
  const struct {
    int mode, keep;
    const char *line;
    int code;
    const char *buffer;
  } cases[] = {
      {0, 0, "MINIMIZE obj: x", LP_MINIMIZE, "obj:x"},
      {0, 0, "Minim", LP_MINIMIZE, ""},
      {0, 0, "max 2 x", LP_MAXIMIZE, "2x"},
      {0, 0, "MI", LP_DATA, "MI"},
      {0, 0, "maximise x", LP_DATA, "maximisex"},
      {0, 0, "st", LP_SUBJECT_TO, ""},
      {32, 0, "minimize", LP_DATA, "minimize"},  // a keyword of a section passed is data
      {32, 0, "Subject To: c1: x >= 1", LP_SUBJECT_TO, "c1:x>=1"},
      {32, 0, "SUBJECT", LP_DATA, "SUBJECT"},
      {32, 0, "SubjectTo", LP_DATA, "SubjectTo"},
      {32, 0, "such\tthat: x", LP_SUBJECT_TO, "x"},
      {32, 0, "S.T. x >= 1", LP_SUBJECT_TO, "x>=1"},
      {32, 0, "user  cuts", LP_USER_CUTS, ""},
      {32, 0, "Lazy Constraints", LP_LAZY, ""},
      {32, 0, "lazy x: y", LP_DATA, "lazyx:y"},
      {32, 0, "c1: 3 x\r", LP_DATA, "c1:3x"},
      {32, 0, "c1: 3 x\f + y", LP_DATA, "c1:3x"},
      {32, 0, "c1: x \\ comment", LP_DATA, "c1:x"},
      {4, 0, "bounds", LP_BOUNDS, ""},
      {4, 0, "Bound", LP_BOUNDS, ""},
      {4, 0, "bou", LP_DATA, "bou"},
      {4, 0, "bounds x <= 3", LP_DATA, "boundsx<=3"},
      {4, 0, "st", LP_DATA, "st"},
      {65, 1, "int x y", LP_DATA, "int x y"},
      {65, 1, "INT  ", LP_INTEGERS, ""},
      {65, 1, "Semi-Continuous", LP_SEMICONT, ""},
      {65, 1, "generals", LP_GENERALS, ""},
      {65, 1, "binaries", LP_BINARIES, ""},
      {65, 0, "SOS", LP_SOS, ""},
      {16, 1, "INT", LP_DATA, "INT"},
      {16, 1, "End", LP_END, ""},
      {16, 1, "S1 ::  a : 1", LP_DATA, "S1 ::  a : 1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    open(std::string(c.line) + "\n");
    EXPECT_EQ(next(c.mode, c.keep), c.code);
    EXPECT_EQ(buffer(), c.buffer);
  }
}

TEST_F(LexTest, EmptyAndCommentLinesAreSkippedButCounted) {
  open("\\ a comment\n   \t\n\r\n\nMinimize\n x\n");
  EXPECT_EQ(next(kLpModeObjective), LP_MINIMIZE);
  EXPECT_EQ(rd->line_number, 5);
  EXPECT_EQ(next(LP_SUBJECT_TO), LP_DATA);
  EXPECT_EQ(next(LP_SUBJECT_TO), LP_EOF);
  EXPECT_EQ(buffer(), "");
}

TEST_F(LexTest, UnexpectedBytesAreSkippedWithAWarning) {
  open("x\x01y + \xff z\n");
  EXPECT_EQ(next(LP_SUBJECT_TO), LP_DATA);
  EXPECT_EQ(buffer(), "xy+z");
  EXPECT_EQ(warnings.text,
            "Warning, line 1: Unexpected character code 1 skipped.\n"
            "Warning, line 1: Unexpected character code -1 skipped.\n");
}

// A line longer than 509 characters is cut at a sign that starts a term,
// never at the sign of an exponent; the pieces share one line number.
TEST_F(LexTest, LongLinesAreCutBetweenTerms) {
  std::string row = " c1:";
  for (int k = 0; row.size() < 490; ++k) row += " + 1 x" + std::to_string(k);
  row.resize(498, ' ');
  row += " - 2e-05 y + 3e+02 z";  // the last signs within the limit: a term's and an exponent's
  while (row.size() < 1100) row += " - w";
  open("\\ first line\n" + row + " >= 1\n");
  std::string joined;
  int pieces = 0;
  for (int code; (code = next(LP_SUBJECT_TO)) == LP_DATA; ++pieces) {
    EXPECT_EQ(rd->line_number, 2);
    if (pieces == 1) {
      EXPECT_EQ(buffer().substr(0, 6), "-2e-05") << buffer();
    }
    joined += buffer();
  }
  EXPECT_EQ(pieces, 3);
  std::string compact;
  for (char c : row + " >= 1")
    if (c != ' ') compact += c;
  EXPECT_EQ(joined, compact);

  // Without a sign to cut at, the line cannot be read.
  open("c1:" + std::string(600, 'x') + "\n");
  EXPECT_EQ(next(LP_SUBJECT_TO), LP_ERROR);
  EXPECT_EQ(rd->status, -ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS);
  EXPECT_EQ(errors.text, "ZOLVA Error  1464: Line 1: Identifier/name too long to process.\n");

  // A long comment ends the useful part: nothing after it is read, signs included.
  open(" x + y \\" + std::string(300, '-') + std::string(300, 'c') + "\n z\n");
  EXPECT_EQ(next(LP_SUBJECT_TO), LP_DATA);
  EXPECT_EQ(buffer(), "x+y");
  EXPECT_EQ(next(LP_SUBJECT_TO), LP_DATA);
  EXPECT_EQ(buffer(), "z");
  EXPECT_EQ(rd->line_number, 2);
}

// The last line needs no newline, whatever it holds, also when it is the
// piece left over from a cut.
TEST_F(LexTest, TheLastLineNeedsNoNewline) {
  open("c1: x + y >= 2");
  EXPECT_EQ(next(LP_SUBJECT_TO), LP_DATA);
  EXPECT_EQ(buffer(), "c1:x+y>=2");
  EXPECT_EQ(next(LP_SUBJECT_TO), LP_EOF);

  std::string row = "c1: x";
  while (row.size() < 500) row += " + x";
  row.resize(504, ' ');
  row += " - y";  // the cut falls at this sign, and the file ends after it
  row.resize(515, ' ');
  open(row);
  EXPECT_EQ(next(LP_SUBJECT_TO), LP_DATA);
  EXPECT_EQ(next(LP_SUBJECT_TO), LP_DATA);
  EXPECT_EQ(buffer(), "-y");
  EXPECT_EQ(next(LP_SUBJECT_TO), LP_EOF);
}

}  // namespace
