// Stand-ins for the mixed-integer data that the SAV files read and write:
// the SOS sets of the MipData and the rows of the cut sets.  They are weak,
// so the real definitions take over once the MIP model is built.
#include "env/env.h"
#include "mip/mip.h"
#include "zolva.h"

// Real: views of the SosSets of the problem's MipData.  No SOS set can be
// installed yet, so there is none.
__attribute__((weak)) void mip_sos_view(const Problem *, SosView *view) { *view = SosView{}; }

// Real: views of the set's row arrays.  No cut set can be made yet.
__attribute__((weak)) void cutset_rows(const CutSet *, CutRows *rows) { *rows = CutRows{}; }

// Real: cutset_create and copies of the rows.  Until cut sets exist a file
// holding cuts cannot be taken over: 1017.
__attribute__((weak)) int cutset_from_rows(Environment *, const CutRows *, CutSet **set) {
  *set = nullptr;
  return ZLV_ERR_NOT_FOR_MIP;
}
