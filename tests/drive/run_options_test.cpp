// The caller's parameters after an optimizer: every optimizer works on
// options of its own, so every parameter reads afterwards what it read
// before, whatever the run did with its copy and however it ended (at a
// limit, on an error, stopped by a callback).  The caller's values are set
// away from the defaults where the optimizers change their own copy, so
// that a run that wrote the caller's record, even back to a default, shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "env/param_group.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// One parameter's value; text parameters keep theirs in text.
struct ParamValue {
  int number;
  char kind;  // 'i', 'd' or 's'
  double value;
  std::string text;
  bool operator==(const ParamValue &o) const {
    return number == o.number && kind == o.kind && value == o.value && text == o.text;
  }
};

void PrintTo(const ParamValue &p, std::ostream *os) {
  *os << p.number << "=" << (p.kind == 's' ? p.text : std::to_string(p.value));
}

// Parameter numbers lie in 1000-5999 (general, MIP, barrier, QP, network).
constexpr int kFirstNumber = 1000;
constexpr int kLastNumber = 5999;

// Whether some group holds number as a parameter of the type (asked of the
// groups themselves, which answer without a message).
template <typename Info>
bool held(ZLVenv env, int number, Info info) {
  for (int rank = 0; rank < kParamGroupCount; ++rank) {
    const ParamGroup *g = param_group_at(rank);
    if (g && g->*info && (g->*info)(env, number, nullptr, nullptr, nullptr) == 0) return true;
  }
  return false;
}

bool held_text(ZLVenv env, int number) {
  for (int rank = 0; rank < kParamGroupCount; ++rank) {
    const ParamGroup *g = param_group_at(rank);
    if (g && g->info_str && g->info_str(env, number, nullptr) == 0) return true;
  }
  return false;
}

// Every parameter of every type, read through the exported get functions.
std::vector<ParamValue> all_params(ZLVenv env) {
  std::vector<ParamValue> out;
  for (int n = kFirstNumber; n <= kLastNumber; ++n) {
    int iv = 0;
    double dv = 0.0;
    char text[512] = "";
    if (held(env, n, &ParamGroup::info_int) && ZLVgetintparam(env, n, &iv) == 0)
      out.push_back({n, 'i', static_cast<double>(iv), ""});
    if (held(env, n, &ParamGroup::info_dbl) && ZLVgetdblparam(env, n, &dv) == 0)
      out.push_back({n, 'd', dv, ""});
    if (held_text(env, n) && ZLVgetstrparam(env, n, text) == 0)
      out.push_back({n, 's', 0.0, text});
  }
  return out;
}

// Aborts at its call number `after` (counting from 1), never when 0.
struct Stopper {
  int after = 0, calls = 0;
  bool stop() { return after > 0 && ++calls >= after; }
};
int stop_lp(ZLVenv, void *, int, void *h) { return static_cast<Stopper *>(h)->stop(); }
int stop_mip(ZLVenv, void *, int, void *h) { return static_cast<Stopper *>(h)->stop(); }
int stop_net(ZLVenv, void *, int, void *h) { return static_cast<Stopper *>(h)->stop(); }

// Two rows that contradict each other and a feasible third: an IIS exists.
DenseLp infeasible_lp() {
  return dense_model({{1, 1, 0}, {1, 1, 0}, {0, 1, 1}}, "LGL", {2, 5, 4}, {1, 1, 1}, {0, 0, 0},
                     {1e20, 1e20, 1e20});
}

struct RunOptionsTest : ::testing::Test {
  DataEnvFixture fx;
  MessageCollector errors, warnings, results;
  ZLVlp lp = nullptr;
  ZLVnet net = nullptr;
  Stopper stopper;
  ZLVenv env() { return fx.env; }

  void SetUp() override {
    errors.listen(env(), MessageCollector::kError);
    warnings.listen(env(), MessageCollector::kWarning);
    results.listen(env(), MessageCollector::kResults);
    // The caller's values: off the defaults where runs change their copies.
    ZLVsetdblparam(env(), ZLV_PARAM_OBJ_UPPER_LIMIT, 1e30);
    ZLVsetdblparam(env(), ZLV_PARAM_OBJ_LOWER_LIMIT, -1e30);
    ZLVsetdblparam(env(), ZLV_PARAM_FEASIBILITY_TOL, 2e-6);
    ZLVsetdblparam(env(), ZLV_PARAM_INTEGRALITY_TOL, 1e-6);
    ZLVsetdblparam(env(), ZLV_PARAM_TIME_LIMIT, 1e6);
    ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 0);
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1);
    ZLVsetintparam(env(), ZLV_PARAM_FAST_FINISH, 1);
    ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, 1);
    ZLVsetstrparam(env(), ZLV_PARAM_WORK_DIR, test_tmp_dir().c_str());
    ZLVsetlpcallbackfunc(env(), stop_lp, &stopper);
    ZLVsetmipcallbackfunc(env(), stop_mip, &stopper);
    ZLVsetnetcallbackfunc(env(), stop_net, &stopper);
  }
  void TearDown() override {
    ZLVfreeprob(env(), &lp);
    if (net) ZLVNETfreeprob(env(), &net);
  }

  bool read(const std::string &set, const std::string &model) {
    const std::string path = shared_data_dir() + "/" + set + "/" + model + ".mps.gz";
    if (read_file(path).empty()) return false;
    ZLVfreeprob(env(), &lp);
    int st = 0;
    lp = ZLVcreateprob(env(), &st, model.c_str());
    return lp && ZLVreadcopyprob(env(), lp, path.c_str(), nullptr) == 0;
  }

  // Runs each case on a fresh copy of the model and checks the parameters
  // afterwards; the case's own parameter changes come before the snapshot.
  struct Case {
    std::string what;
    std::function<void(RunOptionsTest &)> set;  // the caller's settings, may be empty
    std::function<int(RunOptionsTest &)> run;
    int stop_after = 0;
  };
  void expect_unchanged(const std::string &set, const std::string &model,
                        const std::vector<Case> &cases) {
    for (const Case &c : cases) {
      SCOPED_TRACE(model + ": " + c.what);
      ASSERT_TRUE(read(set, model));
      if (c.set) c.set(*this);
      const std::vector<ParamValue> before = all_params(env());
      stopper = Stopper{c.stop_after, 0};
      c.run(*this);
      stopper = Stopper{};
      EXPECT_EQ(all_params(env()), before);
    }
  }
};

int solve_then(RunOptionsTest &t, const std::function<int(ZLVenv, ZLVlp)> &then) {
  ZLVdualopt(t.fx.env, t.lp);
  return then(t.fx.env, t.lp);
}

TEST_F(RunOptionsTest, EveryParameterIsReadBackAsOnEntry) {
  // Numbers of every type are found, so the comparison covers them all.
  const std::vector<ParamValue> params = all_params(env());
  int kinds[3] = {0, 0, 0};
  for (const ParamValue &p : params) ++kinds[p.kind == 'i' ? 0 : p.kind == 'd' ? 1 : 2];
  EXPECT_GT(kinds[0], 100);
  EXPECT_GT(kinds[1], 30);
  EXPECT_GE(kinds[2], 1);
}

TEST_F(RunOptionsTest, LpOptimizersLeaveTheParameters) {
  if (!read("netlib", "share1b")) GTEST_SKIP() << "netlib models not found";
  auto method = [](int m) {
    return [m](RunOptionsTest &t) { ZLVsetintparam(t.fx.env, ZLV_PARAM_LP_METHOD, m); };
  };
  auto lpopt = [](RunOptionsTest &t) { return ZLVlpopt(t.fx.env, t.lp); };
  const std::vector<Case> cases = {
      {"automatic", method(0), lpopt},
      {"primal", method(1), lpopt},
      {"dual", method(2), lpopt},
      {"network then dual", method(3), lpopt},
      {"barrier with crossover", method(4), lpopt},
      {"dual, presolve off", [](RunOptionsTest &t) { ZLVsetintparam(t.fx.env, ZLV_PARAM_PRESOLVE, 0); },
       [](RunOptionsTest &t) { return ZLVdualopt(t.fx.env, t.lp); }},
      {"primal from an optimal basis",
       [](RunOptionsTest &t) { ZLVsetintparam(t.fx.env, ZLV_PARAM_ADVANCED_START, 1); },
       [](RunOptionsTest &t) { return solve_then(t, ZLVprimopt); }},
      {"barrier alone", nullptr, [](RunOptionsTest &t) { return ZLVbaropt(t.fx.env, t.lp); }},
      {"barrier, dual crossover", nullptr,
       [](RunOptionsTest &t) { return ZLVhybbaropt(t.fx.env, t.lp, 'd'); }},
      {"network", nullptr,
       [](RunOptionsTest &t) {
         int netstat = 0;
         return ZLVnetopt(t.fx.env, t.lp, &netstat);
       }},
      {"iteration limit", [](RunOptionsTest &t) { ZLVsetintparam(t.fx.env, ZLV_PARAM_ITERATION_LIMIT, 3); },
       lpopt},
      {"time limit 0", [](RunOptionsTest &t) { ZLVsetdblparam(t.fx.env, ZLV_PARAM_TIME_LIMIT, 0.0); },
       lpopt},
      {"dual stopped by the callback", nullptr,
       [](RunOptionsTest &t) { return ZLVdualopt(t.fx.env, t.lp); }, 2},
      {"barrier stopped by the callback", nullptr,
       [](RunOptionsTest &t) { return ZLVbaropt(t.fx.env, t.lp); }, 2},
      {"strong branching", nullptr,
       [](RunOptionsTest &t) {
         const int cols[3] = {0, 5, 9};
         double down[3], up[3];
         return solve_then(t, [&](ZLVenv e, ZLVlp p) {
           return ZLVstrongbranch(e, p, cols, 3, down, up, 10);
         });
       }},
      {"sensitivity", nullptr,
       [](RunOptionsTest &t) {
         return solve_then(t, [](ZLVenv e, ZLVlp p) {
           std::vector<double> lo(4), hi(4);
           int st = ZLVobjsa(e, p, 0, 3, lo.data(), hi.data());
           if (!st) st = ZLVrhssa(e, p, 0, 3, lo.data(), hi.data());
           return st;
         });
       }},
      {"error: a MIP optimizer on an LP", nullptr,
       [](RunOptionsTest &t) { return ZLVmipopt(t.fx.env, t.lp); }},
  };
  expect_unchanged("netlib", "share1b", cases);
}

TEST_F(RunOptionsTest, InfeasibilityFinderLeavesTheParameters) {
  for (int method : {0, 1}) {
    SCOPED_TRACE(method);
    ZLVsetintparam(env(), ZLV_PARAM_IIS_METHOD, method);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);  // the finder needs the simplex's end
    ZLVfreeprob(env(), &lp);
    lp = dense_lp::load(env(), infeasible_lp());
    ASSERT_NE(ZLVprimopt(env(), lp), 1);
    const std::vector<ParamValue> before = all_params(env());
    int rows = 0, cols = 0;
    EXPECT_EQ(ZLVfindiis(env(), lp, &rows, &cols), 0) << errors.text;
    EXPECT_EQ(all_params(env()), before);
    // Stopped by the callback in its first solve: an error, same parameters.
    ZLVfreeprob(env(), &lp);
    lp = dense_lp::load(env(), infeasible_lp());
    ZLVprimopt(env(), lp);
    stopper = Stopper{1, 0};
    EXPECT_NE(ZLVfindiis(env(), lp, &rows, &cols), 0);
    stopper = Stopper{};
    EXPECT_EQ(all_params(env()), before);
  }
}

TEST_F(RunOptionsTest, MipOptimizerLeavesTheParameters) {
  if (!read("miplib3", "p0201")) GTEST_SKIP() << "MIPLIB 3 models not found";
  auto mipopt = [](RunOptionsTest &t) { return ZLVmipopt(t.fx.env, t.lp); };
  auto set = [](int number, int value) {
    return [number, value](RunOptionsTest &t) { ZLVsetintparam(t.fx.env, number, value); };
  };
  const std::vector<Case> cases = {
      {"defaults", nullptr, mipopt},
      {"two threads", set(ZLV_PARAM_MIP_THREADS, test_threads(2)), mipopt},
      {"strong branching, disjunctive cuts",
       [](RunOptionsTest &t) {
         ZLVsetintparam(t.fx.env, ZLV_PARAM_VARIABLE_SELECT, 3);
         ZLVsetintparam(t.fx.env, ZLV_PARAM_DISJUNCTIVE_CUTS, 2);
       },
       mipopt},
      {"node LPs by the barrier first", set(ZLV_PARAM_MIP_SUB_ALGORITHM, 4), mipopt},
      {"root LP presolve, probing", [](RunOptionsTest &t) {
         ZLVsetintparam(t.fx.env, ZLV_PARAM_ROOT_LP_PRESOLVE, 1);
         ZLVsetintparam(t.fx.env, ZLV_PARAM_PROBE, 2);
       },
       mipopt},
      {"full display", set(ZLV_PARAM_MIP_DISPLAY, 5), mipopt},
      {"a MIP start",
       [](RunOptionsTest &t) {
         // The first search's incumbent becomes the start of a new copy; the
         // start's fixed solve once left its cutoff in the objective limit.
         ZLVmipopt(t.fx.env, t.lp);
         const int n = ZLVgetnumcols(t.fx.env, t.lp);
         std::vector<double> x(static_cast<size_t>(n));
         std::vector<int> cols(static_cast<size_t>(n));
         ZLVgetx(t.fx.env, t.lp, x.data(), 0, n - 1);
         for (int j = 0; j < n; ++j) cols[static_cast<size_t>(j)] = j;
         ASSERT_TRUE(t.read("miplib3", "p0201"));
         ASSERT_EQ(ZLVcopymipstart(t.fx.env, t.lp, n, cols.data(), x.data()), 0);
         ZLVsetintparam(t.fx.env, ZLV_PARAM_MIP_START_IND, 1);
       },
       mipopt},
      {"node limit", set(ZLV_PARAM_NODE_LIMIT, 2), mipopt},
      {"iteration limit at the root", set(ZLV_PARAM_ITERATION_LIMIT, 5), mipopt},
      {"stopped by the callback", nullptr, mipopt, 3},
      {"error: an LP optimizer on a MIP", nullptr,
       [](RunOptionsTest &t) { return ZLVdualopt(t.fx.env, t.lp); }},
  };
  expect_unchanged("miplib3", "p0201", cases);
}

TEST_F(RunOptionsTest, NetworkOptimizerLeavesTheParameters) {
  const std::string path = shared_data_dir() + "/mincost/netgen_8_08a.min.gz";
  if (read_file(path).empty()) GTEST_SKIP() << "mincost models not found";
  for (int stop_after : {0, 2}) {
    SCOPED_TRACE(stop_after);
    int st = 0;
    if (net) ZLVNETfreeprob(env(), &net);
    net = ZLVNETcreateprob(env(), &st, "net");
    ASSERT_EQ(ZLVNETreadcopyprob(env(), net, path.c_str()), 0);
    const std::vector<ParamValue> before = all_params(env());
    stopper = Stopper{stop_after, 0};
    ZLVNETprimopt(env(), net);
    stopper = Stopper{};
    EXPECT_EQ(all_params(env()), before);
  }
}

}  // namespace
