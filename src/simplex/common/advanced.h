// What the pivoting work outside the simplex loops (the advanced workers,
// pivot-in of rows) shares: the primal ratio workspace it tests with.
#pragma once

struct Environment;
struct Problem;
struct RatioTestWork;

// The primal ratio workspace of a call: the primal state's when it has one
// (its settings put back by restore), else one owned by the call.  For the
// call shifting is off, the pivot tolerance 1e-8 and the Harris tolerance the
// feasibility tolerance parameter; plain set also turns the acceptance test's
// extra conditions off and bound flipping off.
struct PrimalRatioScope {
  Problem *lp = nullptr;
  RatioTestWork *w = nullptr;
  bool owned = false;
  double saved_pivot = 0.0, saved_harris = 0.0;
  int saved_plain = 0, saved_flip = 0, saved_shift_limit = 0;

  // 0, or ZLV_ERR_NO_MEMORY (no workspace then).
  int prepare(Environment *env, Problem *p, bool plain);
  void restore();
  ~PrimalRatioScope() { restore(); }
};
