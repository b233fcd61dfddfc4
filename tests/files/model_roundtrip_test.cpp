// The models of the public sets written by this library and read back.
//
// Value for value: every model of netlib, MIPLIB 3, the Maros-Meszaros QPs
// and the LP files is read, written as MPS, LP and SAV, and each file read
// back into a fresh problem, which must hold the same data, allowing only
// what the format cannot hold: an MPS number field keeps what its 12
// characters hold, an MPS file holds a minimization, a ranged row of an LP
// file is a row with a range column, a binary column of an MPS file has
// bounds 0 and 1, and an integer column with those bounds reads back as a
// binary one.  A large model is slow under the sanitizers: it carries the
// label "slow" and skips with ZOLVA_SKIP_SLOW.
//
// Through the optimum: every netlib model is read, solved, written as MPS and
// as LP, read into a fresh problem and solved with the dual simplex.  LP
// files are written with generated names, since some netlib names are no
// valid LP names, and bring one more column per ranged row back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/mps_write.h"
#include "model_compare.h"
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

// ---- Every model of the public sets, value for value ---------------------

struct ModelFile {
  std::string path;  // relative to the data folder; empty: the sets are absent
  std::string name;  // test name
  bool slow = false;
};

void PrintTo(const ModelFile &f, std::ostream *os) { *os << f.path; }

// A compressed file larger than this holds a model whose three round trips
// take seconds under the sanitizers.
constexpr std::uintmax_t kSlowFileBytes = 256 * 1024;

bool ends_with(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The model files of the sets, in name order, fast or slow ones.
std::vector<ModelFile> model_files(bool slow) {
  namespace fs = std::filesystem;
  std::vector<ModelFile> files;
  const std::string root = shared_data_dir();
  const struct {
    const char *folder, *suffix;
  } sets[] = {{"netlib", ".mps.gz"},     {"miplib3", ".mps.gz"},   {"maros", ".mps.gz"},
              {"lpfiles/glpk", ".lp.gz"}, {"lpfiles/highs", ".lp.gz"}};
  for (const auto &set : sets) {
    std::error_code ec;
    const fs::path dir = fs::path(root) / set.folder;
    if (root.empty() || !fs::is_directory(dir, ec)) continue;
    std::vector<std::string> leaves;
    for (const auto &e : fs::directory_iterator(dir, ec)) {
      const std::string leaf = e.path().filename().string();
      if (ends_with(leaf, set.suffix) && (e.file_size(ec) > kSlowFileBytes) == slow)
        leaves.push_back(leaf);
    }
    std::sort(leaves.begin(), leaves.end());
    for (const std::string &leaf : leaves) {
      std::string name = std::string(set.folder) + "_" +
                         leaf.substr(0, leaf.size() - std::string(set.suffix).size());
      for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      files.push_back({std::string(set.folder) + "/" + leaf, name, slow});
    }
  }
  if (files.empty()) files.push_back({"", "data_missing"});
  return files;
}

std::string model_file_name(const testing::TestParamInfo<ModelFile> &info) {
  return info.param.name;
}

using roundtrip::Comparison;
using roundtrip::Form;
using roundtrip::Model;
using roundtrip::model_of;

class ModelSets : public testing::TestWithParam<ModelFile> {};

TEST_P(ModelSets, WrittenAsMpsLpAndSavReadsBackValueForValue) {
  const ModelFile &f = GetParam();
  if (f.path.empty()) GTEST_SKIP() << "model sets not found (set ZOLVA_DATA to the data folder)";
  if (f.slow && skip_slow())
    GTEST_SKIP() << f.path << " is slow: skipped with ZOLVA_SKIP_SLOW set";
  DataEnvFixture fx;
  ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  MessageCollector errors;
  errors.listen(fx.env, MessageCollector::kError);
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, "model");
  ASSERT_NE(lp, nullptr);
  ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, (shared_data_dir() + "/" + f.path).c_str(), nullptr), 0)
      << errors.text;
  const Model model = model_of(fx.env, lp);
  const struct {
    Form form;
    const char *type, *generated_type, *extension;
  } forms[] = {{Form::kMps, "MPS", "RMP", "mps"}, {Form::kLp, "LP", "RLP", "lp"},
               {Form::kSav, "SAV", "SAV", "sav"}};
  for (const auto &form : forms) {
    SCOPED_TRACE(form.type);
    const std::string file = test_tmp_dir() + "/sets_" + f.name + "." + form.extension;
    // A name the format cannot hold is refused: then the file is written
    // with generated names.
    int st = ZLVwriteprob(fx.env, lp, file.c_str(), form.type);
    const bool generated = st == ZLV_ERR_NOT_VALID_IDENTIFIER;
    if (generated) st = ZLVwriteprob(fx.env, lp, file.c_str(), form.generated_type);
    ASSERT_EQ(st, 0) << errors.text;
    ZLVlp back = ZLVcreateprob(fx.env, &status, "back");
    ASSERT_EQ(ZLVreadcopyprob(fx.env, back, file.c_str(), nullptr), 0) << errors.text;
    const std::vector<std::string> lines =
        Comparison(model, model_of(fx.env, back), form.form, generated).differences();
    std::string shown;
    for (size_t k = 0; k < lines.size() && k < 10; ++k) shown += "\n  " + lines[k];
    EXPECT_TRUE(lines.empty()) << lines.size() << " differences:" << shown;
    ZLVfreeprob(fx.env, &back);
    if (!HasFailure()) std::remove(file.c_str());
  }
  ZLVfreeprob(fx.env, &lp);
}

INSTANTIATE_TEST_SUITE_P(Sets, ModelSets, testing::ValuesIn(model_files(false)), model_file_name);
INSTANTIATE_TEST_SUITE_P(Slow, ModelSets, testing::ValuesIn(model_files(true)), model_file_name);

}  // namespace
