// Barrier services used by the problem object and the callback information.
#pragma once

struct Environment;
struct Problem;
// The barrier's working object cached on a problem; its first two records
// are the barrier problem (objective offset) and the iteration record.
struct BarrierObject;

// Frees the problem's cached BarrierObject and clears the slot; nothing when
// the problem is invalid or holds none.
void barrier_free_cached(Problem *lp);

// Registers the barrier's routines with the problem's invalidation.
void barrier_records_register();

// Barrier driver behind ZLVbaropt (method -1, no crossover) and ZLVhybbaropt
// (0 the crossover of the barrier parameters, -1/'n' none, 1/'p'/'P'/'o'/'O'
// primal, 2/'d'/'D'/'t'/'T' dual; other values refused).
int baropt_driver(Environment *env, Problem *lp, int method);
