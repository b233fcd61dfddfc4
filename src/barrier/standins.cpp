// Stand-ins for routines of the barrier and of the quadratic-objective code
// that later work provides.  They are weak, so the real ones take over.
#include "barrier/barrier.h"
#include "barrier/qp_data.h"
#include "env/error.h"
#include "env/mem.h"
#include "problem/valid.h"

// Real: the barrier driver with its crossover.  Until it exists: 1002, 1009
// (reported) or 1292 reported: not available.  Weak, so the real one takes over.
__attribute__((weak)) int baropt_driver(Environment *env, Problem *lp, int) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int status = lp_is_valid(lp) ? ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD : ZLV_ERR_NO_PROBLEM;
  error_report(env, &status);
  return status;
}

// Real: frees the factor of Q with its arrays.  Nothing builds one yet, so
// the slot is always empty.
__attribute__((weak)) void qp_factor_free(QFactor **factor_p) { mem_free(*factor_p); }
