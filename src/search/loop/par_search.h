// The threaded search: T workers take nodes from one tree, each on its own
// clone of the node LP in its own child environment with its own copy of
// the search settings; the search state, the tree, the incumbent store and
// the cut pool are shared under one search lock.
#pragma once

#include <atomic>

#include "search/loop/seq_loop.h"

struct PlatLock;
struct PlatCond;
struct PlatThread;
struct ParShared;
struct PackLayout;

// One worker.  Fields marked "lock" are read and written under the search
// lock only.
struct ParWorker {
  ParShared *shared;
  int index;
  Environment *env;       // the worker's child environment
  Problem *clone;         // its node LP
  MipData *mip;           // its settings copy; the search state is shared
  FILE *log;              // its clone log, or null
  SeqLoop loop;
  SeqThreading threading;
  SearchParams params;    // the run's parameters as this worker reads them
  int bounds_current;     // lock: 0 when the global bounds moved since it copied them
  double best;            // lock: smallest bound of the nodes it holds
  int sequence;           // its node numbers: start, then the counter reached
  double critical, spin;  // seconds at the lock and idle (its own thread only)
  int started;            // 1 when its thread runs (or it is the calling thread)
  PlatThread *thread;
  std::atomic<int> done;
};

// What all workers share.  Fields marked "lock" are read and written under
// the search lock only.
struct ParShared {
  Environment *env;  // the caller's environment
  Problem *orig, *lp;
  SearchState *state;
  MipData *lp_mip;   // the searched problem's own MipData and node LP, given
  Problem *nodelp;   // back when the threads end
  int threads;       // workers in the array
  int running;       // lock: workers whose thread started (the calling one included)
  int cut_loop, heuristic_mode;
  PlatLock *lock;
  PlatCond *wake;          // idle workers wait for nodes on it
  std::atomic<int> stop;   // set under the lock, read anywhere
  int result;              // lock: the first error, else the first stopping status
  int idle;                // lock: workers waiting for nodes
  double sequential_time;  // seconds from the start of the optimization to the threads
  double clock_start;
  ParWorker *workers;
};

// The node loop on T = ZLV_PARAM_MIP_THREADS workers; the contract of
// sequential_search, except that every open node ends in the tree (the root
// reference comes back empty).
int parallel_search(Environment *env, Problem *orig, Problem *lp, Node **root, int cut_loop,
                    int heuristic_mode);

// Runs every worker: 1 to T-1 on threads of their own, 0 on the calling
// thread; returns when all have ended.
void par_run_threads(ParShared *shared);
// The node loop of one worker.
void par_worker_run(ParWorker *w);

// Takes the search lock for the worker (the time waited counts as critical
// time) and lends the searched problem the worker's MIP data and node LP.
void par_enter(ParWorker *w);
void par_leave(ParWorker *w);

// The worker's clone log (when the caller's environment has a log file),
// node LP clone and MIP data; 0 or an error status.  Under the lock.
int par_clone_for_thread(ParWorker *w);
// Frees what par_clone_for_thread made.
void par_free_thread_data(ParWorker *w);

// A MipData for a worker: a copy of the settings and of the packing
// layout's scratch; the search state, the layout itself, SOS sets and
// priority order shared; null on allocation failure.
MipData *mip_clone_thread_data(const MipData *from, int ncols);
void mip_free_thread_data(MipData **copy);

// A worker's packing layout: the layout's read-only arrays shared, the
// scratch that packing and unpacking write its own, so that a worker packs
// and unpacks its nodes without the search lock.  Null for a null layout or
// when memory runs out; the free releases the scratch only.
PackLayout *pack_layout_worker_copy(const PackLayout *from);
void pack_layout_worker_free(PackLayout **copy);

// Frees the child environments and node LP clones of threaded work.
void free_child_envs(Environment *env, Problem *lp);
