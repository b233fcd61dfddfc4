// The factor workspace: one FactorThread record per thread for the numeric
// factorization and the triangular solves, made at the end of the symbolic
// factorization.
//
// Creation chooses the dense kernel, the panel width (supernodes are cut
// into panels of at most that many columns), the update lists (per target
// panel, every earlier panel whose rows reach it, with the position of the
// first such row) and the tasks: ranges of columns that one thread factors
// alone.  Subtrees of small work stay inside one task and need no waiting;
// each panel of a large supernode is a task of its own and waits, through
// the per-panel done flags, for the panels it is updated from.  Tasks that
// span several panels are listed before single-panel ones, so every task
// waits only for tasks taken before it.
//
// Record 0 is the master copy, run by the calling thread; the others differ
// in their index and their slices of the per-thread arrays.  The worker
// threads are started by the first parallel run and then sleep between runs
// (FactorPool); they are joined before the records are resized and when the
// workspace is freed.
#pragma once

#include <cstdint>

#include "chol/chol_source.h"

struct Environment;
struct CholControls;
struct CholFactor;
struct FactorRecord;
struct OutOfCoreStore;
struct PlatLock;
struct PlatThread;
struct FactorPool;

// Task kinds of a parallel run.
enum FactorTaskKind { TASK_FACTOR = 0, TASK_FORWARD = 1, TASK_BACKWARD = 2 };

// Work below which the factorization is one task, whatever the threads.
constexpr double kTaskWorkFloor = 5e6;
// Factor nonzeros below which a substitution runs on the calling thread: a
// substitution reads each nonzero once, and below about a million of them
// the waits between panels and the wake-up of the workers cost as much as
// the threads save (measured on the netlib normal matrices: 4e5 nonzeros
// run slower on four threads than on one, 1.2e6 as fast or faster, 4.5e6
// three times faster).
constexpr double kSolveParallelNonzeros = 1e6;
// Panel widths: the floor when forming the columns (A·Aᵀ, say) costs more
// than factoring, the floor otherwise, and the ceiling.
constexpr int kPanelWidthFormation = 2;
constexpr int kPanelWidthFloor = 24;
constexpr int kPanelWidthCeiling = 112;

struct FactorThread {
  Environment *env;
  const CholControls *controls;  // the factor's
  const FactorRecord *record;  // the running factorization's (set before each run)
  CholSource source;       // the matrix's, as the workspace was made for it
  int task_kind;           // FactorTaskKind
  int kernel;              // 0 plain, 1 prefetching, 2 packed-double
  int thread_count;
  int index;
  int64_t largest_panel;   // doubles of the largest panel
  int dimension;
  int *supernode;          // the factor's arrays
  int *panel;
  int *counts;
  int64_t *starts;
  int **row_list;
  double *values;          // set before each factorization
  double *pivots;
  double nonzeros;
  double operation_count;
  double formation_work;   // work of forming the matrix's columns (0: none)
  double time_mark;        // elapsed time at the end of the last factorization
  int panel_width;
  int *update_start;
  int *update_source;
  int *update_position;
  int *relative;           // this thread's slices
  double *dense_work;
  int *position_map;
  double *solve_vector;
  int task_count;
  int *task_start;         // null for a one-thread factor
  int *task_end;
  int *task_counter;       // shared next-task counter of the running operation
  int *done_flags;         // per panel; null for a one-thread factor
  OutOfCoreStore *store;   // null while the factor is in memory
  int *drop;               // row drop flags of the running factorization
  int *negative_count;     // into the factor
  int *tiny_count;
  double *pivot_ratio;
  PlatLock *lock;          // the workspace's one lock, a block of its own
  int worker_done;         // 1 when this record's share is finished (atomic)
  PlatThread *thread;
};

struct FactorWorkspace {
  int count;               // T
  FactorThread *record;    // T records
  FactorPool *pool;        // the sleeping workers; null until the first parallel run
  double solve_parallel_floor;  // factor nonzeros from which a substitution runs in parallel
};

// Makes the workspace of f for threads, or resizes f's existing one (its
// per-thread arrays, task lists and done flags are grown as needed); a new
// one keeps a copy of the source (null: a matrix whose columns cost nothing
// to form).  0, ZLV_ERR_NO_MEMORY, or an error of the out-of-core set-up.
int factor_workspace_create(Environment *env, const CholSource *source, CholFactor *f,
                            int threads);
// Removes the out-of-core files, deletes the lock, frees the records and
// clears the pointer.
void factor_workspace_free(FactorWorkspace **workspace);

// Runs the task kind set in every record on the workspace's threads: the
// caller does record 0's share; returns when every worker has finished its
// share (the workers then sleep until the next run).
void run_parallel(FactorWorkspace *workspace);
// Wakes the workers to stop and joins them; the next parallel run starts
// them again.  Called before the records move and when the workspace is freed.
void factor_pool_stop(FactorWorkspace *workspace);
// Thread entry: the record's task loop, then its done flag.
void worker_entry(void *record);
// Waits until the panel's done flag is set: spins a little, then sleeps
// until panel_done_set wakes it.
void spin_wait_ready(const int *flag);
// Sets a panel's done flag (release) and wakes the threads asleep on it.
void panel_done_set(int *flag);
// The queue loops: take tasks from the shared counter until none is left.
void factor_task_loop(FactorThread *record);
void solve_forward_loop(FactorThread *record);
void solve_backward_loop(FactorThread *record);

// The lock of record 0 (a block of its own, so records may move).
int factor_lock_init(FactorThread *record0);
void factor_lock_delete(FactorThread *record0);

// The steps of the creation, on record 0.
int panel_width_choose(FactorThread *r, const CholFactor *f);
void panel_split(FactorThread *r, CholFactor *f);
int update_lists_build(FactorThread *r, CholFactor *f);
int factor_task_partition(FactorThread *r, CholFactor *f);
// Kernel variant for the one asked for (CholControls::kernel) and the
// processor's features.
int kernel_variant_choose(int parameter);
