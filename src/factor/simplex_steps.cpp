// The simplex's routines that the factorization calls, with the defaults
// that do nothing until the simplex registers its own.
#include "factor/simplex_steps.h"

namespace {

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
};

const LuSimplexSteps *g_steps = &kNone;

}  // namespace

void lu_simplex_steps_register(const LuSimplexSteps *steps) { g_steps = steps ? steps : &kNone; }

const LuSimplexSteps &lu_simplex_steps() { return *g_steps; }
