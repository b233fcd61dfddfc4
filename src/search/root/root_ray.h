// The check behind a root LP's verdict of unboundedness before it ends the
// search: the simplex's own ray checks measure a ray on its scaled data and
// read a basic entry below 1e-13 of the ray's largest (often a slack of
// another row) as the solve's error, so on wide rows a ray that a tiny
// entry blocks (2.8e-6 beside 3.6e5 in its row) passed them, and so did a
// ray of an LP whose phase 1 ended at a point that misses a row by 1.5e4.
// The ray and the point are measured here in the caller's units:
//   - each entry of the ray moves its column only toward an infinite bound;
//   - each row's sum along the ray keeps the row's sense up to 1e-9 of the
//     size of its terms (0 on equality and ranged rows);
//   - the objective falls by more than 1e-9 of the size of its terms;
//   - the simplex's point meets the rows and bounds by the rule every
//     solution meets (search/core/point_check.h).
#pragma once

#include "search/nodelp/lp_box.h"

struct Environment;
struct Problem;

// Whether the unbounded verdict of the simplex on lp (its ray, and with
// with_point its point, queried through the library's own calls) holds on
// lp's data.  The dual simplex's verdict (dual infeasibility) says nothing
// of a point: its ray alone is measured.  True when there is nothing to
// measure (no ray): the claim stands.
bool root_unbounded_stands(Environment *env, Problem *lp, bool with_point);

// A ray that fails the check rests on an entry the simplex's tolerances
// pass over (2.1e-9 of a free column in an equality row whose other
// entries reach 3.5e3); with the ray's columns boxed (search/nodelp/lp_box.h),
// the same simplex finds the optimum the entry makes (the column at -6e8,
// no bound near).  Gives each column of lp's ray that moves toward an
// infinite bound a box there; true when some column got one.
bool root_ray_box(Environment *env, Problem *lp, LpBox *box);
