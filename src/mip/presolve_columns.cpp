// The MIP model's part of the presolve working copy: members of SOS sets
// that constrain something are marked by lower-casing their column types.
#include <cctype>

#include "mip/mip.h"
#include "mip/mip_data.h"
#include "problem/problem.h"

namespace {

// A set of type 1 needs 2 members and one of type 2 needs 3 to exclude any
// combination of nonzero values.
bool sos_constrains(char type, int members) {
  return (type == '1' && members >= 2) || (type == '2' && members >= 3);
}

}  // namespace

void mip_presolve_adjust_columns(const Problem *lp, double *, double *, char *ctype) {
  const SosSets *sos = lp->mip ? lp->mip->sos : nullptr;
  if (!sos || !ctype) return;
  for (int s = 0; s < sos->count; ++s) {
    if (!sos_constrains(sos->type[s], sos->begin[s + 1] - sos->begin[s])) continue;
    for (int p = sos->begin[s]; p < sos->begin[s + 1]; ++p) {
      char &t = ctype[sos->index[p]];
      if (std::isupper(static_cast<unsigned char>(t))) t = static_cast<char>(std::tolower(t));
    }
  }
}
