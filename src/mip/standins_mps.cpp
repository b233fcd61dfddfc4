// Stand-ins for the mixed-integer routines that the file readers call.  They
// are weak, so the real definitions take over once they are built; until
// then the installers and readers fail with 1017 (not available for
// mixed-integer programs), while the record helpers the LP reader needs do
// their work.
#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "files/standins.h"
#include "problem/cutset.h"
#include "zolva.h"

namespace {

int unavailable_mip(Environment *env) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  return error_return(env, ZLV_ERR_NOT_FOR_MIP);
}

}  // namespace

// Real: reads an SOS file by column names into newly allocated arrays.
extern "C" __attribute__((weak)) int ZLVsosread(ZLVenv env, const char *, int, char **, int *,
                                                int *, char **, int **, int **, int **,
                                                double **) {
  return unavailable_mip(env);
}

// Real: reads a priority-order file by column names.
__attribute__((weak)) int ord_read_copy(Environment *env, const char *, int, char **, int *count,
                                        int *, int *, int *) {
  *count = 0;
  return -unavailable_mip(env);
}

// Real: reads a MIP-start file by column names.
__attribute__((weak)) int mst_read_copy(Environment *env, const char *, int, char **, int *count,
                                        int *, double *) {
  *count = 0;
  return -unavailable_mip(env);
}

// Real: the SOS model's default weights.  Members of a set whose weights are
// all zero get the weights 1, 2, ... in their order, with a warning for the
// first five such sets.
__attribute__((weak)) void sos_default_weights(Environment *env, int nsos, const int *sosbeg,
                                               double *soswt) {
  constexpr double kZeroWeight = 1e-13;  // weights this small count as none
  constexpr int kWarnLimit = 5;
  int defaulted = 0;
  for (int s = 0; s < nsos; ++s) {
    bool weighted = false;
    for (int k = sosbeg[s]; k < sosbeg[s + 1]; ++k)
      if (soswt[k] > kZeroWeight || soswt[k] < -kZeroWeight) weighted = true;
    if (weighted) continue;
    for (int k = sosbeg[s]; k < sosbeg[s + 1]; ++k) soswt[k] = k - sosbeg[s] + 1;
    if (++defaulted <= kWarnLimit)
      ZLVmsg(env->warning_channel, "Default weights 1, 2,... generated for set number %d.\n",
             s + 1);
  }
  if (defaulted > kWarnLimit)
    ZLVmsg(env->warning_channel, "Default weight warnings in excess of 5 not printed.\n");
}
