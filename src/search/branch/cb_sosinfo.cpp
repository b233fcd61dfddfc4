// The SOS set query of the callbacks: the sets of the problem whose columns
// the callbacks see, their members and whether the node LP solution
// satisfies them.
#include "env/error.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/branch/sos_branch.h"
#include "search/callbacks/callback.h"
#include "search/callbacks/cb_query.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

// Whether set o of the space holds at the node LP solution the search
// keeps; a set presolve removed holds.
int set_feasible(const CallbackContext *c, const CbSpace &sp, int o) {
  // Set o is numbered as the callbacks see it, while the search may hold it under another index s
  // or, when s is negative, not at all.
  const int s = cbq_sos_searched(sp, o);
  const SosSets *searched = c->mip->sos;
  const NodeWork *settings = c->mip->settings;
  if (s < 0 || !searched || s >= searched->count || !settings->x) return 1;
  double measure = 0.0;
  // The return value counts the non-zero members of a violated set and is 0 for a satisfied one,
  // so the measure is required but unused.
  const int nonzero =
      sos_set_violation(c->nodelp, searched, s, settings->x, settings->par->inttol, &measure);
  return nonzero == 0 ? 1 : 0;
}

// Takes member as a position within the set and turns it into an index into the shared member
// arrays. With begin = {0, 3, 7}, member 2 of set 1 reads entry 5, and member 4 is refused because
// the set has 4 members. The caller must have checked set and which.
int member_info(const SosSets *sets, int set, int member, int which, void *result) {
  if (member < 0 || member >= sets->begin[set + 1] - sets->begin[set]) return ZLV_ERR_INDEX_RANGE;
  const int e = sets->begin[set] + member;
  switch (which) {
    case ZLV_CB_INFO_SOS_MEMBER_INDEX:
      *static_cast<int *>(result) = sets->index[e];
      break;
    case ZLV_CB_INFO_SOS_MEMBER_REFSTAGE:
      *static_cast<int *>(result) = 0;
      break;
    default:
      *static_cast<double *>(result) = sets->weight[e];
      break;
  }
  return 0;
}

int sosinfo_query(Environment *env, void *cbdata, int wherefrom, int set, int member, int which,
                  void *result) {
  CallbackContext *c = nullptr;
  int st = cbq_context(env, cbdata, wherefrom, {102, 104, 106, 111}, &c);
  if (st) return st;
  if (!result) return ZLV_ERR_NULL_POINTER;
  CbSpace sp;
  st = cbq_space(env, c, &sp);
  if (st) return st;
  const MipData *mip = sp.mapped ? sp.original->mip : c->mip;
  const SosSets *sets = mip ? mip->sos : nullptr;
  // A problem without sets counts 0, so every set index fails the range check below and sets is
  // never read through null.
  const int count = sets ? sets->count : 0;
  // Answered before the index checks, so set and member are ignored here.
  if (which == ZLV_CB_INFO_SOS_NUM) {
    *static_cast<int *>(result) = count;
    return 0;
  }
  if (which < ZLV_CB_INFO_SOS_TYPE || which > ZLV_CB_INFO_SOS_MEMBER_WEIGHT)
    return ZLV_ERR_BAD_ARGUMENT;
  if (set < 0 || set >= count) return ZLV_ERR_INDEX_RANGE;
  // The caller's buffer must match the query: a char for the type, a double for the weight, an int
  // otherwise.
  switch (which) {
    case ZLV_CB_INFO_SOS_TYPE:
      *static_cast<char *>(result) = sets->type[set];
      return 0;
    case ZLV_CB_INFO_SOS_SIZE:
      *static_cast<int *>(result) = sets->begin[set + 1] - sets->begin[set];
      return 0;
    case ZLV_CB_INFO_SOS_IS_FEASIBLE:
      *static_cast<int *>(result) = set_feasible(c, sp, set);
      return 0;
    case ZLV_CB_INFO_SOS_PRIORITY:
      *static_cast<int *>(result) = sets->priority ? sets->priority[set] : 0;
      return 0;
    default:
      return member_info(sets, set, member, which, result);
  }
}

}  // namespace

extern "C" ZLV_EXPORT int ZLVgetcallbacksosinfo(ZLVenv env, void *cbdata, int wherefrom, int set,
                                                int member, int whichinfo, void *result) {
  return error_return(env, sosinfo_query(env, cbdata, wherefrom, set, member, whichinfo, result));
}
