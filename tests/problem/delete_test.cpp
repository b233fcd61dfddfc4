// Deleting rows and columns: argument errors, the model read back through the
// queries after range and set deletions (plain, ranged and scaled), the
// start and its norms, rims and free rows, column types and cuts, the norm
// routines, and re-solving after a deletion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "column_arrays.h"
#include "env/mem.h"
#include "problem/cutset.h"
#include "problem/delete.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "simplex/common/scaling.h"
#include "problem_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// A whole model as plain vectors, so that the expected result of a deletion
// can be worked out here and compared with what the queries return.
struct Model {
  std::vector<double> obj, lb, ub;
  std::vector<std::string> colname;
  std::vector<ColumnEntries> cols;
  std::vector<double> rhs, rng;
  std::vector<char> sense;
  std::vector<std::string> rowname;

  int n() const { return static_cast<int>(obj.size()); }
  int m() const { return static_cast<int>(rhs.size()); }

  // The model without the rows whose keep flag is false.
  Model keep_rows(const std::vector<bool> &keep) const {
    Model r = *this;
    r.rhs.clear(), r.rng.clear(), r.sense.clear(), r.rowname.clear();
    std::vector<int> to(m(), -1);
    for (int i = 0; i < m(); ++i) {
      if (!keep[i]) continue;
      to[i] = r.m();
      r.rhs.push_back(rhs[i]), r.rng.push_back(rng[i]);
      r.sense.push_back(sense[i]), r.rowname.push_back(rowname[i]);
    }
    for (ColumnEntries &c : r.cols) {
      ColumnEntries kept;
      for (auto [i, v] : c) {
        if (to[i] >= 0) kept.emplace_back(to[i], v);
      }
      c = kept;
    }
    return r;
  }

  Model keep_cols(const std::vector<bool> &keep) const {
    Model r = *this;
    r.obj.clear(), r.lb.clear(), r.ub.clear(), r.colname.clear(), r.cols.clear();
    for (int j = 0; j < n(); ++j) {
      if (!keep[j]) continue;
      r.obj.push_back(obj[j]), r.lb.push_back(lb[j]), r.ub.push_back(ub[j]);
      r.colname.push_back(colname[j]), r.cols.push_back(cols[j]);
    }
    return r;
  }

  // A library-owned copy of the model, named.
  ZLVlp load(ZLVenv env) const {
    int st = 0;
    ZLVlp lp = ZLVcreateprob(env, &st, "del");
    ColumnArrays a(cols);
    std::vector<char *> cn, rn;
    for (const std::string &s : colname) cn.push_back(const_cast<char *>(s.c_str()));
    for (const std::string &s : rowname) rn.push_back(const_cast<char *>(s.c_str()));
    EXPECT_EQ(ZLVcopylpwnames(env, lp, n(), m(), 1, obj.data(), rhs.data(), sense.data(),
                              a.beg.data(), a.cnt.data(), a.ind.data(), a.val.data(), lb.data(),
                              ub.data(), rng.data(), cn.data(), rn.data()),
              0);
    return lp;
  }
};

//   min -x0 - 2x1 - 3x2 - x3,  bounds [0, 4]
//   r0 'L':  x0 +  x1 + x2 +   x3 <= 8
//   r1 'G':  x0 -  x1             >= -2
//   r2 'R':         x1 + x2         in [2, 6]
//   r3 'L':              x2 + 20x3 <= 25
Model base_model() {
  Model md;
  md.obj = {-1, -2, -3, -1};
  md.lb = {0, 0, 0, 0};
  md.ub = {4, 4, 4, 4};
  md.colname = {"x0", "x1", "x2", "x3"};
  md.cols = {{{0, 1}, {1, 1}}, {{0, 1}, {1, -1}, {2, 1}}, {{0, 1}, {2, 1}, {3, 1}},
             {{0, 1}, {3, 20}}};
  md.rhs = {8, -2, 2, 25};
  md.rng = {0, 0, 4, 0};
  md.sense = {'L', 'G', 'R', 'L'};
  md.rowname = {"r0", "r1", "r2", "r3"};
  return md;
}

// The model of a problem, read through the queries.
Model read_model(ZLVenv env, ZLVlp lp) {
  Model md;
  const int n = ZLVgetnumcols(env, lp), m = ZLVgetnumrows(env, lp);
  md.obj.resize(n), md.lb.resize(n), md.ub.resize(n);
  md.rhs.resize(m), md.rng.resize(m), md.sense.resize(m);
  if (n > 0) {
    EXPECT_EQ(ZLVgetobj(env, lp, md.obj.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetlb(env, lp, md.lb.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetub(env, lp, md.ub.data(), 0, n - 1), 0);
  }
  if (m > 0) {
    EXPECT_EQ(ZLVgetrhs(env, lp, md.rhs.data(), 0, m - 1), 0);
    EXPECT_EQ(ZLVgetrngval(env, lp, md.rng.data(), 0, m - 1), 0);
    EXPECT_EQ(ZLVgetsense(env, lp, md.sense.data(), 0, m - 1), 0);
  }
  char *name[8];
  char store[64];
  int surplus = 0;
  if (n > 0 && ZLVgetcolname(env, lp, name, store, 64, &surplus, 0, n - 1) == 0) {
    for (int j = 0; j < n; ++j) md.colname.emplace_back(name[j]);
  }
  if (m > 0 && ZLVgetrowname(env, lp, name, store, 64, &surplus, 0, m - 1) == 0) {
    for (int i = 0; i < m; ++i) md.rowname.emplace_back(name[i]);
  }
  for (int j = 0; j < n; ++j) {
    int nz = 0, beg = 0, ind[8];
    double val[8];
    EXPECT_EQ(ZLVgetcols(env, lp, &nz, &beg, ind, val, 8, &surplus, j, j), 0);
    ColumnEntries c;
    for (int k = 0; k < nz; ++k) c.emplace_back(ind[k], val[k]);
    md.cols.push_back(c);
  }
  return md;
}

// Equal up to the rounding of scaling and unscaling.
void expect_same(const Model &got, const Model &want) {
  ASSERT_EQ(got.n(), want.n());
  ASSERT_EQ(got.m(), want.m());
  for (int j = 0; j < want.n(); ++j) {
    EXPECT_NEAR(got.obj[j], want.obj[j], 1e-12) << "obj " << j;
    EXPECT_NEAR(got.lb[j], want.lb[j], 1e-12) << "lb " << j;
    EXPECT_NEAR(got.ub[j], want.ub[j], 1e-12) << "ub " << j;
    ASSERT_EQ(got.cols[j].size(), want.cols[j].size()) << "column " << j;
    for (size_t k = 0; k < want.cols[j].size(); ++k) {
      EXPECT_EQ(got.cols[j][k].first, want.cols[j][k].first) << "column " << j;
      EXPECT_NEAR(got.cols[j][k].second, want.cols[j][k].second, 1e-12) << "column " << j;
    }
  }
  EXPECT_EQ(got.colname, want.colname);
  EXPECT_EQ(got.sense, want.sense);
  EXPECT_EQ(got.rowname, want.rowname);
  for (int i = 0; i < want.m(); ++i) {
    EXPECT_NEAR(got.rhs[i], want.rhs[i], 1e-12) << "rhs " << i;
    EXPECT_NEAR(got.rng[i], want.rng[i], 1e-12) << "rng " << i;
  }
}

// The internal columns agree with the rows: one range column per 'R' row, in
// row order, with -1.0 in its row and bounds from the range value (scaled
// like a column with factor 1/R(i)); one slack per 'L'/'G' row.
void expect_internal_columns(ZLVlp lp) {
  const ProblemData *d = lp->data;
  int k = d->ncols, slacks = 0;
  for (int i = 0; i < d->nrows; ++i) {
    if (d->sense[i] == 'L' || d->sense[i] == 'G') {
      EXPECT_EQ(d->slackrow[slacks++], i);
    }
    if (d->sense[i] != 'R') continue;
    ASSERT_LT(k, d->ncols_rng);
    ASSERT_EQ(d->matcnt[k], 1);
    EXPECT_EQ(d->matind[d->matbeg[k]], i);
    const double f = lp_is_scaled(lp) ? d->colscale[k] : 1.0;
    EXPECT_NEAR(d->ub[k], d->rngval[i] * f, 1e-12);
    ++k;
  }
  EXPECT_EQ(k, d->ncols_rng);
  EXPECT_EQ(d->ncols_slk, d->ncols_rng + slacks);
  EXPECT_EQ(d->ncols_next, d->ncols_slk);
}

using DeleteTest = ProblemFixture;

// ---- Argument errors ------------------------------------------------------------------

TEST_F(DeleteTest, ArgumentErrorsChangeNothing) {
  const Model md = base_model();
  lp = md.load(env());
  struct Case {
    const char *what;
    int (*call)(ZLVenv, ZLVlp, int, int);
    ZLVenv env;
    bool null_lp;
    int first, last, code;
  } cases[] = {
      {"rows first > last", ZLVdelrows, env(), false, 2, 1, ZLV_ERR_INDEX_RANGE},
      {"rows first < 0", ZLVdelrows, env(), false, -1, 1, ZLV_ERR_INDEX_RANGE},
      {"rows last = m", ZLVdelrows, env(), false, 0, 4, ZLV_ERR_INDEX_RANGE},
      {"cols first > last", ZLVdelcols, env(), false, 3, 2, ZLV_ERR_INDEX_RANGE},
      {"cols last = n", ZLVdelcols, env(), false, 3, 4, ZLV_ERR_INDEX_RANGE},
      {"no environment", ZLVdelrows, nullptr, false, 0, 0, ZLV_ERR_NO_ENVIRONMENT},
      {"no problem", ZLVdelcols, env(), true, 0, 0, ZLV_ERR_NO_PROBLEM},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.call(c.env, c.null_lp ? nullptr : lp, c.first, c.last), c.code) << c.what;
  }
  EXPECT_EQ(ZLVdelsetrows(env(), lp, nullptr), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVdelsetcols(env(), lp, nullptr), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVdelsetcols(env(), nullptr, nullptr), ZLV_ERR_NO_PROBLEM);
  expect_same(read_model(env(), lp), md);
}

// ---- The model after a deletion --------------------------------------------------------

struct Deletion {
  const char *what;
  bool rows;
  bool set;
  int first, last;            // range form
  std::vector<int> flags;     // set form
  std::vector<int> new_index; // expected flags on return
};

const Deletion kDeletions[] = {
    {"one row", true, false, 1, 1, {}, {}},
    {"the ranged row", true, false, 2, 2, {}, {}},
    {"rows 0..2", true, false, 0, 2, {}, {}},
    {"row set", true, true, 0, 0, {1, 0, 1, 7}, {-1, 0, -1, 1}},
    {"row set keeps the ranged row", true, true, 0, 0, {0, 1, 0, 1}, {0, -1, 1, -1}},
    {"one column", false, false, 0, 0, {}, {}},
    {"columns 1..2", false, false, 1, 2, {}, {}},
    {"column set (flag 2 keeps)", false, true, 0, 0, {0, 1, 2, 1}, {0, -1, 1, -1}},
    {"every column", false, true, 0, 0, {1, 1, 1, 1}, {-1, -1, -1, -1}},
};

Model expected_after(const Model &md, const Deletion &c) {
  const int count = c.rows ? md.m() : md.n();
  std::vector<bool> keep(count, true);
  for (int k = 0; k < count; ++k) {
    keep[k] = c.set ? c.flags[k] != 1 : (k < c.first || k > c.last);
  }
  return c.rows ? md.keep_rows(keep) : md.keep_cols(keep);
}

int run(ZLVenv env, ZLVlp lp, const Deletion &c, std::vector<int> *flags) {
  *flags = c.flags;
  if (c.set) return c.rows ? ZLVdelsetrows(env, lp, flags->data()) : ZLVdelsetcols(env, lp, flags->data());
  return c.rows ? ZLVdelrows(env, lp, c.first, c.last) : ZLVdelcols(env, lp, c.first, c.last);
}

TEST_F(DeleteTest, TheRestOfTheModelStaysIntact) {
  const Model md = base_model();
  for (bool scaled : {false, true}) {
    for (const Deletion &c : kDeletions) {
      SCOPED_TRACE(std::string(c.what) + (scaled ? ", scaled" : ""));
      lp = md.load(env());
      if (scaled) {
        scale_set_mode(env(), lp, 1);
        ASSERT_TRUE(lp_is_scaled(lp));
      }
      std::vector<int> flags;
      ASSERT_EQ(run(env(), lp, c, &flags), 0);
      if (c.set) {
        EXPECT_EQ(flags, c.new_index);
      }
      expect_same(read_model(env(), lp), expected_after(md, c));
      expect_internal_columns(lp);
      ZLVfreeprob(env(), &lp);
    }
  }
}

TEST_F(DeleteTest, ARowOrAColumnDeletedFromASolvedModelReSolvesLikeAFreshOne) {
  const Model md = base_model();
  for (const Deletion &c : kDeletions) {
    if (!c.set && c.first != c.last) continue;  // one row or one column, and the sets
    if (c.set && !c.rows && c.flags[0] == 1) continue;
    SCOPED_TRACE(c.what);
    lp = md.load(env());
    solve_to_optimum(env(), lp);
    std::vector<int> flags;
    ASSERT_EQ(run(env(), lp, c, &flags), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), 0);
    const double z = solve_to_optimum(env(), lp);
    ZLVlp fresh = expected_after(md, c).load(env());
    EXPECT_NEAR(z, solve_to_optimum(env(), fresh), 1e-9);
    ZLVfreeprob(env(), &fresh);
    ZLVfreeprob(env(), &lp);
  }
}

// Deleting the only row, or every entry, leaves the problem unscaled with
// its factors dropped.
TEST_F(DeleteTest, AnEmptiedProblemLosesItsScaling) {
  const Model md = base_model();
  for (int which = 0; which < 2; ++which) {
    lp = md.load(env());
    scale_set_mode(env(), lp, 0);
    ASSERT_TRUE(lp_is_scaled(lp));
    const int st = which == 0 ? ZLVdelrows(env(), lp, 0, 3) : ZLVdelcols(env(), lp, 0, 3);
    ASSERT_EQ(st, 0);
    EXPECT_FALSE(lp_is_scaled(lp));
    EXPECT_EQ(lp->data->scale_mode, -1);
    EXPECT_EQ(lp->data->rowscale_fac, nullptr);
    ZLVfreeprob(env(), &lp);
  }
  // One row left: still scaled.
  lp = md.load(env());
  scale_set_mode(env(), lp, 0);
  ASSERT_EQ(ZLVdelrows(env(), lp, 1, 3), 0);
  EXPECT_TRUE(lp_is_scaled(lp));
}

// ---- Start and norms ------------------------------------------------------------------------

TEST_F(DeleteTest, TheStartFollowsARowDeletion) {
  lp = base_model().load(env());
  const int cstat[4] = {1, 0, 1, 2}, rstat[4] = {0, 1, 1, 0};
  const double x[4] = {1, 0, 2, 0.5}, slack[4] = {1, 2, 3, 4};
  const double dj[4] = {0, 1, 0, 2}, pi[4] = {-1, 0, -2, -0.5};
  ASSERT_EQ(ZLVcopystart(env(), lp, cstat, rstat, x, slack, dj, pi), 0);
  const double dn[4] = {10, 11, 12, 13}, pc[4] = {1, 2, 3, 4}, pr[4] = {5, 6, 7, 8};
  const int head[4] = {0, -2, 2, -4};  // column 0, row 1, column 2, row 3
  ASSERT_EQ(ZLVcopydnorms(env(), lp, dn, head, 4), 0);
  ASSERT_EQ(ZLVcopypnorms(env(), lp, pc, pr, 4), 0);

  ASSERT_EQ(ZLVdelrows(env(), lp, 0, 1), 0);  // rows 2, 3 stay as 0, 1
  const StartRecord *s = lp->start;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::vector<int>(s->rowstat, s->rowstat + 2), (std::vector<int>{1, 0}));
  EXPECT_EQ(std::vector<int>(s->colstat, s->colstat + 4), (std::vector<int>{1, 0, 1, 2}));
  // 'G' row 1 is gone; the stored slacks of rows 2 and 3 are as given.
  EXPECT_EQ(s->slack[0], 3.0);
  EXPECT_EQ(s->slack[1], 4.0);
  EXPECT_EQ(s->pi[0], -2.0);
  EXPECT_EQ(s->pi[1], -0.5);
  EXPECT_EQ(s->pnorm_row[0], 7.0);
  EXPECT_EQ(s->pnorm_row[1], 8.0);
  EXPECT_EQ(s->npnorm, 4);
  // The dual-norm entry of row 1 is gone, row 3 is row 1 now.
  ASSERT_EQ(s->ndnorm, 3);
  EXPECT_EQ(std::vector<int>(s->dnorm_head, s->dnorm_head + 3), (std::vector<int>{0, 2, -2}));
  EXPECT_EQ(std::vector<double>(s->dnorm, s->dnorm + 3), (std::vector<double>{10, 12, 13}));
  // Reduced costs keep d = c - A'pi over the rows left: the duals of rows 0
  // (-1) and 1 (0) no longer count.
  const double a0[4] = {1, 1, 1, 1};
  for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(s->dj[j], dj[j] + pi[0] * a0[j]) << j;
}

TEST_F(DeleteTest, TheStartFollowsAColumnSetDeletion) {
  lp = base_model().load(env());
  const int cstat[4] = {1, 0, 1, 2}, rstat[4] = {0, 1, 1, 0};
  const double x[4] = {1, 3, 2, 0.5}, slack[4] = {1, 2, 3, 4};
  ASSERT_EQ(ZLVcopystart(env(), lp, cstat, rstat, x, slack, nullptr, nullptr), 0);
  const double dn[3] = {10, 11, 12}, pc[3] = {1, 2, 3}, pr[4] = {5, 6, 7, 8};
  const int head[3] = {3, -2, 1};
  ASSERT_EQ(ZLVcopydnorms(env(), lp, dn, head, 3), 0);
  ASSERT_EQ(ZLVcopypnorms(env(), lp, pc, pr, 3), 0);

  int flags[4] = {0, 1, 0, 0};
  ASSERT_EQ(ZLVdelsetcols(env(), lp, flags), 0);
  const StartRecord *s = lp->start;
  EXPECT_EQ(std::vector<int>(s->colstat, s->colstat + 3), (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(std::vector<double>(s->x, s->x + 3), (std::vector<double>{1, 2, 0.5}));
  // Column 1 (x = 3) leaves rows 0, 1 ('G') and 2 ('R'); the slacks of 'G'
  // and 'R' rows are kept negated (an 'R' row's is its range column's value).
  EXPECT_DOUBLE_EQ(s->slack[0], 1 + 3);
  EXPECT_DOUBLE_EQ(s->slack[1], -(2 + 3 * -1));
  EXPECT_DOUBLE_EQ(s->slack[2], 3 - 3);
  EXPECT_DOUBLE_EQ(s->slack[3], 4);
  // Primal column norms: 3 of the first 3 columns, one of them deleted.
  EXPECT_EQ(s->npnorm, 2);
  EXPECT_EQ(s->pnorm_col[0], 1.0);
  EXPECT_EQ(s->pnorm_col[1], 3.0);
  ASSERT_EQ(s->ndnorm, 2);
  EXPECT_EQ(std::vector<int>(s->dnorm_head, s->dnorm_head + 2), (std::vector<int>{2, -2}));
  EXPECT_EQ(std::vector<double>(s->dnorm, s->dnorm + 2), (std::vector<double>{10, 11}));
}

TEST_F(DeleteTest, NormRoutinesOnTheirOwn) {
  // Dual norms: heads for columns 0, 3, 5 and rows 0, 2, 4.
  const std::vector<int> head{0, -1, 3, -3, 5, -5};
  struct Case {
    bool rows;
    int first, last;
    std::vector<int> head;
    std::vector<double> norm;
  } cases[] = {
      {true, 1, 2, {0, -1, 3, 5, -3}, {0, 1, 2, 4, 5}},
      {true, 0, 0, {0, 3, -2, 5, -4}, {0, 2, 3, 4, 5}},
      {false, 3, 4, {0, -1, -3, 3, -5}, {0, 1, 3, 4, 5}},
      {false, 6, 9, {0, -1, 3, -3, 5, -5}, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case &c : cases) {
    std::vector<int> h = head;
    std::vector<double> v{0, 1, 2, 3, 4, 5};
    int count = 6;
    if (c.rows) lp_dnorms_drop_rows(h.data(), v.data(), &count, c.first, c.last);
    if (!c.rows) lp_dnorms_drop_cols(h.data(), v.data(), &count, c.first, c.last);
    h.resize(count), v.resize(count);
    EXPECT_EQ(h, c.head);
    EXPECT_EQ(v, c.norm);
  }
  // Primal norms: the column count stays at or below first, becomes first
  // inside the range and drops by the range beyond it.
  struct PCase {
    int ncol, first, last, want;
  } pcases[] = {{2, 2, 3, 2}, {3, 2, 3, 2}, {4, 2, 3, 2}, {6, 2, 3, 4}};
  for (const PCase &c : pcases) {
    double cn[6] = {0, 1, 2, 3, 4, 5}, rn[3] = {0, 1, 2};
    int ncol = c.ncol, nrow = 3;
    lp_pnorms_drop_cols(cn, rn, &ncol, &nrow, c.first, c.last);
    EXPECT_EQ(ncol, c.want);
    EXPECT_EQ(nrow, 3);
    if (c.ncol == 6) {
      EXPECT_EQ(std::vector<double>(cn, cn + 4), (std::vector<double>{0, 1, 4, 5}));
    }
  }
  double cn[1] = {9}, rn[4] = {0, 1, 2, 3};
  int ncol = 1, nrow = 4;
  lp_pnorms_drop_rows(cn, rn, &ncol, &nrow, 1, 2);
  EXPECT_EQ(nrow, 2);
  EXPECT_EQ(ncol, 1);
  EXPECT_EQ(rn[1], 3.0);
}

// ---- Rims, column types, cuts ------------------------------------------------------------

// Two rows, two columns; free row "f" after both rows (combined position 2)
// with entries in columns 0 and 1 at the top of the nonzero space; a rim of
// type 2 over rows 0 and 1; a rim of type 4 over column 1.
struct RimArrays {
  double obj[2] = {1, 1}, rhs[2] = {1, 1}, lb[2] = {0, 0}, ub[2] = {1, 1};
  double val[8] = {1, 1, 1, 1, 0, 0, 8, 9}, rimval[3] = {2, 3, 4};
  char sense[2] = {'L', 'L'};
  int beg[2] = {0, 2}, cnt[2] = {2, 2}, ind[8] = {0, 1, 0, 1, 0, 0, 0, 1};
  int rimind[3] = {2, 0, 0}, rimtype[3] = {1, 2, 4}, rimbeg[3] = {6, 0, 2};
  int rimcnt[3] = {2, 2, 1}, rimmatind[3] = {0, 1, 1};

  ZLVlp load(ZLVenv env) {
    return ZLVloadprob(env, "rims", 2, 2, 3, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                       nullptr, rimind, rimtype, rimbeg, rimcnt, rimmatind, rimval, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, 2, 2, 8, 3, 3, 0, 0, 0);
  }
};

TEST_F(DeleteTest, RimsAndFreeRowsFollow) {
  RimArrays a;
  lp = a.load(env());
  ASSERT_NE(lp, nullptr);
  ASSERT_EQ(ZLVdelrows(env(), lp, 0, 0), 0);
  int pos = -1;
  ASSERT_EQ(ZLVgetfreerowind(env(), lp, &pos, 0, 0), 0);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(a.rimcnt[1], 1);
  EXPECT_EQ(a.rimmatind[0], 0);  // row 1 is row 0 now
  EXPECT_EQ(a.rimval[0], 3.0);

  ASSERT_EQ(ZLVdelcols(env(), lp, 0, 0), 0);
  int nz = 0, beg = 0, ind[2], surplus = 0;
  double val[2];
  ASSERT_EQ(ZLVgetfreerows(env(), lp, &nz, &beg, ind, val, 2, &surplus, 0, 0), 0);
  ASSERT_EQ(nz, 1);
  EXPECT_EQ(ind[0], 0);
  EXPECT_EQ(val[0], 9.0);
  ASSERT_EQ(ZLVgetrims(env(), lp, &nz, &beg, ind, val, 2, &surplus, 2, 2), 0);
  ASSERT_EQ(nz, 1);
  EXPECT_EQ(ind[0], 0);
}

TEST_F(DeleteTest, ColumnTypesFollowAndCutsAreFreedWithAWarning) {
  lp = base_model().load(env());
  const char ctype[1] = {'I'};
  ASSERT_EQ(ZLVnewcols(env(), lp, 1, nullptr, nullptr, nullptr, ctype, nullptr), 0);
  ProblemData *d = lp->data;
  d->usercuts = mem_calloc_n<CutSet>(1);
  d->usercuts->rows = 1;
  ASSERT_EQ(ZLVdelcols(env(), lp, 0, 1), 0);
  EXPECT_EQ(d->usercuts, nullptr);
  EXPECT_NE(warnings.text.find("Warning:  User cuts freed during column deletion."),
            std::string::npos);
  EXPECT_EQ(warnings.text.find("Lazy"), std::string::npos);
  ASSERT_NE(d->ctype, nullptr);
  EXPECT_EQ(std::string(d->ctype, 3), "CCI");
  EXPECT_EQ(d->nint, 1);
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_MIP);

  d->lazycons = mem_calloc_n<CutSet>(1);
  d->lazycons->rows = 1;
  int flags[3] = {0, 0, 1};
  ASSERT_EQ(ZLVdelsetcols(env(), lp, flags), 0);
  EXPECT_EQ(d->lazycons, nullptr);
  EXPECT_NE(warnings.text.find("Warning:  Lazy constraints freed during column deletion."),
            std::string::npos);
  EXPECT_EQ(d->nint, 0);
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_MIP);  // types still exist
}

// Deletion merges pending additions first: the indices count them.
TEST_F(DeleteTest, PendingRowsAreMergedBeforeTheDeletion) {
  no_growth(env());
  lp = base_model().load(env());
  double rhs[2] = {7, 9};
  char *names[2] = {const_cast<char *>("p0"), const_cast<char *>("p1")};
  ASSERT_EQ(ZLVnewrows(env(), lp, 2, rhs, nullptr, nullptr, names), 0);
  ASSERT_EQ(ZLVdelrows(env(), lp, 4, 4), 0);
  const Model got = read_model(env(), lp);
  ASSERT_EQ(got.m(), 5);
  EXPECT_EQ(got.rowname.back(), "p1");
  EXPECT_EQ(got.rhs.back(), 9.0);
}

}  // namespace
