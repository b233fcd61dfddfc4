// Reads every model of the MIPLIB 3 set (miplib3/targets.tsv and open.tsv
// give their row, column and integer counts) and checks the counts of
// integer and binary columns; then writes each model as MPS, LP and SAV and
// checks that reading the file back keeps every column type.
//
// One test per model.  Without the set, one test skips and says so; with
// ZOLVA_SKIP_SLOW=1 the round trips of the large models skip.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "mip/mip.h"
#include "netlib_models.h"
#include "problem/problem.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct MipModel {
  std::string name;
  int rows = 0, cols = 0, integers = 0;
};

void PrintTo(const MipModel &m, std::ostream *os) { *os << m.name; }

std::string set_dir() {
  const std::string root = shared_data_dir();
  return root.empty() ? "" : root + "/miplib3";
}

// model, rows, cols, integers lead the rows of both tables (headers skipped).
std::vector<MipModel> read_models() {
  std::vector<MipModel> models;
  for (const char *table : {"targets.tsv", "open.tsv"}) {
    std::ifstream in(set_dir() + "/" + table);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      MipModel m;
      if (fields >> m.name >> m.rows >> m.cols >> m.integers) models.push_back(m);
    }
  }
  if (models.empty()) models.push_back({"data_missing"});
  return models;
}

std::string types_of(ZLVlp lp) {
  const ProblemData *d = reinterpret_cast<const Problem *>(lp)->data;
  return d->ctype ? std::string(d->ctype, d->ncols) : std::string(d->ncols, 'C');
}

// The types of a problem read from a file with the names x1, x2, ...,
// placed at the index each name gives.
std::string types_by_generated_name(ZLVlp lp) {
  const ProblemData *d = reinterpret_cast<const Problem *>(lp)->data;
  std::string t(d->ncols, '-');
  for (int k = 0; k < d->ncols; ++k) {
    const int j = std::atoi(d->colname[k] + 1) - 1;
    if (j >= 0 && j < d->ncols) t[j] = d->ctype ? d->ctype[k] : 'C';
  }
  return t;
}

std::string sets_of(ZLVlp lp) {
  SosView v;
  mip_sos_view(reinterpret_cast<const Problem *>(lp), &v);
  std::ostringstream s;
  s << v.count << ':' << v.members;
  for (int k = 0; k < v.members; ++k) s << ' ' << v.index[k];
  return s.str();
}

class Miplib3 : public testing::TestWithParam<MipModel> {};

TEST_P(Miplib3, ReadsItsTypesAndKeepsThemInEveryFormat) {
  const MipModel &m = GetParam();
  if (m.name == "data_missing")
    GTEST_SKIP() << "MIPLIB 3 set not found (set ZOLVA_DATA to the data folder)";
  DataEnvFixture fx;
  ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  int status = 0;
  ZLVlp lp = ZLVcreateprob(fx.env, &status, m.name.c_str());
  const std::string file = set_dir() + "/" + m.name + ".mps.gz";
  ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0) << file;
  EXPECT_EQ(ZLVgetnumrows(fx.env, lp), m.rows);
  EXPECT_EQ(ZLVgetnumcols(fx.env, lp), m.cols);
  EXPECT_EQ(ZLVgetprobtype(fx.env, lp), ZLV_PROB_MIP);
  EXPECT_EQ(reinterpret_cast<Problem *>(lp)->data->nint, m.integers);
  const std::string types = types_of(lp);
  const std::string sets = sets_of(lp);
  const double size = double(ZLVgetnumrows(fx.env, lp)) * ZLVgetnumnz(fx.env, lp);
  if (size > kSlowSize && skip_slow()) {
    ZLVfreeprob(fx.env, &lp);
    GTEST_SKIP() << m.name << " is slow: round trips skipped with ZOLVA_SKIP_SLOW set";
  }
  // The LP file gets generated names (x1, x2, ...): names of other files
  // need not be LP names.  Its reader numbers columns by first appearance,
  // so types are compared by name; the format writes a ranged row with a
  // continuous range column of its own, which comes back as a column.
  for (const char *ext : {"mps", "lp", "sav"}) {
    std::ostringstream path;
    path << test_tmp_dir() << "/miplib3_" << m.name << '.' << ext;
    const std::string out = path.str();
    const bool lp_file = std::string(ext) == "lp";
    ASSERT_EQ(lp_file ? ZLVlprewrite(fx.env, lp, out.c_str())
                      : ZLVwriteprob(fx.env, lp, out.c_str(), nullptr),
              0)
        << out;
    ZLVlp back = ZLVcreateprob(fx.env, &status, "back");
    ASSERT_EQ(ZLVreadcopyprob(fx.env, back, out.c_str(), nullptr), 0) << out;
    std::string got = lp_file ? types_by_generated_name(back) : types_of(back);
    if (lp_file && got.size() > types.size()) {
      EXPECT_EQ(got.find_first_not_of('C', types.size()), std::string::npos) << ext;
      got.resize(types.size());
    }
    size_t k = 0;
    while (k < types.size() && k < got.size() && got[k] == types[k]) ++k;
    EXPECT_EQ(k, types.size()) << ext << ": column " << k << " has type "
                               << (k < got.size() ? got[k] : '-') << " instead of "
                               << (k < types.size() ? types[k] : '-');
    EXPECT_EQ(sets_of(back), sets) << ext;
    ZLVfreeprob(fx.env, &back);
    std::remove(out.c_str());
  }
  ZLVfreeprob(fx.env, &lp);
}

INSTANTIATE_TEST_SUITE_P(Set, Miplib3, testing::ValuesIn(read_models()),
                         [](const testing::TestParamInfo<MipModel> &info) {
                           return info.param.name;
                         });

}  // namespace
