// Stand-in for the recovery-basis loader of the file services, until the
// basis-file reader is built.  Weak, so the real routine takes over.
#include "env/env.h"
#include "simplex/dual/dual_loop.h"
#include "zolva.h"

// Real: makes default names, reads "<problem name>.xxx" with the basis-file
// reader, installs it with ZLVcopystart and reports the outcome; 0 when the
// basis was installed.  Here no basis can be read: the failure line is
// printed and the drivers go on without a start.
__attribute__((weak)) int bas_load_recovery(Environment *env, Problem *, int) {
  if (env && env->results_channel) {
    ZLVmsgstr(env->results_channel, "Load of restart from file failed.\n");
  }
  return 1;
}
