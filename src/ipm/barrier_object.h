// The life cycle of the barrier's work object and of the records it owns
// (barrier/barrier_records.h), the link between a Problem and the object
// cached on it, and the preparation of the bounds for a run.
//
// Every allocation failure is reported as ZLV_ERR_NO_MEMORY by the function that meets
// it; a creator frees what it made, leaves the caller's pointer null and
// returns the code.  Arrays of zero entries are allocated as one byte.
#pragma once

#include "barrier/barrier_records.h"

struct Environment;
struct Problem;

// ---- The object and its link with the problem ---------------------------------

// Allocates the object and its cleared BarrierProblem, binds it to lp and
// prepares the bounds (with allocation).  Null with *status set (ZLV_ERR_NO_MEMORY, or
// the status of the bound preparation) when anything fails; then nothing is
// left on lp.
BarrierObject *barrier_object_create(Environment *env, Problem *lp, int *status);
// Frees the object and everything it owns, then clears *object; when the
// object was bound, the problem's cached pointer is cleared too.  A null
// object only clears the pointer.
void barrier_object_free(BarrierObject **object);
// Caches the object on lp and refreshes the BarrierProblem's view of lp's
// data (sizes, sense, offset, the shared arrays, the diagonal of a diagonal
// Q).  0 or ZLV_ERR_NO_MEMORY (the Q diagonal could not be allocated).
int barrier_bind_problem(BarrierObject *object, Problem *lp);
// Clears the cached pointer of the problem the object is bound to.
void barrier_unbind_problem(BarrierObject *object);
// Frees lp's cached object; nothing when lp is invalid or holds none.
void barrier_free_cached(Problem *lp);

// ---- The barrier problem ------------------------------------------------------

// Puts back the bounds made finite for the run, then frees what the record
// owns (free column list, dense marks, unit-column flags, Q diagonal, row
// copy) and the record; the shared arrays stay.  Null is ignored.
void barrier_problem_free(BarrierProblem **problem);
// Makes the problem ready for a run: the threads, the bounds made finite
// under ZLV_PARAM_BAR_VAR_BOUND, the bound flags, nonzeros, free columns and
// unit-column flags.  allocate 0 (a resumed run) keeps the dense marks and
// the free column list already there and only refills the list.  0 or ZLV_ERR_NO_MEMORY.
int barrier_bounds_prepare(Environment *env, BarrierProblem *problem, int allocate);
// Every bound of kind BAR_BOUND_MADE is infinite again (kind and value).
void barrier_bounds_restore(BarrierProblem *problem);

// ---- Points, saved points and the iteration state -----------------------------

// The object's point: x, y, z over n + m, s and w over n with upper bounds.
// 0 or ZLV_ERR_NO_MEMORY.
int barrier_point_create(BarrierObject *object);
// Frees a point's five arrays and the record, and clears the pointer.
void five_array_record_free(BarrierPoint **point);
// A saved point shaped as the object's point, both iterations -1.  0 or ZLV_ERR_NO_MEMORY.
int saved_point_create(const BarrierProblem *problem, SavedPoint *saved);
void saved_point_free(SavedPoint *saved);
// The iteration state with its arrays and two saved points; the variant from
// ZLV_PARAM_BAR_ALGORITHM (3 read as 0), the threads from
// ZLV_PARAM_BAR_THREADS.  0 or ZLV_ERR_NO_MEMORY.
int iter_state_create(Environment *env, BarrierObject *object);
void iter_state_free(BarrierIterState **state);

// ---- Row copy and row permutation ----------------------------------------------

// The RowCopy for the problem's m rows and nonzeros (filled by
// row_copy_fill).  0 or ZLV_ERR_NO_MEMORY.
int row_copy_create(BarrierObject *object);
void row_copy_free(RowCopy **rowcopy);
// The permutation and its inverse over d factor rows.  0 or ZLV_ERR_NO_MEMORY.
int row_permutation_create(BarrierObject *object, int d);
void row_permutation_free(RowPermutation **permutation);
