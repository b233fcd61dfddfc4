// The simplex's routines that problem changes call, with the defaults that
// do nothing until the simplex registers its own.
#include "problem/simplex_hooks.h"

namespace {

const LpSimplexHooks kNone = {
    [](Problem *, int) {},
    [](Problem *, int) {},
    [](Problem *, int) {},
    [](Problem *) -> int * { return nullptr; },
    [](Environment *, Problem *, int) {},
    [](Environment *, Problem *) {},
    [](Problem *) {},
    [](Problem *, const Problem *) { return 0; },
    [](const Problem *) { return 0; },
    [](const Problem *) { return 0; },
    [](const Problem *, double *, double *) { return 0; },
};

const LpSimplexHooks *g_hooks = &kNone;

}  // namespace

void lp_simplex_hooks_register(const LpSimplexHooks *hooks) { g_hooks = hooks ? hooks : &kNone; }

const LpSimplexHooks &lp_simplex_hooks() { return *g_hooks; }
