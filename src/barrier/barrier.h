// Barrier services used by the problem object and the callback information.
#pragma once

struct Environment;
struct Problem;
// The barrier's working object cached on a problem; its first two records
// are the barrier problem (objective offset) and the iteration record.
struct BarrierObject;

// Registers the barrier's routines with the problem's invalidation.
void barrier_records_register();
