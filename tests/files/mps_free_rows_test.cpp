// An N row other than the objective, read in rim mode and loaded over the
// reader's arrays, is a free row of the problem: it keeps its place, its
// name and its entries through a solve and comes back as a constraint where
// it stood.
#include <gtest/gtest.h>

#include <string>

#include "mps_fixture.h"

namespace {

struct MpsFreeRowTest : FileTest {
  MpsArrays a;
  ZLVlp lp = nullptr;
  void TearDown() override { ZLVfreeprob(env(), &lp); }
};

TEST_F(MpsFreeRowTest, FreeRowFromTheReaderSurvivesASolveAndComesBack) {
  const std::string text =
      "NAME t\nROWS\n N obj\n L r1\n N f\n G r2\nCOLUMNS\n x obj 1 r1 2\n x f 5 r2 3\n"
      " y obj 1 f 6\n y r2 1\nRHS\n rhs r1 4 r2 1\nENDATA\n";
  a.rowspace = 1;       // room to take the free row back
  a.rownamespace = 8;
  ASSERT_EQ(a.read(env(), write_file("free.mps", text), true), 0) << errors.text;
  ASSERT_EQ(a.nrims, 1);
  lp = ZLVloadprob(env(), a.probname, a.ncols, a.nrows, a.nrims, a.objsen, a.obj, a.rhs, a.sense,
                   a.matbeg, a.matcnt, a.matind, a.matval, a.lb, a.ub, a.rngval, a.rimrow,
                   a.rimtype, a.rimbeg, a.rimcnt, a.rimind, a.rimval, nullptr, a.objname,
                   a.rhsname, a.rngname, a.bndname, a.colname, a.colstore, a.rowname, a.rowstore,
                   a.rimname, a.rimstore, a.colspace, a.rowspace, a.nzspace, a.rimspace,
                   a.rimnzspace, a.colnamespace, a.rownamespace, a.rimnamespace);
  ASSERT_NE(lp, nullptr) << errors.text;
  EXPECT_EQ(ZLVgetnumrows(env(), lp), 2);
  EXPECT_EQ(ZLVgetnumfreerows(env(), lp), 1);
  int index = 0;
  ASSERT_EQ(ZLVgetrowindex(env(), lp, "f", &index), 0);
  EXPECT_EQ(index, -1);

  // The free row takes no part in the solve: min x + y, 2x <= 4, 3x + y >= 1.
  ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  EXPECT_NEAR(solve_to_optimum(env(), lp), 1.0 / 3.0, 1e-12);
  int pos = -1, nz = 0, beg = 0, surplus = 0, ind[2];
  double val[2];
  ASSERT_EQ(ZLVgetfreerowind(env(), lp, &pos, 0, 0), 0);
  EXPECT_EQ(pos, 1);
  ASSERT_EQ(ZLVgetfreerows(env(), lp, &nz, &beg, ind, val, 2, &surplus, 0, 0), 0);
  ASSERT_EQ(nz, 2);
  EXPECT_EQ(ind[0], 0);
  EXPECT_EQ(val[0], 5.0);
  EXPECT_EQ(ind[1], 1);
  EXPECT_EQ(val[1], 6.0);

  // Back as 5x + 6y >= 3: it lands between r1 and r2 and now binds.
  const int k = 0;
  const char sense = 'G';
  const double rhs = 3.0;
  int map[3];
  ASSERT_EQ(ZLVchgfromfreerow(env(), lp, 1, &k, &sense, &rhs, map), 0) << errors.text;
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[1], 2);
  EXPECT_EQ(map[2], 1);
  ASSERT_EQ(ZLVgetrowindex(env(), lp, "f", &index), 0);
  EXPECT_EQ(index, 1);
  double coef = 0.0;
  ASSERT_EQ(ZLVgetcoef(env(), lp, 1, 1, &coef), 0);
  EXPECT_EQ(coef, 6.0);
  EXPECT_NEAR(solve_to_optimum(env(), lp), 7.0 / 13.0, 1e-12);
  EXPECT_EQ(ZLVgetnumfreerows(env(), lp), 0);
}

}  // namespace
