// The clique family's separator as the tests install it.
#include "test_separator.h"

#include "search/hooks/separator_hooks.h"

// Swaps the clique hook for a forwarder that consults a replaceable function on each call.
TestSeparator g_test_separator;

namespace {

int (*g_own)(const SeparatorArgs &, int *) = nullptr;

int test_clique(const SeparatorArgs &a, int *added) {
  *added = 0;
  if (g_test_separator) return g_test_separator(a.nodelp, a.x, a.max_cuts, added);
  return g_own ? g_own(a, added) : 0;
}

}  // namespace

void test_separator_install() {
  SeparatorHooks &h = separator_hooks_edit();
  // Saving test_clique into g_own would make the fallback call itself without end.
  if (h.clique == test_clique) return;
  g_own = h.clique;
  h.clique = test_clique;
}
