// Error table, index, texts and the error report.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "env/error.h"
#include "env/param.h"
#include "test_support.h"

namespace {

// An environment whose error channel is collected.
struct ErrorFixture : ::testing::Test, EnvFixture {
  // Its address is the handle given to ZLVaddfuncdest, so whatever the error channel prints
  // gathers in errors.text until a test clears it.
  MessageCollector errors;
  ErrorFixture() {
    ZLVchannel results, warning, error, log;
    ZLVgetchannels(env, &results, &warning, &error, &log);
    ZLVaddfuncdest(env, error, &errors, MessageCollector::receive);
  }
  void set_presolve_diagnostics(int on) { env->general->presolve_diagnostics = on; }
};

TEST(ErrorTable, HoldsEveryCodeOnceAndTheIndexFindsEach) {
  int32_t index[kErrorIndexSlots];
  error_index_build(index);
  std::set<int> codes;
  int count = 0;
  // The entry with code 0 ends the table, so count finishes as the number of real entries and also
  // as the position of the end entry, whose text must be null.
  for (; kErrorTable[count].code != 0; ++count) {
    const int code = kErrorTable[count].code;
    EXPECT_TRUE(codes.insert(code).second) << "duplicate " << code;
    EXPECT_GE(code, 1000);
    EXPECT_LE(code, 99999);
    ASSERT_NE(kErrorTable[count].text, nullptr);
    // The index yields a position in kErrorTable, not a code, hence the comparison with count.
    EXPECT_EQ(error_index_find(code, index), count) << code;
  }
  // A pinned size: adding or removing a table entry means changing this number too.
  EXPECT_EQ(count, 281);
  EXPECT_EQ(kErrorTable[count].text, nullptr);
  // Zero, a negative code, gaps between used codes, an unused code at the top of the range and one
  // just past it.
  for (int missing : {0, -5, 1010, 2000, 2002, 2003, 2009, 2052, 99999, 100000}) {
    EXPECT_EQ(error_index_find(missing, index), -1) << missing;
  }
}

TEST(ErrorTable, UnbuiltIndexEndsTheSearch) {
  // Every slot occupied (zeroed memory): the search must still end.
  int32_t index[kErrorIndexSlots] = {};
  // No slot reads as free here, so the search has to give up by itself and answer -1.
  EXPECT_EQ(error_index_find(1002, index), -1);
}

// The code is right-aligned in five columns: 1001 gets one extra blank after "Error", while 99999
// further down gets none.
TEST(ErrorString, ComposesPrefixTextAndEnd) {
  EnvFixture f;
  struct Case {
    int code;
    const char *text;
  } cases[] = {
      {ZLV_ERR_NO_MEMORY, "ZOLVA Error  1001: Out of memory.\n"},
      {1423, "ZOLVA Error  1423: Could not open file '%s' for reading.\n"},
      {1462,
       "ZOLVA Error  1462: Line %d: Unrecognized section indicator.\n"
       "      Expecting ENDATA.\n"},
      {ZLV_ERR_Q_NOT_SYMMETRIC, "ZOLVA Error  5012: Q is not symmetric.\n"},
  };
  for (const Case &c : cases) {
    char buffer[1024];
    // On success the caller's own buffer is returned, so the call can stand directly where a
    // string is needed.
    EXPECT_EQ(ZLVgeterrorstring(f.env, c.code, buffer), buffer);
    EXPECT_STREQ(buffer, c.text);
  }
  // The longest text fits the documented minimum buffer exactly.
  char buffer[1024];
  ASSERT_NE(ZLVgeterrorstring(f.env, 3407, buffer), nullptr);
  // The terminating zero counts towards kErrorTextSize, so a longer text in the table would also
  // need a larger constant.
  EXPECT_EQ(std::strlen(buffer) + 1, size_t(kErrorTextSize));
}

TEST(ErrorString, UnknownAndOutOfRangeCodes) {
  EnvFixture f;
  char buffer[64];
  // The null return marks the code as unknown although the buffer is filled, so callers must test
  // the return value, not the text.
  EXPECT_EQ(ZLVgeterrorstring(f.env, 1010, buffer), nullptr);
  EXPECT_STREQ(buffer, "ZOLVA Error  1010: Unknown error code.\n");
  EXPECT_EQ(ZLVgeterrorstring(f.env, 99999, buffer), nullptr);
  EXPECT_STREQ(buffer, "ZOLVA Error 99999: Unknown error code.\n");
  for (int code : {0, -5, 100000}) {
    // The marker text shows that these codes leave the buffer unwritten, unlike unknown codes such
    // as 1010.
    std::strcpy(buffer, "untouched");
    EXPECT_EQ(ZLVgeterrorstring(f.env, code, buffer), nullptr);
    EXPECT_STREQ(buffer, "untouched");
  }
}

TEST(ErrorString, NullEnvironmentGivesTheSameAnswers) {
  EnvFixture f;
  for (int code = -2; code <= 100001; ++code) {
    // Both buffers start with the same "-", so the comparison also holds for codes that write
    // nothing, provided neither call writes.
    char with_env[256] = "-", without_env[256] = "-";
    const bool found = ZLVgeterrorstring(f.env, code, with_env) != nullptr;
    ASSERT_EQ(found, ZLVgeterrorstring(nullptr, code, without_env) != nullptr) << code;
    ASSERT_STREQ(with_env, without_env) << code;
  }
}

TEST_F(ErrorFixture, ReportMakesStatusesNonNegative) {
  // A negated status was printed already; 0 is success.
  for (auto [in, out] : {std::pair{-1423, 1423}, std::pair{0, 0}}) {
    int status = in;
    error_report(env, &status);
    EXPECT_EQ(status, out);
  }
  EXPECT_EQ(errors.text, "");
}

TEST_F(ErrorFixture, ReportPrintsTextWithConversionsUnfilled) {
  // The report has no file name to give, so '%s' must come out literally rather than be taken as a
  // conversion.
  int status = ZLV_ERR_FILE_WRITE_OPEN;
  error_report(env, &status);
  EXPECT_EQ(status, 1422);
  EXPECT_EQ(errors.text, "ZOLVA Error  1422: Could not open file '%s' for writing.\n");
}

TEST_F(ErrorFixture, ReportOfUnknownCodes) {
  // Two blanks after the colon; the status stays as it was.
  const std::pair<int, const char *> cases[] = {
      {kStatusNumericalTrouble, "ZOLVA Error  2003:  Unknown error code.\n"},
      {123456, "ZOLVA Error 123456:  Unknown error code.\n"},
  };
  for (auto [code, line] : cases) {
    errors.text.clear();
    // error_return reports the status and hands it back, so a caller can report and return in one
    // statement. The column width is a minimum: 123456 prints all six digits.
    EXPECT_EQ(error_return(env, code), code);
    EXPECT_EQ(errors.text, line);
  }
}

TEST_F(ErrorFixture, PresolveVerdictsFollowTheDiagnosticsParameter) {
  set_presolve_diagnostics(0);
  for (int code : {1101, 1117, 1118}) EXPECT_EQ(error_return(env, code), code);
  EXPECT_EQ(errors.text, "");
  // 1103 prints even with the parameter at 0: the silence covers the three verdicts above, not the
  // neighbouring codes.
  EXPECT_EQ(error_return(env, 1103), 1103);
  EXPECT_EQ(errors.text, "ZOLVA Error  1103: No presolved problem created.\n");

  errors.text.clear();
  set_presolve_diagnostics(1);
  EXPECT_EQ(error_return(env, 1117), 1117);
  EXPECT_EQ(errors.text, "ZOLVA Error  1117: Presolve determines problem is infeasible.\n");
}

TEST_F(ErrorFixture, InvalidEnvironmentPrintsNothing) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  error_report(nullptr, &status);
  EXPECT_EQ(status, 1002);
  // The copy holds the same channel pointers as the original, so a report that skipped the self
  // check would show up in errors.
  Environment copy = *env;  // self word does not point to the copy
  status = ZLV_ERR_NO_MEMORY;
  error_report(&copy, &status);
  EXPECT_EQ(status, 1001);
  EXPECT_EQ(errors.text, "");
}

TEST_F(ErrorFixture, FormatIsTheTextAsAMessageFormat) {
  // The format lives in the environment's message buffer, which a later error_format call
  // overwrites, so it has to be used before that.
  char *format = error_format(env, ZLV_ERR_FILE_READ_OPEN);
  EXPECT_EQ(format, env->message_buffer);
  ZLVmsg(env->error_channel, format, "model.lp");
  EXPECT_EQ(errors.text, "ZOLVA Error  1423: Could not open file 'model.lp' for reading.\n");

  // Unknown codes still give a usable format, but without the "ZOLVA Error" prefix, and 0 and
  // negative codes are treated alike.
  for (int code : {1010, 0, -7}) {
    EXPECT_EQ(error_format(env, code), env->message_buffer);
    EXPECT_EQ(std::string(env->message_buffer), "Unknown error code " + std::to_string(code) + ".\n");
  }
}

}  // namespace
