// Records of strong branching: the arguments of a run, the start of the
// optimal basis that every candidate solve starts from, and the worker
// record of the threaded run.
#pragma once

#include <vector>

struct Environment;
struct Problem;
struct PlatLock;
struct PlatThread;

// Candidate solves are cut off at sense x kStrongCutoffFactor x Q, Q the
// smallest power of 10 (from 1) at or above |objective|.
constexpr double kStrongCutoffFactor = 100000.0;
// Largest iteration limit for which the refactorization interval is raised.
constexpr int kStrongShortLimit = 200;
// Rows from which a worker takes at least one candidate per turn (else two).
constexpr int kStrongManyRows = 999;

// What a run is asked for.  The result arrays hold one entry per listed
// column; the count arrays may be null (-1: not computed).
struct StrongBranchArgs {
  const char *ctype = nullptr;   // column types for the fractional counts (null: none)
  int ctype_count = 0;           // their count
  const int *columns = nullptr;  // the candidate columns
  int count = 0;
  // The value each candidate is split at (down: at most its floor, up: at
  // least that plus one); null: the column's value in the optimal solution
  // the run finds first.  A caller that fixes a column by a branch's
  // objective gives the values it reads, so that the bound it sets is the
  // one the branch was solved with.
  const double *values = nullptr;
  double *down = nullptr;        // objective of the down branch of each candidate
  double *up = nullptr;          // objective of the up branch
  int *down_count = nullptr;     // fractional integer columns of each optimal branch LP
  int *up_count = nullptr;
  int itlim = 0;                 // iteration limit of each branch solve
  int limit_flag = 0;            // nonzero: branch solves run without objective limits
  // Nonzero: the caller has just solved the problem to optimality under the
  // run's fast finish, which the solve before the trials then keeps (a
  // search's node LP); zero: that solve runs the full finish and its checks.
  int keep_finish = 0;
  int threads = 1;
};

// The start of the optimal basis, kept while the candidates are solved:
// statuses and the norms the start holds (each array null when absent).
struct StrongBranchStart {
  int *colstat = nullptr;   // [n]
  int *rowstat = nullptr;   // [m]
  double *dnorm = nullptr;  // [ndnorm] dual norms with their basic variables
  int *dnorm_head = nullptr;
  int ndnorm = 0;
  double *pnorm_col = nullptr;  // [n] primal norms of the columns and rows
  double *pnorm_row = nullptr;  // [m]
  int npnorm = 0;
};

// One per thread; record 0 runs on the calling thread and holds the shared
// next-candidate position.
struct StrongBranchWorker {
  Environment *env;              // the worker's child environment
  Problem *lp;                   // the worker's clone of the problem
  const StrongBranchArgs *args;  // the run's arguments (shared, results by candidate)
  int threads;                   // thread count T
  int index;                     // thread index
  int status;                    // this worker's status
  int done;                      // set after status
  int next_position;             // the shared next-candidate position (record 0 only)
  int *next;                     // points at record 0's next_position
  PlatLock *lock;                // the one lock of the run, guards *next
  PlatThread *thread;            // the started thread (null for record 0)
};

// The end (exclusive) of the next share of candidates a worker takes from
// position e of c: (c - e) / threads of them, at least one with more than
// kStrongManyRows rows (else two), at most the rest.
int strong_branch_share(int e, int c, int threads, int rows);

// The narrow clone (strong_clone.cpp): kept[j] is the clone's index of
// column j, -1 for a column the start holds nonbasic at equal bounds (a
// candidate is always kept); returns the count kept.  Without a basis in
// the start every column is kept.
int strong_narrow_plan(const Problem *lp, const StrongBranchArgs *args, std::vector<int> &kept);
// A clone of lp in the child environment over the kept columns, the others
// folded into the right-hand sides and the objective offset, with lp's
// start; null with *status set on failure.
Problem *strong_narrow_clone(Environment *child, Problem *lp, const std::vector<int> &kept,
                             int count, int *status);
