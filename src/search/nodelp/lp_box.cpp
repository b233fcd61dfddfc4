// Far boxes on the columns of an LP (see lp_box.h).
#include "search/nodelp/lp_box.h"

#include <cmath>

#include "zolva.h"

namespace {

// A boxed column this share of kLpBoxReach short of its box is off it.
constexpr double kOffBox = 1e-6;

}  // namespace

void lp_box_add(LpBox *box, int j, char side, double x) {
  box->cols.push_back(j);
  box->sides.push_back(side);
  // Clamping x at 0 keeps the bound at least 1e12 in size: for side 'U', x = 3e9 gives 1.003e12
  // and x = -5e9 gives 1e12.
  box->bounds.push_back(side == 'U' ? std::fmax(x, 0.0) + kLpBoxReach
                                    : std::fmin(x, 0.0) - kLpBoxReach);
}

bool lp_box_apply(Environment *env, Problem *lp, const LpBox &box) {
  const int count = static_cast<int>(box.cols.size());
  return count > 0 &&
         ZLVchgbds(env, lp, count, box.cols.data(), box.sides.data(), box.bounds.data()) == 0;
}

// An empty box counts as idle, and a value that cannot be read counts as not idle.
bool lp_box_idle(Environment *env, Problem *lp, const LpBox &box) {
  for (size_t k = 0; k < box.cols.size(); ++k) {
    double x = 0.0;
    const int j = box.cols[k];
    if (ZLVgetx(env, lp, &x, j, j)) return false;
    // The margin is 1e-6 * 1e12 = 1e6, so a value within a million of its bound is on the box.
    if (std::fabs(x - box.bounds[k]) <= kOffBox * kLpBoxReach) return false;
  }
  return true;
}

int lp_box_remove(Environment *env, Problem *lp, const LpBox &box) {
  const int count = static_cast<int>(box.cols.size());
  if (count == 0) return 0;
  std::vector<double> infinite(box.cols.size());
  // No earlier bound is saved, so each boxed side must have been infinite before.
  for (size_t k = 0; k < box.cols.size(); ++k)
    infinite[k] = box.sides[k] == 'U' ? ZLV_INFBOUND : -ZLV_INFBOUND;
  return ZLVchgbds(env, lp, count, box.cols.data(), box.sides.data(), infinite.data());
}
