// The ordering driver: graph, method, the caller's hook, statistics and
// time lines; and the run of one method on a graph.
//
// The automatic method starts from minimum degree and tries nested
// dissection only when the factor is expensive for its size: with H the
// nonzeros of the lower triangle of the matrix (diagonal included) and r =
// operations / H, r above 500 means each factor entry costs hundreds of
// operations, where a dissection's separators can pay.  Each try that is
// not at least 10 percent cheaper than the best counts as weak; the search
// stops after a weak first try or after min(r/1000, 5) weak tries
// (dissection_tries.h).
#include <algorithm>

#include "env/env.h"
#include "env/mem.h"
#include "env/run_options.h"
#include "order/dissection_tries.h"
#include "order/order.h"
#include "order/order_graph.h"

namespace {

constexpr double kDissectionWorthRatio = 500.0;  // r above which dissection is tried
// Parts of nested dissection are divided down to max(n / 32, 100) vertices.
constexpr int kPartDivisor = 32;
constexpr int kPartMinimum = 100;

// The arrays of one driver call.
struct DriverArrays {
  int *degree = nullptr;   // n + 1
  int **lists = nullptr;   // n
  int *saved = nullptr;    // n: marks while the graph is built
  int *work = nullptr;     // n: scratch list of the graph build, inverse of the hook check
};

bool arrays_create(DriverArrays &a, int n) {
  a.degree = mem_calloc_n<int>(n + 1);
  a.lists = mem_calloc_n<int *>(n);
  a.saved = mem_calloc_n<int>(n);
  a.work = mem_calloc_n<int>(n);
  return a.degree && a.lists && a.saved && a.work;
}

void arrays_free(DriverArrays &a, int n) {
  if (a.lists) ordering_graph_free(n, a.lists);
  mem_free(a.degree);
  mem_free(a.lists);
  mem_free(a.saved);
  mem_free(a.work);
}

struct DriverRun {
  Environment *env;
  int n;
  int *perm;
  const OrderControls &controls;
  char source;
  void *source_data;
  DriverArrays arrays;
  int64_t total;  // list entries of the graph, both directions
  double start;
};

bool display_on(const DriverRun &r) { return r.controls.display > 0; }

// (Re)builds the graph; the marks array must be all 0.
int build_graph(DriverRun &r) {
  DriverArrays &a = r.arrays;
  ordering_graph_free(r.n, a.lists);
  std::fill(a.degree, a.degree + r.n + 1, 0);
  std::fill(a.saved, a.saved + r.n, 0);
  r.total = 0;
  OrderGraphBuilder build = r.source == kOrderSourceNormal ? adjacency_normal : adjacency_q;
  return build(r.env, r.source_data, &r.total, a.degree, a.lists, a.work, a.saved);
}

// Every entry in 0..n-1 and every vertex once.
bool is_permutation(const int *perm, int n, int *inverse) {
  std::fill(inverse, inverse + n, -1);
  for (int k = 0; k < n; ++k) {
    const int v = perm[k];
    if (v < 0 || v >= n || inverse[v] >= 0) return false;
    inverse[v] = k;
  }
  return true;
}

int run_hook(DriverRun &r, ZLVorderhookfunc hook) {
  if (hook(r.env, r.n, r.arrays.degree, r.arrays.lists, r.perm) != 0) return ZLV_ERR_NO_MEMORY;
  if (!is_permutation(r.perm, r.n, r.arrays.work))
    return ZLV_ERR_BAD_PERMUTATION_VECTOR_EXTERNAL_ORDERING;
  return 0;
}

int run_method(DriverRun &r, int kind, int seed, double *operations) {
  int nonzeros = 0;
  return ordering_run(r.env, r.n, r.arrays.degree, r.arrays.lists, kind, seed, r.perm, &nonzeros,
                      operations, r.start, r.controls.display);
}

// Minimum degree, then nested dissection where the factor is expensive:
// the graph that minimum degree consumed is built once more and saved, and
// every try orders a copy of it.
int run_automatic(DriverRun &r) {
  double best = 0.0;
  int status = run_method(r, ORDER_MINIMUM_DEGREE, 1, &best);
  if (status) return status;
  const double size = double(r.n) + double(r.total / 2);
  bool dissection = false;
  if (best / size > kDissectionWorthRatio) {
    status = build_graph(r);
    if (status) return status;
    SavedGraph graph;
    const bool saved = saved_graph_make(graph, r.n, r.arrays.degree, r.arrays.lists);
    ordering_graph_free(r.n, r.arrays.lists);
    if (!saved) return ZLV_ERR_NO_MEMORY;
    const DissectionSearch search{r.env, &graph, size, r.controls.threads, r.controls.display,
                                  r.start};
    dissection = dissection_tries(search, &best, r.perm);
  }
  if (display_on(r))
    ZLVmsgstr(r.env->results_channel, dissection ? "Using Nested Dissection ordering\n"
                                                 : "Using Approximate Minimum Degree ordering\n");
  return 0;
}

const char *time_line(int method, bool hook) {
  switch (method) {
    case ORDER_MINIMUM_DEGREE:
      return "Total time for approximate-min-degree ordering = %.2f sec.\n";
    case ORDER_MINIMUM_FILL:
      return hook ? "Total time for external ordering = %.2f sec.\n"
                  : "Total time for approximate-min-fill ordering = %.2f sec.\n";
    case ORDER_NESTED_DISSECTION:
      return "Total time for nested dissection ordering = %.2f sec.\n";
    default:
      return "Total time for automatic ordering = %.2f sec.\n";
  }
}

int run_ordering(DriverRun &r, int method, ZLVorderhookfunc hook) {
  int status = build_graph(r);
  if (display_on(r)) {
    ZLVmsg(r.env->results_channel,
           r.source == kOrderSourceNormal ? "Number of nonzeros in lower triangle of A*A' = %d\n"
                                          : "Number of nonzeros in lower triangle of Q = %d\n",
           static_cast<int>(r.total / 2));
    ZLVflushchannel(r.env, r.env->results_channel);
  }
  if (status) return status;
  if (method == ORDER_MINIMUM_FILL && hook) return run_hook(r, hook);
  if (method == ORDER_MINIMUM_DEGREE || method == ORDER_MINIMUM_FILL ||
      method == ORDER_NESTED_DISSECTION) {
    double operations = 0.0;
    return run_method(r, method, 1, &operations);
  }
  return run_automatic(r);
}

}  // namespace

void ordering_graph_free(int n, int **lists) {
  for (int v = 0; v < n; ++v) mem_free(lists[v]);
}

int ordering_driver(Environment *env, int n, int *perm, const OrderControls &controls,
                    char source, void *source_data) {
  DriverRun r{env, n, perm, controls, source, source_data, {}, 0, elapsed_seconds(env)};
  if (!arrays_create(r.arrays, n)) {
    arrays_free(r.arrays, n);
    return ZLV_ERR_NO_MEMORY;
  }
  std::fill(perm, perm + n, -1);
  const int method = controls.method;
  const ZLVorderhookfunc hook = controls.hook;
  int status = run_ordering(r, method, hook);
  // A try of the automatic method stopped by the time keeps the best order
  // so far; the run ends all the same.
  if (status == 0 && run_time_up(env)) status = kRunTimeUp;
  arrays_free(r.arrays, n);
  if (display_on(r)) {
    ZLVmsg(env->results_channel, time_line(method, hook != nullptr),
           elapsed_seconds(env) - r.start);
    ZLVflushchannel(env, env->results_channel);
  }
  return status;
}

int ordering_run(Environment *env, int n, int *degree, int **lists, int kind, int seed,
                 int *perm, int *factor_nonzeros, double *operation_count, double start_time,
                 int display) {
  for (int k = 0; k < n; ++k) perm[k] = k;
  int *marks = mem_calloc_n<int>(n);
  int *work = mem_alloc_n<int>(n);
  int status = marks && work ? 0 : ZLV_ERR_NO_MEMORY;
  env_set_random_seed(env, static_cast<uint32_t>(seed));
  OrderTimer timer{elapsed_seconds(env), display};
  if (!status && kind == ORDER_NESTED_DISSECTION)
    status = nested_dissection_mark(env, n, degree, lists, marks, perm,
                                    std::max(n / kPartDivisor, kPartMinimum), &timer, start_time);
  if (!status) {
    const int mode = kind == ORDER_MINIMUM_DEGREE ? MD_MODE_DEGREE : MD_MODE_FILL;
    status = minimum_degree_order(env, mode, n, degree, lists, marks, perm, work, factor_nonzeros,
                                  operation_count, &timer, start_time);
  }
  mem_free(marks);
  mem_free(work);
  return status;
}
