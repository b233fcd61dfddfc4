// Stand-ins for the factor's figures, which the factor's own code provides
// once its record is built.  Weak, so the real routines take over.
#include "chol/chol_query.h"

// Real: reads the statistics kept with the factor.  Until then the factor
// reports no work, no pivot trouble and lives in core.
__attribute__((weak)) void cholfactor_figures(const CholFactor *, CholFactorFigures *out) {
  *out = CholFactorFigures{};
}

// Real: the factor's pivot of that row.  Until then every row counts as
// factored.
__attribute__((weak)) double cholfactor_pivot(const CholFactor *, int) { return 1.0; }
