// The data of a problem as the query API hands it out, for tests that check
// that a call left the problem as it was: counts, type, objective sense and
// coefficients, right-hand sides, senses, ranges, bounds, the matrix (read
// by columns and by rows: the two queries put the scale factors back in
// their own ways), column types, names, the quadratic objective (of a
// zeroed QP too) and the pending additions (counted by ZLVgetnumnz and the
// dimensions).  Two images compare equal when every value is the same, NaN
// included.
#pragma once
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "zolva.h"

struct ProblemImage {
  int ncols = 0, nrows = 0, nnz = 0, probtype = 0, objsen = 0;
  std::vector<double> obj, rhs, rng, lb, ub, val;
  std::string sense, ctype, names;
  std::vector<int> beg, ind;
  std::vector<int> rbeg, rind;
  std::vector<double> rval;
  std::vector<int> qbeg, qind;
  std::vector<double> qval;

  // The image of lp, taken through env.
  static ProblemImage of(ZLVenv env, ZLVlp lp) {
    ProblemImage p;
    p.ncols = ZLVgetnumcols(env, lp);
    p.nrows = ZLVgetnumrows(env, lp);
    p.nnz = ZLVgetnumnz(env, lp);
    p.probtype = ZLVgetprobtype(env, lp);
    p.objsen = ZLVgetobjsen(env, lp);
    const int n = p.ncols, m = p.nrows;
    p.obj.resize(n);
    p.lb.resize(n);
    p.ub.resize(n);
    p.rhs.resize(m);
    p.rng.resize(m);
    p.sense.resize(m);
    if (n > 0) {
      ZLVgetobj(env, lp, p.obj.data(), 0, n - 1);
      ZLVgetlb(env, lp, p.lb.data(), 0, n - 1);
      ZLVgetub(env, lp, p.ub.data(), 0, n - 1);
      p.beg.resize(n);
      p.ind.resize(p.nnz > 0 ? p.nnz : 1);
      p.val.resize(p.nnz > 0 ? p.nnz : 1);
      int nz = 0, surplus = 0;
      ZLVgetcols(env, lp, &nz, p.beg.data(), p.ind.data(), p.val.data(), p.nnz, &surplus, 0, n - 1);
      p.ind.resize(nz);
      p.val.resize(nz);
      if (p.probtype == ZLV_PROB_MIP) {
        p.ctype.resize(n);
        ZLVgetctype(env, lp, p.ctype.data(), 0, n - 1);
      }
      p.names += names_of(env, lp, n, ZLVgetcolname);
      const int qnz = ZLVgetnumqpnz(env, lp);
      if (qnz > 0) {
        p.qbeg.resize(n);
        p.qind.resize(qnz);
        p.qval.resize(qnz);
        int got = 0;
        ZLVgetquad(env, lp, &got, p.qbeg.data(), p.qind.data(), p.qval.data(), qnz, &surplus, 0,
                   n - 1);
        p.qind.resize(got);
        p.qval.resize(got);
      }
    }
    if (m > 0) {
      p.rbeg.resize(m);
      p.rind.resize(p.nnz > 0 ? p.nnz : 1);
      p.rval.resize(p.nnz > 0 ? p.nnz : 1);
      int nz = 0, surplus = 0;
      ZLVgetrows(env, lp, &nz, p.rbeg.data(), p.rind.data(), p.rval.data(), p.nnz, &surplus, 0,
                 m - 1);
      p.rind.resize(nz);
      p.rval.resize(nz);
      ZLVgetrhs(env, lp, p.rhs.data(), 0, m - 1);
      ZLVgetrngval(env, lp, p.rng.data(), 0, m - 1);
      ZLVgetsense(env, lp, p.sense.data(), 0, m - 1);
      p.names += '|';
      p.names += names_of(env, lp, m, ZLVgetrowname);
    }
    return p;
  }

  // The image once a successful ZLVmipopt has clamped the bounds of the
  // binary columns to [0, 1] (it warns of them and keeps them clamped); a
  // column fixed within 1e-10 keeps its own.
  ProblemImage with_binaries_clamped() const {
    ProblemImage p = *this;
    constexpr double kFixedGap = 1e-10;
    for (size_t j = 0; j < p.ctype.size(); ++j) {
      const bool fixed = std::fabs(p.lb[j]) < ZLV_INFBOUND && std::fabs(p.ub[j]) < ZLV_INFBOUND &&
                         std::fabs(p.ub[j] - p.lb[j]) < kFixedGap;
      if (p.ctype[j] != 'B' || fixed) continue;
      if (p.lb[j] < 0.0) p.lb[j] = 0.0;
      if (p.ub[j] > 1.0) p.ub[j] = 1.0;
    }
    return p;
  }

  bool operator==(const ProblemImage &o) const {
    return ncols == o.ncols && nrows == o.nrows && nnz == o.nnz && probtype == o.probtype &&
           objsen == o.objsen && same(obj, o.obj) && same(rhs, o.rhs) && same(rng, o.rng) &&
           same(lb, o.lb) && same(ub, o.ub) && same(val, o.val) && sense == o.sense &&
           ctype == o.ctype && names == o.names && beg == o.beg && ind == o.ind &&
           rbeg == o.rbeg && rind == o.rind && same(rval, o.rval) && qbeg == o.qbeg &&
           qind == o.qind && same(qval, o.qval);
  }
  bool operator!=(const ProblemImage &o) const { return !(*this == o); }

  // A short account for failure messages.
  std::string text() const {
    std::ostringstream out;
    out.precision(17);
    out << "type " << probtype << ", " << nrows << " rows, " << ncols << " columns, " << nnz
        << " nonzeros, sense " << objsen << ", senses '" << sense << "', types '" << ctype
        << "', names " << names;
    const auto list = [&out](const char *what, const std::vector<double> &v) {
      out << "\n  " << what << ":";
      for (double x : v) out << ' ' << x;
    };
    list("obj", obj);
    list("lb", lb);
    list("ub", ub);
    list("rhs", rhs);
    list("rng", rng);
    const auto entries = [&out](const char *what, const std::vector<int> &b,
                                const std::vector<int> &i, const std::vector<double> &v) {
      out << "\n  " << what << ":";
      for (size_t k = 0, at = 0; k < i.size(); ++k) {
        while (at < b.size() && static_cast<size_t>(b[at]) <= k) out << " |" << at++;
        out << ' ' << i[k] << ':' << v[k];
      }
    };
    entries("columns", beg, ind, val);
    entries("rows", rbeg, rind, rval);
    entries("Q", qbeg, qind, qval);
    return out.str();
  }

 private:
  using NameQuery = int (*)(ZLVenv, ZLVlp, char **, char *, int, int *, int, int);

  // The names joined by blanks ("" for a problem without names).
  static std::string names_of(ZLVenv env, ZLVlp lp, int count, NameQuery query) {
    int surplus = 0;
    std::vector<char *> name(count);
    query(env, lp, name.data(), nullptr, 0, &surplus, 0, count - 1);
    if (surplus >= 0) return "";
    std::vector<char> store(-surplus);
    if (query(env, lp, name.data(), store.data(), -surplus, &surplus, 0, count - 1) != 0) return "";
    std::string joined;
    for (char *s : name) {
      joined += s;
      joined += ' ';
    }
    return joined;
  }

 public:
  // Equal values, NaN equal to NaN.
  static bool same(const std::vector<double> &a, const std::vector<double> &b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
      if (std::isnan(a[k]) != std::isnan(b[k])) return false;
      if (!std::isnan(a[k]) && a[k] != b[k]) return false;
    }
    return true;
  }
};

// The arrays a problem was loaded over (ZLVloadlp), as the caller sees
// them: the first ncols entries of the column arrays, the first nrows of
// the row arrays, and each column's entries through its begin and count
// (which must lie inside the arrays).  The room after them, where the
// library keeps its range columns, is left out.  No optimizer, analysis,
// writer or query call may change them.
struct CallerArraysImage {
  std::vector<double> obj, lb, ub, rhs, rng, val;
  std::string sense;
  std::vector<int> beg, cnt, ind;

  static CallerArraysImage of(int ncols, int nrows, const double *obj, const double *rhs,
                              const char *sense, const int *beg, const int *cnt, const int *ind,
                              const double *val, const double *lb, const double *ub,
                              const double *rng) {
    CallerArraysImage a;
    a.obj.assign(obj, obj + ncols);
    a.lb.assign(lb, lb + ncols);
    a.ub.assign(ub, ub + ncols);
    a.beg.assign(beg, beg + ncols);
    a.cnt.assign(cnt, cnt + ncols);
    a.rhs.assign(rhs, rhs + nrows);
    a.sense.assign(sense, sense + nrows);
    if (rng) a.rng.assign(rng, rng + nrows);
    for (int j = 0; j < ncols; ++j) {
      for (int p = beg[j]; p < beg[j] + cnt[j]; ++p) {
        a.ind.push_back(ind[p]);
        a.val.push_back(val[p]);
      }
    }
    return a;
  }

  bool operator==(const CallerArraysImage &o) const {
    using P = ProblemImage;
    return P::same(obj, o.obj) && P::same(lb, o.lb) && P::same(ub, o.ub) && P::same(rhs, o.rhs) &&
           P::same(rng, o.rng) && P::same(val, o.val) && sense == o.sense && beg == o.beg &&
           cnt == o.cnt && ind == o.ind;
  }
  bool operator!=(const CallerArraysImage &o) const { return !(*this == o); }
};
