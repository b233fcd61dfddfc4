// Far boxes on the columns of an LP: a finite bound on a column toward an
// infinite one, far beyond its value, so that the simplex reaches an
// optimum that an entry below its tolerances makes (a free column whose
// entries of 1e-6 beside 3e4 in its row put its optimum at -2.7e9, a ray
// its tests pass over).  An optimum off every box is one of the LP without
// them.
#pragma once

#include <vector>

struct Environment;
struct Problem;

// The distance from a column's value (and 0) to its box: far beyond the
// optima such columns hid (-6e8, -1.5e9, -2.7e9), within the range where a
// bound still reads as finite.
constexpr double kLpBoxReach = 1e12;

// The bounds of a box: column, side ('L' or 'U'), value.
struct LpBox {
  std::vector<int> cols;
  std::vector<char> sides;
  std::vector<double> bounds;
};

// Adds column j's box on side ('L' or 'U'), kLpBoxReach beyond x and 0.
void lp_box_add(LpBox *box, int j, char side, double x);
// Puts the box's bounds on lp; true when it has some and the change holds.
bool lp_box_apply(Environment *env, Problem *lp, const LpBox &box);
// Whether every boxed column of lp's solution stands off its box.
bool lp_box_idle(Environment *env, Problem *lp, const LpBox &box);
// Puts the infinite bounds back; 0 or the error of the change.
int lp_box_remove(Environment *env, Problem *lp, const LpBox &box);
