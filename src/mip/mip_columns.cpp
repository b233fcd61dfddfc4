// Keeping the SOS sets, the priority order and the MIP start in step with
// deleted and renumbered structural columns.  Every change is a map from old to new
// column index (-1: the column is gone): entries of deleted columns go, the
// others are renumbered, and a set that lost a member and is left with fewer
// than two goes (a set given with one member keeps it while it stays).
#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "problem/problem.h"

namespace {

template <class Map>
void order_remap(PriorityOrder *o, Map map) {
  if (!o) return;
  int to = 0;
  for (int k = 0; k < o->count; ++k) {
    const int j = map(o->index[k]);
    if (j < 0) continue;
    o->index[to] = j;
    if (o->priority) o->priority[to] = o->priority[k];
    if (o->direction) o->direction[to] = o->direction[k];
    ++to;
  }
  o->count = to;
}

// The start's entries of deleted columns go; a start left without entries
// goes, as one copied with no entries does.
template <class Map>
void start_remap(MipStart **start_p, Map map) {
  MipStart *st = *start_p;
  if (!st) return;
  int to = 0;
  for (int k = 0; k < st->count; ++k) {
    const int j = map(st->index[k]);
    if (j < 0) continue;
    st->index[to] = j;
    st->value[to++] = st->value[k];
  }
  st->count = to;
  if (to == 0) mipstart_free(start_p);
}

template <class Map>
void sos_remap(SosSets **sos_p, Map map) {
  SosSets *sos = *sos_p;
  if (!sos) return;
  int kept = 0, to = 0;
  for (int s = 0; s < sos->count; ++s) {
    const int b = sos->begin[s], e = sos->begin[s + 1], start = to;
    for (int k = b; k < e; ++k) {
      const int j = map(sos->index[k]);
      if (j < 0) continue;
      sos->index[to] = j;
      sos->weight[to++] = sos->weight[k];
    }
    if (to - start < 2 && to - start < e - b) {
      to = start;
      continue;
    }
    sos->begin[kept] = start;
    sos->type[kept] = sos->type[s];
    if (sos->priority) sos->priority[kept] = sos->priority[s];
    ++kept;
  }
  sos->count = kept;
  sos->begin[kept] = to;
  if (kept == 0) mip_free_sos(sos_p);
}

template <class Map>
int mip_remap(Problem *lp, Map map) {
  if (!lp->mip) return 0;
  order_remap(lp->mip->order, map);
  start_remap(&lp->mip->start, map);
  sos_remap(&lp->mip->sos, map);
  return 0;
}

}  // namespace

int mip_delete_col_range(Environment *, Problem *lp, int first, int last) {
  const int gone = last - first + 1;
  return mip_remap(lp, [=](int j) { return j < first ? j : j <= last ? -1 : j - gone; });
}

int mip_delete_cols_marked(Environment *, Problem *lp, const int *new_index) {
  return mip_remap(lp, [=](int j) { return new_index[j]; });
}

int mip_permute_cols(Environment *, Problem *lp, const int *to) {
  return mip_remap(lp, [=](int j) { return to[j]; });
}
