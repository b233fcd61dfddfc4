// Stand-in for the factor of Q, which the positive-semidefinite test will
// build.  Weak, so the real one takes over.
#include "barrier/qp_data.h"
#include "env/mem.h"

// Real: frees the factor of Q with its arrays.  Nothing builds one yet, so
// the slot is always empty.
__attribute__((weak)) void qp_factor_free(QFactor **factor_p) { mem_free(*factor_p); }
