// Stand-ins for the pricing rules that the pricing dispatch forwards to and
// that later work builds (the primal partial, devex and full-pricing
// rules).  Each is weak, so the real routine takes
// over; its owner deletes the stand-in here.
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "simplex/common/pricing.h"
#include "simplex/simplex.h"

// Real: partial pricing's pick from its candidate list and sections; here none.
__attribute__((weak)) int partial_pick(PartialPricingRecord *, Problem *, double, const int *) {
  return -1;
}

// Real: the pick's reduced cost, recomputed from the duals when its key was
// scaled; here the stored value.
__attribute__((weak)) double partial_picked_dj(PartialPricingRecord *rec, Problem *) {
  return rec->picked_dj;
}

// Real: devex pick (free columns first, then the selector over the ratios); here none.
__attribute__((weak)) int devex_pick(DevexPricingNorms *, Problem *, double, const int *) {
  return -1;
}

// Real: full-pricing pick (free columns first, then the selector); here none.
__attribute__((weak)) int candidate_pick(FullPricingRecord *, Problem *, double, const int *) {
  return -1;
}

// Real: refreshes the devex ratios of the listed columns unless stale.
__attribute__((weak)) void devex_changed_columns(DevexPricingNorms *, Problem *, int,
                                                 const int *) {}

// Real: updates the devex reference weights after a pivot.
__attribute__((weak)) void devex_update_weights(DevexPricingNorms *, Problem *, int, int, int,
                                                WorkVector *, PackedVector **,
                                                PartitionedVector **) {}
