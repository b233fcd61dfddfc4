// Reads every LP file of the public model set (lpfiles/targets.tsv lists
// them with the optimal objective of their model), solves it with the dual
// simplex and compares the objective with the target.
//
// One test per file, named by its model and the number of its folder, so a
// failure names the file.  Without the set, one test skips and says so.
// With ZOLVA_SKIP_SLOW=1 (the sanitizer build) the large models skip after
// they are read, by the size rule of the netlib suite.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "netlib_models.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct LpFile {
  std::string path;  // relative to the set's folder
  std::string name;  // test name
  double target = 0.0;
};

void PrintTo(const LpFile &f, std::ostream *os) { *os << f.name; }

std::string set_dir() {
  const std::string root = shared_data_dir();
  return root.empty() ? "" : root + "/lpfiles";
}

// The rows of targets.tsv: file, model, target (header skipped).  Folders
// are numbered in the order they first appear.
std::vector<LpFile> read_targets() {
  std::vector<LpFile> files;
  std::ifstream in(set_dir() + "/targets.tsv");
  std::map<std::string, int> folders;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    LpFile f;
    std::string model;
    if (!(fields >> f.path >> model >> f.target)) continue;
    const std::string folder = f.path.substr(0, f.path.find('/'));
    const int number = folders.emplace(folder, static_cast<int>(folders.size()) + 1).first->second;
    f.name = model + "_" + std::to_string(number);
    for (char &c : f.name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    files.push_back(f);
  }
  if (files.empty()) files.push_back({"", "data_missing", 0.0});
  return files;
}

class LpFiles : public testing::TestWithParam<LpFile> {};

TEST_P(LpFiles, ReadsAndSolvesToTarget) {
  const LpFile &f = GetParam();
  if (f.path.empty()) GTEST_SKIP() << "LP file set not found (set ZOLVA_DATA to the data folder)";
  DataEnvFixture fx;
  ASSERT_NE(fx.env, nullptr);
  ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, f.name.c_str());
  ASSERT_NE(lp, nullptr) << "status " << status;
  const std::string file = set_dir() + "/" + f.path;
  ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0) << file;
  const double size = double(ZLVgetnumrows(fx.env, lp)) * ZLVgetnumnz(fx.env, lp);
  if (size > kSlowSize && skip_slow()) {
    ZLVfreeprob(fx.env, &lp);
    GTEST_SKIP() << f.path << " is slow: skipped with ZOLVA_SKIP_SLOW set";
  }
  EXPECT_EQ(ZLVdualopt(fx.env, lp), 0);
  EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
  expect_at_target(fx.env, lp, f.target, f.path);
  ZLVfreeprob(fx.env, &lp);
}

INSTANTIATE_TEST_SUITE_P(
    Set, LpFiles, testing::ValuesIn(read_targets()),
    [](const testing::TestParamInfo<LpFile> &info) { return info.param.name; });

}  // namespace
