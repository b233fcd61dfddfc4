// The lexical routines shared by the MPS-style readers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "env/env.h"
#include "files/mps_field.h"
#include "mps_fixture.h"

namespace {

// Drives the helpers behind MPS reading and writing one at a time: number conversion, field
// cutting, line reading, name lookup, bound checks and name padding. The fixture adds a table of
// character classes to the collected message channels and hands it to the number, field and sense
// routines, while the line reader carries a table of its own. Messages pile up in the collectors,
// so a test clears them before it looks for a new text or for silence. The truncation counter and
// the environment's last_hit carry over from call to call, so the order of calls matters in the
// tests that use them.
struct FieldTest : FileTest {
  unsigned char table[256];
  void SetUp() override {
    FileTest::SetUp();
    mps_char_classes_init(table);
  }
};

// A lone sign counts as 1 with that sign, an empty or digitless mantissa as 0, and an exponent
// letter without digits adds nothing. D works like E, so 3.25D2 is 325.
TEST_F(FieldTest, NumbersConvertOrFailWithTheirMessage) {
  const struct {
    const char *text;
    double value;
  } good[] = {{"+", 1.0},       {"-", -1.0},       {"", 0.0},         {"1.5e", 1.5},
              {"2E-38", 2e-38}, {"2E+37", 2e37},   {"3.25D2", 325.0}, {".", 0.0},
              {"e5", 0.0},      {"-1.5E-3", -1.5e-3}, {"+12", 12.0},  {".25", 0.25},
              {"-0.125d+1", -1.25}};
  for (const auto &c : good) {
    SCOPED_TRACE(c.text);
    // No expected value is -99, so a call that returns 0 without storing a result fails the
    // comparison.
    double v = -99.0;
    EXPECT_EQ(mps_parse_number(env(), c.text, table, 3, &v), 0);
    EXPECT_DOUBLE_EQ(v, c.value);
  }
  EXPECT_TRUE(errors.text.empty());

  const struct {
    const char *text;
    int status;
    const char *message;
  } bad[] = {{"2E38", -1435, "ZOLVA Error  1435: Line 7: Exponent '2E38' out of range.\n"},
             {"1e99999999999", -1435, "Exponent '1e99999999999' out of range"},
             // Values beyond what an exponent up to 37 writes, however given.
             {"12.5E37", -1435, "Exponent '12.5E37' out of range"},
             {"1,5", -1434, "ZOLVA Error  1434: Line 7: Couldn't convert '1,5' to a number.\n"},
             {"1e+-5", -1434, "Couldn't convert '1e+-5'"},
             {"--1", -1434, "Couldn't convert '--1'"}};
  for (const auto &c : bad) {
    SCOPED_TRACE(c.text);
    // Without this an earlier case's message could satisfy the search below.
    clear_messages();
    double v = 0.0;
    EXPECT_EQ(mps_parse_number(env(), c.text, table, 7, &v), c.status);
    EXPECT_NE(errors.text.find(c.message), std::string::npos) << errors.text;
  }
}

// The counter is passed through the calls, so each expected count includes the truncations before
// it.
TEST_F(FieldTest, LongFieldsAreCutAndCountedWithTwentyWarnings) {
  const std::string long_name(300, 'a');
  const std::string line = "  " + long_name + "  next";
  char out[kMpsNameMax + 1];
  int truncations = 0;
  const char *pos = mps_get_name_field(env(), line.c_str(), out, table, 4, &truncations);
  EXPECT_EQ(std::string(out), std::string(255, 'a'));
  EXPECT_EQ(truncations, 1);
  EXPECT_EQ(warnings.text, "Warning, line 4:  '" + std::string(255, 'a') + "' truncated.\n");
  // The returned position must lie behind all 300 characters, not behind the 255 kept; otherwise
  // this call would deliver the remaining a's instead of "next".
  mps_get_name_field(env(), pos, out, table, 4, &truncations);
  EXPECT_STREQ(out, "next");

  // A bound type keeps two characters; a numeric field the whole token, so
  // that no digit of a number is lost.
  char type[kMpsShortMax + 1];
  mps_get_type_field(env(), " UPPER b x 1", type, table, 5, &truncations);
  EXPECT_STREQ(type, "UP");
  EXPECT_NE(warnings.text.find("Warning, line 5:  'UP' truncated.\n"), std::string::npos);
  // The token has 2 + (kMpsLineSize - 8) + 5 = kMpsLineSize - 1 characters, so with its terminator
  // it takes exactly kMpsLineSize bytes.
  const std::string number = "1." + std::string(kMpsLineSize - 8, '0') + "1e+10";
  clear_messages();
  mps_get_short_field(env(), number.c_str(), type, table, 6, &truncations);
  EXPECT_EQ(type, number);
  // Still 2, one from the long name and one from UPPER: the numeric field added none.
  EXPECT_EQ(truncations, 2);
  EXPECT_TRUE(warnings.text.empty());

  // From the 21st truncation on the count goes on silently.
  truncations = 19;
  clear_messages();
  mps_get_type_field(env(), "ABC", type, table, 8, &truncations);
  EXPECT_FALSE(warnings.text.empty());
  clear_messages();
  mps_get_type_field(env(), "ABC", type, table, 9, &truncations);
  EXPECT_TRUE(warnings.text.empty());
  EXPECT_EQ(truncations, 21);
}

// The letter comes back in upper case, and the result is 0 both for a letter that is no sense and
// for an empty line.
TEST_F(FieldTest, SenseIsOneLetterOfEitherCase) {
  char letter = 0;
  const char *after = nullptr;
  EXPECT_EQ(mps_get_sense("  l  row", table, &letter, &after), 1);
  EXPECT_EQ(letter, 'L');
  EXPECT_STREQ(after, "  row");
  EXPECT_EQ(mps_get_sense(" LE", table, &letter, &after), 1);
  EXPECT_STREQ(after, "E");  // the next field starts right after the letter
  EXPECT_EQ(mps_get_sense(" X row", table, &letter, &after), 0);
  EXPECT_EQ(mps_get_sense("", table, &letter, &after), 0);
}

TEST_F(FieldTest, LinesSkipCommentsAndTellDataFromSections) {
  const std::string long_line = "SECTION" + std::string(600, 'x') + "\n";
  const std::string path = write_file("lines.mps", "* comment\n\tdata\nROWS\n\n" + long_line);
  // The braces zero the reader, so line_number starts at 0 and reads 2 once the comment line and
  // the tab line have been consumed.
  MpsLineReader rd{};
  mps_char_classes_init(rd.classes);
  rd.file = std::fopen(path.c_str(), "r");
  ASSERT_NE(rd.file, nullptr);
  EXPECT_EQ(mps_next_data_line(&rd), 1);  // tab: a data line, after the comment
  EXPECT_EQ(rd.line_number, 2);
  EXPECT_EQ(mps_next_data_line(&rd), 0);  // ROWS
  EXPECT_STREQ(rd.line, "ROWS\n");
  EXPECT_EQ(mps_next_data_line(&rd), 1);  // an empty line is a data line
  EXPECT_EQ(mps_next_data_line(&rd), 0);  // first piece of the long line
  // The long line has 608 characters with its newline: 509 arrive in this piece and 99 are left
  // for the next read. The rest starts with an x in the first column, so it too is told as a
  // section line.
  EXPECT_EQ(std::strlen(rd.line), 509u);
  EXPECT_EQ(mps_next_data_line(&rd), 0);  // its rest, counted as a further line
  // Comment, tab line, ROWS, empty line and the two pieces of the long line make 6.
  EXPECT_EQ(rd.line_number, 6);
  // At the end of the file the result is 0 and the buffer is emptied, so no text of the previous
  // line stays behind.
  EXPECT_EQ(mps_read_line(rd.file, rd.line, rd.classes, &rd.line_number), 0);
  EXPECT_STREQ(rd.line, "");
  std::fclose(rd.file);
}

TEST_F(FieldTest, FixedColumnsKeepBlanksInsideNames) {
  std::string text(61, ' ');
  // Offsets here count from 0, so offset 4 is column 5, where the second field starts.
  text.replace(4, 5, "COL 1");
  text.replace(14, 5, "ROW 2");
  text.replace(31, 4, "-1.5");
  text.replace(39, 3, "R 3");
  text.replace(59, 2, "7.");
  text += "\r\n";
  const char *line = text.c_str();
  EXPECT_TRUE(mps_is_fixed_aligned(line));
  char out[kMpsNameMax + 1];
  // The first field is blank and gives an empty string. Blanks around a value are dropped, as for
  // 7. at the far end of the sixth field, but the one inside COL 1 stays.
  const char *expect[] = {"", "COL 1", "ROW 2", "-1.5", "R 3", "7."};
  for (int k = 1; k <= 6; ++k) {
    mps_fixed_field(line, k, out);
    EXPECT_STREQ(out, expect[k - 1]) << k;
  }
  // The name covers offsets 4 to 20 and so runs through the gap at 12 and 13 between two fields.
  EXPECT_FALSE(mps_is_fixed_aligned("    averyverylongname  r  1\n"));
  EXPECT_FALSE(mps_is_fixed_aligned("    x\tr 1\n"));
  // Against the rule itself: no tab, and every byte that is not white space
  // inside one of the fields (columns 2-3, 5-12, 15-22, 25-36, 40-47, 50-61).
  auto inside = [](int p) {
    // The offset p counts from 0, so columns 2-3 of the rule become 1 to 2 here.
    return (p >= 1 && p <= 2) || (p >= 4 && p <= 11) || (p >= 14 && p <= 21) ||
           (p >= 24 && p <= 35) || (p >= 39 && p <= 46) || (p >= 49 && p <= 60);
  };
  std::string full(61, 'x');
  for (int p = 0; p < 61; ++p) {
    if (!inside(p)) full[static_cast<size_t>(p)] = ' ';
  }
  // The full line has a byte at every allowed offset and is aligned; one more x at offset 61 or
  // beyond lies past the last field and spoils it.
  std::vector<std::string> lines = {"", "\n", full, full + "   \r\n", full + "x", full + "  x\n",
                                    " N  r\n", "N   r\n", "    x  \v\f y\n"};
  for (int p = 0; p < 61; ++p) {  // a byte in each column in turn
    std::string line(61, ' ');
    line[static_cast<size_t>(p)] = 'x';
    lines.push_back(line);
    // The shortened copy ends right at the byte, so the check also meets lines that stop in the
    // middle of a field or gap.
    lines.push_back(line.substr(0, static_cast<size_t>(p) + 1));
  }
  for (const std::string &line : lines) {
    bool expect = true;
    for (size_t p = 0; p < line.size(); ++p) {
      const unsigned char c = static_cast<unsigned char>(line[p]);
      // The tab needs its own test because it rules a line out wherever it stands, even inside a
      // field.
      if (c == '\t' || (!mps_is_space(c) && !inside(static_cast<int>(p)))) expect = false;
    }
    EXPECT_EQ(mps_is_fixed_aligned(line.c_str()) != 0, expect) << '"' << line << '"';
  }
}

TEST_F(FieldTest, BlankInsideAFixedFieldIsFoundAsTheCutFieldsShowIt) {
  // The answer must be what cutting the six fields and looking for a blank
  // in each gives, for names with inner blanks, blanks at a field's edges,
  // tabs, and lines that end inside or before a field.
  const char *lines[] = {
      "    COL 1     ROW 2            -1.5   R 3       7.\r\n",
      "    COL1      ROW2             -1.5   R3        7.\n",
      "    COL1      ROW2   \n",
      "     COL1     ROW2   \n",       // a leading blank in a field
      "    COL1  \n",                  // a trailing blank
      "    CO\tL1    ROW2\n",          // a tab is not a blank
      "    CO \tL1   ROW2\n",
      "    COL1      RO W",              // ends inside a field with the blank
      "    COL1      RO ",
      "    COL1      ROW2                         ENTRY 5",
      "",
      " N",
      "                                                         A B",
  };
  for (const char *line : lines) {
    bool expect = false;
    char out[kMpsNameMax + 1];
    for (int k = 1; k <= 6; ++k) {
      mps_fixed_field(line, k, out);
      // Cutting drops the blanks at a field's edges, so a blank left in the output lies between
      // other characters, as in "RO W". A tab does not match the search.
      expect = expect || std::strchr(out, ' ') != nullptr;
    }
    EXPECT_EQ(mps_fixed_blank_inside(line) != 0, expect) << '"' << line << '"';
  }
}

TEST_F(FieldTest, SortedNamesAreFoundWithTheRememberedPosition) {
  std::vector<std::string> store = {"delta", "alpha", "echo", "charlie", "bravo"};
  std::vector<char *> names;
  // The pointers refer to the strings' own storage, so store must not change while names is in
  // use.
  for (auto &s : store) names.push_back(s.data());
  int index[5] = {0, 1, 2, 3, 4};
  // Only index is reordered: index[k] is the original position of the k-th name in sorted order,
  // so alpha, at position 1, comes first.
  mps_sort_names(5, names.data(), index);
  const int sorted[5] = {1, 4, 3, 0, 2};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(index[k], sorted[k]);

  Environment *e = fx.env;
  e->last_hit = 0;
  for (int k = 0; k < 5; ++k) {  // in sorted order: each hit is at the remembered position
    EXPECT_EQ(mps_find_name(e, names.data(), names[sorted[k]], index, 5), sorted[k]);
    // A hit at sorted position k leaves k + 1, the place where the next name of a sorted sequence
    // is found. After the last name it is 5, past the end, and the lookup below must cope with
    // that.
    EXPECT_EQ(e->last_hit, k + 1);
  }
  EXPECT_EQ(mps_find_name(e, names.data(), "echo", index, 5), 2);  // position beyond the end
  e->last_hit = 2;
  EXPECT_EQ(mps_find_name(e, names.data(), "zulu", index, 5), -1);
  EXPECT_EQ(mps_find_name(e, names.data(), "aaa", index, 5), -1);
  // Failed lookups leave the remembered position as it was.
  EXPECT_EQ(e->last_hit, 2);
  EXPECT_EQ(mps_find_name(e, names.data(), nullptr, index, 5), -1);
  EXPECT_EQ(mps_find_name(e, names.data(), "alpha", index, 5), 1);
}

TEST_F(FieldTest, SortByIndexCarriesTheValues) {
  // Key 1 occurs twice, with values 10 and 11. Both give 1 when divided by 10, so the check below
  // accepts either order of equal keys.
  int keys[6] = {5, 1, 4, 1, 0, 3};
  double values[6] = {50, 10, 40, 11, 0, 30};
  mps_sort_by_index(6, keys, values);
  for (int k = 0; k < 6; ++k) {
    if (k > 0) {
      EXPECT_LE(keys[k - 1], keys[k]);
    }
    EXPECT_EQ(static_cast<int>(values[k]) / 10, keys[k]);
  }
}

// The return value is the negative of the printed number. A message uses the name only if its text
// has a place for it, and a code without a message here is still returned, silently.
TEST_F(FieldTest, ReportErrorPrintsWhatItsCodeHas) {
  EXPECT_EQ(mps_report_error(env(), ZLV_ERR_NOT_ROW_NAME, "rx", 12), -1448);
  EXPECT_EQ(errors.text, "ZOLVA Error  1448: Line 12: 'rx' is not a row name.\n");
  clear_messages();
  EXPECT_EQ(mps_report_error(env(), ZLV_ERR_FX_BOUND_ILLEGAL, "ignored", 3), -1454);
  EXPECT_EQ(errors.text, "ZOLVA Error  1454: Line 3: 'FX' bound type illegal when prior bound given.\n");
  clear_messages();
  EXPECT_EQ(mps_report_error(env(), ZLV_ERR_NO_NAME_SECTION, "x", 1), -1441);
  EXPECT_TRUE(errors.text.empty());
}

TEST_F(FieldTest, BoundSetWarningsPrintFiveOfEachKind) {
  // Six columns with only a negative upper bound, one free, one fixed at 0.
  const int n = 8;
  // The value -1e20 is what the warnings call minus infinity; column g, open on both sides, is
  // reported as free.
  double lb[n] = {0, 0, 0, 0, 0, 0, -1e20, 0};
  double ub[n] = {-5, -5, -5, -5, -5, -5, 1e20, 0};
  unsigned char flags[n] = {2, 2, 2, 2, 2, 2, 1, 2};
  std::vector<std::string> store = {"a", "b", "c", "d", "e", "f", "g", "h"};
  std::vector<char *> names;
  for (auto &s : store) names.push_back(s.data());
  mps_check_bound_set(env(), n, lb, ub, flags, nullptr, names.data());
  // The lower bounds are changed in place for all six columns, including f, whose warning is held
  // back and only counted.
  for (int j = 0; j < 6; ++j) EXPECT_EQ(lb[j], -1e20);
  // Column h has an upper bound of 0, not a negative one, so its lower bound stays.
  EXPECT_EQ(lb[7], 0.0);
  const std::string &w = warnings.text;
  EXPECT_NE(w.find("Warning:  Lower bound on column 'e' in bound ' '\n"
                   "          changed to minus infinity.\n"),
            std::string::npos);
  EXPECT_EQ(w.find("column 'f'"), std::string::npos);
  EXPECT_NE(w.find("1 Minus-infinity warnings not printed.\n"), std::string::npos);
  EXPECT_NE(w.find("Warning:  Column 'g' in bound ' ' is Free.\n"), std::string::npos);
  EXPECT_NE(w.find("Warning:  Column 'h' in bound ' ' is Fixed.\n"), std::string::npos);
}

// Padding fills a short name with blanks and cuts a long one to the width.
TEST_F(FieldTest, WriterPaddingAndWidths) {
  char out[16];
  EXPECT_EQ(mps_pad_name("abcd", 8, out), 8);
  EXPECT_STREQ(out, "abcd    ");
  mps_pad_name("abcd", 3, out);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(mps_max_width(12345, nullptr), 8);
  // Without names the width follows from the count: ten digits need 11 characters, while smaller
  // counts stay at the minimum of 8.
  EXPECT_EQ(mps_max_width(1234567890, nullptr), 11);
  std::string a = "short", b = "a_rather_long_name";
  char *names[2] = {a.data(), b.data()};
  EXPECT_EQ(mps_max_width(2, names), 18);
  // Only the first name is looked at, and its 5 characters are raised to the minimum of 8.
  EXPECT_EQ(mps_max_width(1, names), 8);
}

}  // namespace
