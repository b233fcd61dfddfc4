// The life cycle of the barrier's work object and of the records it owns
// (barrier/barrier_records.h) and the link between a Problem and the object
// cached on it.
//
// Every allocation failure is reported as ZLV_ERR_NO_MEMORY by the function that meets
// it; a creator frees what it made, leaves the caller's pointer null and
// returns the code.  Arrays of zero entries are allocated as one byte.
#pragma once

#include "barrier/barrier_records.h"

struct Environment;
struct Problem;

// ---- The object and its link with the problem ---------------------------------

// Allocates the object and its cleared BarrierProblem, binds it to lp,
// scales it, adds the regularization term (0: none; see BarrierSolveInput)
// and prepares the bounds (with allocation).  Null with *status set
// (ZLV_ERR_NO_MEMORY, or the status of the bound preparation) when anything
// fails; then nothing is left on lp.
BarrierObject *barrier_object_create(Environment *env, Problem *lp, int *status,
                                     double regularization = 0.0);
// Frees the object and everything it owns, then clears *object; when the
// object was bound, the problem's cached pointer is cleared too.  A null
// object only clears the pointer.
void barrier_object_free(BarrierObject **object);
// Caches the object on lp and gives the BarrierProblem its view of lp's data
// (sizes, sense, offset, its own copies of lp's arrays, the diagonal of a
// diagonal Q).  0 or ZLV_ERR_NO_MEMORY.
int barrier_bind_problem(BarrierObject *object, Problem *lp);
// Clears the cached pointer of the problem the object is bound to.
void barrier_unbind_problem(BarrierObject *object);
// Frees lp's cached object; nothing when lp is invalid or holds none.
void barrier_free_cached(Problem *lp);

// ---- The barrier problem ------------------------------------------------------

// Frees what the record owns (its copies of the problem's data, free column
// list, dense marks, unit-column flags, Q diagonal, row copy) and the
// record.  Null is ignored.
void barrier_problem_free(BarrierProblem **problem);

// ---- Row copy and row permutation ----------------------------------------------

// The RowCopy for the problem's m rows and nonzeros (filled by
// row_copy_fill).  0 or ZLV_ERR_NO_MEMORY.
int row_copy_create(BarrierObject *object);
void row_copy_free(RowCopy **rowcopy);
// The permutation and its inverse over d factor rows.  0 or ZLV_ERR_NO_MEMORY.
int row_permutation_create(BarrierObject *object, int d);
void row_permutation_free(RowPermutation **permutation);
