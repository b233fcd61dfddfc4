// Values stored in scaled form.  While a problem is scaled its data hold the
// caller's values divided by powers of two (simplex/common/scaling.h), and
// every query multiplies the factors back in: a value may be stored scaled
// only where it comes back bit for bit, whichever way a reader multiplies.
// A change that brings a value the scaling would not give back unscales the
// problem first (its factors stay; the next run checks them anew), so that
// the value goes in as given.
#pragma once
#include <cmath>

struct Environment;
struct Problem;

// Value a, divided by the product of the factors r and s, comes back as a
// however the factors are multiplied back in: q (r s), (q r) s and (q s) r
// agree only while no partial product leaves the normal range of doubles,
// and a product of factors that underflows to 0 or overflows would turn even
// a stored 0 into NaN (0/0, 0 inf).  NaN passes: it stays NaN either way.
// One factor alone is the case s = 1.
inline bool scaled_value_is_exact(double a, double r, double s = 1.0) {
  const double f = r * s;
  if (!(f > 0.0) || !std::isfinite(f)) return false;
  if (a != a) return true;
  const double q = a / f;
  return q * f == a && q * r * s == a && q * s * r == a;
}

// A finite bound b of column factor s, stored as b s, comes back as b.
inline bool scaled_bound_is_exact(double b, double s) {
  if (b != b) return true;
  const double q = b * s;
  return std::isfinite(q) && q / s == b;
}

// Whether value v of row i and column j (-1 for none: an objective
// coefficient has no row, a right-hand side no column) goes into lp as it
// stands: lp is unscaled, or its scaling gives v back.
bool lp_takes_value(const Problem *lp, double v, int i, int j);
// The same for a finite bound v of column j.
bool lp_takes_bound(const Problem *lp, double v, int j);
// Unscales lp, keeping its factors (see above).
void lp_unscale_for_values(Environment *env, Problem *lp);
