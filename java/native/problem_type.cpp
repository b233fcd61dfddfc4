/*
 * Moves a problem between types: relaxed, fixed or zeroed variants back to the full MIP or QP, and
 * a MIP without integer features down to an LP.
 */
#include "problem_type.h"

#include "binding_status.h"
#include "callback_bridge.h"
#include "native_peer.h"

namespace zolvajni {

void restore_problem_type(NativePeer &peer) {
  // Forgotten first, so even a problem already of full type loses its old status.
  peer.solve_status = 0;
  int full = -1;
  switch (ZLVgetprobtype(peer.env, peer.lp)) {
    case ZLV_PROB_RELAXED_MIP:
    case ZLV_PROB_FIXED_MIP:
      full = ZLV_PROB_MIP;
      break;
    case ZLV_PROB_ZEROED_QP:
      full = ZLV_PROB_QP;
      break;
    default:
      return;
  }
  check_library(peer, ZLVchgprobtype(peer.env, peer.lp, full));
}

void drop_integer_type(NativePeer &peer) {
  int type = ZLVgetprobtype(peer.env, peer.lp);
  if (type != ZLV_PROB_MIP && type != ZLV_PROB_RELAXED_MIP && type != ZLV_PROB_FIXED_MIP) return;
  // Any one remaining feature, such as a single SOS, keeps the type.
  if (peer.integer_count > 0) return;
  if (ZLVgetnumsos(peer.env, peer.lp) > 0) return;
  if (peer.callbacks->lazy_constraints > 0 || peer.callbacks->user_cuts > 0) return;
  check_library(peer, ZLVchgprobtype(peer.env, peer.lp, ZLV_PROB_LP));
}

}  // namespace zolvajni
