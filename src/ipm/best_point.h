// The best primal and dual points an iteration has reached, saved and
// restored.
#pragma once

#include "barrier/barrier_records.h"

// Saved points.  A part is saved only when its iteration is not -1.
void best_point_save(BarrierObject *o, SavedPoint *saved, int iteration);
void best_point_restore(BarrierObject *o, const SavedPoint *saved);
void best_point_update(BarrierObject *o, int iteration);
