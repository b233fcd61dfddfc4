// A fixture for presolve tests: small models given densely, the messages of
// the results and error channels, and access to the presolve record that a
// presolve leaves on the problem.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dense_lp.h"
#include "presolve/record.h"
#include "problem/problem.h"
#include "test_support.h"
#include "zolva.h"

constexpr double kInf = ZLV_INFBOUND;

// Entries (index, value) of a hand-built postsolve record.
using Entries = std::vector<std::pair<int, double>>;

class PresolveTest : public ::testing::Test {
 protected:
  EnvFixture fx;
  MessageCollector results, errors;
  ZLVlp lp = nullptr;

  ZLVenv env() { return fx.env; }
  void SetUp() override;
  void TearDown() override;

  void load(const DenseLp &p, bool names = false) { load_dense(env(), lp, p, names); }
  // Runs the LP presolve as the dual simplex driver does; its status.
  int presolve(int mode = 2);
  // Loads p and sets up its presolve record with the activity bounds, so that
  // one reduction can run on the working copy.
  void working_copy(const DenseLp &p, bool names = false);
  PresolveRecord *rec() { return lp->presolve; }
  // The newest postsolve record of this kind and index, or null.
  const PostsolveRecord *find(int kind, int index);
  // Postsolve records on the stack.
  int records();
  // Pushes a record with entries e on the record's stack; count is the
  // record's count word where the kind gives it another meaning than the
  // number of entries.
  void push(int kind, int index, const Entries &e, double d0 = 0, double d1 = 0, double d2 = 0,
            int count = -1);
  // Pushes a record on the MIP list (count -1: a plain fixing).
  void push_mip(int column, double value, const Entries &e, int count = -1);
  // Hangs a record on the loaded problem as presolve would leave it: the
  // given maps and, unless reduced is null, a reduced problem with that model.
  void hand_record(const std::vector<int> &colmap, const std::vector<int> &rowmap,
                   const DenseLp *reduced);
};
