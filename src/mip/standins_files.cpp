// Stand-ins for the mixed-integer data that the model files read and write:
// the SOS sets of the MipData, the rows of the cut sets and the SOS section
// of the MPS writer.  They are weak,
// so the real definitions take over once the MIP model is built.
#include <cstdio>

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

// Real: writes the set and member lines of the SOS section by column names.
// No problem has SOS sets before they are built, so this is never reached
// with sets; it refuses loudly rather than drop them.
__attribute__((weak)) int sos_write_section(Environment *, FILE *, int, char **, int numsos,
                                            const char *, const int *, const int *, const double *,
                                            const int *, int, char *) {
  return numsos > 0 ? ZLV_ERR_NOT_FOR_MIP : 0;
}
