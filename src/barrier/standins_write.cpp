// Stand-in for what the model writers read of the quadratic objective.  It
// is weak, so the real definition takes over once the QP data are built;
// until then no problem has a quadratic objective.
#include "files/write_services.h"

// Real: the Q of the problem's QpData (diagonal or column-wise, both triangles).
__attribute__((weak)) void qp_view(const Problem *, QpView *view) { *view = QpView{}; }
