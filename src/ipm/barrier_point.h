// The barrier object's point, the saved points and the iteration state:
// their creation and freeing.
#pragma once

struct Environment;
struct BarrierObject;
struct BarrierPoint;
struct BarrierProblem;
struct BarrierIterState;
struct SavedPoint;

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
