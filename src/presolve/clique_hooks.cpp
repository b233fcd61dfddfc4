// The clique-table routines of the clique pass, with do-nothing defaults.
#include "presolve/clique_hooks.h"

namespace {

// The defaults clear their outputs and return 0, so callers see success with an empty result and
// need no null test on the hooks.
PresolveCliqueHooks g_hooks = {
    [](CliqueTable **table, int) {
      *table = nullptr;
      return 0;
    },
    [](CliqueTable **table) { *table = nullptr; },
    [](CliqueTable *, int, const int *, int, int *index) {
      *index = -1;
      return 0;
    },
    [](CliqueTable *, const double *, const double *) { return 0; },
    [](CliqueTable *, double *, double *, double, int *changed) {
      *changed = 0;
      return 0;
    },
    [](const CliqueTable *, int, int *length) -> const int * {
      *length = 0;
      return nullptr;
    },
};

}  // namespace

// The assignment replaces every pointer, so a member left null loses its default.
void pre_clique_hooks_register(const PresolveCliqueHooks &hooks) { g_hooks = hooks; }

const PresolveCliqueHooks &pre_clique_hooks() { return g_hooks; }
