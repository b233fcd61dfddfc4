// Numbers in text files: the readers convert to the nearest double whatever
// the number of digits (17 significant digits read back to the same double,
// tiny exponents give their value, a long number is read whole), and values
// the vector and MIP-start writers write read back unchanged, however often.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "files/decimal.h"
#include "files/mps_field.h"
#include "mps_fixture.h"
#include "problem/problem.h"
#include "problem/start.h"

namespace {

constexpr double kSmallestSubnormal = std::numeric_limits<double>::denorm_min();

// Bit-for-bit equality, so that -0 and 0 differ and a near miss shows.
::testing::AssertionResult same_double(double got, double want) {
  if (std::memcmp(&got, &want, sizeof got) == 0) return ::testing::AssertionSuccess();
  char text[80];
  std::snprintf(text, sizeof text, "%.17g, expected %.17g", got, want);
  return ::testing::AssertionFailure() << text;
}

double converted(const char *text, const char *letters = "dDeE") {
  double v = -99.0;
  EXPECT_EQ(decimal_convert(text, letters, &v), 0) << text;
  return v;
}

TEST(DecimalConvert, GivesTheNearestDouble) {
  const struct {
    const char *text;
    double value;  // as the compiler converts the same digits
  } cases[] = {
      {"4.10048111e16", 4.10048111e16},
      {"5.89e+26", 5.89e+26},
      {"0.000123456789012345678", 0.000123456789012345678},
      {"1.000000000000000000000000e+10", 1e10},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"9007199254740993", 9007199254740992.0},  // halfway: to even
      {"0.30000000000000004", 0.30000000000000004},
      {"-0.008335737", -0.008335737},
      {"1e-38", 1e-38},
      {"2.5D-320", 2.5e-320},
      {"4.9406564584124654e-324", kSmallestSubnormal},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
      {"9.99999999999999e37", 9.99999999999999e37},
      // The forms the readers took before read as they did.
      {"+.5", 0.5},
      {"5.", 5.0},
      {".", 0.0},
      {"e5", 0.0},
      {"1.5e", 1.5},
      {"-", -1.0},
      {"", 0.0},
  };
  for (const auto &c : cases) EXPECT_TRUE(same_double(converted(c.text), c.value)) << c.text;
  // Below half the smallest subnormal: zero with the number's sign.
  EXPECT_TRUE(same_double(converted("2.4703282292062327e-324"), 0.0));
  EXPECT_TRUE(same_double(converted("-1e-400"), -0.0));
  EXPECT_TRUE(same_double(converted("1e-99999999999"), 0.0));
}

// Random doubles of every magnitude the readers take, written with 17
// significant digits (the exponent letter as the MPS-style readers and the
// LP reader take it), read back to themselves.
TEST(DecimalConvert, SeventeenDigitsReadBackExactly) {
  std::mt19937_64 random(20261214);
  int tried = 0;
  while (tried < 20000) {
    const uint64_t bits = random();
    double v = 0.0;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v) || std::fabs(v) >= 1e38) continue;
    ++tried;
    char text[40];
    std::snprintf(text, sizeof text, "%.16e", v);
    ASSERT_TRUE(same_double(converted(text, "Ee"), v)) << text;
    *std::strchr(text, 'e') = 'D';
    ASSERT_TRUE(same_double(converted(text), v)) << text;
  }
}

TEST(DecimalExactDigits, FewestDigitsThatReadBack) {
  EXPECT_EQ(decimal_exact_digits(0.1, 15), 15);
  EXPECT_EQ(decimal_exact_digits(0.1, 1), 1);
  EXPECT_EQ(decimal_exact_digits(1.0 / 3.0, 15), 16);
  EXPECT_EQ(decimal_exact_digits(0.1 + 0.2, 15), 17);
  EXPECT_EQ(decimal_exact_digits(kSmallestSubnormal, 1), 1);
  EXPECT_EQ(decimal_exact_digits(std::numeric_limits<double>::infinity(), 15), 17);
}

struct NumberFileTest : FileTest {
  ZLVlp lp = nullptr;
  void TearDown() override { ZLVfreeprob(env(), &lp); }

  // A fresh problem read from the file.
  int read(const std::string &file) {
    ZLVfreeprob(env(), &lp);
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "numbers");
    return ZLVreadcopyprob(env(), lp, file.c_str(), nullptr);
  }
  std::vector<double> rhs() {
    std::vector<double> v(static_cast<size_t>(ZLVgetnumrows(env(), lp)));
    if (!v.empty()) ZLVgetrhs(env(), lp, v.data(), 0, static_cast<int>(v.size()) - 1);
    return v;
  }
  double coef(int i, int j) {
    double v = -99.0;
    EXPECT_EQ(ZLVgetcoef(env(), lp, i, j, &v), 0);
    return v;
  }
  // The start's values in the caller's form: x, then the row duals.
  std::vector<double> start_x() {
    std::vector<double> x(static_cast<size_t>(lp->data->ncols)), slack(lp->data->nrows),
        dj(lp->data->ncols), pi(lp->data->nrows);
    start_values_to_caller(lp, x.data(), slack.data(), dj.data(), pi.data());
    x.insert(x.end(), pi.begin(), pi.end());
    return x;
  }
  double mip_start() {
    int count = 0, index = -1, surplus = 0;
    double start = -99.0;
    EXPECT_EQ(ZLVgetmipstart(env(), lp, &count, &index, &start, 1, &surplus), 0);
    return start;
  }
};

// The files of the model readers: the nearest double of each number, long
// ones read whole, and an exponent below -37 read as its value.
TEST_F(NumberFileTest, ModelFilesReadTheirNumbersExactly) {
  ASSERT_EQ(read(data("mps_number_rounding.mps")), 0) << errors.text;
  const std::vector<double> b = rhs();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_TRUE(same_double(b[0], 4.10048111e16));
  EXPECT_TRUE(same_double(b[1], 5.89e26));
  EXPECT_TRUE(same_double(b[2], 0.000123456789012345678));

  for (const char *file : {"mps_long_number.mps", "lp_long_number_contrast.lp"}) {
    SCOPED_TRACE(file);
    clear_messages();
    ASSERT_EQ(read(data(file)), 0) << errors.text;
    EXPECT_TRUE(same_double(rhs().at(0), 1e10));
    EXPECT_EQ(warnings.text.find("truncated"), std::string::npos) << warnings.text;
  }

  clear_messages();
  ASSERT_EQ(read(data("mps_tiny_coef.mps")), 0) << errors.text;
  EXPECT_TRUE(same_double(coef(0, 0), 1e-38));
  ASSERT_EQ(read(write_file("tiny.lp", "Minimize\n obj: x + y\nSubject To\n"
                                       " c1: 4.9406564584124654e-324 x + 1e-38 y >= 1\nEnd\n")),
            0)
      << errors.text;
  EXPECT_TRUE(same_double(coef(0, 0), kSmallestSubnormal));
  EXPECT_TRUE(same_double(coef(0, 1), 1e-38));
}

// A number longer than the old 25-character field in each MPS-style reader
// of values attached to a model: read whole, not cut to 1.
TEST_F(NumberFileTest, LongNumbersAreReadWholeInEveryReader) {
  ASSERT_EQ(read(write_file("long.lp", "Minimize\n obj: x\nSubject To\n c1: x <= 1\n"
                                       "General\n x\nEnd\n")),
            0)
      << errors.text;
  const std::string big = "1.000000000000000000000000e+10";
  ASSERT_EQ(ZLVreadcopymipstart(env(), lp,
                                write_file("long.mst", "NAME t\n x " + big + "\nENDATA\n").c_str()),
            0)
      << errors.text;
  EXPECT_TRUE(same_double(mip_start(), 1e10));
  ASSERT_EQ(ZLVreadcopyvec(env(), lp,
                           write_file("long.vec", "NAME t\n c x " + big + " 0\n r c1 0 " + big +
                                                      "\nENDATA\n")
                               .c_str()),
            0)
      << errors.text;
  const std::vector<double> values = start_x();
  EXPECT_TRUE(same_double(values.at(0), 1e10));
  EXPECT_TRUE(same_double(values.at(1), 1e10));
  EXPECT_EQ(warnings.text.find("truncated"), std::string::npos) << warnings.text;
}

// A vector file and a MIP-start file read, written and read again give the
// values first read, and those are the nearest doubles of the file's text.
TEST_F(NumberFileTest, VectorAndStartFilesDoNotDrift) {
  ASSERT_EQ(read(write_file("vec_model.lp", "Minimize\n obj: x + y + z\nSubject To\n"
                                            " c1: x >= 0\n c2: y >= 0\n c3: z >= 0\n"
                                            " c4: x + y >= 0\nEnd\n")),
            0)
      << errors.text;
  ASSERT_EQ(ZLVreadcopyvec(env(), lp, data("vec_not_idempotent.vec").c_str()), 0) << errors.text;
  EXPECT_TRUE(same_double(start_x().at(0), 4.10048111e16));
  const std::string vec = test_tmp_dir() + "/drift.vec";
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(ZLVvecwrite(env(), lp, vec.c_str()), 0) << errors.text;
    ASSERT_EQ(ZLVreadcopyvec(env(), lp, vec.c_str()), 0) << errors.text;
    EXPECT_TRUE(same_double(start_x().at(0), 4.10048111e16)) << "round " << round;
  }
  // Values that need 16 and 17 digits, primal and dual.
  const double x[3] = {0.1 + 0.2, 1.0 / 3.0, 4.10048111e16};
  const double pi[4] = {2.0 / 3.0, -0.1 - 0.2, 1e-300 / 3.0, 0.0};
  const double zero[4] = {};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, zero, zero, pi), 0);
  ASSERT_EQ(ZLVvecwrite(env(), lp, vec.c_str()), 0) << errors.text;
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, zero, zero, zero, zero), 0);
  ASSERT_EQ(ZLVreadcopyvec(env(), lp, vec.c_str()), 0) << errors.text;
  const std::vector<double> back = start_x();
  for (int j = 0; j < 3; ++j) EXPECT_TRUE(same_double(back.at(j), x[j])) << j;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(same_double(back.at(3 + i), pi[i])) << i;

  // The MIP start: 35555555555555555 is no double; its nearest one stays.
  ASSERT_EQ(read(write_file("mst_model.lp", "Minimize\n obj: v\nSubject To\n c1: v >= 0\n"
                                            "General\n v\nEnd\n")),
            0)
      << errors.text;
  const std::string mst = test_tmp_dir() + "/drift.mst";
  std::string from = data("mst_not_idempotent.mst");
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(ZLVreadcopymipstart(env(), lp, from.c_str()), 0) << errors.text;
    EXPECT_TRUE(same_double(mip_start(), 35555555555555556.0)) << "round " << round;
    ASSERT_EQ(ZLVmstwrite(env(), lp, mst.c_str()), 0) << errors.text;
    from = mst;
  }
}

}  // namespace
