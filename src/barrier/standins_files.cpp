// Stand-in for the QP-file reader that the file functions call.  It is
// weak, so the real definition takes over once it is built; until then the
// readers fail with 1018 (not available for quadratic programs).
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
