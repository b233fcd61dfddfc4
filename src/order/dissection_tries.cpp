// The nested-dissection tries of the automatic ordering, run a batch at a
// time.
//
// A try is a pure function of the graph and its seed, so tries with the
// next seeds can run side by side and be judged afterwards in seed order:
// the search takes the same tries, keeps the same order and stops at the
// same seed as one that runs them one after the other; a try beyond the
// stop is wasted work, never a different result.  A batch holds as many
// tries as threads, but no more than the weak tries still allowed (one
// when a single weak try ends the search), so that little is wasted.
//
// Each try orders its own copy of the lists, draws from its own random
// generator (a copy of the environment record, whose other fields the
// ordering only reads) and writes its own permutation.  Only the batch's
// first try, on the calling thread, prints progress lines.
#include "order/dissection_tries.h"

#include <algorithm>
#include <new>

#include "env/env.h"
#include "env/mem.h"
#include "env/platform.h"
#include "order/order.h"

namespace {

constexpr double kWeakTryFactor = 0.9;        // a try must beat 0.9 * best not to be weak
constexpr double kWeakTriesPerRatio = 0.001;  // weak tries allowed per unit of r
constexpr int kWeakTriesMax = 5;
// Tries side by side at most: the weak tries allowed are at most 5 and a
// search seldom takes more than 6 tries, so 4 threads end most searches in
// two rounds.
constexpr int kTryThreadsMax = 4;
// Every try holds a copy of the lists: side by side tries stop where their
// copies together would pass this many list entries (1 GiB).
constexpr int64_t kParallelListEntries = int64_t(1) << 28;

struct TryJob {
  Environment env;  // own random generator; the rest is read only
  const DissectionSearch *search = nullptr;
  int seed = 0;
  bool display = false;
  std::vector<int> perm;
  double cost = 0.0;
  int status = 0;
};

// Fresh lists from the saved graph; false when memory runs out (the lists
// made so far are left for the caller to free).
bool lists_from(const SavedGraph &g, int *degree, int **lists) {
  for (int v = 0; v < g.n; ++v) {
    degree[v] = static_cast<int>(g.start[v + 1] - g.start[v]);
    if (degree[v] == 0) continue;
    lists[v] = mem_alloc_n<int>(degree[v]);
    if (!lists[v]) return false;
    std::copy(g.adj.begin() + g.start[v], g.adj.begin() + g.start[v + 1], lists[v]);
  }
  return true;
}

void try_run(void *argument) {
  TryJob &job = *static_cast<TryJob *>(argument);
  const SavedGraph &g = *job.search->graph;
  job.status = ZLV_ERR_NO_MEMORY;
  int *degree = mem_calloc_n<int>(g.n + 1);
  int **lists = mem_calloc_n<int *>(g.n);
  if (degree && lists && lists_from(g, degree, lists)) {
    int nonzeros = 0;
    job.status = ordering_run(&job.env, g.n, degree, lists, ORDER_NESTED_DISSECTION, job.seed,
                              job.perm.data(), &nonzeros, &job.cost, job.search->start_time,
                              job.display ? job.search->display : 0);
  }
  if (lists) ordering_graph_free(g.n, lists);
  mem_free(degree);
  mem_free(lists);
}

// Runs the jobs, the first on the calling thread; a thread that cannot
// start leaves its job to the calling thread.
void batch_run(std::vector<TryJob> &jobs) {
  std::vector<PlatThread *> threads(jobs.size(), nullptr);
  for (size_t k = 1; k < jobs.size(); ++k) threads[k] = plat_thread_start(try_run, &jobs[k]);
  try_run(&jobs[0]);
  for (size_t k = 1; k < jobs.size(); ++k) {
    if (threads[k])
      plat_thread_join(&threads[k]);
    else
      try_run(&jobs[k]);
  }
}

int weak_limit(double best, double size) {
  return std::min(static_cast<int>(best / size * kWeakTriesPerRatio), kWeakTriesMax);
}

int workers_of(const DissectionSearch &s) {
  const int64_t entries = std::max<int64_t>(static_cast<int64_t>(s.graph->adj.size()), 1);
  const int64_t by_memory = std::max<int64_t>(kParallelListEntries / entries, 1);
  return static_cast<int>(std::min<int64_t>({std::max(s.threads, 1), kTryThreadsMax, by_memory}));
}

}  // namespace

bool saved_graph_make(SavedGraph &graph, int n, const int *degree, int *const *lists) try {
  graph.n = n;
  graph.start.assign(n + 1, 0);
  for (int v = 0; v < n; ++v) graph.start[v + 1] = graph.start[v] + degree[v];
  graph.adj.resize(graph.start[n]);
  for (int v = 0; v < n; ++v)
    if (degree[v]) std::copy(lists[v], lists[v] + degree[v], graph.adj.begin() + graph.start[v]);
  return true;
} catch (const std::bad_alloc &) {
  return false;
}

namespace {

// Sets up the jobs of a batch of tries from seed on; false when memory runs out.
bool batch_prepare(const DissectionSearch &search, std::vector<TryJob> &jobs, int batch,
                   int seed) try {
  jobs.resize(batch);
  for (int k = 0; k < batch; ++k) {
    TryJob &job = jobs[k];
    job.env = *search.env;
    job.search = &search;
    job.seed = seed + k;
    job.display = k == 0;
    job.perm.resize(search.graph->n);
  }
  return true;
} catch (const std::bad_alloc &) {
  return false;
}

}  // namespace

bool dissection_tries(const DissectionSearch &search, double *best, int *perm) {
  const int workers = workers_of(search);
  bool dissection = false;
  int weak = 0;
  std::vector<TryJob> jobs;
  // A batch that cannot be set up ends the search like a failing try.
  for (int seed = 1;;) {
    const int batch = std::max(1, std::min(workers, weak_limit(*best, search.size) - weak));
    if (!batch_prepare(search, jobs, batch, seed)) return dissection;
    batch_run(jobs);
    // Judged in seed order, as one after the other.
    for (const TryJob &job : jobs) {
      const int limit = weak_limit(*best, search.size);
      if (job.status != 0) return dissection;
      const bool is_weak = kWeakTryFactor * *best < job.cost;
      if (is_weak) ++weak;
      if (job.cost <= *best) {
        std::copy(job.perm.begin(), job.perm.end(), perm);
        dissection = true;
      }
      *best = std::min(*best, job.cost);
      if (weak >= limit || (job.seed == 1 && is_weak)) return dissection;
    }
    seed += batch;
  }
}
