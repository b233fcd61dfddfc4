// Bytes that no LP file holds: a binary file is refused before it is read,
// with one message; stray bytes in a text file are warned of a few times,
// and the rest are counted in one line, as are other repeated warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "mps_fixture.h"

namespace {

struct LpGarbageTest : ProblemFileTest {
  int read(const std::string &name, const std::string &bytes) {
    clear_messages();
    return ZLVreadcopyprob(env(), lp, write_file(name, bytes).c_str(), nullptr);
  }
};

size_t lines(const std::string &text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(LpGarbageTest, BinaryDataIsRefusedWithOneMessage) {
  std::string binary;
  for (int k = 0; k < 4000; ++k) binary += static_cast<char>((k * 37 + 11) % 256);
  const std::string text = "Minimize\n obj: x\nSubject To\n c1: x >= 1\nEnd\n";
  const struct {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"random.lp", binary},
      // Text at the start does not make the rest readable.
      {"mixed.lp", "\\ comment\nMinimize\n" + binary},
      // Mostly NUL bytes, as in a file of numbers in binary form.
      {"zeros.lp", "Minimize\n" + std::string(300, '\0') + text},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.name, c.bytes), ZLV_ERR_BAD_CHARACTER);
    EXPECT_EQ(warnings.text, "");
    EXPECT_EQ(lines(errors.text), 1u) << errors.text;
  }
  // A binary file whose name gives no type is taken for a SAV file and
  // refused by that reader, also with one message.
  EXPECT_NE(read("random", binary), 0);
  EXPECT_EQ(warnings.text, "");
  EXPECT_EQ(lines(errors.text), 1u) << errors.text;
}

// A text file with a few stray bytes is read, every byte warned of up to a
// limit and the rest counted; a handful at its head is no binary file.
TEST_F(LpGarbageTest, StrayBytesAreWarnedOfUpToALimit) {
  std::string head = "\\" + std::string(1100, '-') + "\n";  // past the bytes looked at first
  std::string rows;
  for (int k = 0; k < 25; ++k)
    rows += " c" + std::to_string(k) + ": x\x01 + y >= " + std::to_string(k) + "\n";
  ASSERT_EQ(read("stray.lp", head + "Minimize\n obj: x + y\nSubject To\n" + rows + "End\n"), 0);
  EXPECT_EQ(ZLVgetnumrows(env(), lp), 25);
  EXPECT_EQ(lines(warnings.text), 11u) << warnings.text;
  EXPECT_NE(warnings.text.find("Warning, line 5: Unexpected character code 1 skipped.\n"),
            std::string::npos)
      << warnings.text;
  EXPECT_NE(warnings.text.find("15 more unexpected character warnings not printed.\n"),
            std::string::npos)
      << warnings.text;

  ASSERT_EQ(read("few.lp", "Minimize\n obj: x\x02 + y\x03\nSubject To\n c1: x\x7f + y >= 1\nEnd\n"),
            0);
  EXPECT_EQ(lines(warnings.text), 3u) << warnings.text;
}

// Every kind of line warning has its own limit.
TEST_F(LpGarbageTest, EachKindOfWarningIsCapped) {
  std::string bounds;
  for (int k = 0; k < 30; ++k) bounds += " z" + std::to_string(k) + " <= 1\n";  // no such columns
  for (int k = 0; k < 12; ++k) bounds += " 1 <= x >= 0\n";                      // sense conflicts
  ASSERT_EQ(
      read("bounds.lp", "Minimize\n obj: x\nSubject To\n c1: x >= 1\nBounds\n" + bounds + "End\n"),
      0);
  EXPECT_EQ(occurrences(warnings.text, "does not exist"), 10) << warnings.text;
  EXPECT_EQ(occurrences(warnings.text, "Possible sense conflict"), 10) << warnings.text;
  EXPECT_NE(warnings.text.find("20 more name warnings not printed.\n"), std::string::npos)
      << warnings.text;
  EXPECT_NE(warnings.text.find("2 more possible sense conflict warnings not printed.\n"),
            std::string::npos)
      << warnings.text;
}

}  // namespace
