// A separator that tests install in place of the clique family, whose
// generator is not part of the library yet.  Unset, it finds nothing.
#pragma once

#include <functional>

struct Problem;

// Called with the node LP, its values, the row budget and *added (0).
using TestSeparator =
    std::function<int(Problem *nodelp, const double *x, int budget, int *added)>;

extern TestSeparator g_test_separator;
