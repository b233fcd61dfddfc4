// Stand-ins for what the model writers read of the mixed-integer model.
// They are weak, so the real definitions take over once the SOS sets and cut
// sets are built; until then a problem has no SOS sets and a cut set no rows.
#include "env/env.h"
#include "env/error.h"
#include "files/write_services.h"
#include "zolva.h"

// Real: the SOS sets held in the problem's MipData.
__attribute__((weak)) void mip_sos_view(const Problem *, SosView *view) { *view = SosView{}; }

// Real: the row-wise arrays of the cut set.
__attribute__((weak)) void cutset_rows_view(const CutSet *, CutRowsView *view) {
  *view = CutRowsView{};
}

// Real: writes the set and member lines of the SOS section by column names.
// No problem has SOS sets before they are built, so this is never reached
// with sets; it refuses loudly rather than drop them.
__attribute__((weak)) int sos_write_section(Environment *, FILE *, int, char **, int numsos,
                                            const char *, const int *, const int *, const double *,
                                            const int *, int, char *) {
  return numsos > 0 ? ZLV_ERR_NOT_FOR_MIP : 0;
}
