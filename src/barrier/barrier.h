// Barrier services used by the problem object and the callback information.
#pragma once

struct Problem;
// The barrier's working object cached on a problem; its first two records
// are the barrier problem (objective offset) and the iteration record.
struct BarrierObject;

// Frees the problem's cached BarrierObject and clears the slot; nothing when
// the problem is invalid or holds none.
void barrier_free_cached(Problem *lp);

// Registers the barrier's routines with the problem's invalidation.
void barrier_records_register();
