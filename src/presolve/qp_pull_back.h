// The end game of a QP solution that went far out along a flat direction
// of its optimal face: such a point is optimal, but at a size where its
// objective cannot be evaluated without cancellation.
#pragma once

struct Environment;
struct Problem;

// Moves the far columns of x (|x_j| of 1e6 and more) back along a
// direction that changes neither Q x, the objective's linear part, the
// rows that hold (equalities and rows with a dual) nor any column at a
// bound, as far as the other rows and the bounds allow.  slack (rhs - A x)
// follows x.  The problem must be unscaled; a point without far columns,
// or whose flat direction cannot be found to working accuracy, is left as
// it is.
void pre_qp_pull_back(Environment *env, const Problem *lp, double *x, double *slack,
                      const double *pi);
