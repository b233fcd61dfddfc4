// Stand-ins for the numeric factorization and the solves, which later work
// provides.  Weak, so the real routines take over.
#include "chol/chol_numeric.h"
#include "env/error.h"

// Real: scales, assembles and factors the normal matrix.  Until it exists
// no barrier iteration can run: 1292.
__attribute__((weak)) int normal_matrix_factor(Environment *, BarrierObject *) {
  return ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD;
}

// Real: forward, diagonal and backward substitution with the factor.
__attribute__((weak)) int factor_solve(BarrierObject *, double *, const double *, int) {
  return ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD;
}
