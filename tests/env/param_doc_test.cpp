// The public header documents every parameter constant: a comment before
// each ZLV_PARAM_ constant ends with its default and range, which must be
// those the library reports (ZLVinfointparam, ZLVinfodblparam,
// ZLVinfostrparam), so that the header stays true as the tables change.
#include <gtest/gtest.h>

#include <cstdlib>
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

// The end of a parameter's comment: `Default D, range L to H. */`,
// `Default D, any value. */` or `Default "TEXT". */`.
struct Stated {
  bool found = false;
  std::string def, min, max;  // min and max empty for "any value" and texts
};

Stated stated_default(const std::string &comment) {
  Stated s;
  const size_t at = comment.find("Default ");
  const std::string kEnd = ". */";
  if (at == std::string::npos || comment.size() < at + 8 + kEnd.size() ||
      comment.compare(comment.size() - kEnd.size(), kEnd.size(), kEnd) != 0)
    return s;
  const std::string tail = comment.substr(at + 8, comment.size() - kEnd.size() - at - 8);
  const std::string kAny = ", any value";
  const size_t range = tail.find(", range ");
  if (tail.size() >= 2 && tail.front() == '"' && tail.back() == '"') {
    s.def = tail.substr(1, tail.size() - 2);
  } else if (tail.size() > kAny.size() &&
             tail.compare(tail.size() - kAny.size(), kAny.size(), kAny) == 0) {
    s.def = tail.substr(0, tail.size() - kAny.size());
  } else if (range != std::string::npos) {
    s.def = tail.substr(0, range);
    const std::string bounds = tail.substr(range + 8);
    const size_t to = bounds.find(" to ");
    if (to == std::string::npos) return s;
    s.min = bounds.substr(0, to);
    s.max = bounds.substr(to + 4);
  } else {
    return s;
  }
  s.found = true;
  return s;
}

TEST(ParamDoc, EveryParameterCommentGivesTheLibrarysDefaultAndRange) {
  EnvFixture fx;
  ASSERT_NE(fx.env, nullptr);
  const std::vector<Documented> params = documented_params();
  ASSERT_GT(params.size(), 100u) << "the header's parameter constants were not found";
  for (const Documented &p : params) {
    SCOPED_TRACE(p.name);
    // Some meaning before the default.
    ASSERT_GT(p.comment.find("Default"), 8u) << "no comment: '" << p.comment << "'";
    const Stated stated = stated_default(p.comment);
    ASSERT_TRUE(stated.found) << "no default and range at the end of '" << p.comment << "'";
    int idef = 0, imin = 0, imax = 0;
    double def = 0.0, min = 0.0, max = 0.0;
    char sdef[600] = "";
    if (ZLVinfointparam(fx.env, p.number, &idef, &imin, &imax) == 0) {
      def = idef, min = imin, max = imax;
    } else if (ZLVinfodblparam(fx.env, p.number, &def, &min, &max) != 0) {
      ASSERT_EQ(ZLVinfostrparam(fx.env, p.number, sdef), 0) << "no such parameter";
      EXPECT_EQ(stated.def, sdef);
      continue;
    }
    EXPECT_TRUE(same_value(stated.def, def)) << stated.def << " vs " << def;
    // A minimum equal to the maximum lets a double (and an int outside the
    // general group) take any value; a general int keeps its range.
    const bool any_value = min == max && (ZLVsetintparam(fx.env, p.number, imax + 1) == 0 ||
                                          ZLVsetdblparam(fx.env, p.number, max + 1.0) == 0);
    ZLVsetdefaults(fx.env);
    if (any_value) {
      EXPECT_TRUE(stated.min.empty()) << "range given for a parameter that takes any value";
    } else {
      EXPECT_TRUE(same_value(stated.min, min)) << stated.min << " vs " << min;
      EXPECT_TRUE(same_value(stated.max, max)) << stated.max << " vs " << max;
    }
  }
}

}  // namespace
