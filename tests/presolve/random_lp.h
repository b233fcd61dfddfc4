// Small random LPs with the structures that presolve reduces.
//
// A model is built around a point x* inside the column bounds: every row's
// right-hand side is placed so that x* satisfies it, so the model is feasible
// (it may still be unbounded).  Shapes add one structure each, with its own
// probability, before the right-hand sides are computed; a presolve
// reduction that comes later adds its shape to shapes() so that the property
// tests exercise it too.
#pragma once
#include <random>
#include <string>
#include <vector>

#include "presolve_fixture.h"

class RandomLp {
 public:
  explicit RandomLp(unsigned seed) : rng_(seed) {}

  // One structure presolve looks for, applied with the given probability.
  struct Shape {
    const char *name;
    double probability;
    void (*apply)(RandomLp &g);
  };
  static const std::vector<Shape> &shapes();

  // A new model; names() lists the shapes it holds.
  DenseLp make();
  const std::string &names() const { return names_; }

  // Building blocks for the shapes.
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  double coefficient();
  // Appends a row over the given entries (column, value) with a sense; its
  // right-hand side follows from x* when the model is finished, at the given
  // distance from x*'s activity (a random one when negative).
  void add_row(const std::vector<std::pair<int, double>> &entries, char sense,
               double gap = -1.0);
  // Appends a column with bounds, cost and value in x*; no entries.
  int add_column(double lb, double ub, double cost, double value);
  DenseLp &lp() { return lp_; }
  std::vector<double> &point() { return point_; }

 private:
  void base_model();
  void finish_rows();

  std::mt19937 rng_;
  DenseLp lp_;
  std::vector<double> point_;
  std::vector<double> row_gap_;  // distance of x* from each row's bound (>= 0)
  std::string names_;
};
