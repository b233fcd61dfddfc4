// The preparation of the barrier problem's bounds for a run, and their
// restoring after it.
#pragma once

struct Environment;
struct BarrierProblem;

// Makes the problem ready for a run: the threads, the bounds made finite
// under ZLV_PARAM_BAR_VAR_BOUND, the bound flags, nonzeros, free columns and
// unit-column flags.  allocate 0 (a resumed run) keeps the dense marks and
// the free column list already there and only refills the list.  0 or ZLV_ERR_NO_MEMORY.
int barrier_bounds_prepare(Environment *env, BarrierProblem *problem, int allocate);
// Every bound of kind BAR_BOUND_MADE is infinite again (kind and value).
void barrier_bounds_restore(BarrierProblem *problem);
