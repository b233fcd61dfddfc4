// Every netlib model written by this library and read back keeps its
// optimum: read the model, solve it, write it (MPS, and LP once the LP
// reader reads LP files), read the file into a fresh problem and solve that
// with the dual simplex.  The writers round numbers (MPS to 11 significant
// digits), so the optima agree to a relative 1e-9, not bit for bit.  LP
// files are written with generated names, since some netlib names are no
// valid LP names, and bring one more column per ranged row back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "netlib_models.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kRoundTripTol = 1e-9;

// True once ZLVreadcopyprob reads LP files (a small file written by
// ZLVlpwrite reads back); until then the LP round trips skip.
bool lp_reader_available() {
  static const bool available = [] {
    EnvFixture fx;
    ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
    int status = 0;
    ZLVlp lp = ZLVcreateprob(fx.env, &status, "probe");
    double obj[1] = {1}, rhs[1] = {1}, lb[1] = {0}, ub[1] = {ZLV_INFBOUND}, val[1] = {1};
    char sense[1] = {'G'};
    int beg[1] = {0}, cnt[1] = {1}, ind[1] = {0};
    ZLVcopylpwnames(fx.env, lp, 1, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr,
                    nullptr, nullptr);
    const std::string file = test_tmp_dir() + "/lp_reader_probe.lp";
    const bool ok = ZLVlpwrite(fx.env, lp, file.c_str()) == 0 &&
                    ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr) == 0;
    ZLVfreeprob(fx.env, &lp);
    return ok;
  }();
  return available;
}

class NetlibRoundTrip : public testing::TestWithParam<NetlibModel> {
 protected:
  // Reads the model, solves it, writes it to a file of the extension as
  // type, reads the file back and solves again; the two optima must agree.
  void round_trip(const char *extension, const char *type) {
    const NetlibModel &m = GetParam();
    EnvFixture fx;
    ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
    int status = 0;
    ZLVlp lp = ZLVcreateprob(fx.env, &status, m.name.c_str());
    ASSERT_NE(lp, nullptr);
    const std::string file = netlib_dir() + "/" + m.name + ".mps.gz";
    ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0) << file;
    const double z0 = solve_to_optimum(fx.env, lp);
    const std::string written = test_tmp_dir() + "/roundtrip_" + m.name + "." + extension;
    ASSERT_EQ(ZLVwriteprob(fx.env, lp, written.c_str(), type), 0);
    ZLVlp back = ZLVcreateprob(fx.env, &status, "back");
    ASSERT_EQ(ZLVreadcopyprob(fx.env, back, written.c_str(), nullptr), 0) << written;
    const int m_rows = ZLVgetnumrows(fx.env, lp);
    std::string senses(static_cast<size_t>(m_rows), ' ');
    if (m_rows > 0) ZLVgetsense(fx.env, lp, senses.data(), 0, m_rows - 1);
    const bool lp_file = std::string(type) == "RLP";
    const int ranged = lp_file
                           ? static_cast<int>(std::count(senses.begin(), senses.end(), 'R'))
                           : 0;
    EXPECT_EQ(ZLVgetnumrows(fx.env, back), m_rows);
    EXPECT_EQ(ZLVgetnumcols(fx.env, back), ZLVgetnumcols(fx.env, lp) + ranged);
    if (!lp_file) {
      EXPECT_EQ(ZLVgetnumnz(fx.env, back), ZLVgetnumnz(fx.env, lp));
    }
    const double z1 = solve_to_optimum(fx.env, back);
    EXPECT_LE(std::fabs(z1 - z0) / std::max(1.0, std::fabs(z0)), kRoundTripTol)
        << m.name << ": optimum " << z0 << ", after the round trip " << z1;
    ZLVfreeprob(fx.env, &back);
    ZLVfreeprob(fx.env, &lp);
    if (!HasFailure()) std::remove(written.c_str());
  }
};

TEST_P(NetlibRoundTrip, MpsFileKeepsTheOptimum) {
  NETLIB_SKIP_UNLESS_RUNNABLE(GetParam());
  round_trip("mps", "MPS");
}

TEST_P(NetlibRoundTrip, LpFileKeepsTheOptimum) {
  NETLIB_SKIP_UNLESS_RUNNABLE(GetParam());
  if (!lp_reader_available()) GTEST_SKIP() << "LP files cannot be read in this build yet";
  round_trip("lp", "RLP");
}

INSTANTIATE_TEST_SUITE_P(Small, NetlibRoundTrip, testing::ValuesIn(suite_models(false)), test_name);
INSTANTIATE_TEST_SUITE_P(Slow, NetlibRoundTrip, testing::ValuesIn(suite_models(true)), test_name);

}  // namespace
