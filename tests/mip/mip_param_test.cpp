// The mixed-integer parameter group through the public parameter API.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "env/env.h"
#include "mip/mip_param.h"
#include "param_rows.h"
#include "problem/problem.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// Checks the mixed-integer parameters against one table of numbers, kinds, defaults and ranges.
// Shared helpers run that table through the public get, set and info calls, while single tests
// cover refused values, optional outputs, resetting and copying into a parameter environment.
// Callback slots are filled directly in the environment's MIP block and inspected there. The last
// test is separate and checks the zero-objective test on a small problem.
constexpr double kNL = ZLV_NO_LIMIT;
constexpr double kInf = 1e75;

// Each row holds number, kind, default, minimum and maximum, all as doubles so that both kinds fit
// one type. Numbers 2030, 2036 and 2043 are left out because the library refuses them.
std::vector<ParamRow> mip_rows() {
  // The thread limit comes from the same function the library offers, so the ranges of 2014 and
  // 2047 fit whatever machine runs the test instead of a fixed count.
  const double p = thread_count(ZLV_NO_LIMIT, 0);
  const ParamKind I = kIntParam, D = kDblParam;
  return {
      {1042, I, 0, 0, 1},      {2001, I, 0, -1, 1},      {2002, D, 0.01, 0, 1},
      {2003, I, 0, -1, 2},     {2004, I, 2, 0, 2},       {2005, I, 0, -1, 2},
      {2006, D, -kInf, -kInf, kInf}, {2007, D, kInf, -kInf, kInf}, {2008, D, 1e-6, 0, 1e20},
      {2009, D, 1e-4, 0, 1},   {2010, D, 1e-5, 1e-9, 1}, {2011, I, -1, -1, 1},
      {2012, I, 2, 0, 5},      {2013, I, 100, 1, kNL},   {2014, I, p, 1, p},
      {2015, I, kNL, 1, kNL},  {2016, I, 1, 0, 3},       {2017, I, kNL, 0, kNL},
      {2018, I, 1, 0, 3},      {2019, D, 0, -kInf, kInf}, {2020, I, 1, 0, 1},
      {2021, I, 1, 0, 1},      {2022, D, 0, 0, 1},       {2023, I, 0, 0, 1},
      {2024, I, 2, 2, kNL},    {2025, I, 2, 1, 6},       {2026, I, 2, 1, 6},
      {2027, D, kInf, 0, kInf}, {2028, I, 0, -1, 4},     {2029, I, -1, -1, 1},
      {2031, I, 0, -1, kNL},   {2032, I, 0, -1, 3},      {2033, D, 4, 0, kInf},
      {2034, I, 0, 0, 1},      {2035, I, 0, 0, 1},       {2037, I, 0, -1, 1},
      {2038, I, 1, -1, 1},     {2039, I, 7, 0, kNL},     {2040, I, 0, -1, 2},
      {2041, I, 0, -1, 2},     {2042, I, 0, -1, 3},      {2044, I, 0, -1, 2},
      {2045, I, 10, 1, kNL},   {2046, I, 0, 0, kNL},     {2047, I, 1, 1, p},
      {2048, I, 200, 1, kNL},  {2049, I, 0, -1, 2},      {2050, I, 0, 0, kNL},
      {2051, I, 0, -1, 2},     {2052, I, 0, -1, 2},      {2053, I, 0, -1, 3},
      {2054, I, 3, 0, kNL},    {2055, I, 1, 0, 1},       {2056, I, 0, -1, kNL},
      {2057, I, 0, 0, 1},      {2058, I, 0, 0, 1},
  };
}

// A named function rather than a lambda, so that a test can compare the copied pointer with it.
int dummy_branch(ZLVenv, void *, int, void *, int, int, int, int, double *, int *, int *, char *,
                 int *, int *) {
  return 0;
}
int dummy_action(ZLVenv, void *, int, void *, int *) { return 0; }
int dummy_generic(ZLVenv, void *, int, void *) { return 0; }

// Fills every callback slot of the current MIP block.
void install_callbacks(ZLVenv env, void *handle) {
  // Goes through the internal block, so all seven callbacks and their handles are set in one
  // place. The handles share one address; a test can tell that a handle was copied or cleared, but
  // not that two were swapped.
  MipParamBlock *b = env->mip;
  b->mip_callback = dummy_generic;
  b->branch_callback = dummy_branch;
  b->cut_callback = dummy_action;
  b->solve_callback = dummy_action;
  b->node_callback = [](ZLVenv, void *, int, void *, int *, int *) { return 0; };
  b->heuristic_callback = [](ZLVenv, void *, int, void *, double *, double *, int *, int *) {
    return 0;
  };
  b->incumbent_callback = [](ZLVenv, void *, int, void *, double, double *, int *, int *) {
    return 0;
  };
  for (void **h : {&b->mip_callback_handle, &b->branch_handle, &b->cut_handle, &b->node_handle,
                   &b->heuristic_handle, &b->solve_handle, &b->incumbent_handle})
    *h = handle;
}

// The row count guards the table itself: 1042 plus 2001 to 2058 without the three refused numbers
// makes 56. A row lost in an edit fails here instead of silently going untested.
TEST(MipParam, DefaultsRangesAndDistinctSlots) {
  EnvFixture f;
  ASSERT_NE(f.env, nullptr);
  const std::vector<ParamRow> rows = mip_rows();
  ASSERT_EQ(rows.size(), 56u);
  expect_param_defaults(f.env, rows);
  expect_distinct_slots(f.env, rows);
}

TEST(MipParam, RefusedValuesAndNumbers) {
  EnvFixture f;
  const int procs = thread_count(ZLV_NO_LIMIT, 0);
  // Bounds are inclusive: 1e-9 is accepted for 2010 and 1e-10 is not. NaN compares false with both
  // limits, so a plain range test would let it through; it must be reported as too small. Values
  // are given as double, which lets procs + 1 be formed without integer overflow.
  expect_set_cases(f.env, {
      {2012, kIntParam, 6, ZLV_ERR_PARAM_TOO_BIG},
      {2001, kIntParam, -2, ZLV_ERR_PARAM_TOO_SMALL},
      {2010, kDblParam, 1e-10, ZLV_ERR_PARAM_TOO_SMALL},
      {2010, kDblParam, 1e-9, 0},
      {2009, kDblParam, NAN, ZLV_ERR_PARAM_TOO_SMALL},
      {2008, kDblParam, 1.5e20, ZLV_ERR_PARAM_TOO_BIG},
      {2014, kIntParam, double(procs) + 1, ZLV_ERR_PARAM_TOO_BIG},
      {2014, kIntParam, double(procs), 0},
      {2047, kIntParam, double(procs) + 1, ZLV_ERR_PARAM_TOO_BIG},
      {1042, kIntParam, 2, ZLV_ERR_PARAM_TOO_BIG},
      {2024, kIntParam, 1, ZLV_ERR_PARAM_TOO_SMALL},
      {2030, kIntParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
      {2036, kIntParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
      {2043, kIntParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
      {2030, kDblParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
      {2036, kDblParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
      {2043, kDblParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
      {2059, kIntParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},
      {2002, kIntParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},  // a double number as int
      {2001, kDblParam, 0, ZLV_ERR_BAD_PARAM_NUMBER},  // an int number as double
  });
  // Room for a string value, though each string call here must fail on the number, since 2001 is
  // an integer parameter.
  char text[512];
  EXPECT_EQ(ZLVsetstrparam(f.env, 2001, "x"), ZLV_ERR_BAD_PARAM_NUMBER);
  EXPECT_EQ(ZLVgetstrparam(f.env, 2001, text), ZLV_ERR_BAD_PARAM_NUMBER);
  EXPECT_EQ(ZLVinfostrparam(f.env, 2001, text), ZLV_ERR_BAD_PARAM_NUMBER);
  int v = 0;
  EXPECT_EQ(ZLVgetintparam(f.env, 2030, &v), ZLV_ERR_BAD_PARAM_NUMBER);
  // All outputs are null, so the only thing to report is that 2012 is not a double parameter.
  EXPECT_EQ(ZLVinfodblparam(f.env, 2012, nullptr, nullptr, nullptr), ZLV_ERR_BAD_PARAM_NUMBER);
}

// Each output pointer may be null on its own, and the others must still be filled. For 2024 the
// minimum is skipped between two requested values.
TEST(MipParam, InfoOutsAreOptional) {
  EnvFixture f;
  int def = 0, max = 0;
  EXPECT_EQ(ZLVinfointparam(f.env, 2024, &def, nullptr, &max), 0);
  EXPECT_EQ(def, 2);
  EXPECT_EQ(max, ZLV_NO_LIMIT);
  double min = 0;
  EXPECT_EQ(ZLVinfodblparam(f.env, 2010, nullptr, &min, nullptr), 0);
  EXPECT_EQ(min, 1e-9);
}

TEST(MipParam, SetDefaultsRestoresValuesAndClearsCallbacks) {
  EnvFixture f;
  const std::vector<ParamRow> rows = mip_rows();
  // Moves the parameters off their defaults first; otherwise a reset that did nothing would pass.
  set_all_other_values(f.env, rows);
  int handle = 0;
  install_callbacks(f.env, &handle);
  ASSERT_EQ(ZLVsetdefaults(f.env), 0);
  expect_param_defaults(f.env, rows);
  const MipParamBlock *b = f.env->mip;
  EXPECT_EQ(b->mip_callback, nullptr);
  EXPECT_EQ(b->branch_callback, nullptr);
  EXPECT_EQ(b->cut_callback, nullptr);
  EXPECT_EQ(b->node_callback, nullptr);
  EXPECT_EQ(b->heuristic_callback, nullptr);
  EXPECT_EQ(b->solve_callback, nullptr);
  EXPECT_EQ(b->incumbent_callback, nullptr);
  for (void *h : {b->mip_callback_handle, b->branch_handle, b->cut_handle, b->node_handle,
                  b->heuristic_handle, b->solve_handle, b->incumbent_handle})
    EXPECT_EQ(h, nullptr);
}

// The child must start with the parent's changed values and callbacks, not with the defaults.
// Three slots are sampled, among them the incumbent handle, whose address must be the caller's
// own.
TEST(MipParam, ParameterEnvironmentCopiesValuesAndCallbacks) {
  EnvFixture f;
  const std::vector<ParamRow> rows = mip_rows();
  set_all_other_values(f.env, rows);
  int handle = 0;
  install_callbacks(f.env, &handle);
  int status = -1;
  ZLVenv child = ZLVparenv(f.env, &status);
  ASSERT_EQ(status, 0);
  expect_all_other_values(child, rows);
  EXPECT_EQ(child->mip->branch_callback, dummy_branch);
  EXPECT_EQ(child->mip->incumbent_handle, &handle);
  EXPECT_EQ(child->mip->mip_callback, dummy_generic);
  // The child's reference copies are its own defaults.
  ASSERT_EQ(ZLVsetdefaults(child), 0);
  expect_param_defaults(child, rows);
  // Resetting the child must leave the parent alone, which would fail if both shared one block.
  expect_all_other_values(f.env, rows);
  ASSERT_EQ(ZLVfreeparenv(f.env, &child), 0);
}

TEST(MipParam, ObjectiveIsZeroLooksAtEveryStructuralColumn) {
  EnvFixture f;
  int status = -1;
  ZLVlp lp = ZLVcreateprob(f.env, &status, "obj");
  ASSERT_NE(lp, nullptr);
  EXPECT_TRUE(mip_objective_is_zero(lp));  // no columns
  // Negative zero equals zero in a comparison but not bit by bit, so it must count as a zero cost.
  double obj[3] = {0.0, -0.0, 0.0};
  double rhs[1] = {1.0};
  char sense[1] = {'L'};
  // Column-wise matrix: each of the three columns has a single entry in row 0, which makes the row
  // x0 + x1 + x2 <= 1.
  int beg[3] = {0, 1, 2}, cnt[3] = {1, 1, 1}, ind[3] = {0, 0, 0};
  double val[3] = {1.0, 1.0, 1.0}, lb[3] = {0, 0, 0}, ub[3] = {1, 1, 1};
  ASSERT_EQ(ZLVcopylp(f.env, lp, 3, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr),
            0);
  EXPECT_TRUE(mip_objective_is_zero(lp));
  // Written straight into the problem's data, so the value reaches the check exactly as given;
  // 1e-300 is tiny but not zero, and no tolerance may hide it.
  lp->data->obj[2] = 1e-300;  // the last column counts, however small
  EXPECT_FALSE(mip_objective_is_zero(lp));
  ZLVfreeprob(f.env, &lp);
}

}  // namespace
