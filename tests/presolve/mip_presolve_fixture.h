// A fixture for the MIP presolve passes: a small integer model loaded with
// its column types and names, its presolve working copy set up with activity
// bounds and integer-entry counts, and readers of the working matrices.
#pragma once

#include <map>
#include <string>

#include "mip/mip_data.h"
#include "presolve/mip_reduce.h"
#include "presolve/reduce.h"
#include "presolve_fixture.h"
#include "problem/problem.h"

class MipPresolveTest : public PresolveTest {
 protected:
  void SetUp() override {
    PresolveTest::SetUp();
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE_DIAGNOSTICS, 1);
  }
  // Loads p as a MIP with the column types and sets up its working copy.
  void mip_copy(const DenseLp &p, const std::string &types) {
    load_mip(p, types);
    setup_copy();
  }
  void load_mip(const DenseLp &p, const std::string &types) {
    load(p, true);
    ASSERT_EQ(ZLVcopyctype(env(), lp, types.c_str()), 0);
  }
  // The working copy of the loaded model (a model change discards it).
  void setup_copy() {
    ASSERT_EQ(presolve_setup(env(), lp, 2, 0, 0, 0), 0);
    presolve_activity_bounds(rec());
    pre_count_integer_entries(rec());
    results.text.clear();
  }
  // The live entries of row i (column, value) in the row-wise copy.
  std::map<int, double> row_entries(int i) {
    std::map<int, double> e;
    for (int p = rec()->rowbeg[i]; p < rec()->rowend[i]; ++p) {
      if (rec()->colcnt[rec()->rowind[p]] > 0) e[rec()->rowind[p]] = rec()->rowval[p];
    }
    return e;
  }
  // The live entries of column j (row, value) in the column-wise copy.
  std::map<int, double> column_entries(int j) {
    std::map<int, double> e;
    for (int p = rec()->colbeg[j]; p < rec()->colend[j]; ++p) {
      if (rec()->rowcnt[rec()->colind[p]] > 0) e[rec()->colind[p]] = rec()->colval[p];
    }
    return e;
  }
  // Every live entry of row i carries the same value in the column-wise copy.
  void expect_orientations_agree(int i) {
    for (const auto &[j, a] : row_entries(i)) {
      SCOPED_TRACE("column " + std::to_string(j));
      EXPECT_EQ(column_entries(j)[i], a);
    }
  }
  // Removes column j at value v, as an earlier reduction would.
  void remove_at(int j, double v) {
    rec()->lb[j] = rec()->ub[j] = v;
    ASSERT_EQ(mark_column_fixed(rec(), j, v), 0);
    ASSERT_EQ(presolve_remove_column(env(), rec(), j, PRE_AT_LOWER), 0);
  }
  char lp_sos_type(int s) { return lp->mip->sos->type[s]; }
};
