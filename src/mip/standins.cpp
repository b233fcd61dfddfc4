// Stand-ins for mixed-integer routines that the problem object calls.  They
// are weak, so that the real definitions take over once they are built.
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "problem/valid.h"

// Real: fixes the integer columns of the derived LP at the incumbent.  It is
// reached only after a search with an integer solution.
__attribute__((weak)) int mip_build_fixed_lp(Environment *, Problem *) {
  return ZLV_ERR_NO_INT_SOLUTION;
}
