// The primal ratio test of the ranging functions on hand-made solved
// columns: both forms, infinite limits, and entries that cancelled to zero
// (or that the residue judgment calls rounding residue) in the solve, which
// must not limit the step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/ranging.h"
#include "env/workvec.h"

namespace {

struct Column {
  std::vector<int32_t> index;
  std::vector<double> values;
  WorkVector view() {
    return WorkVector{static_cast<int32_t>(values.size()), static_cast<int32_t>(index.size()),
                      index.data(), values.data()};
  }
};

// Limits of three basic variables: [0, 10], [0, +inf), [-inf, 4].
struct Limits {
  std::vector<double> lo{0.0, 0.0, -1e20}, up{10.0, 1e20, 4.0};
  std::vector<int32_t> lo_kind{2, 2, 0}, up_kind{1, 0, 1};
  BasicLimits lim;
  Limits() {
    lim.lo = lo.data();
    lim.up = up.data();
    lim.lo_kind = lo_kind.data();
    lim.up_kind = up_kind.data();
  }
  ~Limits() { lim.lo = lim.up = nullptr, lim.lo_kind = lim.up_kind = nullptr; }
};

TEST(RangingRatioTest, BothFormsAndSkippedZeros) {
  const std::vector<double> x_b{2.0, 3.0, 1.0};
  struct Case {
    const char *what;
    Column w;
    RatioForm form;
    double lo, up;
  };
  const Case cases[] = {
      // x0 + t in [0, 10]; x2 - 2t <= 4.
      {"rhs form", {{0, 2}, {1.0, 0.0, -2.0}}, RatioForm::kRhs, -1.5, 8.0},
      // x0 - t in [0, 10]; x1 - (-1)t >= 0.
      {"bound form", {{0, 1}, {1.0, -1.0, 0.0}}, RatioForm::kBound, -3.0, 2.0},
      // Listed entries that are zero or residue limit nothing (values are by
      // position).
      {"cancelled", {{0, 1, 2}, {0.0, -1e-16, 0.0}}, RatioForm::kRhs, -kStepNone, kStepNone},
      {"cancelled bound form", {{0, 2}, {-0.0, 0.0, 1e-15}}, RatioForm::kBound, -kStepNone,
       kStepNone},
  };
  for (const Case &c : cases) {
    Limits l;
    Column w = c.w;
    w.values.resize(3, 0.0);
    // The judgment stands in for the equations of a real basis here: the
    // cancelled entries are residue.
    const WorkVector v = w.view();
    const auto residue = [&v](int k) { return std::fabs(v.values[k]) < 1e-12; };
    const StepRange r = ranging_ratio_judged(v, x_b.data(), l.lim, c.form, residue).r;
    EXPECT_DOUBLE_EQ(r.lo, c.lo) << c.what;
    EXPECT_DOUBLE_EQ(r.up, c.up) << c.what;
  }
}

}  // namespace
