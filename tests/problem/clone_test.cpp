// A clone is the same problem as its original, whatever the type: the
// relaxed and fixed views of a MIP and a zeroed QP stay what they are, and
// the clone carries the column types, SOS sets, user cuts, lazy
// constraints and Q (not the priority order nor the MIP start).  Solved by the same optimizer, both
// end alike.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "problem_image.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// What the image leaves out: the sets a MIP and an LP carry beside the
// model, and Q while the problem is no QP (a zeroed QP keeps it).
struct Extras {
  int sos = 0, order = 0, start = 0, usercuts = 0, lazy = 0, qpnz = 0;
  static Extras of(ZLVenv env, ZLVlp lp) {
    Extras e;
    int surplus = 0, index[8];
    double value[8];
    e.sos = ZLVgetnumsos(env, lp);
    if (ZLVgetorder(env, lp, &e.order, index, nullptr, nullptr, 8, &surplus) != 0) e.order = -1;
    if (ZLVgetmipstart(env, lp, &e.start, index, value, 8, &surplus) != 0) e.start = -1;
    ZLVEgetusercuts(env, lp, &e.usercuts, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ZLVEgetlazyconstraints(env, lp, &e.lazy, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    e.qpnz = ZLVgetnumqpnz(env, lp);
    return e;
  }
  bool operator==(const Extras &o) const {
    return sos == o.sos && usercuts == o.usercuts && lazy == o.lazy && qpnz == o.qpnz;
  }
};

struct CloneTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector quiet;
  ZLVenv env() { return fx.env; }
  void SetUp() override {
    ZLVsetintparam(env(), ZLV_PARAM_SCREEN_OUTPUT, 0);
    // Lazy constraints need presolve without dual reductions.
    ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1);
    quiet.listen(env(), MessageCollector::kError);
  }
  // min -x - y  s.t.  x + y <= 3.5,  0 <= x, y <= 4.
  ZLVlp model() {
    int st = 0;
    ZLVlp lp = ZLVcreateprob(env(), &st, "c");
    const double obj[] = {-1, -1}, rhs[] = {3.5}, lb[] = {0, 0}, ub[] = {4, 4};
    const double val[] = {1, 1};
    const int beg[] = {0, 1}, cnt[] = {1, 1}, ind[] = {0, 0};
    EXPECT_EQ(ZLVcopylp(env(), lp, 2, 1, 1, obj, rhs, "L", beg, cnt, ind, val, lb, ub, nullptr),
              0);
    return lp;
  }
  // The cut sets: the lazy constraint x <= 1, the user cut x + y <= 3.5.
  void cut_sets(ZLVlp lp) {
    const double one = 1, both[] = {1, 1}, top = 3.5;
    const int beg = 0, x = 0, xy[] = {0, 1};
    ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 1, &one, "L", &beg, &x, &one), 0);
    ASSERT_EQ(ZLVaddusercuts(env(), lp, 1, 2, &top, "L", &beg, xy, both), 0);
  }
  // Column types I and C, an SOS set, a priority order, a MIP start and
  // the cut sets.
  void mip(ZLVlp lp) {
    ASSERT_EQ(ZLVcopyctype(env(), lp, "IC"), 0);
    const int beg = 0, members[] = {0, 1}, index = 0, priority = 3, direction = 1;
    const double weights[] = {1, 2}, start = 0;
    ASSERT_EQ(ZLVcopysos(env(), lp, 1, 2, "1", nullptr, &beg, members, weights), 0);
    ASSERT_EQ(ZLVcopyorder(env(), lp, 1, &index, &priority, &direction), 0);
    ASSERT_EQ(ZLVcopymipstart(env(), lp, 1, &index, &start), 0);
    cut_sets(lp);
  }
  void quadratic(ZLVlp lp) {
    double q[] = {1, 1};
    ASSERT_EQ(ZLVcopyqpsep(env(), lp, q), 0);
  }
};

TEST_F(CloneTest, EveryTypeClonesAsItself) {
  using Step = std::function<void(CloneTest &, ZLVlp)>;
  const struct {
    const char *what;
    Step build;
    int type;
  } cases[] = {
      {"LP", [](CloneTest &, ZLVlp) {}, ZLV_PROB_LP},
      {"LP with cut sets", [](CloneTest &t, ZLVlp lp) { t.cut_sets(lp); }, ZLV_PROB_LP},
      {"MIP", [](CloneTest &t, ZLVlp lp) { t.mip(lp); }, ZLV_PROB_MIP},
      {"relaxed MIP",
       [](CloneTest &t, ZLVlp lp) {
         t.mip(lp);
         ASSERT_EQ(ZLVchgprobtype(t.env(), lp, ZLV_PROB_RELAXED_MIP), 0);
       },
       ZLV_PROB_RELAXED_MIP},
      {"fixed MIP",
       [](CloneTest &t, ZLVlp lp) {
         t.mip(lp);
         ASSERT_EQ(ZLVmipopt(t.env(), lp), 0);
         ASSERT_EQ(ZLVchgprobtype(t.env(), lp, ZLV_PROB_FIXED_MIP), 0);
       },
       ZLV_PROB_FIXED_MIP},
      {"QP", [](CloneTest &t, ZLVlp lp) { t.quadratic(lp); }, ZLV_PROB_QP},
      {"zeroed QP",
       [](CloneTest &t, ZLVlp lp) {
         t.quadratic(lp);
         ASSERT_EQ(ZLVchgprobtype(t.env(), lp, ZLV_PROB_ZEROED_QP), 0);
       },
       ZLV_PROB_ZEROED_QP},
      {"QP without entries",
       [](CloneTest &t, ZLVlp lp) { ASSERT_EQ(ZLVchgprobtype(t.env(), lp, ZLV_PROB_QP), 0); },
       ZLV_PROB_QP},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ZLVlp lp = model();
    c.build(*this, lp);
    ASSERT_EQ(ZLVgetprobtype(env(), lp), c.type);
    int st = -1;
    ZLVlp clone = ZLVcloneprob(env(), lp, &st);
    ASSERT_NE(clone, nullptr) << quiet.text;
    EXPECT_EQ(st, 0);
    EXPECT_EQ(ZLVgetprobtype(env(), clone), c.type);
    const ProblemImage image = ProblemImage::of(env(), lp), copy = ProblemImage::of(env(), clone);
    EXPECT_TRUE(copy == image) << copy.text() << "\nwas " << image.text();
    EXPECT_TRUE(Extras::of(env(), clone) == Extras::of(env(), lp));
    // Both solved by the optimizer of the type end alike.
    auto solve = c.type == ZLV_PROB_MIP ? ZLVmipopt : c.type == ZLV_PROB_QP ? ZLVbaropt : ZLVlpopt;
    auto objective = c.type == ZLV_PROB_MIP ? ZLVgetmipobjval : ZLVgetobjval;
    double z[2] = {0, 0};
    int stat[2] = {0, 0};
    ZLVlp both[] = {lp, clone};
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(solve(env(), both[k]), 0) << quiet.text;
      stat[k] = ZLVgetstat(env(), both[k]);
      ASSERT_EQ(objective(env(), both[k], &z[k]), 0);
    }
    EXPECT_EQ(stat[1], stat[0]);
    EXPECT_NEAR(z[1], z[0], 1e-6);
    ZLVfreeprob(env(), &clone);
    ZLVfreeprob(env(), &lp);
  }
}

// A clone takes what the problem holds, however it lies, also under the
// data check, which a copy made from caller's arrays goes through: a Q set
// entry by entry (column 2, empty, begins before the columns around it) and
// the matrix of a problem loaded over arrays that hold its columns in any
// order were refused (ZLV_ERR_ARRAY_NOT_ASCENDING).
TEST_F(CloneTest, UnderTheDataCheckAProblemClonesAsItIsStored) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1), 0);
  int st = 0;
  ZLVlp qp = ZLVcreateprob(env(), &st, "q");
  const double obj[] = {-1, -2, 1}, rhs[] = {4, 1}, lb[] = {0, 0, 0}, ub[] = {3, 4, 2};
  const int beg[] = {0, 2, 3}, cnt[] = {2, 1, 1}, ind[] = {0, 1, 0, 1};
  const double val[] = {1, 1, 2, -1};
  ASSERT_EQ(ZLVcopylp(env(), qp, 3, 2, 1, obj, rhs, "LG", beg, cnt, ind, val, lb, ub, nullptr), 0);
  ASSERT_EQ(ZLVchgprobtype(env(), qp, ZLV_PROB_QP), 0);
  ASSERT_EQ(ZLVchgqpcoef(env(), qp, 0, 1, 1), 0);
  ASSERT_EQ(ZLVchgqpcoef(env(), qp, 0, 0, 4), 0);

  double lobj[] = {-1, -2, 1}, lrhs[] = {4, 1}, llb[] = {0, 0, 0}, lub[] = {3, 4, 2};
  double lval[] = {2, -1, 1, 1, 0};
  char lsense[] = {'L', 'G'};
  int lbeg[] = {2, 0, 4}, lcnt[] = {2, 1, 1}, lind[] = {0, 1, 0, 1, 0};  // columns 1, 0, 2
  ZLVlp loaded = ZLVloadlp(env(), "loaded", 3, 2, 1, lobj, lrhs, lsense, lbeg, lcnt, lind, lval,
                           llb, lub, nullptr, 3, 2, 5);
  ASSERT_NE(loaded, nullptr) << quiet.text;

  for (ZLVlp lp : {qp, loaded}) {
    ZLVlp clone = ZLVcloneprob(env(), lp, &st);
    ASSERT_NE(clone, nullptr) << quiet.text;
    const ProblemImage image = ProblemImage::of(env(), lp), copy = ProblemImage::of(env(), clone);
    EXPECT_TRUE(copy == image) << copy.text() << "\nwas " << image.text();
    ZLVfreeprob(env(), &clone);
  }
  ZLVfreeprob(env(), &loaded);
  ZLVfreeprob(env(), &qp);
}

}  // namespace
