// The DIMACS min-cost flow set of the shared model data, one test per
// network: it reads, solves to its known optimum, and is written in each
// form; the NET and DIMACS forms read back into the same network, the LP
// forms into an LP of the same size.  Networks of 65536 arcs or more form
// the suite "Slow" and skip with ZOLVA_SKIP_SLOW set.  Skipped, saying so,
// when the set is absent.
#include <gtest/gtest.h>

#include <cstdlib>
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

void PrintTo(const Target &t, std::ostream *os) { *os << t.model; }

constexpr int kSlowArcs = 65536;

std::string mincost_dir() {
  const std::string data = shared_data_dir();
  return data.empty() ? "" : data + "/mincost";
}

// The rows of targets.tsv of one suite; a placeholder that skips when the
// set is absent.
std::vector<Target> read_targets(bool slow) {
  std::vector<Target> out;
  const std::string dir = mincost_dir();
  std::ifstream in(dir + "/targets.tsv");
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Target t;
    if (fields >> t.model >> t.nodes >> t.arcs >> t.optimum && (t.arcs >= kSlowArcs) == slow) {
      out.push_back(t);
    }
  }
  if (out.empty()) out.push_back({"data_missing"});
  return out;
}

struct MincostTest : NetFixture, ::testing::TestWithParam<Target> {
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

TEST_P(MincostTest, ReadSolveWriteReadBack) {
  const Target &t = GetParam();
  if (t.model == "data_missing") {
    GTEST_SKIP() << "the mincost model set is absent (set ZOLVA_DATA to the data folder)";
  }
  const char *skip = std::getenv("ZOLVA_SKIP_SLOW");
  if (t.arcs >= kSlowArcs && skip && *skip && std::string(skip) != "0") {
    GTEST_SKIP() << t.model << " is slow: skipped with ZOLVA_SKIP_SLOW set";
  }
  ZLVsetintparam(env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  check_model(mincost_dir(), t);
}

std::string model_name(const testing::TestParamInfo<Target> &info) { return info.param.model; }

INSTANTIATE_TEST_SUITE_P(Models, MincostTest, testing::ValuesIn(read_targets(false)), model_name);
INSTANTIATE_TEST_SUITE_P(Slow, MincostTest, testing::ValuesIn(read_targets(true)), model_name);

}  // namespace
