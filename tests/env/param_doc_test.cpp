// The public header documents every parameter constant: a comment before
// each ZLV_PARAM_ constant ends with its default and range, which must be
// those the library reports (ZLVinfointparam, ZLVinfodblparam,
// ZLVinfostrparam), so that the header stays true as the tables change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "zolva.h"

namespace {

struct Documented {
  std::string name;
  int number = 0;
  std::string comment;  // its lines joined by single spaces
};

// The ZLV_PARAM_ constants of the header, each with the comment that ends
// on the line before it (empty when there is none).
std::vector<Documented> documented_params() {
  std::istringstream header(read_file(std::string(ZOLVA_TEST_DATA) + "/../../include/zolva.h"));
  std::vector<Documented> params;
  std::string line, comment, last;  // last: the comment that ended on the line before
  bool in_comment = false;
  while (std::getline(header, line)) {
    const size_t start = line.find_first_not_of(' ');
    if (!in_comment && line.rfind("/*", 0) == 0) {
      in_comment = true;
      comment.clear();
    }
    if (in_comment) {
      if (!comment.empty()) comment += ' ';
      comment.append(line, start == std::string::npos ? 0 : start, std::string::npos);
      if (line.find("*/") != std::string::npos) {
        in_comment = false;
        last = comment;
      }
      continue;
    }
    std::istringstream words(line);
    std::string directive, name;
    int number = 0;
    if (words >> directive >> name >> number && directive == "#define" &&
        name.rfind("ZLV_PARAM_", 0) == 0)
      params.push_back({name, number, last});
    last.clear();
  }
  return params;
}

// A value as the header writes it; "the processor count" matches any.
bool same_value(const std::string &text, double value) {
  if (text == "the processor count") return true;
  if (text == "ZLV_NO_LIMIT") return value == ZLV_NO_LIMIT;
  char *end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && v == value;
}

TEST(ParamDoc, EveryParameterCommentGivesTheLibrarysDefaultAndRange) {
  EnvFixture fx;
  ASSERT_NE(fx.env, nullptr);
  const std::vector<Documented> params = documented_params();
  ASSERT_GT(params.size(), 100u) << "the header's parameter constants were not found";
  const std::regex range(R"re(Default (.+), range (.+) to (.+)\. \*/$)re");
  const std::regex any(R"re(Default (\S+), any value\. \*/$)re");
  const std::regex text(R"re(Default "(.*)"\. \*/$)re");
  for (const Documented &p : params) {
    SCOPED_TRACE(p.name);
    // Some meaning before the default.
    ASSERT_GT(p.comment.find("Default"), 8u) << "no comment: '" << p.comment << "'";
    int idef = 0, imin = 0, imax = 0;
    double def = 0.0, min = 0.0, max = 0.0;
    char sdef[600] = "";
    if (ZLVinfointparam(fx.env, p.number, &idef, &imin, &imax) == 0) {
      def = idef, min = imin, max = imax;
    } else if (ZLVinfodblparam(fx.env, p.number, &def, &min, &max) != 0) {
      ASSERT_EQ(ZLVinfostrparam(fx.env, p.number, sdef), 0) << "no such parameter";
      std::smatch m;
      ASSERT_TRUE(std::regex_search(p.comment, m, text)) << p.comment;
      EXPECT_EQ(m[1].str(), sdef);
      continue;
    }
    std::smatch m;
    if (min == max) {
      ASSERT_TRUE(std::regex_search(p.comment, m, any)) << p.comment;
    } else {
      ASSERT_TRUE(std::regex_search(p.comment, m, range)) << p.comment;
      EXPECT_TRUE(same_value(m[2], min)) << m[2] << " vs " << min;
      EXPECT_TRUE(same_value(m[3], max)) << m[3] << " vs " << max;
    }
    EXPECT_TRUE(same_value(m[1], def)) << m[1] << " vs " << def;
  }
}

}  // namespace
