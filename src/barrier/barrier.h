// The barrier records' registration with the layers below.
#pragma once

// Registers the barrier's routines on the quadratic data with the problem's
// invalidation, its column changes and clones, the scaling and presolve.
void barrier_records_register();
