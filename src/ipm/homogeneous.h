// The homogeneous variant's part of the directions: the second system, the
// step in tau and kappa and its share of the direction.
#pragma once

#include "barrier/barrier_records.h"

// The homogeneous variant's second system.  0 or the solve's error.
int tau_column_solve(BarrierObject *o);
// dtau and dkappa of the direction solved so far.
void tau_kappa_step(BarrierObject *o, double mu, int corrector);
// Adds the tau part d times the second system's solution to the direction.
void tau_direction_apply(BarrierObject *o, double d);
