// The simplex's routines that the factorization calls, with the defaults
// that do nothing until the simplex registers its own.
#include "factor/simplex_steps.h"

#include "problem/problem.h"

namespace {

// Entries are matched to the fields of LuSimplexSteps by position alone, so a field added or moved
// there needs the same change here; neighbours of equal type would swap unnoticed. Index results
// default to -1, since 0 is a valid position or column.
const LuSimplexSteps kNone = {
    [](Problem *) {},
    [](DualSimplexState *, Problem *) {},
    [](PricingWeightEstimate *, Problem *) {},
    [](PricingWeightEstimate *, Problem *) {},
    [](PricingWeightEstimate *, Problem *) {},
    [](Problem *) {},
    [](Problem *, int) { return -1; },
    [](Problem *, int) {},
    [](Problem *, int) {},
    [](Problem *) {},
    [](Problem *) -> PricingWeightEstimate * { return nullptr; },
    [](Problem *) -> PricingWeightEstimate * { return nullptr; },
    [](Problem *lp, const double **lb, const double **ub) {
      // Both outputs are written even when the problem or its data is null, so the caller never
      // reads an unset pointer.
      const ProblemData *d = lp ? lp->data : nullptr;
      *lb = d ? d->lb : nullptr;
      *ub = d ? d->ub : nullptr;
    },
    [](Problem *, int, int) {},
    [](const Problem *) { return 0; },
    [](Problem *, int, int) {},
    [](Problem *, int, int) {},
    [](Problem *, int, int) {},
    [](const Problem *) { return -1; },
    [](const Problem *) { return -1; },
    [](const Problem *, int) { return 0.0; },
    [](Problem *, const double *, const double *) {},
    [](const Problem *) { return 0; },
    [](const Problem *, int *, int *) { return 0; },
    [](Environment *, Problem *) { return 0; },
    [](Environment *, Problem *) { return 0; },
};

const LuSimplexSteps *g_steps = &kNone;

}  // namespace

// Only the address is kept, and null brings the defaults back. The fallback is for the whole
// record: a null member in a registered one is not replaced from kNone.
void lu_simplex_steps_register(const LuSimplexSteps *steps) { g_steps = steps ? steps : &kNone; }

// A reference held across a later registration still names the earlier record.
const LuSimplexSteps &lu_simplex_steps() { return *g_steps; }
