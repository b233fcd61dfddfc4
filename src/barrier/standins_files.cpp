// Stand-ins for the quadratic-objective routines that the file readers call.
// They are weak, so the real definitions take over once they are built;
// until then the readers and loaders fail with 1018 (not available for
// quadratic programs) and the view of Q shows none.
#include "barrier/qp.h"
#include "env/env.h"
#include "env/error.h"
#include "files/standins.h"
#include "zolva.h"

namespace {

int unavailable_qp(Environment *env) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  return error_return(env, ZLV_ERR_NOT_FOR_QP);
}

}  // namespace

// Real: reads a QP file by column names into newly allocated Q arrays.
extern "C" __attribute__((weak)) int ZLVqpread(ZLVenv env, const char *, int, int, char **,
                                               int **, int **, int **, double **, int *) {
  return unavailable_qp(env);
}

// Real: installs Q on the caller's arrays without copying.
extern "C" __attribute__((weak)) int ZLVloadquad(ZLVenv env, ZLVlp, int *, int *, int *, double *,
                                                 int) {
  return unavailable_qp(env);
}

// Real: installs a column-wise Q, taking over the arrays.
__attribute__((weak)) int qp_load_owned(Environment *env, Problem *, int **, int **, int **,
                                        double **, int) {
  return -unavailable_qp(env);
}

// Real: installs a separable Q (its diagonal), taking over the array.
__attribute__((weak)) int qp_load_sep_owned(Environment *env, Problem *, double **) {
  return -unavailable_qp(env);
}

// Real: views of the QpData's Q.  No Q can be installed yet, so there is none.
__attribute__((weak)) void qp_view(const Problem *, QView *view) { *view = QView{}; }

// Real: gives a problem an all-zero Q (the switch to a QP).  Until quadratic
// data exist a problem cannot become a QP: 1018.
__attribute__((weak)) int qp_create_empty(Environment *, Problem *) { return ZLV_ERR_NOT_FOR_QP; }
