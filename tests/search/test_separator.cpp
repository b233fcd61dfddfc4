// The clique family's separator as the tests install it.
#include "test_separator.h"

#include "search/standins.h"

TestSeparator g_test_separator;

int clique_cuts(Environment *, Problem *nodelp, const double *x, int max_cuts, int *added) {
  *added = 0;
  return g_test_separator ? g_test_separator(nodelp, x, max_cuts, added) : 0;
}
