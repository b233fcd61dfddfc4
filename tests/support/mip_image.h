// The data of a MIP beside the problem, as the query API hands it out: SOS
// sets (priorities included), the priority order, the MIP start, the user
// cuts and the lazy rows.  For tests that check that a call left them as
// they were, or that a file brings them back.  Two images compare equal when
// every value is the same, NaN included.
#pragma once
#include <string>
#include <vector>

#include "problem_image.h"
#include "zolva.h"

struct RowSet {
  std::vector<double> rhs, val;
  std::string sense;
  std::vector<int> beg, ind;
  bool operator==(const RowSet &o) const {
    return ProblemImage::same(rhs, o.rhs) && ProblemImage::same(val, o.val) &&
           sense == o.sense && beg == o.beg && ind == o.ind;
  }
};

using RowSetQuery = int (*)(ZLVenv, ZLVlp, int *, int *, double **, char **, int **, int **,
                            double **);

inline RowSet row_set(ZLVenv env, ZLVlp lp, RowSetQuery query) {
  RowSet s;
  int rows = 0, nz = 0;
  double *rhs = nullptr, *val = nullptr;
  char *sense = nullptr;
  int *beg = nullptr, *ind = nullptr;
  if (query(env, lp, &rows, &nz, &rhs, &sense, &beg, &ind, &val) != 0 || rows <= 0) return s;
  s.rhs.assign(rhs, rhs + rows);
  s.sense.assign(sense, sense + rows);
  s.beg.assign(beg, beg + rows + 1);
  s.ind.assign(ind, ind + nz);
  s.val.assign(val, val + nz);
  return s;
}

// SOS sets (priorities included), the priority order, the MIP start, the
// user cuts and the lazy rows.
struct MipImage {
  std::string sostype;
  std::vector<int> sospri, sosbeg, sosind, order, orderpri, orderdir, start;
  std::vector<double> soswt, startval;
  RowSet cuts, lazy;

  static MipImage of(ZLVenv env, ZLVlp lp) {
    MipImage m;
    const int nsos = ZLVgetnumsos(env, lp);
    int nz = 0, surplus = 0, none = 0;
    double no_weight = 0;
    if (nsos > 0) {
      m.sostype.resize(nsos);
      m.sospri.resize(nsos);
      m.sosbeg.resize(nsos + 1);
      ZLVgetsos(env, lp, &nz, m.sostype.data(), m.sospri.data(), m.sosbeg.data(), &none,
                &no_weight, 0, &surplus, 0, nsos - 1);
      const int members = surplus < 0 ? -surplus : 0;
      m.sosind.resize(members + 1);
      m.soswt.resize(members + 1);
      ZLVgetsos(env, lp, &nz, m.sostype.data(), m.sospri.data(), m.sosbeg.data(),
                m.sosind.data(), m.soswt.data(), members, &surplus, 0, nsos - 1);
      m.sosbeg[nsos] = members;
    }
    int cnt = 0;
    surplus = 0;
    ZLVgetorder(env, lp, &cnt, &none, nullptr, nullptr, 0, &surplus);
    if (surplus < 0) {
      m.order.resize(-surplus);
      m.orderpri.resize(-surplus);
      m.orderdir.resize(-surplus);
      ZLVgetorder(env, lp, &cnt, m.order.data(), m.orderpri.data(), m.orderdir.data(), -surplus,
                  &surplus);
    }
    surplus = 0;
    ZLVgetmipstart(env, lp, &cnt, &none, nullptr, 0, &surplus);
    if (surplus < 0) {
      m.start.resize(-surplus);
      m.startval.resize(-surplus);
      ZLVgetmipstart(env, lp, &cnt, m.start.data(), m.startval.data(), -surplus, &surplus);
    }
    m.cuts = row_set(env, lp, ZLVEgetusercuts);
    m.lazy = row_set(env, lp, ZLVEgetlazyconstraints);
    return m;
  }

  bool operator==(const MipImage &o) const {
    return sostype == o.sostype && sospri == o.sospri && sosbeg == o.sosbeg &&
           sosind == o.sosind && ProblemImage::same(soswt, o.soswt) && order == o.order &&
           orderpri == o.orderpri && orderdir == o.orderdir && start == o.start &&
           ProblemImage::same(startval, o.startval) && cuts == o.cuts && lazy == o.lazy;
  }
};
