// Solves a DIMACS minimum-cost flow file by LEMON's network simplex with
// block-search pricing, for bench/mincost.sh (which compiles it against the
// installed LEMON headers).  Prints "Status : optimal" (or the other outcome)
// and "Objective : <total cost>"; exit code 0 when optimal.
//
//   mincost_lemon FILE.min
#include <fstream>
#include <iostream>
#include <lemon/dimacs.h>
#include <lemon/network_simplex.h>
#include <lemon/smart_graph.h>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::cerr << "usage: mincost_lemon FILE.min\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "mincost_lemon: cannot open " << argv[1] << "\n";
    return 3;
  }
  using Graph = lemon::SmartDigraph;
  using Value = long long;
  Graph g;
  Graph::ArcMap<Value> lower(g), capacity(g), cost(g);
  Graph::NodeMap<Value> supply(g);
  lemon::readDimacsMin(in, g, lower, capacity, cost, supply);
  using Simplex = lemon::NetworkSimplex<Graph, Value, Value>;
  Simplex simplex(g);
  simplex.lowerMap(lower).upperMap(capacity).costMap(cost).supplyMap(supply);
  switch (simplex.run(Simplex::BLOCK_SEARCH)) {
    case Simplex::OPTIMAL:
      std::cout << "Status : optimal\nObjective : " << simplex.totalCost() << "\n";
      return 0;
    case Simplex::INFEASIBLE:
      std::cout << "Status : infeasible\n";
      return 4;
    default:
      std::cout << "Status : unbounded\n";
      return 5;
  }
}
