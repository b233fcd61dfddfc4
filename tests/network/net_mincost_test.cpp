// The DIMACS min-cost flow set of the shared model data: every network reads,
// solves to its known optimum, and is written in each form; the NET and
// DIMACS forms read back into the same network, the LP forms into an LP of
// the same size.  Skipped, saying so, when the set is absent.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "net_fixture.h"

namespace {

struct Target {
  std::string model;
  int nodes = 0, arcs = 0;
  double optimum = 0;
};

std::vector<Target> read_targets(const std::string &dir) {
  std::vector<Target> out;
  std::ifstream in(dir + "/targets.tsv");
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Target t;
    if (fields >> t.model >> t.nodes >> t.arcs >> t.optimum) out.push_back(t);
  }
  return out;
}

struct MincostTest : NetFixture, ::testing::Test {
  void check_model(const std::string &dir, const Target &t) {
    ASSERT_EQ(ZLVNETreadcopyprob(env, net, (dir + "/" + t.model + ".min.gz").c_str()), 0);
    ASSERT_EQ(ZLVNETgetnumnodes(env, net), t.nodes);
    ASSERT_EQ(ZLVNETgetnumarcs(env, net), t.arcs);
    const auto original = net_description(net);
    ASSERT_EQ(ZLVNETprimopt(env, net), 0);
    ASSERT_EQ(ZLVNETgetstat(env, net), ZLV_STAT_OPTIMAL);
    double obj = 0;
    ASSERT_EQ(ZLVNETgetobjval(env, net, &obj), 0);
    EXPECT_EQ(obj, t.optimum);
    const std::string base = test_tmp_dir() + "/mincost_" + t.model;
    for (const char *ext : {".net", ".min.gz"}) {
      const std::string file = base + ext;
      ASSERT_EQ(ZLVNETwriteprob(env, net, file.c_str(), nullptr), 0) << ext;
      ZLVnet back = ZLVNETcreateprob(env, nullptr, "back");
      EXPECT_EQ(ZLVNETreadcopyprob(env, back, file.c_str()), 0) << ext;
      EXPECT_TRUE(net_description(back) == original) << ext;
      ZLVNETfreeprob(env, &back);
    }
    for (const char *ext : {".lp", ".mps", ".sav"}) {
      const std::string file = base + ext;
      ASSERT_EQ(ZLVNETwriteprob(env, net, file.c_str(), nullptr), 0) << ext;
      ZLVlp lp = ZLVcreateprob(env, nullptr, "lp");
      EXPECT_EQ(ZLVreadcopyprob(env, lp, file.c_str(), nullptr), 0) << ext;
      EXPECT_EQ(ZLVgetnumrows(env, lp), t.nodes) << ext;
      EXPECT_EQ(ZLVgetnumcols(env, lp), t.arcs) << ext;
      ZLVfreeprob(env, &lp);
    }
  }
};

TEST_F(MincostTest, ReadSolveWriteReadBack) {
  const std::string data = shared_data_dir();
  const std::string dir = data + "/mincost";
  const auto targets = data.empty() ? std::vector<Target>{} : read_targets(dir);
  if (targets.empty()) GTEST_SKIP() << "the mincost model set is absent (" << dir << ")";
  ZLVsetintparam(env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  for (const Target &t : targets) {
    SCOPED_TRACE(t.model);
    check_model(dir, t);
  }
}

}  // namespace
