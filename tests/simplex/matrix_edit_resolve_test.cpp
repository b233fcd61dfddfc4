// Solves and strong-branching runs after the model was edited through the
// public calls, against the edited model (and its branch LPs) solved from
// scratch: nothing kept
// from the run before the edit (row-wise copies, factors) may leak into the
// run after it.  Edits of the matrix raise the problem's matrix stamp; bound
// and cost edits leave it, so that records kept over the matrix survive them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "problem/problem.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using dense_lp::DenseLp;

// max over four rows and six bounded columns; the optimum is fractional, so
// several columns are basic candidates for strong branching.
DenseLp base_model() {
  DenseLp p;
  p.objsen = -1;
  p.obj = {5.0, 4.0, 3.0, 2.0, 1.0, 6.0};
  p.rows = {{2.0, 3.0, 1.0, 1.0, 0.0, 4.0},
            {4.0, 1.0, 2.0, 0.0, 3.0, 1.0},
            {3.0, 4.0, 2.0, 2.0, 1.0, 2.0},
            {1.0, 1.0, 1.0, 1.0, 1.0, 1.0}};
  p.rhs = {9.5, 11.3, 12.7, 1.0};
  p.sense = "LLLG";
  p.lb = std::vector<double>(6, 0.0);
  p.ub = std::vector<double>(6, 3.0);
  return p;
}

using Edit = std::function<int(ZLVenv, ZLVlp)>;

// The stamp must rise (1), must stay (0), or may do either (-1).
struct EditCase {
  const char *name;
  Edit edit;
  int raises;
};

std::vector<EditCase> edit_cases() {
  return {
      {"chgcoef", [](ZLVenv e, ZLVlp l) { return ZLVchgcoef(e, l, 0, 1, 2.5); }, 1},
      {"chgcoef_new_entry", [](ZLVenv e, ZLVlp l) { return ZLVchgcoef(e, l, 0, 4, 1.5); }, 1},
      {"chgcoeflist_removes",
       [](ZLVenv e, ZLVlp l) {
         const int r[] = {1, 2};
         const int c[] = {0, 5};
         const double v[] = {0.0, 3.5};
         return ZLVchgcoeflist(e, l, 2, r, c, v);
       },
       1},
      {"addrows",
       [](ZLVenv e, ZLVlp l) {
         const double rhs[] = {3.2};
         const char sense[] = "L";
         const int beg[] = {0};
         const int ind[] = {0, 2, 5};
         const double val[] = {1.0, 1.0, 1.0};
         return ZLVaddrows(e, l, 0, 1, 3, rhs, sense, beg, ind, val, nullptr, nullptr);
       },
       1},
      {"delrows", [](ZLVenv e, ZLVlp l) { return ZLVdelrows(e, l, 1, 1); }, 1},
      {"addcols",
       [](ZLVenv e, ZLVlp l) {
         const double obj[] = {7.0};
         const int beg[] = {0};
         const int ind[] = {0, 2};
         const double val[] = {3.0, 2.0};
         const double lb[] = {0.0};
         const double ub[] = {2.0};
         return ZLVaddcols(e, l, 1, 2, obj, beg, ind, val, lb, ub, nullptr);
       },
       1},
      {"delcols", [](ZLVenv e, ZLVlp l) { return ZLVdelcols(e, l, 5, 5); }, 1},
      {"chgsense",
       [](ZLVenv e, ZLVlp l) {
         const int i[] = {1};
         return ZLVchgsense(e, l, 1, i, "E");
       },
       -1},
      {"chgrhs",
       [](ZLVenv e, ZLVlp l) {
         const int i[] = {0};
         const double v[] = {7.25};
         return ZLVchgrhs(e, l, 1, i, v);
       },
       -1},
      {"chgbds",
       [](ZLVenv e, ZLVlp l) {
         const int j[] = {5, 0};
         const char lu[] = {'U', 'L'};
         const double v[] = {1.5, 0.5};
         return ZLVchgbds(e, l, 2, j, lu, v);
       },
       0},
      {"chgobj",
       [](ZLVenv e, ZLVlp l) {
         const int j[] = {1, 3};
         const double v[] = {9.0, 0.5};
         return ZLVchgobj(e, l, 2, j, v);
       },
       0},
  };
}

struct Outcome {
  double z = 0.0;
  std::vector<double> x, down, up;
};

struct MatrixEditTest : dense_lp::DenseLpTest {
  // Optimal objective, point and strong-branching values of every column.
  Outcome solve_and_branch(ZLVlp l) {
    Outcome o;
    EXPECT_EQ(ZLVdualopt(env(), l), 0) << errors.text;
    EXPECT_EQ(ZLVgetstat(env(), l), ZLV_STAT_OPTIMAL);
    ZLVgetobjval(env(), l, &o.z);
    const int n = ZLVgetnumcols(env(), l);
    std::vector<int> cols(n);
    for (int j = 0; j < n; ++j) cols[j] = j;
    o.x.assign(n, 0.0);
    o.down.assign(n, 0.0);
    o.up.assign(n, 0.0);
    ZLVgetx(env(), l, o.x.data(), 0, n - 1);
    EXPECT_EQ(ZLVstrongbranch(env(), l, cols.data(), n, o.down.data(), o.up.data(), 1000), 0)
        << errors.text;
    return o;
  }

  // The edited model with column j's bounds cut to [lo, hi], solved from
  // scratch: its objective, or the sense times -1e75 when infeasible.
  double branch_value(const EditCase &c, int j, double lo, double hi) {
    ZLVlp q = dense_lp::load(env(), base_model(), "branch");
    EXPECT_EQ(c.edit(env(), q), 0);
    double l0 = 0.0, u0 = 0.0;
    ZLVgetlb(env(), q, &l0, j, j);
    ZLVgetub(env(), q, &u0, j, j);
    const int idx[] = {j, j};
    const char lu[] = {'L', 'U'};
    // As the trials cut them: never past the column's own bounds.
    const double v[] = {std::min(std::max(lo, l0), u0), std::max(std::min(hi, u0), l0)};
    EXPECT_EQ(ZLVchgbds(env(), q, 2, idx, lu, v), 0);
    EXPECT_EQ(ZLVdualopt(env(), q), 0);
    const int stat = ZLVgetstat(env(), q);
    double z = 0.0;
    ZLVgetobjval(env(), q, &z);
    ZLVfreeprob(env(), &q);
    return stat == ZLV_STAT_OPTIMAL ? z : 1e75 * base_model().objsen;
  }
};

TEST_F(MatrixEditTest, SolvesAfterAnEditMatchTheEditedModelSolvedFresh) {
  for (const EditCase &c : edit_cases()) {
    SCOPED_TRACE(c.name);
    load_model(base_model());
    solve_and_branch(lp);
    const unsigned before = lp->matrix_stamp;
    ASSERT_EQ(c.edit(env(), lp), 0) << errors.text;
    // Edits may wait in the pending-changes cache until the next run.
    ASSERT_EQ(ZLVcompletelp(env(), lp), 0);
    if (c.raises >= 0) {
      EXPECT_EQ(lp->matrix_stamp != before, c.raises == 1);
    }
    const Outcome warm = solve_and_branch(lp);

    ZLVlp fresh = dense_lp::load(env(), base_model(), "fresh");
    ASSERT_EQ(c.edit(env(), fresh), 0);
    ASSERT_EQ(ZLVdualopt(env(), fresh), 0);
    double z = 0.0;
    ZLVgetobjval(env(), fresh, &z);
    ZLVfreeprob(env(), &fresh);
    EXPECT_NEAR(warm.z, z, 1e-9 * (1.0 + std::fabs(z)));

    // The optimum need not be unique: every branch is checked against the
    // branch LP at the point the warm solve found.
    int basic = 0;
    for (size_t j = 0; j < warm.x.size(); ++j) {
      if (std::fabs(warm.down[j]) == 1e20) continue;  // nonbasic: no branch values
      ++basic;
      const double f = std::floor(warm.x[j]);
      const int col = static_cast<int>(j);
      const double down = branch_value(c, col, -ZLV_INFBOUND, f);
      const double up = branch_value(c, col, f + 1.0, ZLV_INFBOUND);
      EXPECT_NEAR(warm.down[j], down, 1e-9 * (1.0 + std::fabs(down))) << j;
      EXPECT_NEAR(warm.up[j], up, 1e-9 * (1.0 + std::fabs(up))) << j;
    }
    EXPECT_GE(basic, 1);
  }
}

}  // namespace
