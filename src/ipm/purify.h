// The clean-up of the standard variant's final point: pushed to its bounds
// and purified.
#pragma once

#include "barrier/barrier_records.h"

// The standard variant's final clean-up of an infeasible point.
void push_to_bounds(BarrierObject *o);
void point_purify(BarrierObject *o);
