// The MIP result queries that fill caller arrays of a given space: the SOS
// sets, the priority order and the MIP start.  Each sets *surplus to the
// space minus what is needed; a shortage gives ZLV_ERR_ARRAY_TOO_SHORT, without a report when
// the space is 0, so that a caller may ask for the size first.
#include <cstring>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "mip/mip_query.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// Ends a query: the size query's shortage stays silent.
int finish(Environment *env, int status, int space) {
  // A caller asking for the size passes space 0, expects this status and reads the surplus. The
  // same shortage with a space of 3 is a real error and is reported.
  if (status == ZLV_ERR_ARRAY_TOO_SHORT && space == 0) return status;
  return error_return(env, status);
}

// The space test: 0 to copy, ZLV_ERR_ARRAY_TOO_SHORT short, or -1 when the space is 0 and
// nothing is needed (done, nothing to copy).
int space_status(int space, int needed, int *surplus) {
  *surplus = space - needed;
  // With space 5 and 7 needed the surplus is -2, so a caller finds the size as space minus
  // surplus. With space 5 and nothing needed the result is 0, and the caller's arrays are still
  // required.
  if (*surplus < 0) return ZLV_ERR_ARRAY_TOO_SHORT;
  return space == 0 ? -1 : 0;
}

// Begins are renumbered from the first set returned. With stored begins 0, 3, 5, asking for set 1
// alone gives sosbeg[0] = 0 and *numsosnz = 2. No closing begin is written, so the last set ends
// at *numsosnz.
void copy_sets(const SosView &sos, int begin, int end, int *numsosnz, char *sostype,
               int *sospri, int *sosbeg, int *sosind, double *soswt) {
  int pos = 0;
  for (int s = begin; s <= end; ++s) {
    const int k = s - begin;
    sosbeg[k] = pos;
    sostype[k] = sos.type[s];
    if (sospri) sospri[k] = sos.priority ? sos.priority[s] : 0;
    for (int m = sos.begin[s]; m < sos.begin[s + 1]; ++m, ++pos) {
      sosind[pos] = sos.index[m];
      soswt[pos] = sos.weight[m];
    }
  }
  *numsosnz = pos;
}

// Fills priority and direction only where the caller gave an array; an order without stored
// priorities reports 0 for each entry.
void copy_order(const OrderOut &o, int *indices, int *priority, int *direction) {
  std::memcpy(indices, o.index, static_cast<size_t>(o.count) * sizeof(int));
  for (int k = 0; k < o.count; ++k) {
    if (priority) priority[k] = o.priority ? o.priority[k] : 0;
    if (!direction) continue;
    // An order without directions is read as 'N' throughout. The letters become numbers for the
    // caller: 'U' gives 1, 'D' gives -1 and the rest 0.
    const char d = o.direction ? o.direction[k] : 'N';
    direction[k] = d == 'U' ? 1 : d == 'D' ? -1 : 0;
  }
}

}  // namespace

// A stored order wins over the rule; one is generated only when none is stored and the rule is 1
// or more, so rules 0 and -1 end in ZLV_ERR_NO_PRIORITY_ORDER_EXISTS. A stored order is lent, not
// copied: out points into lp->mip->order and holds only while that record does.
int order_to_hand_out(Environment *env, Problem *lp, OrderOut *out) {
  const PriorityOrder *stored = lp->mip ? lp->mip->order : nullptr;
  const int rule = run_mip(env)->mip_order_type;
  if (!stored && rule > 0) {
    const int st = generate_priority_order(env, lp, rule, &out->count, &out->gen_index,
                                           &out->gen_priority, &out->gen_direction);
    // The plain fields repeat the gen_ references, so readers such as copy_order need not know
    // whether the order was stored or generated. They are set even when st is nonzero; the caller
    // must test the status first.
    out->index = out->gen_index;
    out->priority = out->gen_priority;
    out->direction = out->gen_direction;
    return st;
  }
  if (!stored) return ZLV_ERR_NO_PRIORITY_ORDER_EXISTS;
  out->count = stored->count;
  out->index = stored->index;
  out->priority = stored->priority;
  out->direction = stored->direction;
  return 0;
}

// The counts are cleared before the checks, so a refused call leaves 0 in them. sosspace counts
// members, not sets: sostype, sosbeg and a given sospri need end - begin + 1 entries whatever its
// value.
ZLV_EXPORT int ZLVgetsos(ZLVenv env, ZLVlp lp, int *numsosnz, char *sostype, int *sospri,
                         int *sosbeg, int *sosind, double *soswt, int sosspace, int *surplus,
                         int begin, int end) {
  if (surplus) *surplus = 0;
  if (numsosnz) *numsosnz = 0;
  int st = mip_query_enter(env, lp, true);
  SosView sos;
  if (!st) mip_sos_view(lp, &sos);
  if (!st && sos.count == 0) st = ZLV_ERR_NO_USER_DEFINED_SOSS_EXIST;
  if (!st && !surplus) st = ZLV_ERR_NULL_POINTER;
  if (!st) st = mip_query_range(env, "ZLVgetsos", begin, end, sos.count);
  if (st) return error_return(env, st);
  // Sets lie one after another, so the difference of two begins counts all members of the range:
  // with begins 0, 3, 5, sets 0 to 1 need 5 - 0 = 5.
  const int needed = end < begin ? 0 : sos.begin[end + 1] - sos.begin[begin];
  st = space_status(sosspace, needed, surplus);
  if (st != 0) {
    // No set is copied on this path, yet a given sosbeg gets a zero for each requested set, so it
    // must have room for them even in a size query.
    if (sosbeg)
      for (int s = begin; s <= end; ++s) sosbeg[s - begin] = 0;
    return st < 0 ? 0 : finish(env, st, sosspace);
  }
  // Tested only after the space, so that a size query may pass null arrays. sospri is not in the
  // list because it is optional.
  if (!numsosnz || !sostype || !sosbeg || !sosind || !soswt)
    return error_return(env, ZLV_ERR_NULL_POINTER);
  copy_sets(sos, begin, end, numsosnz, sostype, sospri, sosbeg, sosind, soswt);
  return 0;
}

ZLV_EXPORT int ZLVgetorder(ZLVenv env, ZLVlp lp, int *cnt, int *indices, int *priority,
                           int *direction, int ordspace, int *surplus) {
  if (surplus) *surplus = 0;
  if (cnt) *cnt = 0;
  int st = mip_query_enter(env, lp, true);
  if (!st && !surplus) st = ZLV_ERR_NULL_POINTER;
  OrderOut order;
  // With a generating rule the whole order is built even for a size query, and built again by the
  // call that copies it.
  if (!st) st = order_to_hand_out(env, lp, &order);
  if (st) return error_return(env, st);
  st = space_status(ordspace, order.count, surplus);
  if (st != 0) return st < 0 ? 0 : finish(env, st, ordspace);
  if (!cnt || !indices) return error_return(env, ZLV_ERR_NULL_POINTER);
  *cnt = order.count;
  copy_order(order, indices, priority, direction);
  return 0;
}

ZLV_EXPORT int ZLVgetmipstart(ZLVenv env, ZLVlp lp, int *cnt, int *indices, double *values,
                              int mipstartspace, int *surplus) {
  if (surplus) *surplus = 0;
  if (cnt) *cnt = 0;
  int st = mip_query_enter(env, lp, true);
  if (!st && !surplus) st = ZLV_ERR_NULL_POINTER;
  // lp->mip may be read only once the entry checks have passed, hence the test of st first.
  const MipStart *start = !st && lp->mip ? lp->mip->start : nullptr;
  if (!st && !start) st = ZLV_ERR_NO_MIP_START_EXISTS;
  if (st) return error_return(env, st);
  st = space_status(mipstartspace, start->count, surplus);
  // A stored start has at least one entry, so a query with space 0 ends here with the silent
  // shortage.
  if (st != 0) return st < 0 ? 0 : finish(env, st, mipstartspace);
  if (!cnt || !indices) return error_return(env, ZLV_ERR_NULL_POINTER);
  *cnt = start->count;
  const size_t n = static_cast<size_t>(start->count);
  std::memcpy(indices, start->index, n * sizeof(int));
  // Values are optional and handed out as stored, so a marker of kMipStartNotGiven or more reaches
  // the caller unchanged.
  if (values) std::memcpy(values, start->value, n * sizeof(double));
  return 0;
}
