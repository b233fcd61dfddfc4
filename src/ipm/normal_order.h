// The fill-reducing order of the barrier problem's rows: the normal matrix
// A·Aᵀ handed to the ordering driver with the controls of the run's barrier
// parameters.
#pragma once

struct Environment;
struct BarrierProblem;
struct RowPermutation;
struct OrderControls;

// The ordering controls from the run's barrier parameters (ZLV_PARAM_BAR_ORDERING,
// ZLV_PARAM_BAR_DISPLAY and the caller's ordering hook).
OrderControls ordering_controls_of_run(const Environment *env);

// Orders the problem's rows by ZLV_PARAM_BAR_ORDERING: fills the
// permutation's first m entries (position -> row) and their inverse.
// Returns 0, ZLV_ERR_NO_MEMORY, ZLV_ERR_BAD_PERMUTATION_VECTOR_EXTERNAL_ORDERING
// or kBarrierTimeUp.
int ordering_normal(Environment *env, const BarrierProblem *problem, RowPermutation *permutation,
                    const int *dense);
