// The factor record's life cycle.
#include "chol/chol_factor.h"

// No factor can be made yet: there is nothing to free but the pointer.
void cholfactor_free(CholFactor **factor, int) {
  if (factor) *factor = nullptr;
}
