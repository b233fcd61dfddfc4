// The table of MIP search statuses and the LP statuses of the same outcome.
#include "mip_status.h"

#include "zolva.h"

namespace zolvajni {

// A single switch maps the status without calling the library or keeping state, so the result
// depends on the argument alone and no value is refused.
int lp_status_of_mip_status(int status) {
  switch (status) {
    case ZLV_STAT_INTEGER_OPTIMAL_SOLUTION:
      return ZLV_STAT_OPTIMAL;
    case ZLV_STAT_INTEGER_INFEASIBLE:
      return ZLV_STAT_INFEASIBLE;
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_INTEGER_FEASIBLE:
      return ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE;
    // Stopping without an integer solution stays a time-limit status; plain ZLV_STAT_INFEASIBLE
    // comes only from the integer-infeasible case above.
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION:
      return ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE;
    case ZLV_STAT_ABORTED_INTEGER_FEASIBLE:
      return ZLV_STAT_ABORTED_FEASIBLE;
    case ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION:
      return ZLV_STAT_ABORTED_INFEASIBLE;
    case ZLV_STAT_INTEGER_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES:
      return ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES;
    // A MIP status without a case above also passes through as it is.
    default:
      return status;
  }
}

}  // namespace zolvajni
