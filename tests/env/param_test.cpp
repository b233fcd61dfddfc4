// Parameters: the general group's defaults and ranges, the set/get/info API,
// the display of changes, resets and parameter environments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "env/channel.h"
#include "env/env.h"
#include "env/param.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// Tells a test which family of calls, int or double, a parameter belongs to.
enum Kind { I, D };

// The values are doubles for both kinds so that one table serves all; a double holds each int
// value exactly.
struct GeneralCase {
  int number;
  Kind kind;
  double def, min, max;
};

constexpr double kNL = 2100000000;  // "no limit"
constexpr double kSp = 268435450;   // space limits
constexpr double kInf = 1e75;

// Every numeric general parameter with its default, minimum and maximum.
const GeneralCase kGeneral[] = {
    {1001, I, 1, 0, 1},          {1002, I, 10, 0, kNL},       {1003, I, -1, -1, kNL},
    {1004, I, 50000, 1, kNL},    {1005, D, 3.0, 1.1, kInf},   {1006, I, 1, 1, 2},
    {1007, I, 1, -1, 1},         {1008, I, 0, 0, 1},          {1009, I, 0, 0, 4},
    {1010, I, 0, 0, kNL},        {1011, I, 500, 0, kSp},      {1012, I, 1000, 0, kSp},
    {1013, D, 0.01, 0.0001, 0.99999}, {1014, D, 1e-6, 1e-9, 0.1}, {1015, D, 1e-6, 1e-8, kInf},
    {1016, D, 1e-6, 1e-9, 0.1},  {1017, I, 0, 0, 2},          {1018, I, 0, 0, 1},
    {1019, I, 1, 0, 2},          {1020, I, kNL, 0, kNL},      {1021, I, 4000, 0, kSp},
    {1022, I, 2, 1, 3},          {1023, I, 12000, 0, kSp},    {1024, I, 60000, 0, kSp},
    {1025, D, -kInf, 0, 0},      {1026, D, kInf, 0, 0},       {1027, I, 0, 0, 1},
    {1028, I, 0, 0, kNL},        {1029, I, 0, -1, 4},         {1030, I, 1, 0, 1},
    {1031, I, 0, 0, 10000},      {1032, I, 0, 0, 1},          {1033, D, 3.0, 1.1, kInf},
    {1034, I, 0, -1, 1},         {1035, I, 0, 0, 1},          {1036, I, 1, 1, 1},
    {1037, I, 10, 0, kNL},       {1038, D, 1e-13, 1e-10, 0.9}, {1039, D, kInf, 0, kInf},
    {1041, I, 0, 0, 1},          {1043, I, 1, 0, 1},          {1044, I, 0, -1, 1},
    {1045, D, 0.1, 0.001, 1.0},  {1046, I, 100, 0, kSp},      {1047, I, 100, 0, kSp},
    {1048, I, 500, 0, kSp},      {1049, D, 1e-6, 1e-10, 0.1}, {1050, D, 1e-6, 1e-10, 0.1},
    {1051, I, 1, 0, 1},          {1052, I, -1, -1, kNL},      {1054, I, 0, 0, 1},
    {1055, D, 0.05, 1e-10, 0.99}, {1056, I, 0, 0, 1},         {1057, I, 3, 0, 3},
    {1058, I, 1, 0, 1},          {1059, I, 0, 0, 1},          {1060, I, 0, 0, 1},
    {1061, I, 1, 0, 1},          {1062, I, 0, 0, 4},          {1063, I, 0, -1, 1},
    {1065, D, 128.0, 0, kInf},   {1066, I, 0, -1, 1},         {1067, I, 0, 0, 1},
    {1068, I, 0, 0, 1},          {1069, I, 0, 0, 1},
};

struct ParamEnv : EnvFixture {
  // Refused calls show up in errors, the display of accepted changes in results. Each ParamEnv has
  // its own environment, so values set in one test do not reach another.
  MessageCollector errors, results;
  ParamEnv() {
    ZLVchannel res = nullptr, warn = nullptr, err = nullptr, log = nullptr;
    ZLVgetchannels(env, &res, &warn, &err, &log);
    ZLVaddfuncdest(env, err, &errors, MessageCollector::receive);
    ZLVaddfuncdest(env, res, &results, MessageCollector::receive);
  }
  int get_int(int number) {
    // A value no parameter in the table defaults to, so a call that reports success without
    // storing anything is noticed.
    int v = -12345;
    EXPECT_EQ(ZLVgetintparam(env, number, &v), 0) << number;
    return v;
  }
  double get_dbl(int number) {
    double v = -12345;
    EXPECT_EQ(ZLVgetdblparam(env, number, &v), 0) << number;
    return v;
  }
};

// Walks the list of destinations of a channel and counts the entries that write to standard
// output. More than 1 would mean each message appears repeatedly on the screen.
int count_stdout(const Channel *channel) {
  int n = 0;
  for (const ChannelDest *d = channel->head; d; d = d->next)
    if (d->kind == DEST_FILE && d->file == stdout) ++n;
  return n;
}

}  // namespace

TEST(Params, GeneralDefaultsAndRangesReadBack) {
  ParamEnv f;
  ASSERT_NE(f.env, nullptr);
  // 65 numeric entries and one text parameter. A new general parameter needs an entry in kGeneral
  // and a higher number here.
  EXPECT_EQ(std::size(kGeneral) + 1, 66u);  // plus the text parameter ZLV_PARAM_WORK_DIR
  for (const GeneralCase &c : kGeneral) {
    if (c.kind == I) {
      int def = 0, min = 0, max = 0;
      EXPECT_EQ(f.get_int(c.number), c.def) << c.number;
      ASSERT_EQ(ZLVinfointparam(f.env, c.number, &def, &min, &max), 0) << c.number;
      EXPECT_EQ(def, c.def) << c.number;
      EXPECT_EQ(min, c.min) << c.number;
      EXPECT_EQ(max, c.max) << c.number;
      double dv;
      // A number belongs to one type only: the double call refuses an int parameter instead of
      // converting, and the int call below does the same for a double parameter.
      EXPECT_EQ(ZLVgetdblparam(f.env, c.number, &dv), ZLV_ERR_BAD_PARAM_NUMBER) << c.number;
    } else {
      double def = 0, min = 0, max = 0;
      EXPECT_EQ(f.get_dbl(c.number), c.def) << c.number;
      ASSERT_EQ(ZLVinfodblparam(f.env, c.number, &def, &min, &max), 0) << c.number;
      EXPECT_EQ(def, c.def) << c.number;
      EXPECT_EQ(min, c.min) << c.number;
      EXPECT_EQ(max, c.max) << c.number;
      int iv;
      EXPECT_EQ(ZLVgetintparam(f.env, c.number, &iv), ZLV_ERR_BAD_PARAM_NUMBER) << c.number;
    }
  }
  // The buffer starts with "x" so that the expected "." must come from the call; the same is done
  // again before asking for the default.
  char text[512] = "x";
  EXPECT_EQ(ZLVgetstrparam(f.env, ZLV_PARAM_WORK_DIR, text), 0);
  EXPECT_STREQ(text, ".");
  std::strcpy(text, "x");
  EXPECT_EQ(ZLVinfostrparam(f.env, ZLV_PARAM_WORK_DIR, text), 0);
  EXPECT_STREQ(text, ".");
  // Optional outs may be null.
  EXPECT_EQ(ZLVinfointparam(f.env, 1001, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ZLVinfostrparam(f.env, ZLV_PARAM_WORK_DIR, nullptr), 0);
}

TEST(Params, NumbersOutsideEveryGroup) {
  ParamEnv f;
  // 1000 and 6000 lie outside the groups, 1040 and 1053 are gaps inside the general group, and -1
  // is negative. Every set, get and info call has to refuse them with the same status.
  for (int number : {1000, 6000, 1040, 1053, -1}) {
    int iv;
    double dv;
    char text[512];
    EXPECT_EQ(ZLVsetintparam(f.env, number, 0), ZLV_ERR_BAD_PARAM_NUMBER) << number;
    EXPECT_EQ(ZLVsetdblparam(f.env, number, 0.0), ZLV_ERR_BAD_PARAM_NUMBER) << number;
    EXPECT_EQ(ZLVsetstrparam(f.env, number, "a"), ZLV_ERR_BAD_PARAM_NUMBER) << number;
    EXPECT_EQ(ZLVgetintparam(f.env, number, &iv), ZLV_ERR_BAD_PARAM_NUMBER) << number;
    EXPECT_EQ(ZLVgetdblparam(f.env, number, &dv), ZLV_ERR_BAD_PARAM_NUMBER) << number;
    EXPECT_EQ(ZLVgetstrparam(f.env, number, text), ZLV_ERR_BAD_PARAM_NUMBER) << number;
    EXPECT_EQ(ZLVinfointparam(f.env, number, &iv, &iv, &iv), ZLV_ERR_BAD_PARAM_NUMBER);
    EXPECT_EQ(ZLVinfodblparam(f.env, number, &dv, &dv, &dv), ZLV_ERR_BAD_PARAM_NUMBER);
    EXPECT_EQ(ZLVinfostrparam(f.env, number, text), ZLV_ERR_BAD_PARAM_NUMBER);
  }
  // Each refusal is printed once.
  EXPECT_NE(f.errors.text.find("1013"), std::string::npos);
  // A null result pointer is refused before the number is looked at.
  EXPECT_EQ(ZLVgetintparam(f.env, 6000, nullptr), ZLV_ERR_NULL_POINTER);
  // The null pointer is refused for a valid number as well, here 1014 and the text parameter 1064.
  EXPECT_EQ(ZLVgetdblparam(f.env, 1014, nullptr), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVgetstrparam(f.env, 1064, nullptr), ZLV_ERR_NULL_POINTER);
  // Without an environment nothing is asked.
  int iv;
  // The number is valid, so the status can only come from the missing environment.
  EXPECT_EQ(ZLVsetintparam(nullptr, 1001, 0), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVgetintparam(nullptr, 1001, &iv), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVsetdefaults(nullptr), ZLV_ERR_NO_ENVIRONMENT);
}

TEST(Params, RangeTestsAndTheirExceptions) {
  const double nan = std::nan("");
  // The cases for 1025 and 1026 store anything, even NaN, because equal bounds switch off the test
  // for doubles. The int 1036 also has equal bounds, 1 and 1, yet 2 is refused. Where a double is
  // tested, as with 1014, NaN counts as too small.
  struct SetCase {
    Kind kind;
    int number;
    double value;
    int status;
  } cases[] = {
      {I, 1009, 5, 0},         // accepted although the stored maximum is 4
      {I, 1009, 6, ZLV_ERR_PARAM_TOO_BIG},
      {I, 1009, -1, ZLV_ERR_PARAM_TOO_SMALL},
      {I, 1036, 2, ZLV_ERR_PARAM_TOO_BIG},
      {I, 1036, 1, 0},
      {I, 1003, -2, ZLV_ERR_PARAM_TOO_SMALL},
      {I, 1020, 2100000000, 0},  // the maximum itself
      {D, 1026, -5.0, 0},        // minimum == maximum: stored untested
      {D, 1025, 1e80, 0},
      {D, 1025, nan, 0},
      {D, 1013, 1.0, ZLV_ERR_PARAM_TOO_BIG},
      {D, 1038, 1e-13, ZLV_ERR_PARAM_TOO_SMALL},  // the default lies below the minimum
      {D, 1038, 1e-10, 0},                        // the minimum itself
      {D, 1014, nan, ZLV_ERR_PARAM_TOO_SMALL},
  };
  for (const SetCase &c : cases) {
    // A fresh environment for each case, so that "before" is the default and no earlier case has
    // printed anything.
    ParamEnv f;
    f.errors.text.clear();
    if (c.kind == I) {
      int before = f.get_int(c.number);
      EXPECT_EQ(ZLVsetintparam(f.env, c.number, static_cast<int>(c.value)), c.status) << c.number;
      // A refused set must leave the previous value in place, not a clipped one.
      EXPECT_EQ(f.get_int(c.number), c.status ? before : static_cast<int>(c.value)) << c.number;
    } else {
      double before = f.get_dbl(c.number);
      EXPECT_EQ(ZLVsetdblparam(f.env, c.number, c.value), c.status) << c.number;
      double after = f.get_dbl(c.number);
      if (c.status) {
        EXPECT_EQ(after, before) << c.number;
      } else if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(after));
      } else {
        EXPECT_EQ(after, c.value) << c.number;
      }
    }
    // A message appears exactly when the call is refused, and it contains the status number.
    EXPECT_EQ(f.errors.text.empty(), c.status == 0) << c.number << ": " << f.errors.text;
    if (c.status) {
      EXPECT_NE(f.errors.text.find(std::to_string(c.status)), std::string::npos);
    }
  }
  ParamEnv f;
  int max = 0;
  ASSERT_EQ(ZLVsetintparam(f.env, 1009, 5), 0);
  EXPECT_EQ(ZLVinfointparam(f.env, 1009, nullptr, nullptr, &max), 0);
  // Info still reports 4 while the parameter holds 5: the accepted exception does not widen the
  // stated range.
  EXPECT_EQ(max, 4);
}

TEST(Params, TextParameterLengthLimit) {
  ParamEnv f;
  // 511 characters and the terminating zero fill the 512-byte buffer exactly; one more character
  // has to be refused, or a get would write past the caller's array.
  std::string ok(511, 'd'), too_long(512, 'e');
  char text[512];
  EXPECT_EQ(ZLVsetstrparam(f.env, ZLV_PARAM_WORK_DIR, ok.c_str()), 0);
  EXPECT_EQ(ZLVgetstrparam(f.env, ZLV_PARAM_WORK_DIR, text), 0);
  EXPECT_EQ(text, ok);
  EXPECT_EQ(ZLVsetstrparam(f.env, ZLV_PARAM_WORK_DIR, too_long.c_str()),
            ZLV_ERR_STR_PARAM_TOO_LONG);
  EXPECT_EQ(ZLVgetstrparam(f.env, ZLV_PARAM_WORK_DIR, text), 0);
  // The refused text was not stored in part: the earlier 511 characters are still complete.
  EXPECT_EQ(text, ok);
  // A null text is refused rather than read.
  EXPECT_EQ(ZLVsetstrparam(f.env, ZLV_PARAM_WORK_DIR, nullptr), ZLV_ERR_NULL_POINTER);
  // The default copy is not touched by sets.
  EXPECT_EQ(ZLVinfostrparam(f.env, ZLV_PARAM_WORK_DIR, text), 0);
  EXPECT_STREQ(text, ".");
  // Numeric numbers are not text parameters.
  EXPECT_EQ(ZLVsetstrparam(f.env, 1001, "1"), ZLV_ERR_BAD_PARAM_NUMBER);
}

TEST(Params, DisplayOfChanges) {
  ParamEnv f;
  // Set while the display is off, so it must leave no line. The same value is set again below and
  // is then shown, so the display follows each successful set and not only real changes.
  ASSERT_EQ(ZLVsetdblparam(f.env, 1039, 100), 0);
  EXPECT_EQ(f.results.text, "");  // display off
  // Switching the display on already shows itself while switching it off does not, so the new
  // value of 1067 decides whether the line is printed.
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_PARAM_DISPLAY, 1), 0);
  ASSERT_EQ(ZLVsetdblparam(f.env, 1039, 100), 0);
  ASSERT_EQ(ZLVsetstrparam(f.env, 1064, "tmp"), 0);
  EXPECT_EQ(ZLVsetintparam(f.env, 1036, 2), ZLV_ERR_PARAM_TOO_BIG);  // not displayed
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_PARAM_DISPLAY, 0), 0);   // not displayed
  EXPECT_EQ(f.results.text,
            "Parameter 1067 set to 1.\n"
            "Parameter 1039 set to 100.\n"
            "Parameter 1064 set to \"tmp\".\n");
}

TEST(Params, SetDefaultsResetsValuesAndCallbackButKeepsLogFile) {
  ParamEnv f;
  FILE *log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  ASSERT_EQ(ZLVsetlogfile(f.env, log), 0);
  // Each of the three values differs from its default (1, 1e-6 and "."), otherwise the reset could
  // not be seen.
  ASSERT_EQ(ZLVsetintparam(f.env, 1019, 2), 0);
  ASSERT_EQ(ZLVsetdblparam(f.env, 1014, 1e-3), 0);
  ASSERT_EQ(ZLVsetstrparam(f.env, 1064, "work"), 0);
  // The callback and its handle are written straight into the general group, as they are not
  // numbered parameters.
  f.env->general->lp_callback = [](ZLVenv, void *, int, void *) { return 0; };
  f.env->general->lp_callback_handle = &f;

  EXPECT_EQ(ZLVsetdefaults(f.env), 0);
  EXPECT_EQ(f.get_int(1019), 1);
  EXPECT_EQ(f.get_dbl(1014), 1e-6);
  char text[512];
  EXPECT_EQ(ZLVgetstrparam(f.env, 1064, text), 0);
  EXPECT_STREQ(text, ".");
  EXPECT_EQ(f.env->general->lp_callback, nullptr);
  // The handle is cleared together with the callback, so no pointer to caller data stays behind.
  EXPECT_EQ(f.env->general->lp_callback_handle, nullptr);
  FILE *kept = nullptr;
  EXPECT_EQ(ZLVgetlogfile(f.env, &kept), 0);
  EXPECT_EQ(kept, log);
  // The log file is detached before it is closed, so the environment does not keep a closed FILE.
  ZLVsetlogfile(f.env, nullptr);
  std::fclose(log);
}

TEST(Params, ParameterEnvironmentCopiesValuesIndependently) {
  ParamEnv f;
  ASSERT_EQ(ZLVsetintparam(f.env, 1062, 1), 0);
  ASSERT_EQ(ZLVsetdblparam(f.env, 1039, 5.0), 0);
  ASSERT_EQ(ZLVsetstrparam(f.env, 1064, "parent"), 0);
  int status = -1;
  // The child starts with the parent's current values, not with the defaults: 1062 is 1 here while
  // its default is 0.
  ZLVenv child = ZLVparenv(f.env, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(child, nullptr);
  int iv = 0;
  double dv = 0;
  char text[512];
  EXPECT_EQ(ZLVgetintparam(child, 1062, &iv), 0);
  EXPECT_EQ(iv, 1);
  EXPECT_EQ(ZLVgetdblparam(child, 1039, &dv), 0);
  EXPECT_EQ(dv, 5.0);
  EXPECT_EQ(ZLVgetstrparam(child, 1064, text), 0);
  EXPECT_STREQ(text, "parent");

  // Checks both directions. The child's 4 must not reach the parent, which keeps 1, and the
  // parent's 0 for 1019 must not reach the child, which keeps the 1 it copied.
  ASSERT_EQ(ZLVsetintparam(child, 1062, 4), 0);
  ASSERT_EQ(ZLVsetintparam(f.env, 1019, 0), 0);
  EXPECT_EQ(f.get_int(1062), 1);
  EXPECT_EQ(ZLVgetintparam(child, 1019, &iv), 0);
  EXPECT_EQ(iv, 1);
  // A child resets to the defaults, not to its parent's values.
  EXPECT_EQ(ZLVsetdefaults(child), 0);
  EXPECT_EQ(ZLVgetintparam(child, 1062, &iv), 0);
  EXPECT_EQ(iv, 0);
  // The child is released through its parent, so this has to happen while f.env still exists.
  EXPECT_EQ(ZLVfreeparenv(f.env, &child), 0);
}

TEST(Params, ScreenOutputAttachesStandardOutputOnce) {
  ParamEnv f;
  // Screen output concerns these three channels; the log channel is checked separately to stay
  // without standard output.
  Channel *three[] = {f.env->results_channel, f.env->warning_channel, f.env->error_channel};
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_SCREEN_OUTPUT, 1), 0);
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_SCREEN_OUTPUT, 1), 0);
  // Setting 1 a second time must not attach standard output again, or each message would be shown
  // twice.
  for (Channel *c : three) EXPECT_EQ(count_stdout(c), 1);
  EXPECT_EQ(count_stdout(f.env->log_channel), 0);

  // A refused value changes nothing.
  EXPECT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_SCREEN_OUTPUT, 2), ZLV_ERR_PARAM_TOO_BIG);
  for (Channel *c : three) EXPECT_EQ(count_stdout(c), 1);
  // Drops the message of the refused 2, so that the final check covers only the calls from here
  // on.
  f.errors.text.clear();

  // A reset changes the value only; the channels stay as they are.
  ASSERT_EQ(ZLVsetdefaults(f.env), 0);
  // From here the parameter reads 0 while standard output is still attached, so its value alone
  // does not tell what the channels do.
  EXPECT_EQ(f.get_int(ZLV_PARAM_SCREEN_OUTPUT), 0);
  for (Channel *c : three) EXPECT_EQ(count_stdout(c), 1);

  // The value is already 0 after the reset, and the call must detach all the same. Skipping a set
  // because the value is unchanged would leave the screen output on.
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_SCREEN_OUTPUT, 0), 0);
  for (Channel *c : three) EXPECT_EQ(count_stdout(c), 0);
  // Detaching again is no error.
  EXPECT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_SCREEN_OUTPUT, 0), 0);
  // Covers the reset and both detaching calls, the second of which found nothing to remove.
  EXPECT_EQ(f.errors.text, "");
}
