#include "problem_type.h"

#include "binding_status.h"
#include "native_peer.h"

namespace zolvajni {

void restore_problem_type(NativePeer &peer) {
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

}  // namespace zolvajni
