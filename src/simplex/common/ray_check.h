// The checks behind the simplex's verdicts of unboundedness and
// infeasibility: a claim stands only when the ray it rests on holds on the
// problem's own rows, bounds and costs, not only within the ratio test's
// tolerances on the scaled data.
#pragma once

struct Problem;
struct WorkVector;

// Whether the primal ray of the current basis along the entering column
// (moving up for sign +1, down for -1; alpha its column in basis
// coordinates) keeps every row and bound and lowers the objective.
bool splx_primal_ray_holds(const Problem *lp, int entering, double sign, const WorkVector *alpha);
