// A separator that tests install in place of the clique family.  While it
// is unset the family's own separator runs.
#pragma once

#include <functional>

struct Problem;

// Called with the node LP, its values, the row budget and *added (0).
using TestSeparator =
    std::function<int(Problem *nodelp, const double *x, int budget, int *added)>;

extern TestSeparator g_test_separator;

// Puts the test separator in the clique family's entry (once the library is
// wired, that is after the first environment opened); idempotent.
void test_separator_install();
