// The numbering of SOS sets between a MIP and the reduced problem that
// presolve made of it: which original sets survive, and where they stand
// among the reduced problem's sets.
#include "mip/mip.h"
#include "presolve/record.h"
#include "problem/problem.h"
#include "problem/valid.h"

namespace {

// Whether original SOS set s survives presolve: not trivial, and a member
// column kept.
bool sos_survives(const SosView &v, const PresolveRecord *rec, int s) {
  const int members = v.begin[s + 1] - v.begin[s];
  if (members <= (v.type[s] == '2' ? 2 : 1)) return false;
  for (int p = v.begin[s]; p < v.begin[s + 1]; ++p) {
    const int j = v.index[p];
    if (j >= 0 && j < rec->ncols && rec->colmap[j] >= 0) return true;
  }
  return false;
}

// The SOS sets of lp when its reduced problem carries SOS data too.
bool sos_views(const Problem *lp, SosView *orig) {
  const PresolveRecord *rec = lp->presolve;
  if (!rec || !rec->reduced || !lp_is_mip(lp)) return false;
  SosView red{};
  mip_sos_view(lp, orig);
  mip_sos_view(rec->reduced, &red);
  return orig->count > 0 && red.count > 0;
}

}  // namespace

int pre_sos_index_to_reduced(const Problem *lp, int set) {
  SosView v{};
  if (!sos_views(lp, &v) || set < 0 || set >= v.count) return -1;
  if (!sos_survives(v, lp->presolve, set)) return -1;
  int position = 0;
  for (int s = 0; s < set; ++s) position += sos_survives(v, lp->presolve, s) ? 1 : 0;
  return position;
}

int pre_sos_index_to_original(const Problem *lp, int position) {
  SosView v{};
  if (!sos_views(lp, &v) || position < 0) return -1;
  for (int s = 0; s < v.count; ++s) {
    if (sos_survives(v, lp->presolve, s) && position-- == 0) return s;
  }
  return -1;
}
