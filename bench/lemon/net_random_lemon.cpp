// The long run of the random networks of the network tests
// (tests/support/random_network.h) against LEMON's network simplex, for
// bench/net_random.sh, which compiles it against the installed LEMON
// headers and the library.  The same seed and count draw the same networks
// as tests/network/net_random_test.cpp.
//
// Each network is judged exactly (the supplies' sum, a maximum flow, a
// search for a negative cycle without capacity) and solved by our network
// simplex under every pricing rule and by LEMON (block-search pricing).
// Ours must reach the exact verdict, an optimum with the flow and
// potentials that prove it; LEMON's optimum must equal ours.  LEMON's
// verdict on a network without an optimum is counted against the exact
// one but is no fault of ours; networks whose supplies do not add up to 0
// are left out for LEMON, whose supply types read them as inequalities.
//
//   net_random_lemon [NETWORKS_PER_CLASS [SEED]]     (defaults 1000, 166)
//
// Prints one line per fault and a table per class; exit code 1 when any
// answer of ours is wrong or an optimum differs from LEMON's.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <lemon/network_simplex.h>
#include <lemon/smart_graph.h>
#include <string>
#include <vector>

#include "random_network.h"
#include "zolva.h"

namespace {

constexpr int kPricings = 4;

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// One answer: the verdict (-1 for any other status), the objective and,
// for ours at an optimum, what the certificate check found.
struct Answer {
  int verdict = -1;
  double obj = 0.0;
  std::string fault;
};

Answer solve_ours(ZLVenv env, const RandomNetwork &d, int pricing, double *time) {
  Answer a;
  int st = 0;
  ZLVsetintparam(env, ZLV_PARAM_NET_PRICING, pricing);
  ZLVnet net = ZLVNETcreateprob(env, &st, "random");
  ZLVNETcopynet(env, net, d.sense, d.nodes(), d.supply.data(), nullptr, d.arcs(), d.tail.data(),
                d.head.data(), d.lb.data(), d.ub.data(), d.cost.data(), nullptr);
  const Clock::time_point start = Clock::now();
  const int rc = ZLVNETprimopt(env, net);
  *time += seconds_since(start);
  const int stat = ZLVNETgetstat(env, net);
  if (rc != 0) a.fault = "returned " + std::to_string(rc);
  if (stat == ZLV_STAT_OPTIMAL) a.verdict = static_cast<int>(NetVerdict::kOptimal);
  if (stat == ZLV_STAT_INFEASIBLE) a.verdict = static_cast<int>(NetVerdict::kInfeasible);
  if (stat == ZLV_STAT_UNBOUNDED) a.verdict = static_cast<int>(NetVerdict::kUnbounded);
  if (a.verdict < 0) a.fault = "status " + std::to_string(stat);
  if (stat == ZLV_STAT_OPTIMAL) {
    std::vector<double> x(static_cast<size_t>(d.arcs())), pi(static_cast<size_t>(d.nodes()));
    ZLVNETsolution(env, net, nullptr, &a.obj, x.data(), pi.data(), nullptr, nullptr);
    a.fault = network_optimality_fault(d, x, pi, a.obj);
  }
  ZLVNETfreeprob(env, &net);
  return a;
}

Answer solve_lemon(const RandomNetwork &d, double *time) {
  using Graph = lemon::SmartDigraph;
  using Simplex = lemon::NetworkSimplex<Graph, double, double>;
  Graph g;
  std::vector<Graph::Node> nodes;
  for (int v = 0; v < d.nodes(); ++v) nodes.push_back(g.addNode());
  Graph::NodeMap<double> supply(g);
  for (int v = 0; v < d.nodes(); ++v) supply[nodes[v]] = d.supply[v];
  std::vector<Graph::Arc> arcs;
  for (int j = 0; j < d.arcs(); ++j) arcs.push_back(g.addArc(nodes[d.tail[j]], nodes[d.head[j]]));
  const Clock::time_point start = Clock::now();
  Simplex simplex(g);  // after the graph is whole: it sizes itself on it
  Graph::ArcMap<double> lower(g), upper(g), cost(g);
  for (int j = 0; j < d.arcs(); ++j) {
    lower[arcs[j]] = d.lb[j];
    upper[arcs[j]] = d.ub[j] >= kRandomNetInfinity ? simplex.INF : d.ub[j];
    cost[arcs[j]] = d.sense * d.cost[j];  // LEMON minimises
  }
  simplex.lowerMap(lower).upperMap(upper).costMap(cost).supplyMap(supply);
  const Simplex::ProblemType result = simplex.run(Simplex::BLOCK_SEARCH);
  *time += seconds_since(start);
  Answer a;
  switch (result) {
    case Simplex::OPTIMAL:
      a.verdict = static_cast<int>(NetVerdict::kOptimal);
      a.obj = d.sense * simplex.totalCost<double>();
      break;
    case Simplex::INFEASIBLE: a.verdict = static_cast<int>(NetVerdict::kInfeasible); break;
    default: a.verdict = static_cast<int>(NetVerdict::kUnbounded); break;
  }
  return a;
}

std::string verdict_name(int v) {
  return v < 0 ? "other" : net_verdict_name(static_cast<NetVerdict>(v));
}

}  // namespace

int main(int argc, char **argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int seed = argc > 2 ? std::atoi(argv[2]) : 166;
  int st = 0;
  ZLVenv env = ZLVopenZOLVA(&st);
  if (!env) {
    std::fprintf(stderr, "net_random_lemon: no environment (%d)\n", st);
    return 2;
  }
  ZLVsetintparam(env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  ZLVsetintparam(env, ZLV_PARAM_NET_DISPLAY, 0);
  std::printf("%-17s %6s %6s %6s %6s | %-23s | %6s %6s %6s | %8s %8s\n", "class", "nets", "opt",
              "infeas", "unbd", "wrong by pricing 0-3", "lemon", "differ", "objdif", "ours s",
              "lemon s");
  bool failed = false;
  for (int c = 0; c < kRandomNetClasses; ++c) {
    const RandomNetClass cls = static_cast<RandomNetClass>(c);
    std::mt19937_64 rng(static_cast<uint64_t>(seed) * 31 + static_cast<uint64_t>(c));
    int seen[3] = {0, 0, 0}, wrong[kPricings] = {0, 0, 0, 0};
    int lemon_runs = 0, lemon_differs = 0, obj_differs = 0;
    double ours_time = 0.0, lemon_time = 0.0;
    for (int k = 0; k < count; ++k) {
      const RandomNetwork d = random_network(rng, cls);
      const int verdict = static_cast<int>(network_verdict(d));
      ++seen[verdict];
      const std::string what = std::string(random_net_class_name(cls)) + " network " +
                               std::to_string(k) + " (" + verdict_name(verdict) + ")";
      std::vector<Answer> ours;
      for (int p = 0; p < kPricings; ++p) {
        double time = 0.0;
        ours.push_back(solve_ours(env, d, p, &time));
        if (p == 0) ours_time += time;
        const Answer &a = ours.back();
        if (a.verdict != verdict || !a.fault.empty()) {
          ++wrong[p];
          std::printf("%s, pricing %d: %s %s\n", what.c_str(), p, verdict_name(a.verdict).c_str(),
                      a.fault.c_str());
        }
      }
      double sum = 0.0;
      for (double s : d.supply) sum += s;
      if (sum != 0.0) continue;
      ++lemon_runs;
      const Answer lemon = solve_lemon(d, &lemon_time);
      // Counted only: LEMON calls the infeasible networks that have a
      // negative cycle without capacity unbounded.
      if (lemon.verdict != verdict) ++lemon_differs;
      const bool both_optimal = lemon.verdict == static_cast<int>(NetVerdict::kOptimal) &&
                                ours[0].verdict == lemon.verdict;
      if (both_optimal &&
          std::fabs(ours[0].obj - lemon.obj) > 1e-9 * std::fmax(1.0, std::fabs(lemon.obj))) {
        ++obj_differs;
        std::printf("%s: objective %.17g, LEMON's %.17g\n", what.c_str(), ours[0].obj, lemon.obj);
      }
    }
    char wrong_text[64];
    std::snprintf(wrong_text, sizeof wrong_text, "%d %d %d %d", wrong[0], wrong[1], wrong[2],
                  wrong[3]);
    std::printf("%-17s %6d %6d %6d %6d | %-23s | %6d %6d %6d | %8.3f %8.3f\n",
                random_net_class_name(cls), count, seen[0], seen[1], seen[2], wrong_text,
                lemon_runs, lemon_differs, obj_differs, ours_time, lemon_time);
    failed = failed || wrong[0] + wrong[1] + wrong[2] + wrong[3] + obj_differs > 0;
  }
  std::printf("\ncolumns: the exact verdicts; networks wrongly answered by each pricing rule; "
              "networks given to LEMON, its verdicts other than the exact one, optima other "
              "than ours; solve seconds of pricing 0 and of LEMON\n");
  ZLVcloseZOLVA(&env);
  return failed ? 1 : 0;
}
