// The infeasibility finder on infeasible variants of small netlib models,
// each IIS checked by its meaning.  A variant pushes one column bound, or
// one row side, past the farthest value the model's other constraints
// allow (found by optimizing that column or that row's activity), so the
// variant is infeasible by construction.  Skips when the model set is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "iis_check.h"
#include "netlib_models.h"
#include "netlib_problem.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct Variant {
  const char *model;
  bool row;   // push a row side (else a column bound)
  int index;  // the row or column
};

void PrintTo(const Variant &v, std::ostream *os) {
  *os << v.model << (v.row ? " row " : " column ") << v.index;
}

struct NetlibIisTest : NetlibProblemTest<Variant> {
  void SetUp() override { read_model(GetParam().model); }

  // The largest value of the linear form (coefficients over all columns)
  // times sign over the model's feasible set; false when it is unbounded.
  bool maximize(const std::vector<double> &form, double sign, double *value) {
    const int n = ZLVgetnumcols(env(), lp);
    std::vector<double> saved(n);
    std::vector<int> idx(n);
    for (int j = 0; j < n; ++j) idx[j] = j;
    const int objsen = ZLVgetobjsen(env(), lp);
    ZLVgetobj(env(), lp, saved.data(), 0, n - 1);
    EXPECT_EQ(ZLVchgobj(env(), lp, n, idx.data(), form.data()), 0);
    ZLVchgobjsen(env(), lp, sign > 0 ? -1 : 1);
    EXPECT_EQ(ZLVdualopt(env(), lp), 0);
    const bool bounded = ZLVgetstat(env(), lp) == ZLV_STAT_OPTIMAL;
    ZLVgetobjval(env(), lp, value);
    *value *= sign;
    ZLVchgobj(env(), lp, n, idx.data(), saved.data());
    ZLVchgobjsen(env(), lp, objsen);
    return bounded;
  }

  std::vector<double> form_of(bool row, int k) {
    const int n = ZLVgetnumcols(env(), lp);
    std::vector<double> form(n, 0.0);
    if (!row) {
      form[k] = 1.0;
      return form;
    }
    int nz = 0, beg = 0, surplus = 0;
    std::vector<int> ind(n);
    std::vector<double> val(n);
    ZLVgetrows(env(), lp, &nz, &beg, ind.data(), val.data(), n, &surplus, k, k);
    for (int p = 0; p < nz; ++p) form[ind[p]] = val[p];
    return form;
  }

  // Pushes row k's activity past the farthest value the other constraints
  // allow (the row itself set aside while it is found), above or below.
  bool push_row(int k) {
    char sense = 0;
    double rhs = 0.0;
    ZLVgetsense(env(), lp, &sense, k, k);
    ZLVgetrhs(env(), lp, &rhs, k, k);
    // Far enough to leave the activity free (a limit this large counts as
    // none).
    constexpr double kAway = 1e9;
    const std::vector<double> form = form_of(true, k);
    for (double sign : {1.0, -1.0}) {
      const char side = sign > 0 ? 'G' : 'L';
      const double away = -sign * kAway;
      ZLVchgsense(env(), lp, 1, &k, &side);
      ZLVchgrhs(env(), lp, 1, &k, &away);
      double top = 0.0;
      if (!maximize(form, sign, &top) || std::fabs(top) >= 0.1 * kAway) continue;
      const double beyond = sign * (top + std::max(1.0, std::fabs(top)) * 0.1);
      EXPECT_EQ(ZLVchgrhs(env(), lp, 1, &k, &beyond), 0);
      return true;
    }
    ZLVchgsense(env(), lp, 1, &k, &sense);
    ZLVchgrhs(env(), lp, 1, &k, &rhs);
    return false;
  }

  // Raises column k's lower bound past its largest feasible value.
  bool push_column(int k) {
    double top = 0.0;
    if (!maximize(form_of(false, k), 1.0, &top)) return false;
    const double beyond = top + std::max(1.0, std::fabs(top)) * 0.1;
    double ub = 0.0;
    ZLVgetub(env(), lp, &ub, k, k);
    const char lu[2] = {'L', 'U'};
    const int idx[2] = {k, k};
    const double bd[2] = {beyond, std::max(ub, beyond)};
    EXPECT_EQ(ZLVchgbds(env(), lp, 2, idx, lu, bd), 0);
    return true;
  }

  // The variant on the first row or column from v.index on with a finite
  // limit; its index, or -1.
  int make_infeasible(const Variant &v) {
    const int count = v.row ? ZLVgetnumrows(env(), lp) : ZLVgetnumcols(env(), lp);
    for (int k = v.index; k < count; ++k)
      if (v.row ? push_row(k) : push_column(k)) return k;
    return -1;
  }
};

TEST_P(NetlibIisTest, IisOfTheVariantIsInfeasibleAndIrreducible) {
  const Variant v = GetParam();
  const int pushed = make_infeasible(v);
  ASSERT_GE(pushed, 0) << "no row or column with a finite limit";
  ASSERT_EQ(ZLVprimopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INFEASIBLE);
  for (int method : {0, 1}) {
    ZLVsetintparam(env(), ZLV_PARAM_IIS_METHOD, method);
    int nr = 0, nc = 0;
    ASSERT_EQ(ZLVfindiis(env(), lp, &nr, &nc), 0) << errors.text;
    expect_iis_by_meaning(env(), lp, "method " + std::to_string(method));
    // The pushed bound or row is part of every IIS of the variant.
    const IisContent c = get_iis(env(), lp);
    const std::vector<int> &own = v.row ? c.rows : c.cols;
    EXPECT_NE(std::find(own.begin(), own.end(), pushed), own.end());
  }
  EXPECT_EQ(errors.text, "");
}

INSTANTIATE_TEST_SUITE_P(
    Models, NetlibIisTest,
    ::testing::Values(Variant{"afiro", false, 5}, Variant{"afiro", true, 3},
                      Variant{"kb2", false, 10}, Variant{"sc50a", true, 20},
                      Variant{"adlittle", false, 30}, Variant{"blend", true, 40},
                      Variant{"share2b", false, 20}, Variant{"sc105", true, 60},
                      Variant{"stocfor1", false, 50}, Variant{"boeing2", true, 30},
                      Variant{"israel", true, 100}, Variant{"scagr7", false, 70},
                      Variant{"vtpbase", true, 120}, Variant{"e226", false, 150}));

}  // namespace
