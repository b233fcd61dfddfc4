// Stand-ins for the cut sets that the model files read and write (user cuts
// and lazy constraints).  They are weak, so the real definitions take over
// once cut sets are built.
#include <cstdio>

#include "env/env.h"
#include "mip/mip.h"
#include "zolva.h"

// Real: views of the set's row arrays.  No cut set can be made yet.
__attribute__((weak)) void cutset_rows(const CutSet *, CutRows *rows) { *rows = CutRows{}; }

// Real: cutset_create and copies of the rows.  Until cut sets exist a file
// holding cuts cannot be taken over: 1017.
__attribute__((weak)) int cutset_from_rows(Environment *, const CutRows *, CutSet **set) {
  *set = nullptr;
  return ZLV_ERR_NOT_FOR_MIP;
}

