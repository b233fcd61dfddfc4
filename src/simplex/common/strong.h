// Records of strong branching: the snapshot of the optimal basis that every
// candidate solve starts from, and the worker record of the threaded run.
#pragma once

struct Environment;
struct Problem;
struct LuFactor;
struct Solution;
struct RowwiseCopy;
struct PartitionedRowwiseCopy;
struct PlatLock;
struct PlatThread;

// Candidate solves are cut off at sense x kStrongCutoffFactor x Q, Q the
// smallest power of 10 (from 1) at or above |objective|.
constexpr double kStrongCutoffFactor = 100000.0;
// Largest iteration limit for which the refactorization interval is raised.
constexpr int kStrongShortLimit = 200;
// Rows from which a worker takes at least one candidate per turn (else two).
constexpr int kStrongManyRows = 999;

// One block per run (its arrays carved from `block`), freed at the end.
struct StrongBranchSnapshot {
  void *block;
  int *basis_pos;          // [all columns] basis position, -1 for nonbasic
  double *signed_cost;     // [all columns] copy of the dual state's signed pricing costs
  double *dual_weights;    // [m] dual steepest-edge weights; null without saved dual norms
  double *rhs_found;       // [m] right-hand sides as found
  double *rhs_folded;      // [m] right-hand sides with the fixed columns folded in
  int nfixed;              // columns the simplex set-up had fixed out of the run
  int *fixed_col;          // [nfixed]
  double *fixed_lb;        // [nfixed] their bounds
  double *fixed_ub;        // [nfixed]
  double *fixed_x;         // [nfixed] their values
  double offset_before;    // objective offset before folding them
  double offset_after;     // objective offset after folding them
  double *pnorm_col;       // the start's primal norms (null when absent)
  double *pnorm_row;
  int npnorm;
  LuFactor *lu;            // detached factorization of the optimal basis
  Solution *solution;      // detached Solution
  RowwiseCopy *rowwise;    // detached row-wise copies
  PartitionedRowwiseCopy *rowwise_part;
  double lu_growth_a;      // the problem data's factor growth values
  double lu_growth_b;
  int upd_limit_a;         // the problem data's update limits
  int upd_limit_b;
};

// One per thread; record 0 runs on the calling thread and holds the shared
// next-candidate position.
struct StrongBranchWorker {
  Environment *env;
  Problem *lp;
  const char *ctype;       // column types (null from ZLVstrongbranch)
  int ctype_count;         // their count
  const int *columns;      // column list
  const int *candidates;   // candidate list
  int cand_count;          // candidate count
  double *down;            // [cand_count] down objective values
  double *up;              // [cand_count] up objective values
  int *down_count;         // [cand_count] or null; -1 when not computed
  int *up_count;           // [cand_count] or null
  int itlim;               // iteration limit of each candidate solve
  int limit_flag;          // nonzero removes the objective limits of the solves
  int threads;             // thread count T
  int index;               // thread index
  int status;              // this worker's status
  int done;                // set after status; read and written through std::atomic_ref
  int next_position;       // the shared next-candidate position (record 0 only)
  int *next;               // points at record 0's next_position
  PlatLock *lock;          // the one lock of the run, guards *next
  PlatThread *thread;      // the started thread (null for record 0); joined after done
};
