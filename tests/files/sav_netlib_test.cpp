// Every netlib model, scaled and written as a SAV file, reads back with the
// same data bit for bit and solves to its known optimum.  One test per model;
// the set is found at run time (the tests skip when it is absent), and the
// large models skip with ZOLVA_SKIP_SLOW set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model_image.h"
#include "problem/valid.h"
#include "simplex/common/scaling.h"
#include "test_support.h"

namespace {

// Models whose rows times nonzeros exceed this are slow under the sanitizers.
constexpr double kSlowSize = 5e7;

struct Model {
  std::string name;
  double rows = 0, nnz = 0, target = 0;
};

void PrintTo(const Model &m, std::ostream *os) { *os << m.name; }

std::string netlib_dir() {
  return shared_data_dir().empty() ? "" : shared_data_dir() + "/netlib";
}

// The rows of targets.tsv (model, rows, cols, nnz, target); one placeholder
// that skips when the set is absent.
std::vector<Model> models() {
  std::vector<Model> all;
  std::ifstream in(netlib_dir() + "/targets.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Model m;
    double cols = 0;
    if (fields >> m.name >> m.rows >> cols >> m.nnz >> m.target) all.push_back(m);
  }
  if (all.empty()) all.push_back({"data_missing"});
  return all;
}

class SavNetlib : public testing::TestWithParam<Model> {};

TEST_P(SavNetlib, WrittenAndReadBackUnchanged) {
  const Model &m = GetParam();
  if (m.name == "data_missing") GTEST_SKIP() << "netlib models not found (set ZOLVA_DATA)";
  const char *skip = std::getenv("ZOLVA_SKIP_SLOW");
  if (m.rows * m.nnz > kSlowSize && skip && *skip && std::string(skip) != "0")
    GTEST_SKIP() << m.name << " is slow: skipped with ZOLVA_SKIP_SLOW set";
  DataEnvFixture fx;
  ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, m.name.c_str());
  const std::string mps = netlib_dir() + "/" + m.name + ".mps.gz";
  ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, mps.c_str(), nullptr), 0);
  const ModelImage image = model_image(fx.env, lp);
  scale_set_mode(fx.env, lp, 1);  // written from the scaled data
  const std::string sav = test_tmp_dir() + "/" + m.name + ".sav";
  ASSERT_EQ(ZLVsavwrite(fx.env, lp, sav.c_str()), 0);
  ZLVfreeprob(fx.env, &lp);

  ZLVlp back = ZLVcreateprob(fx.env, &status, "back");
  ASSERT_EQ(ZLVreadcopyprob(fx.env, back, sav.c_str(), nullptr), 0);
  EXPECT_EQ(model_image(fx.env, back), image);
  EXPECT_EQ(ZLVlpopt(fx.env, back), 0);
  double objval = 0.0;
  EXPECT_EQ(ZLVgetobjval(fx.env, back, &objval), 0);
  EXPECT_LE(std::fabs(objval - m.target) / std::fmax(1.0, std::fabs(m.target)), 1e-6)
      << "objective " << objval << ", target " << m.target;
  ZLVfreeprob(fx.env, &back);
  std::remove(sav.c_str());
}

std::string test_name(const testing::TestParamInfo<Model> &info) {
  std::string name = info.param.name;
  for (char &c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Models, SavNetlib, testing::ValuesIn(models()), test_name);

}  // namespace
