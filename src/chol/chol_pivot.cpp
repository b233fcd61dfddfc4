// The pivot rule of the factorization.  A pivot that lost all its digits to
// cancellation (below 2.3e-16 of the column's diagonal, about one unit of
// rounding) is made 0: the column of L below it is then 0 and the solves
// give 0 in that component, so a (nearly) dependent row costs nothing.
// Where the record gives pivot floors a pivot that vanished to within its
// floor is instead raised to the floor: the caller knows that there a
// vanishing pivot need not mean a dependent row.  One that came out
// negative beyond its floor is kept, as it is without floors: it is
// rounding of a cancellation far larger than the floor, and raised to the
// floor it turned that rounding into multipliers that grew from pivot to
// pivot until the factor overflowed (raised to its own size, it perturbed
// the matrix by more than the refinement could take out).
#include <cmath>

#include "chol/chol_numeric.h"
#include "chol/chol_workspace.h"
#include "env/platform.h"

namespace {

constexpr double kNegativeTolerance = -1e-8;  // relative to |x| + 1
constexpr double kTinyRatio = 2.3e-16;

void count(FactorThread *r, int *counter) {
  if (r->thread_count > 1) plat_lock_enter(r->lock);
  ++*counter;
  if (r->thread_count > 1) plat_lock_leave(r->lock);
}

}  // namespace

double pivot_check(int j, double p, double x, FactorThread *r) {
  if (r->drop && r->drop[j]) return 0.0;
  if (p < kNegativeTolerance * (std::fabs(x) + 1)) count(r, r->negative_count);
  const FactorRecord *record = r->record;
  const double floor = record && record->pivot_floor ? record->pivot_floor[j] : 0.0;
  if (floor > 0.0 && p < floor && p >= -floor) return floor;
  if (std::fabs(x) * kTinyRatio > std::fabs(p)) {
    count(r, r->tiny_count);
    return 0.0;
  }
  return p;
}
