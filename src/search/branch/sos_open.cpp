// A set that a node's bounds leave open: more members free to be non-zero
// than the set admits.  An LP that ignores the sets may be unbounded only
// because of such a set, so the search splits it without LP values.
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/branch/sos_branch.h"

namespace {

constexpr double kZeroBound = 1e-10;  // a bound this close to 0 is 0

bool member_free(const ProblemData *d, int j) {
  return d->lb[j] < -kZeroBound || d->lb[j] > kZeroBound || d->ub[j] < -kZeroBound ||
         d->ub[j] > kZeroBound;
}

}  // namespace

int sos_open_split(const Problem *nodelp, const SosSets *sets, int *set, int *split) {
  const ProblemData *d = nodelp->data;
  for (int s = 0; sets && s < sets->count; ++s) {
    int first = -1, last = -1;
    for (int k = sets->begin[s]; k < sets->begin[s + 1]; ++k) {
      if (!member_free(d, sets->index[k])) continue;
      if (first < 0) first = k;
      last = k;
    }
    // Type '1': the 'L' child frees the members from the split on, the 'R'
    // child those before it; type '2' keeps the member before the split in
    // the 'L' child as well.  Both children lose a free end member.
    const int gap = sets->type[s] == '1' ? 1 : 2;
    if (first < 0 || last - first < gap) continue;
    const int mid = (first + last + 1) / 2;
    *set = s;
    *split = mid < first + gap ? first + gap : mid;
    return 1;
  }
  return 0;
}
