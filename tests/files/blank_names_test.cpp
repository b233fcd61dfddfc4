// Names with blanks and names at the edges of what a file holds: every
// writer's file reads back into the same model, basis or values by the
// library's own readers, or the writer refuses the first name the file
// cannot hold (ZLV_ERR_NOT_VALID_IDENTIFIER, naming it) and writes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model_image.h"
#include "netlib_models.h"
#include "problem/start.h"
#include "write_fixture.h"

namespace {

// Relative agreement of numbers that went through a file: MPS numbers keep
// 11 significant digits, basis and vector values 16.
constexpr double kMpsDigitsTol = 1e-10;
constexpr double kValueTol = 1e-14;

bool close(double a, double b, double tol) {
  return std::fabs(a - b) <= tol * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
}

std::vector<double> doubles(const std::vector<uint64_t> &bits) {
  std::vector<double> v(bits.size());
  if (!bits.empty()) std::memcpy(v.data(), bits.data(), sizeof(double) * bits.size());
  return v;
}

// The model read back from an MPS file: the same names, senses and pattern,
// and every number to the digits the file keeps.
void expect_same_model(const ModelImage &a, const ModelImage &b) {
  EXPECT_EQ(a.cols, b.cols);
  EXPECT_EQ(a.rows, b.rows);
  EXPECT_EQ(a.sense, b.sense);
  EXPECT_EQ(a.beg, b.beg);
  EXPECT_EQ(a.ind, b.ind);
  const std::vector<uint64_t> ModelImage::*const kNumbers[] = {
      &ModelImage::obj, &ModelImage::rhs, &ModelImage::lb, &ModelImage::ub, &ModelImage::rng,
      &ModelImage::val};
  for (const auto member : kNumbers) {
    const std::vector<double> x = doubles(a.*member), y = doubles(b.*member);
    ASSERT_EQ(x.size(), y.size());
    for (size_t k = 0; k < x.size(); ++k)
      ASSERT_TRUE(close(x[k], y[k], kMpsDigitsTol)) << k << ": " << x[k] << " and " << y[k];
  }
}

// The caller's values of a solved problem, and of a problem's start.
struct Values {
  std::vector<double> x, slack, dj, pi;
  Values(ZLVenv env, ZLVlp lp) {
    const int n = ZLVgetnumcols(env, lp), m = ZLVgetnumrows(env, lp);
    x.resize(n), dj.resize(n), slack.resize(m), pi.resize(m);
    ZLVsolution(env, lp, nullptr, nullptr, x.data(), pi.data(), slack.data(), dj.data());
  }
  Values(ZLVlp lp)
      : x(lp->data->ncols), slack(lp->data->nrows), dj(lp->data->ncols), pi(lp->data->nrows) {
    start_values_to_caller(lp, x.data(), slack.data(), dj.data(), pi.data());
  }
};

void expect_same_values(const Values &a, const Values &b) {
  for (auto v : {&Values::x, &Values::slack, &Values::dj, &Values::pi}) {
    ASSERT_EQ((a.*v).size(), (b.*v).size());
    for (size_t k = 0; k < (a.*v).size(); ++k)
      ASSERT_TRUE(close((a.*v)[k], (b.*v)[k], kValueTol)) << k;
  }
}

// The names of the row and column lines of a text solution report (the
// field of 16 columns without its padding).
std::vector<std::string> report_names(const std::string &text) {
  std::vector<std::string> names;
  for (const std::string &line : lines_of(text)) {
    if (line.size() < 27 || (line[1] != ' ' && line[1] != 'A') || line[7] < '0' || line[7] > '9')
      continue;
    std::string name = line.substr(10, 16);
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(name);
  }
  return names;
}

// The names of the row and column records of a binary solution file (the
// last 8 bytes of each 64-byte line record, without padding).
std::vector<std::string> binary_names(const std::string &bytes) {
  std::vector<std::string> names;
  bool in_section = false;
  int skip = 0;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    int32_t len = 0;
    std::memcpy(&len, bytes.data() + at, 4);
    const std::string data = bytes.substr(at + 4, static_cast<size_t>(len));
    at += 8 + static_cast<size_t>(len);
    if (data.compare(0, 8, "RSECTION") == 0 || data.compare(0, 8, "CSECTION") == 0) {
      in_section = true;
      skip = 2;  // field names and types
    } else if (skip > 0) {
      --skip;
    } else if (data.compare(0, 8, "$ENDSEC$") == 0) {
      in_section = false;
    } else if (in_section && len == 64) {
      std::string name = data.substr(56, 8);
      name.erase(name.find_last_not_of(' ') + 1);
      names.push_back(name);
    }
  }
  return names;
}

// Whether want, in order, stands among got.
bool subsequence(const std::vector<std::string> &want, const std::vector<std::string> &got) {
  size_t k = 0;
  for (const std::string &g : got)
    if (k < want.size() && g == want[k]) ++k;
  return k == want.size();
}

std::vector<std::string> cut(std::vector<std::string> names, size_t width) {
  for (std::string &s : names) {
    if (s.size() > width) s.resize(width);
    s.erase(s.find_last_not_of(' ') + 1);
  }
  return names;
}

bool holds_blank(const std::vector<std::string> &names) {
  for (const std::string &s : names)
    if (s.find(' ') != std::string::npos) return true;
  return false;
}

struct NetlibBlankNames : FileTest {
  std::string path(const std::string &name) { return test_tmp_dir() + "/blank_" + name; }
  ZLVlp read_model(const std::string &file) {
    int status = 0;
    ZLVlp lp = ZLVcreateprob(env(), &status, "model");
    if (lp && ZLVreadcopyprob(env(), lp, file.c_str(), nullptr) != 0) ZLVfreeprob(env(), &lp);
    return lp;
  }

  // Every writer's file of one model, read back.
  void round_trips(const std::string &model, const std::string &file) {
    SCOPED_TRACE(model);
    ZLVlp lp = read_model(file);
    ASSERT_NE(lp, nullptr);
    const ModelImage image = model_image(env(), lp);
    const double z = solve_to_optimum(env(), lp);

    // MPS: the same model.
    ASSERT_EQ(ZLVmpswrite(env(), lp, path(model + ".mps").c_str()), 0) << errors.text;
    ZLVlp back = read_model(path(model + ".mps"));
    ASSERT_NE(back, nullptr) << errors.text;
    expect_same_model(image, model_image(env(), back));
    ZLVfreeprob(env(), &back);

    // Basis: a fresh copy restarts from it at once.
    ASSERT_EQ(ZLVmbasewrite(env(), lp, path(model + ".bas").c_str()), 0) << errors.text;
    back = read_model(file);
    ASSERT_EQ(ZLVreadcopybase(env(), back, path(model + ".bas").c_str()), 0) << errors.text;
    EXPECT_NEAR(solve_to_optimum(env(), back), z, 1e-9 * std::fmax(1.0, std::fabs(z)));
    EXPECT_LE(ZLVgetitcnt(env(), back), 1);
    EXPECT_EQ(warnings.text.find("is not a"), std::string::npos) << warnings.text;

    // Solution reports: every name in its field, cut to the field's width.
    std::vector<std::string> names = image.rows;
    names.insert(names.end(), image.cols.begin(), image.cols.end());
    ASSERT_EQ(ZLVwritesol(env(), lp, path(model + ".txt").c_str(), nullptr), 0) << errors.text;
    EXPECT_TRUE(subsequence(cut(names, 16), report_names(read_file(path(model + ".txt")))));
    ASSERT_EQ(ZLVwritesol(env(), lp, path(model + ".bin").c_str(), nullptr), 0) << errors.text;
    EXPECT_TRUE(subsequence(cut(names, 8), binary_names(read_file(path(model + ".bin")))));

    // Vector: the same start values.
    const Values solved(env(), lp);
    ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, solved.x.data(), solved.slack.data(),
                           solved.dj.data(), solved.pi.data()),
              0);
    ASSERT_EQ(ZLVvecwrite(env(), lp, path(model + ".vec").c_str()), 0) << errors.text;
    ASSERT_EQ(ZLVreadcopyvec(env(), back, path(model + ".vec").c_str()), 0) << errors.text;
    expect_same_values(Values(lp), Values(back));
    EXPECT_EQ(warnings.text.find("is not a"), std::string::npos) << warnings.text;
    ZLVfreeprob(env(), &back);
    ZLVfreeprob(env(), &lp);
    if (!HasFailure())
      for (const char *ext : {".mps", ".bas", ".vec", ".txt", ".bin"})
        std::remove(path(model + ext).c_str());
  }
};

// The netlib models whose names hold blanks (forplan among them), found by
// reading every model of the set.
TEST_F(NetlibBlankNames, EveryFileReadsBack) {
  const std::vector<NetlibModel> models = read_targets();
  if (models.empty()) GTEST_SKIP() << "netlib models not found (set ZOLVA_DATA)";
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
  std::vector<std::string> found;
  for (const NetlibModel &m : models) {
    if (is_slow(m) && skip_slow()) continue;
    const std::string file = netlib_dir() + "/" + m.name + ".mps.gz";
    ZLVlp lp = read_model(file);
    ASSERT_NE(lp, nullptr) << file;
    const ModelImage image = model_image(env(), lp);
    ZLVfreeprob(env(), &lp);
    if (holds_blank(image.cols) || holds_blank(image.rows)) found.push_back(m.name);
  }
  if (!read_file(netlib_dir() + "/forplan.mps.gz").empty()) {
    EXPECT_TRUE(subsequence({"forplan"}, found));
  }
  for (const std::string &model : found) {
    clear_messages();
    round_trips(model, netlib_dir() + "/" + model + ".mps.gz");
  }
}

// max A + 3 N  s.t.  R: A + 2 N <= 10,  0 <= N <= 1.  At the optimum A is
// basic and N at its upper bound, so the basis file holds both names: an
// X record with A and R and a UL record with N.
SmallModel edge_model(const std::string &n, const std::string &r) {
  SmallModel m;
  m.objsen = -1;
  m.obj = {1, 3};
  m.lb = {0, 0};
  m.ub = {kInf, 1};
  m.cols = {{{0, 1.0}}, {{0, 2.0}}};
  m.rhs = {10};
  m.sense = "L";
  m.colnames = {"A", n};
  m.rownames = {r};
  return m;
}

struct EdgeCase {
  const char *what;
  std::string column, row;  // the names of N and R
  bool mps, basis;          // held by an MPS file, by basis and vector files
};

struct BlankNameEdges : FileTest {
  std::string path(const std::string &name) { return test_tmp_dir() + "/edge_" + name; }

  // A refusal names the name (its first 255 characters) and leaves no file.
  void expect_refused(int status, const std::string &name, const std::string &file) {
    EXPECT_EQ(status, ZLV_ERR_NOT_VALID_IDENTIFIER);
    EXPECT_NE(errors.text.find("'" + name.substr(0, 255)), std::string::npos) << errors.text;
    EXPECT_TRUE(read_file(file).empty());
  }
};

TEST_F(BlankNameEdges, WrittenAndReadBackOrRefused) {
  const std::string longest(255, 'n'), longest_mps(244, 'n');
  const EdgeCase kCases[] = {
      {"blank inside", "N B", "R", true, true},
      {"blank inside, a column of its first word", "A B", "R", true, true},
      {"8 characters", "ab cd ef", "R", true, true},
      {"9 characters", "ab cd efg", "R", false, true},
      {"9 characters beside a blank", "abcdefghi", "R 1", false, true},
      {"244 characters", longest_mps, "R", true, true},
      {"245 characters", longest_mps + "n", "R", false, true},
      {"255 characters", longest, "R", false, true},
      {"256 characters", longest + "n", "R", false, false},
      {"leading blank", " N", "R", false, false},
      {"trailing blank", "N", "R ", false, false},
      {"tab inside", "N\tB", "R", false, false},
      {"line break inside", "N", "R\nS", false, false},
      {"row beginning with $", "N", "$R", false, true},
      {"bounded column beginning with $", "$N", "R", false, true},
      {"marker word", "'MARKER'", "R", false, true},
  };
  for (const EdgeCase &c : kCases) {
    SCOPED_TRACE(c.what);
    clear_messages();
    const std::string bad = c.column == "abcdefghi" ? c.row : c.column != "N" ? c.column : c.row;
    ZLVlp lp = edge_model(c.column, c.row).load(env());
    ASSERT_NE(lp, nullptr);
    const ModelImage image = model_image(env(), lp);
    const std::string mps = path("m.mps"), bas = path("m.bas"), vec = path("m.vec");
    for (const std::string &f : {mps, bas, vec}) std::remove(f.c_str());

    const int mps_status = ZLVmpswrite(env(), lp, mps.c_str());
    if (c.mps) {
      ASSERT_EQ(mps_status, 0) << errors.text;
      int status = 0;
      ZLVlp back = ZLVcreateprob(env(), &status, "back");
      ASSERT_EQ(ZLVreadcopyprob(env(), back, mps.c_str(), nullptr), 0) << errors.text;
      ModelImage again = model_image(env(), back);
      for (uint64_t &v : again.obj) v ^= uint64_t{1} << 63;  // written as a minimization
      expect_same_model(image, again);
      ZLVfreeprob(env(), &back);
    } else {
      expect_refused(mps_status, bad, mps);
    }

    ASSERT_EQ(solve_to_optimum(env(), lp), 11.0);
    clear_messages();
    const int bas_status = ZLVmbasewrite(env(), lp, bas.c_str());
    const Values solved(env(), lp);
    ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, solved.x.data(), solved.slack.data(),
                           solved.dj.data(), solved.pi.data()),
              0);
    const int vec_status = ZLVvecwrite(env(), lp, vec.c_str());
    if (c.basis) {
      ASSERT_EQ(bas_status, 0) << errors.text;
      ASSERT_EQ(vec_status, 0) << errors.text;
      ZLVlp back = edge_model(c.column, c.row).load(env());
      ASSERT_EQ(ZLVreadcopybase(env(), back, bas.c_str()), 0) << errors.text;
      EXPECT_EQ(solve_to_optimum(env(), back), 11.0);
      EXPECT_EQ(ZLVgetitcnt(env(), back), 0);
      ASSERT_EQ(ZLVreadcopyvec(env(), back, vec.c_str()), 0) << errors.text;
      expect_same_values(Values(lp), Values(back));
      EXPECT_EQ(warnings.text.find("is not a"), std::string::npos) << warnings.text;
      ZLVfreeprob(env(), &back);
    } else {
      expect_refused(bas_status, bad, bas);
      expect_refused(vec_status, bad, vec);
    }
    ZLVfreeprob(env(), &lp);
  }
}

// A line of the fixed columns whose reading by fields can be meant too:
// column "X Y" has 2 in row "7 B", which by fields is a column X with 7 in
// row Y and 2 in row B.
TEST_F(BlankNameEdges, ColumnsWinWhenTheyGiveANameWithABlank) {
  SmallModel m;
  m.obj = {0};  // no objective entry: the line holds the one pair
  m.lb = {0};
  m.ub = {kInf};
  m.cols = {{{2, 2.0}}};
  m.rhs = {1, 1, 1};
  m.sense = "GGG";
  m.colnames = {"X Y"};
  m.rownames = {"Y", "B", "7 B"};
  ZLVlp lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  const std::string mps = path("columns.mps");
  ASSERT_EQ(ZLVmpswrite(env(), lp, mps.c_str()), 0) << errors.text;
  int status = 0;
  ZLVlp back = ZLVcreateprob(env(), &status, "back");
  ASSERT_EQ(ZLVreadcopyprob(env(), back, mps.c_str(), nullptr), 0) << errors.text;
  expect_same_model(model_image(env(), lp), model_image(env(), back));
  ZLVfreeprob(env(), &back);
  ZLVfreeprob(env(), &lp);
}

}  // namespace
