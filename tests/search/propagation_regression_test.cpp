// Small mixed-integer models on which the search (with bound propagation,
// node heuristics or presolve) once lost the optimum (a wrong objective, or
// "infeasible" although an optimum exists) or failed.  Each is solved with
// root tightening alone, with the propagation settings, at the defaults on
// one thread and with heuristics at every node, and must reach its optimum.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "search_fixture.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;

// An SOS set: its type and members in weight order.
struct Set {
  char type;
  std::vector<int> members;
};

struct Regression {
  const char *name;
  const char *ctype;
  DenseLp lp;
  double optimum;
  std::vector<Set> sets;
};


std::vector<Regression> regressions() {
  return {
      // The root tightens the bound of a continuous column; the root's second
      // child must still be searched.
      {"continuous_bound_tightened_at_root", "BBBICCC",
       dense_model_sensed(1, {-3, -4, -3, 1, -2, 0.5, -3}, {0, 0, 0, -2, 0, -kInf, 0}, {1, 1, 1, -1, 5, kInf, 1},
            {{0, 0, -1, 0, 0.5, 0, -1.5},
             {-2, 1, -2, -3, 1.5, -2, 1.5},
             {0, -3, 2, 1, -2, 0.5, 0},
             {1, 1, 0, 3, 0.5, 0, -1.5}},
            "LGGE", {1.5, 3.5, -5.25, -2.5}),
       -17.25,
       {}},
      // A column fixed by the global bounds and fixed at zero by an SOS
      // branch: going back to the global bounds must leave it fixed.
      {"fixed_column_fixed_again_after_a_branch", "BBIIBBCCC",
       dense_model_sensed(-1, {-4, 2, -1, 1, 3, -2, 1, -2, 1.5}, {0, 0, -1, -1, 0, 0, 0, 0, 0},
            {1, 1, 2, 1, 1, 1, 1, 4, kInf},
            {{-3, -1, 0, 1, 3, -2, 2, 0, -0.5},
             {3, -1, -2, -1, 3, 0, 0, -1, 0},
             {0, 0, -3, 3, 0, 0, 0, 0, 0},
             {2, 0, 2, -1, 0, 3, 0, -2, 2},
             {2, 0, -2, -2, 2, -1, 0, 0, -0.5}},
            "ERLGR", {0, -5, -6.5, 3.5, -3}, {0, 1, 0, 0, 1.5}),
       0,
       {{'1', {8, 3}}, {'1', {3, 5, 4, 8}}}},
      // Column 5 dominates column 0 by the rows alone, but raising column 5
      // breaks its sets: the down branch on it must keep column 0 free.
      {"dominance_across_sos_members", "IBBBBIBC",
       dense_model_sensed(1, {3, 1, -5, 4, 0, 1, 0, 1}, {-1, 0, 0, 0, 0, -2, 0, 0}, {2, 1, 1, 1, 1, 1, 1, 1},
            {{0, 0, -3, -3, 0, 3, 2, -1.5}, {-3, 1, 0, 2, 0, -3, 0, 2}, {0, -1, 2, 0, 3, -1, -2, 0}},
            "GEL", {-1.75, -1, 0}),
       4,
       {{'2', {3, 5}}, {'1', {7, 5, 6, 1}}}},
      // Models of the enumeration test's long runs, named by seed and
      // number, that the search got wrong through one of the faults above.
      {"seed2_model1494", "IBIBBBBCCC",
       dense_model_sensed(-1, {5, -3, 4, 1, -4, 3, -2, 1, 0, 1}, {-2, 0, -2, 0, 0, 0, 0, 0, -kInf, 0},
            {1, 1, 1, 1, 1, 1, 1, kInf, kInf, 5},
            {{1, -2, -2, 0, -1, -1, 1, 0, 0, 0},
             {0, 0, 3, 3, 0, 2, 2, -2, 0, -1.5},
             {0, 2, -1, 0, -1, -3, -1, -0.5, 2, 0.5},
             {0, -3, 2, 1, 2, 1, 0, 0, -1, 0}},
            "GRLL", {4, 2, -0.5, -0.5}, {0, 2, 0, 0}),
       0,
       {}},
      {"seed4_model2890", "BBIBCC",
       dense_model_sensed(1, {0, 2, -1, -1, 0, 2}, {0, 0, 0, 0, -kInf, 0},
            {1, 1, 3, 1, kInf, 4},
            {{1, 0, 1, -3, 1, -1.5}},
            "L", {0.5}),
       -3,
       {{'1', {3, 0, 1, 2}}, {'2', {0, 1, 2, 5}}}},
      {"seed6_model1849", "BIIIBIICC",
       dense_model_sensed(-1, {1, 3, 3, -1, -3, 5, 0, 0, 0}, {0, -1, 0, -1, 0, -2, 0, -kInf, -kInf},
            {1, 2, 1, 2, 1, -1, 3, kInf, kInf},
            {{-3, 0, 0, 1, 0, 0, -1, 0.5, 0},
             {-2, -2, 1, 0, 1, -2, 1, -0.5, 2},
             {-3, 0, 2, -3, -1, -2, 2, 0.5, 0}},
            "LGG", {-2.25, 4.25, 2.25}),
       6,
       {{'1', {3, 8}}}},
      {"seed7_model1253", "IBBIIBICCC",
       dense_model_sensed(1, {0, 3, 5, -4, 4, 2, -1, 2.5, -2, 0}, {0, 0, 0, -1, -2, 0, -1, 0, 0, -kInf},
            {1, 1, 1, 1, 0, 1, 2, 2, 4, kInf},
            {{-3, -1, 1, 0, 0, 0, 1, 0, 0, -1},
             {-3, -1, 1, 0, 0, 1, -2, 0, 2, 0},
             {1, -1, -2, 1, 1, 0, -1, 0.5, 0, -1}},
            "GEL", {-2, 0, 2.5}),
       -15,
       {{'1', {8, 5, 6}}}},
      {"seed18_model1090", "BBBIBIIBCC",
       dense_model_sensed(-1, {0, 3, 5, 2, 5, 4, -5, 5, 0, -2}, {0, 0, 0, -1, 0, 0, -2, 0, -kInf, 0},
            {1, 1, 1, 1, 1, 1, 0, 1, kInf, 2},
            {{-3, 3, 3, -1, -2, 2, 0, 3, 0, 0.5},
             {0, -2, 1, 0, 2, 0, 0, -3, 1, -2},
             {1, 0, 3, 0, 0, 0, 3, 0, -1, -2}},
            "EGG", {2.5, -6, -4.5}),
       24,
       {{'2', {0, 9, 3}}}},
      {"seed19_model2339", "BBIBBBBBCC",
       dense_model_sensed(-1, {-4, 1, -5, -1, 2, 0, 2, 2, 0, -1.5}, {0, 0, -1, 0, 0, 0, 0, 0, -kInf, 0},
            {1, 1, 2, 1, 1, 1, 1, 1, kInf, kInf},
            {{-1, 0, 2, 2, 0, 2, -1, 3, 0, -0.5},
             {2, 0, 1, 2, 2, -2, 0, 0, 1, -1},
             {0, 3, -1, -3, -2, 3, 0, 2, 0, 2}},
            "GLG", {3.5, 1, 1}),
       4,
       {{'1', {5, 9, 2, 7}}}},
      // Rows 0 and 1 bound columns 8 and 9 by each other: the root chain of
      // halving steps ended a tolerance away from the point they pin, and
      // the LP took a vertex of those bounds with a better objective.
      {"seed17_model1928", "IBBIBBICCCS",
       dense_model_sensed(-1, {5, 3, 2, 1, 2, -3, 4, 0.5, 1.5, -0.5, 2.5},
            {-2, 0, 0, -2, 0, 0, -2, 0, 0, 0, 2}, {1, 1, 1, 1, 1, 1, -1, 1, 2, 3, 2},
            {{-3, 1, 0, 0, 0, -3, -1, 1.5, -0.5, 1, -1},
             {0, 0, 0, 2, 3, 0, 0, 1.5, 0, 1, -2},
             {3, 0, 0, -1, -2, 2, -2, 0, 0, 0.5, 2},
             {0, 0, 0, -1, -3, -3, 0, -1.5, 0, -0.5, -3}},
            "EEGE", {-0.75, -3.25, 8.5, 1.25}),
       -1.25,
       {{'2', {3, 8, 4}}}},
      // The node heuristic's incumbent fixed columns by root reduced costs
      // and the node LP's bound went from 18 to 17; the children's bounds counted the
      // branch's degradation from there again and both were cut off.
      {"seed18_model2779", "BIIBIBBB",
       dense_model_sensed(-1, {-2, -5, -2, -1, 2, 2, 4, 3}, {0, -2, -2, 0, -2, 0, 0, 0},
            {1, 1, 1, 1, -1, 1, 1, 1}, {{-2, -1, 3, 0, 1, -1, 0, 1}}, "E", {-3}),
       17,
       {}},
      {"seed30_model2309", "BIIIIBB",
       dense_model_sensed(1, {-2, 3, 3, -5, -2, -4, 2}, {0, 0, 0, -2, -2, 0, 0},
            {1, 2, 3, -1, 0, 1, 1}, {{-1, 2, -1, 3, 1, -2, -3}, {0, 1, 0, 0, 3, 0, 2}}, "LL",
            {-8, -2}),
       3,
       {}},
      // Presolve left the ranged row 2 with its range column first; the
      // aggregator merged it as a sorted row and gave a column two entries in
      // one row, which the node LP refused ("Duplicate entry").
      {"seed18_model544", "BIIBBBBC",
       dense_model_sensed(1, {-3, 3, 2, 4, 5, 0, -2, 0}, {0, 0, 0, 0, 0, 0, 0, -kInf},
            {1, 2, 2, 1, 1, 1, 1, kInf},
            {{3, 0, 1, -3, 0, 1, 0, 0},
             {0, 1, -2, 0, 0, -1, -2, 1},
             {-3, 3, 0, 3, 0, 0, 0, -1.5},
             {0, 0, -3, -2, -1, 0, 0, 0},
             {0, 0, 2, 0, 0, 3, 0, 0}},
            "RGRGE", {1, -2, -1.75, -8, 2}, {0, 0, 2.5, 0, 0}),
       2,
       {{'1', {5, 6, 1}}}},
  };
}

// The settings each model is solved with, on top of the early-road ones.
struct Setting {
  const char *name;
  std::vector<std::pair<int, int>> params;
  bool defaults;
};

const Setting kSettings[] = {
    {"root tightening", {{ZLV_PARAM_BOUND_STRENGTHEN, 1}}, false},
    {"propagation",
     {{ZLV_PARAM_BOUND_STRENGTHEN, 1},
      {ZLV_PARAM_NODE_BOUND_STRENGTHEN, 1},
      {ZLV_PARAM_CONFLICT_FIXING, 1},
      {ZLV_PARAM_REDUCE, 3},
      {ZLV_PARAM_REDUCED_COST_FIX, 0}},
     false},
    {"defaults on one thread", {{ZLV_PARAM_MIP_THREADS, 1}}, true},
    {"heuristics at every node", {{ZLV_PARAM_HEURISTIC_FREQ, 1}}, false},
};

struct PropagationRegressionTest : MipFixture {
  void solve(const Setting &s, const Regression &r);
  void load_sets(const std::vector<Set> &sets) {
    if (sets.empty()) return;
    std::string types;
    std::vector<int> beg, ind;
    std::vector<double> weights;
    for (const Set &set : sets) {
      types += set.type;
      beg.push_back(static_cast<int>(ind.size()));
      for (size_t k = 0; k < set.members.size(); ++k) {
        ind.push_back(set.members[k]);
        weights.push_back(static_cast<double>(k + 1));
      }
    }
    ASSERT_EQ(ZLVcopysos(env(), lp, static_cast<int>(sets.size()), static_cast<int>(ind.size()),
                         types.c_str(), nullptr, beg.data(), ind.data(), weights.data()),
              0);
  }
};

// Solves r under setting s; its optimum must be found.
void PropagationRegressionTest::solve(const Setting &s, const Regression &r) {
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  if (!s.defaults) early_road(env());
  for (const auto &[param, value] : s.params) ASSERT_EQ(ZLVsetintparam(env(), param, value), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_ABS_MIP_GAP, 0.0), 0);
  load(r.lp, r.ctype);
  load_sets(r.sets);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  double z = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
  EXPECT_NEAR(z, r.optimum, 1e-6 * (1 + std::fabs(r.optimum)));
}

TEST_F(PropagationRegressionTest, SearchFindsTheOptimum) {
  for (const Setting &s : kSettings)
    for (const Regression &r : regressions()) {
      SCOPED_TRACE(testing::Message() << r.name << " with " << s.name);
      solve(s, r);
    }
}

}  // namespace
