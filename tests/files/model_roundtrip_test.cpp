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

// A model as the query functions give it.
struct Model {
  int objsen = 0, type = 0, nsos = 0;
  std::vector<double> obj, lb, ub, rhs, rng;
  std::string sense, ctype;  // ctype empty for a problem without column types
  std::vector<std::vector<std::pair<int, double>>> col;  // (row, value) per column
  std::vector<std::string> colname, rowname;
  std::map<std::pair<int, int>, double> q;  // (row, column) of Q
};

Model model_of(ZLVenv env, ZLVlp lp) {
  Model m;
  const int n = ZLVgetnumcols(env, lp), rows = ZLVgetnumrows(env, lp), nz = ZLVgetnumnz(env, lp);
  m.objsen = ZLVgetobjsen(env, lp);
  m.type = ZLVgetprobtype(env, lp);
  auto doubles = [&](auto query, int count) {
    std::vector<double> v(static_cast<size_t>(count));
    if (count > 0) {
      EXPECT_EQ(query(env, lp, v.data(), 0, count - 1), 0);
    }
    return v;
  };
  m.obj = doubles(ZLVgetobj, n);
  m.lb = doubles(ZLVgetlb, n);
  m.ub = doubles(ZLVgetub, n);
  m.rhs = doubles(ZLVgetrhs, rows);
  // Without ranged rows there are no range values (1216): all 0.
  m.rng.assign(static_cast<size_t>(rows), 0.0);
  if (m.rng.size() > 0 && ZLVgetrngval(env, lp, m.rng.data(), 0, rows - 1) != 0)
    m.rng.assign(static_cast<size_t>(rows), 0.0);
  m.sense.resize(static_cast<size_t>(rows));
  if (rows > 0) ZLVgetsense(env, lp, m.sense.data(), 0, rows - 1);
  std::vector<int> beg(static_cast<size_t>(n) + 1), ind(static_cast<size_t>(nz));
  std::vector<double> val(static_cast<size_t>(nz));
  int count = 0, surplus = 0;
  if (n > 0) {
    EXPECT_EQ(ZLVgetcols(env, lp, &count, beg.data(), ind.data(), val.data(), nz, &surplus, 0,
                         n - 1),
              0);
  }
  beg[static_cast<size_t>(n)] = count;
  m.col.resize(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j)
    for (int p = beg[j]; p < beg[j + 1]; ++p) m.col[j].push_back({ind[p], val[p]});
  m.colname = names_of(env, lp, ZLVgetcolname, n);
  m.rowname = names_of(env, lp, ZLVgetrowname, rows);
  if (m.type == ZLV_PROB_MIP) {
    m.ctype.resize(static_cast<size_t>(n));
    if (n > 0) {
      EXPECT_EQ(ZLVgetctype(env, lp, m.ctype.data(), 0, n - 1), 0);
    }
    m.nsos = ZLVgetnumsos(env, lp);
  }
  if (m.type == ZLV_PROB_QP && n > 0) {
    const int qnz = ZLVgetnumqpnz(env, lp);
    std::vector<int> qbeg(static_cast<size_t>(n) + 1), qind(static_cast<size_t>(qnz));
    std::vector<double> qval(static_cast<size_t>(qnz));
    EXPECT_EQ(ZLVgetquad(env, lp, &count, qbeg.data(), qind.data(), qval.data(), qnz, &surplus, 0,
                         n - 1),
              0);
    qbeg[static_cast<size_t>(n)] = count;
    for (int j = 0; j < n; ++j)
      for (int p = qbeg[j]; p < qbeg[j + 1]; ++p) m.q[{qind[p], j}] = qval[p];
  }
  return m;
}

enum class Form { kMps, kLp, kSav };

int digit_count(int v) {
  int n = 1;
  for (; v >= 10; v /= 10) ++n;
  return n;
}

// Whether a text of at most 12 characters, the width of an MPS number field,
// reads back to v: its shortest digits in fixed or exponential notation.
bool fits_mps_field(double v) {
  int digits = 1;
  char text[400];
  for (; digits < 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
  const char *e = std::strchr(text, 'e');
  const int exponent = std::atoi(e + 1);
  const int exponential = static_cast<int>(e - text) + 2 + digit_count(std::abs(exponent));
  std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - exponent), v);
  return std::min(exponential, static_cast<int>(std::strlen(text))) <= kMpsNumberWidth;
}

// What a value becomes through a file of the form.  An MPS number field
// holds 12 characters: a value that some text of that width gives must come
// back unchanged, any other as the text written for it reads (by the
// runtime's own conversion).  LP and SAV files keep every digit.
double through(Form form, double v) {
  if (form != Form::kMps || std::fabs(v) >= 1e38 || fits_mps_field(v)) return v;
  char text[kMpsNumberSize];
  format_mps_number(v, text);
  return std::strtod(text, nullptr);
}

constexpr double kInfinite = 1e20;

// The differences between a model and the one read back from a file of the
// form (generated: written with generated names), one line each.
class Comparison {
 public:
  Comparison(const Model &a, const Model &b, Form form, bool generated)
      : a_(a), b_(b), form_(form) {
    for (size_t j = 0; j < b.colname.size(); ++j) back_col_[b.colname[j]] = static_cast<int>(j);
    for (size_t i = 0; i < b.rowname.size(); ++i) back_row_[b.rowname[i]] = static_cast<int>(i);
    for (size_t j = 0; j < a.obj.size(); ++j) {
      col_name_.push_back(generated ? numbered('x', j + 1) : a.colname.at(j));
      const auto it = back_col_.find(col_name_.back());
      if (it != back_col_.end()) model_col_.insert(it->second);
    }
    for (size_t i = 0; i < a.rhs.size(); ++i)
      row_name_.push_back(generated ? numbered('c', i + 1) : a.rowname.at(i));
  }

  std::vector<std::string> differences() {
    rows();
    columns();
    quadratic();
    return lines_;
  }

 private:
  const Model &a_, &b_;
  Form form_;
  std::map<std::string, int> back_col_, back_row_;
  std::set<int> model_col_;  // back columns that are the model's
  std::vector<std::string> col_name_, row_name_;
  std::vector<int> row_of_;  // back row of each row
  std::vector<std::string> lines_;

  // A generated name: the letter and the 1-based number.
  static std::string numbered(char letter, size_t k) {
    std::string name(1, letter);
    name += std::to_string(k);
    return name;
  }

  void differ(const std::string &what, double want, double got) {
    std::ostringstream o;
    o.precision(17);
    o << what << ": " << got << ", expected " << want;
    lines_.push_back(o.str());
  }
  void value(const std::string &what, double want, double got) {
    if (!(got == through(form_, want))) differ(what, through(form_, want), got);
  }
  void bound(const std::string &what, double want, double got) {
    if (std::fabs(want) >= kInfinite && std::fabs(got) >= kInfinite && (want > 0) == (got > 0))
      return;
    value(what, want, got);
  }

  void rows() {
    int ranged = 0;
    for (size_t i = 0; i < a_.rhs.size(); ++i) {
      const auto it = back_row_.find(row_name_[i]);
      if (it == back_row_.end()) {
        lines_.push_back("row " + row_name_[i] + " missing");
        row_of_.push_back(-1);
        continue;
      }
      const int r = it->second;
      row_of_.push_back(r);
      const std::string what = "row " + row_name_[i];
      value(what + " rhs", a_.rhs[i], b_.rhs[r]);
      if (a_.sense[i] == 'R' && form_ == Form::kLp) {
        ++ranged;
        range_column(i, r);
        continue;
      }
      if (b_.sense[r] != a_.sense[i]) lines_.push_back(what + " sense " + b_.sense[r]);
      // An MPS file gives a range as a magnitude and the sense of its sign.
      const double want = a_.rng[i];
      const double magnitude = through(form_, std::fabs(want));
      if (!(b_.rng[r] == (want < 0 ? -magnitude : magnitude)))
        differ(what + " range", want < 0 ? -magnitude : magnitude, b_.rng[r]);
    }
    if (b_.rhs.size() != a_.rhs.size()) lines_.push_back("row count differs");
    const size_t cols = a_.obj.size() + static_cast<size_t>(ranged);
    if (b_.obj.size() != cols) lines_.push_back("column count " + std::to_string(b_.obj.size()));
  }

  // A ranged row of an LP file: an equation with a column of its own (the
  // one column that is none of the model's and has its only entry there)
  // whose bounds give the row's interval.
  void range_column(size_t i, int r) {
    const std::string what = "row " + row_name_[i];
    if (b_.sense[r] != 'E') lines_.push_back(what + " sense " + b_.sense[r]);
    int k = -1;
    for (size_t j = 0; j < b_.col.size() && k < 0; ++j)
      if (!model_col_.count(static_cast<int>(j)) && b_.col[j].size() == 1 &&
          b_.col[j][0].first == r)
        k = static_cast<int>(j);
    if (k < 0) {
      lines_.push_back(what + " without its range column");
      return;
    }
    const double c = b_.col[k][0].second;
    const double lo = b_.rhs[r] - c * (c > 0 ? b_.ub[k] : b_.lb[k]);
    const double hi = b_.rhs[r] - c * (c > 0 ? b_.lb[k] : b_.ub[k]);
    const double rng = a_.rng[i];
    value(what + " low end", a_.rhs[i] + std::min(rng, 0.0), lo);
    value(what + " high end", a_.rhs[i] + std::max(rng, 0.0), hi);
  }

  char type_read_back(size_t j) const {
    const char t = a_.ctype[j];
    const bool zero_one = a_.lb[j] == 0.0 && a_.ub[j] == 1.0;
    if (form_ == Form::kSav) return t;
    if (t == 'I' && zero_one) return 'B';
    if (t == 'B' && !zero_one && form_ == Form::kMps) return 'I';
    return t;
  }

  void columns() {
    const double sense_factor = form_ == Form::kMps ? a_.objsen : 1.0;
    if (b_.objsen != (form_ == Form::kMps ? 1 : a_.objsen)) lines_.push_back("objective sense");
    if (b_.nsos != a_.nsos) lines_.push_back("SOS count");
    if (a_.ctype.empty() != b_.ctype.empty()) lines_.push_back("column types present or not");
    for (size_t j = 0; j < a_.obj.size(); ++j) {
      const std::string what = "column " + col_name_[j];
      const auto it = back_col_.find(col_name_[j]);
      if (it == back_col_.end()) {
        lines_.push_back(what + " missing");
        continue;
      }
      const int k = it->second;
      value(what + " objective", sense_factor * a_.obj[j], b_.obj[k]);
      bound(what + " lower bound", a_.lb[j], b_.lb[k]);
      bound(what + " upper bound", a_.ub[j], b_.ub[k]);
      if (!a_.ctype.empty() && !b_.ctype.empty() && b_.ctype[k] != type_read_back(j))
        lines_.push_back(what + " type " + b_.ctype[k]);
      entries(j, k, what);
    }
  }

  // The column's entries by row; an LP file leaves out stored zeros.
  void entries(size_t j, int k, const std::string &what) {
    std::map<int, double> got;
    for (const auto &[row, v] : b_.col[k]) got[row] = v;
    size_t expected = 0;
    for (const auto &[row, v] : a_.col[j]) {
      if (v == 0.0 && form_ == Form::kLp) continue;
      ++expected;
      const int r = row_of_.at(static_cast<size_t>(row));
      const auto it = got.find(r);
      if (it == got.end()) {
        lines_.push_back(what + " lacks row " + row_name_[row]);
        continue;
      }
      value(what + " row " + row_name_[row], v, it->second);
    }
    if (got.size() != expected) lines_.push_back(what + " entry count");
  }

  // The entries of Q; an LP file leaves out stored zeros here too.
  void quadratic() {
    size_t expected = 0;
    for (const auto &entry : a_.q) expected += entry.second != 0.0 || form_ != Form::kLp;
    if (b_.q.size() != expected) lines_.push_back("Q entry count");
    std::vector<int> col_of(a_.obj.size(), -1);
    for (size_t j = 0; j < col_of.size(); ++j) {
      const auto it = back_col_.find(col_name_[j]);
      if (it != back_col_.end()) col_of[j] = it->second;
    }
    const double sense_factor = form_ == Form::kMps ? a_.objsen : 1.0;
    for (const auto &[at, v] : a_.q) {
      if (v == 0.0 && form_ == Form::kLp) continue;
      const auto it = b_.q.find({col_of[at.first], col_of[at.second]});
      const std::string what = "Q " + col_name_[at.first] + " " + col_name_[at.second];
      if (it == b_.q.end())
        lines_.push_back(what + " missing");
      else
        value(what, sense_factor * v, it->second);
    }
  }
};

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
