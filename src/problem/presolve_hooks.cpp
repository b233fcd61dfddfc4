// The presolve's routines on its record that problem changes call, with the
// defaults that report no record until the presolve registers its own.
#include "problem/presolve_hooks.h"

namespace {

const LpPresolveHooks kNone = {
    [](Problem *) -> Problem * { return nullptr; },
    [](Problem *) { return 0; },
    [](Problem *, int) {},
};

const LpPresolveHooks *g_hooks = &kNone;

}  // namespace

void lp_presolve_hooks_register(const LpPresolveHooks *hooks) { g_hooks = hooks ? hooks : &kNone; }

const LpPresolveHooks &lp_presolve_hooks() { return *g_hooks; }
