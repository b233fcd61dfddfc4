// A model as the query functions give it, and its comparison with the copy
// read back from a file the library wrote: what each format keeps of the
// numbers (an MPS field holds 11 significant digits, LP and SAV files every
// digit), the equivalent minimization of an MPS file, the range column an
// LP file gives a ranged row, the column types a file brings back.  Shared
// by the round-trip tests of the model files and the readers' fuzz targets.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/mps_write.h"
#include "model_image.h"
#include "zolva.h"

namespace roundtrip {

// A model as the query functions give it.
struct Model {
  int objsen = 0, type = 0, nsos = 0;
  std::vector<std::string> failed_queries;  // queries that failed on the problem
  std::vector<double> obj, lb, ub, rhs, rng;
  std::string sense, ctype;  // ctype empty for a problem without column types
  std::vector<std::vector<std::pair<int, double>>> col;  // (row, value) per column
  std::vector<std::string> colname, rowname;
  std::map<std::pair<int, int>, double> q;  // (row, column) of Q
  std::string sostype;
  std::vector<std::vector<std::pair<int, double>>> sos;  // (column, weight) per set
};

// The SOS sets of a MIP, member by member.
inline void sets_of(ZLVenv env, ZLVlp lp, Model *m) {
  if (m->nsos <= 0) return;
  int nz = 0, surplus = 0;
  std::vector<int> beg(static_cast<size_t>(m->nsos) + 1);
  ZLVgetsos(env, lp, &nz, nullptr, nullptr, beg.data(), nullptr, nullptr, 0, &surplus, 0,
            m->nsos - 1);
  const int members = -surplus;
  std::vector<int> ind(static_cast<size_t>(members) + 1);
  std::vector<double> wt(static_cast<size_t>(members) + 1);
  m->sostype.resize(static_cast<size_t>(m->nsos));
  if (ZLVgetsos(env, lp, &nz, m->sostype.data(), nullptr, beg.data(), ind.data(), wt.data(),
                members, &surplus, 0, m->nsos - 1) != 0) {
    m->failed_queries.push_back("ZLVgetsos");
    return;
  }
  beg[static_cast<size_t>(m->nsos)] = nz;
  m->sos.resize(static_cast<size_t>(m->nsos));
  for (int k = 0; k < m->nsos; ++k)
    for (int p = beg[k]; p < beg[k + 1]; ++p) m->sos[k].push_back({ind[p], wt[p]});
}

inline Model model_of(ZLVenv env, ZLVlp lp) {
  Model m;
  const int n = ZLVgetnumcols(env, lp), rows = ZLVgetnumrows(env, lp), nz = ZLVgetnumnz(env, lp);
  m.objsen = ZLVgetobjsen(env, lp);
  m.type = ZLVgetprobtype(env, lp);
  auto doubles = [&](auto query, int count) {
    std::vector<double> v(static_cast<size_t>(count));
    if (count > 0) {
      if (query(env, lp, v.data(), 0, count - 1) != 0) m.failed_queries.push_back("a range query");
    }
    return v;
  };
  m.obj = doubles(ZLVgetobj, n);
  m.lb = doubles(ZLVgetlb, n);
  m.ub = doubles(ZLVgetub, n);
  m.rhs = doubles(ZLVgetrhs, rows);
  // Without ranged rows there are no range values (ZLV_ERR_NO_RANGE_VALUES): all 0.
  m.rng.assign(static_cast<size_t>(rows), 0.0);
  if (m.rng.size() > 0 && ZLVgetrngval(env, lp, m.rng.data(), 0, rows - 1) != 0)
    m.rng.assign(static_cast<size_t>(rows), 0.0);
  m.sense.resize(static_cast<size_t>(rows));
  if (rows > 0) ZLVgetsense(env, lp, m.sense.data(), 0, rows - 1);
  std::vector<int> beg(static_cast<size_t>(n) + 1), ind(static_cast<size_t>(nz));
  std::vector<double> val(static_cast<size_t>(nz));
  int count = 0, surplus = 0;
  if (n > 0) {
    if (ZLVgetcols(env, lp, &count, beg.data(), ind.data(), val.data(), nz, &surplus, 0, n - 1) !=
        0)
      m.failed_queries.push_back("ZLVgetcols");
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
      if (ZLVgetctype(env, lp, m.ctype.data(), 0, n - 1) != 0)
        m.failed_queries.push_back("ZLVgetctype");
    }
    m.nsos = ZLVgetnumsos(env, lp);
    sets_of(env, lp, &m);
  }
  if (m.type == ZLV_PROB_QP && n > 0) {
    const int qnz = ZLVgetnumqpnz(env, lp);
    std::vector<int> qbeg(static_cast<size_t>(n) + 1), qind(static_cast<size_t>(qnz));
    std::vector<double> qval(static_cast<size_t>(qnz));
    if (ZLVgetquad(env, lp, &count, qbeg.data(), qind.data(), qval.data(), qnz, &surplus, 0,
                   n - 1) != 0)
      m.failed_queries.push_back("ZLVgetquad");
    qbeg[static_cast<size_t>(n)] = count;
    for (int j = 0; j < n; ++j)
      for (int p = qbeg[j]; p < qbeg[j + 1]; ++p) m.q[{qind[p], j}] = qval[p];
  }
  return m;
}

enum class Form { kMps, kLp, kSav };

inline int digit_count(int v) {
  int n = 1;
  for (; v >= 10; v /= 10) ++n;
  return n;
}

// Whether a text of at most 12 characters, the width of an MPS number field,
// reads back to v: its shortest digits in fixed or exponential notation.
inline bool fits_mps_field(double v) {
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
inline double through(Form form, double v) {
  if (form != Form::kMps || std::fabs(v) >= 1e38 || fits_mps_field(v)) return v;
  char text[kMpsNumberSize];
  format_mps_number(v, text);
  return std::strtod(text, nullptr);
}

constexpr double kInfinite = 1e20;

// The differences between a model and the one read back from a file of the
// form (generated: written with generated names), one line each.  Rows and
// columns are found by name; where one side has no names they are taken in
// order.
class Comparison {
 public:
  Comparison(const Model &a, const Model &b, Form form, bool generated)
      : a_(a), b_(b), form_(form) {
    // Where one side has no names (for rows, or for columns) they keep
    // their order; an LP file, which orders columns as they first appear,
    // holds names for all.
    const bool cols_in_order = b.colname.empty() || (a.colname.empty() && form != Form::kLp);
    const bool rows_in_order = b.rowname.empty() || (a.rowname.empty() && form != Form::kLp);
    for (size_t j = 0; j < b.obj.size(); ++j)
      back_col_[cols_in_order ? numbered('x', j + 1) : b.colname.at(j)] = static_cast<int>(j);
    for (size_t i = 0; i < b.rhs.size(); ++i)
      back_row_[rows_in_order ? numbered('c', i + 1) : b.rowname.at(i)] = static_cast<int>(i);
    const bool col_numbers = generated || cols_in_order || a.colname.empty();
    for (size_t j = 0; j < a.obj.size(); ++j) {
      col_name_.push_back(col_numbers ? numbered('x', j + 1) : a.colname.at(j));
      const auto it = back_col_.find(col_name_.back());
      if (it != back_col_.end()) model_col_.insert(it->second);
    }
    const bool row_numbers = generated || rows_in_order || a.rowname.empty();
    for (size_t i = 0; i < a.rhs.size(); ++i)
      row_name_.push_back(row_numbers ? numbered('c', i + 1) : a.rowname.at(i));
  }

  std::vector<std::string> differences() {
    for (const std::string &q : a_.failed_queries) lines_.push_back("model: " + q + " failed");
    for (const std::string &q : b_.failed_queries) lines_.push_back("copy: " + q + " failed");
    rows();
    columns();
    quadratic();
    sets();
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
    // An end beyond the infinite bound, or given by an infinite bound of
    // the range column, is infinite.
    const auto end = [](double v) { return std::max(-ZLV_INFBOUND, std::min(v, ZLV_INFBOUND)); };
    const double c = b_.col[k][0].second;
    const auto side = [&](double bound, double infinite) {
      return std::fabs(bound) >= ZLV_INFBOUND ? infinite : end(b_.rhs[r] - c * bound);
    };
    const double lo = side(c > 0 ? b_.ub[k] : b_.lb[k], -ZLV_INFBOUND);
    const double hi = side(c > 0 ? b_.lb[k] : b_.ub[k], ZLV_INFBOUND);
    const double rng = a_.rng[i];
    value(what + " low end", end(a_.rhs[i] + std::min(rng, 0.0)), lo);
    value(what + " high end", end(a_.rhs[i] + std::max(rng, 0.0)), hi);
  }

  char type_read_back(size_t j) const {
    const char t = a_.ctype[j];
    const bool zero_one = a_.lb[j] == 0.0 && a_.ub[j] == 1.0;
    if (form_ == Form::kSav) return t;
    if (t == 'I' && zero_one && form_ == Form::kMps) return 'B';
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

  // The sets member by member, with their weights.
  void sets() {
    if (b_.sos.size() != a_.sos.size()) return;  // the counts differ: said already
    for (size_t k = 0; k < a_.sos.size(); ++k) {
      const std::string what = "SOS set " + std::to_string(k);
      if (b_.sostype[k] != a_.sostype[k]) lines_.push_back(what + " type");
      if (b_.sos[k].size() != a_.sos[k].size()) {
        lines_.push_back(what + " member count");
        continue;
      }
      for (size_t p = 0; p < a_.sos[k].size(); ++p) {
        const auto it = back_col_.find(col_name_.at(static_cast<size_t>(a_.sos[k][p].first)));
        if (it == back_col_.end() || it->second != b_.sos[k][p].first)
          lines_.push_back(what + " member " + std::to_string(p));
        // A weight the number field would round is written with all its digits.
        if (!(b_.sos[k][p].second == a_.sos[k][p].second))
          value(what + " weight " + std::to_string(p), a_.sos[k][p].second, b_.sos[k][p].second);
      }
    }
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

}  // namespace roundtrip
