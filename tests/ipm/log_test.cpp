// The barrier log: header and line layouts of both variants, the display
// levels, the starred line.
#include <gtest/gtest.h>

#include <sstream>

#include "ipm/log.h"
#include "ipm/measures.h"
#include "ipm/start.h"
#include "ipm_fixture.h"

namespace {

// Counts words split at whitespace, so column padding has no effect and a lone star counts as one
// field, just as an iteration number does.
int fields(const std::string &line) {
  std::istringstream in(line);
  std::string word;
  int count = 0;
  while (in >> word) ++count;
  return count;
}

TEST_F(IpmFixture, LogLinesOfBothVariants) {
  const DenseLp p = dense_model({{1, 1}}, "L", {4}, {1, 2}, {0, 0}, {kInfBound, 3});
  MessageCollector results;
  results.listen(env(), MessageCollector::kResults);
  for (int variant : {0, 1}) {
    SCOPED_TRACE(variant);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_ALGORITHM, variant), 0);
    BarrierObject *o = build(p);
    ASSERT_NE(o, nullptr);
    ipm_start_point_alt(fx.env, o);
    // No iteration runs here, so the test fills the point's figures itself. The norms are taken
    // from the point's vectors and so must follow the start point.
    point_norms(o->problem, o->point);
    dual_residual(o);
    primal_residual(o);
    progress_measures(o, 0);
    // Drops whatever was collected so far, so that the first getline below reads the header.
    results.text.clear();
    ipm_log_header(fx.env, o, 0);
    // Iteration 0 is expected to give the header and a line, iteration 1000 a line alone.
    ipm_log_header(fx.env, o, 1000);
    ipm_log_best(fx.env, o);
    std::istringstream in(results.text);
    std::string header, first, wide, star;
    std::getline(in, header);
    std::getline(in, first);
    std::getline(in, wide);
    std::getline(in, star);
    if (variant == 0) {
      EXPECT_EQ(header, " Itn      Primal Obj        Dual Obj  Prim Inf Upper Inf  Dual Inf          ");
    } else {
      EXPECT_EQ(header, " Itn      Primal Obj        Dual Obj  Prim Inf Upper Inf  Dual Inf Inf Ratio");
    }
    // Iteration, two objectives and three infeasibilities make 6 fields; variant 1 adds the ratio.
    const int expected = variant == 0 ? 6 : 7;
    EXPECT_EQ(fields(first), expected) << first;
    EXPECT_EQ(first.substr(0, 4), "   0");
    EXPECT_EQ(wide.substr(0, 5), " 1000");
    // The number is padded to four characters, so 1000 with its leading blank takes five and
    // shifts the rest by one.
    EXPECT_EQ(wide.size(), first.size() + 1);
    EXPECT_EQ(star.substr(0, 5), "  *  ");
    EXPECT_EQ(fields(star), expected);
    EXPECT_EQ(star.size(), first.size());
  }
}

TEST_F(IpmFixture, LogIsSilentWithDisplayZero) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0);
  const DenseLp p = dense_model({{1}}, "L", {4}, {1}, {0}, {kInfBound});
  BarrierObject *o = build(p);
  ASSERT_NE(o, nullptr);
  ipm_start_point_alt(fx.env, o);
  MessageCollector results;
  // Listening starts only here, so the empty text covers the two calls below, not the build or the
  // first start point.
  results.listen(env(), MessageCollector::kResults);
  ipm_log_header(fx.env, o, 0);
  ASSERT_EQ(ipm_start_point(fx.env, o), 0);
  EXPECT_EQ(results.text, "");
}

}  // namespace
