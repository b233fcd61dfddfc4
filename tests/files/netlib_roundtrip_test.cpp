// Every netlib model written by this library and read back keeps its
// optimum: read the model, solve it, write it as MPS and as LP, read the file
// into a fresh problem and solve that with the dual simplex.  LP files are
// written with generated names, since some netlib names are no valid LP
// names, and bring one more column per ranged row back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model_image.h"
#include "netlib_models.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// Agreement of the two optima through an MPS file (its numbers keep 11
// significant digits).  An LP file's optimum is held to the known one as the
// netlib suite holds it (expect_at_target).
constexpr double kRoundTripTol = 1e-9;

class NetlibRoundTrip : public testing::TestWithParam<NetlibModel> {
 protected:
  // Reads the model, solves it, writes it to a file of the extension as
  // type, reads the file back and solves again.  An MPS file keeps the order
  // of rows and columns, so without presolve both solves take the same road
  // and their optima differ only by the rounding of the data: they must agree
  // to kRoundTripTol.  An LP file orders the columns as they first appear,
  // which sends the simplex down another road: its optimum must reach the
  // known one as the netlib suite asks.
  void round_trip(const char *extension, const char *type) {
    const NetlibModel &m = GetParam();
    DataEnvFixture fx;
    ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
    const bool lp_file = std::string(type) == "RLP";
    if (!lp_file) ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, 0);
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
    const int ranged = lp_file
                           ? static_cast<int>(std::count(senses.begin(), senses.end(), 'R'))
                           : 0;
    EXPECT_EQ(ZLVgetnumrows(fx.env, back), m_rows);
    EXPECT_EQ(ZLVgetnumcols(fx.env, back), ZLVgetnumcols(fx.env, lp) + ranged);
    if (!lp_file) {
      EXPECT_EQ(ZLVgetnumnz(fx.env, back), ZLVgetnumnz(fx.env, lp));
    }
    const double z1 = solve_to_optimum(fx.env, back);
    if (lp_file) {
      expect_at_target(fx.env, back, m.target, m.name + " through an LP file");
    } else {
      EXPECT_LE(target_error(z1, z0), kRoundTripTol)
          << m.name << ": optimum " << z0 << ", after the round trip " << z1;
    }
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
  round_trip("lp", "RLP");
}

// Written as LP with its own names, a model either reads back with the same
// names and matrix (each ranged row bringing one more column), or is refused
// with a message naming a name the LP reader does not take.  No solve: the
// numbers are those of the generated-names file above.
TEST_P(NetlibRoundTrip, LpFileWithItsNamesReadsBackOrIsRefused) {
  const NetlibModel &m = GetParam();
  NETLIB_SKIP_UNLESS_RUNNABLE(m);
  DataEnvFixture fx;
  ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  MessageCollector errors;
  ZLVchannel res = nullptr, warn = nullptr, err = nullptr;
  ZLVgetchannels(fx.env, &res, &warn, &err, nullptr);
  ZLVaddfuncdest(fx.env, err, &errors, MessageCollector::receive);
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, m.name.c_str());
  ASSERT_NE(lp, nullptr);
  const std::string file = netlib_dir() + "/" + m.name + ".mps.gz";
  ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0) << file;
  const std::string written = test_tmp_dir() + "/names_" + m.name + ".lp";
  const int st = ZLVwriteprob(fx.env, lp, written.c_str(), nullptr);
  if (st != 0) {
    EXPECT_EQ(st, ZLV_ERR_NOT_VALID_IDENTIFIER);
    EXPECT_NE(errors.text.find("MPS or SAV"), std::string::npos) << errors.text;
  } else {
    ZLVlp back = ZLVcreateprob(fx.env, &status, "back");
    ASSERT_EQ(ZLVreadcopyprob(fx.env, back, written.c_str(), nullptr), 0) << errors.text;
    // Rows keep their order; columns come in the order they first appear,
    // the range columns "Rg" + row name among them.
    const int rows = ZLVgetnumrows(fx.env, lp);
    const std::vector<std::string> rownames = names_of(fx.env, lp, ZLVgetrowname, rows);
    EXPECT_EQ(names_of(fx.env, back, ZLVgetrowname, rows), rownames);
    std::string senses(static_cast<size_t>(rows), ' ');
    if (rows > 0) ZLVgetsense(fx.env, lp, senses.data(), 0, rows - 1);
    std::vector<std::string> cols = names_of(fx.env, lp, ZLVgetcolname, ZLVgetnumcols(fx.env, lp));
    for (size_t i = 0; i < senses.size(); ++i)
      if (senses[i] == 'R') cols.push_back("Rg" + rownames[i]);
    std::vector<std::string> cols_back =
        names_of(fx.env, back, ZLVgetcolname, ZLVgetnumcols(fx.env, back));
    std::sort(cols.begin(), cols.end());
    std::sort(cols_back.begin(), cols_back.end());
    EXPECT_EQ(cols_back, cols);
    // Coefficients stored as zeros (standgub has one) are not written.
    const ModelImage image = model_image(fx.env, lp);
    const int zeros = static_cast<int>(std::count(image.val.begin(), image.val.end(), 0u));
    const int ranged = static_cast<int>(std::count(senses.begin(), senses.end(), 'R'));
    EXPECT_EQ(ZLVgetnumnz(fx.env, back), ZLVgetnumnz(fx.env, lp) - zeros + ranged);
    ZLVfreeprob(fx.env, &back);
    std::remove(written.c_str());
  }
  ZLVfreeprob(fx.env, &lp);
}

INSTANTIATE_TEST_SUITE_P(Small, NetlibRoundTrip, testing::ValuesIn(suite_models(false)), test_name);
INSTANTIATE_TEST_SUITE_P(Slow, NetlibRoundTrip, testing::ValuesIn(suite_models(true)), test_name);

}  // namespace
