// Compensated sums of products: a running sum kept beside the rounding
// errors of its products and additions, so that sum + err holds the exact
// total well past the rounding of its largest term.  A right-hand side
// moved by the terms of columns held at their values needs it: terms of
// 3.1e5 that cancel to 2.4e-5 lose 1.5e-11 to the rounding of one product,
// which a row of entry 9.9e-6 reads as a bound moved by 1.5e-6.
#pragma once

#include <cmath>

// *sum += a * b, and *err += the rounding errors of the product and of the
// sum.  An infinite or NaN sum keeps no error (its error terms would be NaN).
inline void comp_add_product(double *sum, double *err, double a, double b) {
  const double p = a * b;
  const double product_error = std::fma(a, b, -p);
  const double s = *sum + p;
  const double back = s - *sum;
  if (std::isfinite(s)) *err += ((*sum - (s - back)) + (p - back)) + product_error;
  *sum = s;
}

// a - (hi + lo), the sum hi + lo subtracted with the rounding of the
// subtraction of hi kept.
inline double comp_difference(double a, double hi, double lo) {
  double sum = a, err = 0.0;
  comp_add_product(&sum, &err, -1.0, hi);
  return sum + (err - lo);
}
