// The pending-additions cache: growth, defaults, names, nonzero modes, the
// threshold, changes to pending items, the merge and the flush.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "env/nametab.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// A caller-array LP with n empty columns and m 'L' rows, optionally named.
struct Lp {
  ZLVenv env;
  ZLVlp lp = nullptr;
  std::vector<double> obj, rhs, matval, lb, ub;
  std::vector<char> sense, store;
  std::vector<int> beg, cnt, ind;
  std::vector<char *> colname;

  Lp(ZLVenv e, int n, int m, std::vector<std::string> names = {}) : env(e) {
    obj.assign(n + 1, 0.0);
    lb.assign(n + 1, 0.0);
    ub.assign(n + 1, ZLV_INFBOUND);
    beg.assign(n + 1, 0);
    cnt.assign(n + 1, 0);
    rhs.assign(m + 1, 1.0);
    sense.assign(m + 1, 'L');
    matval.assign(1, 0.0);
    ind.assign(1, 0);
    for (const std::string &s : names) store.insert(store.end(), s.c_str(), s.c_str() + s.size() + 1);
    colname.assign(n + 1, nullptr);
    for (size_t k = 0, pos = 0; k < names.size(); pos += names[k].size() + 1, ++k) {
      colname[k] = store.data() + pos;
    }
    const bool named = !names.empty();
    lp = ZLVloadlpwnames(env, "cache", n, m, 1, obj.data(), rhs.data(), sense.data(), beg.data(),
                         cnt.data(), ind.data(), matval.data(), lb.data(), ub.data(), nullptr,
                         named ? colname.data() : nullptr, named ? store.data() : nullptr,
                         nullptr, nullptr, n + 1, m + 1, 1, named ? int(store.size()) : 0, 0);
  }
  ~Lp() { ZLVfreeprob(env, &lp); }
  PendingCache *cache() const { return ZLVEgetCache(lp); }
};

std::vector<std::string> names_of(const NameTable *t) {
  std::vector<std::string> out;
  for (int i = 0; t && i < nametab_count(t); ++i) out.push_back(nametab_name(t, i));
  return out;
}

using Triplet = std::tuple<int, int, double>;

std::vector<Triplet> triplets_of(const PendingCache *c) {
  std::vector<Triplet> out;
  for (int k = 0; k < c->nnz; ++k) out.emplace_back(c->trip_row[k], c->trip_col[k], c->val[k]);
  return out;
}

struct CacheTest : ::testing::Test {
  EnvFixture fx;
  ZLVenv env() { return fx.env; }
};

TEST_F(CacheTest, ColumnsGrowGeometricallyWithDefaultsAndTypes) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_COL_GROWTH, 100), 0);
  Lp p(env(), 4, 0);
  PendingCache *c = p.cache();
  ASSERT_NE(c, nullptr);
  // Nothing added: not even the base counts are refreshed.
  c->base_cols = -7;
  EXPECT_EQ(ZLVEcacheNewCols(env(), p.lp, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(c->base_cols, -7);
  EXPECT_EQ(c->empty, 1);

  const double obj[5] = {1, 2, 3, 4, 5};
  ASSERT_EQ(ZLVEcacheNewCols(env(), p.lp, 5, obj, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(c->base_cols, 4);
  EXPECT_EQ(c->empty, 0);
  EXPECT_EQ(c->ncols, 5);
  EXPECT_EQ(c->colcap, 105);
  EXPECT_EQ(c->obj[4], 5.0);
  EXPECT_EQ(c->lb[2], 0.0);
  EXPECT_EQ(c->ub[2], ZLV_INFBOUND);
  EXPECT_EQ(c->ctype, nullptr);
  EXPECT_EQ(c->colnames, nullptr);  // neither the problem nor the call has names

  const std::string types(200, 'I');
  ASSERT_EQ(ZLVEcacheNewCols(env(), p.lp, 200, nullptr, nullptr, nullptr, types.c_str(), nullptr), 0);
  EXPECT_EQ(c->colcap, 2 * 200 + 2 * 105);
  EXPECT_EQ(c->ctype[4], 'C');  // earlier columns get 'C' when the array is created
  EXPECT_EQ(c->ctype[5], 'I');
  ASSERT_EQ(ZLVEcacheNewCols(env(), p.lp, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(c->ctype[205], 'C');
  EXPECT_EQ(lp_cache_count_int(c), 200);
  EXPECT_EQ(lp_cache_count_bin(c), 0);
  EXPECT_EQ(c->base_cols, 4);  // the base is refreshed only while the cache is empty
}

TEST_F(CacheTest, RowDefaultsAndNameTables) {
  {
    Lp p(env(), 1, 3);
    PendingCache *c = p.cache();
    const char *names[2] = {"r1", "r2"};
    const double rhs[2] = {4, 5};
    const char sense[2] = {'L', 'G'};
    ASSERT_EQ(ZLVEcacheNewRows(env(), p.lp, 2, rhs, sense, nullptr, const_cast<char **>(names)), 0);
    ASSERT_EQ(ZLVEcacheNewRows(env(), p.lp, 1, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(c->rowcap, 102);  // max(2 x 2, 2 + 100)
    EXPECT_EQ(c->rhs[1], 5.0);
    EXPECT_EQ(c->sense[1], 'G');
    EXPECT_EQ(c->rhs[2], 0.0);
    EXPECT_EQ(c->sense[2], 'E');
    EXPECT_EQ(c->rngval[2], 0.0);
    // A default name carries the model index plus 1 on an unnamed problem.
    EXPECT_EQ(names_of(c->rownames), (std::vector<std::string>{"r1", "r2", "c6"}));
  }
  {
    // Unnamed columns pending before the first name get default names.
    Lp p(env(), 2, 0);
    PendingCache *c = p.cache();
    ASSERT_EQ(ZLVEcacheNewCols(env(), p.lp, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(c->colnames, nullptr);
    const char *z[1] = {"z"};
    ASSERT_EQ(ZLVEcacheNewCols(env(), p.lp, 1, nullptr, nullptr, nullptr, nullptr, const_cast<char **>(z)), 0);
    EXPECT_EQ(names_of(c->colnames), (std::vector<std::string>{"x3", "z"}));
  }
  {
    // On a named problem default names continue after its own.
    Lp p(env(), 3, 0, {"x1", "x7", "y"});
    PendingCache *c = p.cache();
    ASSERT_EQ(ZLVEcacheNewCols(env(), p.lp, 2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(names_of(c->colnames), (std::vector<std::string>{"x8", "x9"}));
  }
}

TEST_F(CacheTest, VectorBlocksAndTheirConversionToTriplets) {
  const int beg[3] = {0, 2, 5}, ind[7] = {0, 1, 0, 1, 2, 1, 2};
  const double val[7] = {1, 2, 3, 4, 5, 6, 7};
  {
    // No stored rows: a block from row 0 is continued by the next rows.
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ROW_GROWTH, 100), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NZ_GROWTH, 500), 0);
    Lp p(env(), 3, 0);
    PendingCache *c = p.cache();
    ASSERT_EQ(lp_cache_add_row_nzs(env(), p.lp, 0, 3, 7, beg, ind, val), 0);
    EXPECT_EQ(c->nzmode, kCacheNzRows);
    EXPECT_EQ(c->nzcap, 507);
    EXPECT_EQ(c->veccap, 103);
    EXPECT_EQ(c->first_vec, 0);
    ASSERT_EQ(lp_cache_add_row_nzs(env(), p.lp, 3, 1, 2, beg, ind, val), 0);
    EXPECT_EQ(c->nzmode, kCacheNzRows);
    EXPECT_EQ(c->nvec, 4);
    EXPECT_EQ(c->vecbeg[3], 7);
    EXPECT_EQ(c->nnz, 9);
  }
  {
    // With stored rows a second block is not a continuation: triplets.
    Lp p(env(), 3, 2);
    PendingCache *c = p.cache();
    ASSERT_EQ(lp_cache_add_row_nzs(env(), p.lp, 2, 2, 5, beg, ind, val), 0);
    ASSERT_EQ(lp_cache_add_row_nzs(env(), p.lp, 4, 1, 2, beg, ind, val), 0);
    EXPECT_EQ(c->nzmode, kCacheNzTriplets);
    EXPECT_EQ(c->vecbeg, nullptr);
    EXPECT_EQ(c->first_vec, -1);
    EXPECT_EQ(triplets_of(c), (std::vector<Triplet>{{2, 0, 1}, {2, 1, 2}, {3, 0, 3}, {3, 1, 4},
                                                     {3, 2, 5}, {4, 0, 1}, {4, 1, 2}}));
  }
  {
    // Column vectors, then triplets given one by one.
    Lp p(env(), 1, 3);
    PendingCache *c = p.cache();
    ASSERT_EQ(lp_cache_add_col_nzs(env(), p.lp, 1, 2, 5, beg, ind, val), 0);
    EXPECT_EQ(c->nzmode, kCacheNzCols);
    const int r[1] = {2}, k[1] = {0};
    const double v[1] = {9};
    ASSERT_EQ(ZLVEcacheNewNZsByNZ(env(), p.lp, 1, r, k, v), 0);
    EXPECT_EQ(triplets_of(c), (std::vector<Triplet>{{0, 1, 1}, {1, 1, 2}, {0, 2, 3}, {1, 2, 4},
                                                     {2, 2, 5}, {2, 0, 9}}));
  }
  {
    // Row vectors after column vectors convert as well.
    Lp p(env(), 0, 3);
    PendingCache *c = p.cache();
    ASSERT_EQ(lp_cache_add_col_nzs(env(), p.lp, 0, 1, 2, beg, ind, val), 0);
    ASSERT_EQ(lp_cache_add_row_nzs(env(), p.lp, 3, 1, 2, beg, ind, val), 0);
    EXPECT_EQ(triplets_of(c), (std::vector<Triplet>{{0, 0, 1}, {1, 0, 2}, {3, 0, 1}, {3, 1, 2}}));
  }
}

TEST_F(CacheTest, TripletAdderGrowthAndRefusals) {
  Lp p(env(), 2, 2);
  PendingCache *c = p.cache();
  const int r[3] = {0, 1, 1}, k[3] = {1, 0, 1};
  const double v[3] = {1, 2, 3};
  ASSERT_EQ(ZLVEcacheNewNZsByNZ(env(), p.lp, 3, r, k, v), 0);
  EXPECT_EQ(c->nzcap, 503);
  EXPECT_EQ(c->base_nzspace, 1);
  EXPECT_EQ(ZLVEcacheNewNZsByNZ(env(), p.lp, 1, nullptr, k, v), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVEcacheNewNZsByNZ(env(), p.lp, -1, r, k, v), ZLV_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ZLVEcacheNewCols(env(), p.lp, -1, nullptr, nullptr, nullptr, nullptr, nullptr),
            ZLV_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ZLVEcacheNewNZsByNZ(nullptr, p.lp, 3, r, k, v), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVEcacheNewRows(env(), nullptr, 1, nullptr, nullptr, nullptr, nullptr),
            ZLV_ERR_NO_PROBLEM);
  EXPECT_EQ(c->nnz, 3);
  EXPECT_EQ(ZLVEgetCache(nullptr), nullptr);
}

// A sense the solver does not know is refused where it is given, whatever
// the data check says, so that it never reaches the model.
TEST_F(CacheTest, AnUnknownSenseIsRefusedByEveryRowAdder) {
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env(), &st, "s");
  double obj[] = {-1}, rhs[] = {4}, lb[] = {0}, ub[] = {ZLV_INFBOUND}, val[] = {1};
  int beg[] = {0}, cnt[] = {1}, ind[] = {0}, rbeg[] = {0};
  char L[] = "L", X[] = "X";
  ASSERT_EQ(ZLVcopylp(env(), lp, 1, 1, 1, obj, rhs, L, beg, cnt, ind, val, lb, ub, nullptr), 0);
  for (int check : {0, 1}) {
    SCOPED_TRACE(check);
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, check);
    EXPECT_EQ(ZLVEcacheNewRows(env(), lp, 1, rhs, X, nullptr, nullptr), ZLV_ERR_ILLEGAL_SENSE);
    EXPECT_EQ(ZLVnewrows(env(), lp, 1, rhs, X, nullptr, nullptr), ZLV_ERR_ILLEGAL_SENSE);
    EXPECT_EQ(ZLVaddrows(env(), lp, 0, 1, 1, rhs, X, rbeg, ind, val, nullptr, nullptr),
              ZLV_ERR_ILLEGAL_SENSE);
    EXPECT_TRUE(ZLVEgetCache(lp)->empty);
  }
  ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0);
  EXPECT_EQ(ZLVgetnumrows(env(), lp), 1);
  EXPECT_EQ(solve_to_optimum(env(), lp), -4.0);
  ZLVfreeprob(env(), &lp);
}

// A triplet on a stored entry replaces its value (a zero removes it), as a
// change of that coefficient would: the column never names a row twice,
// which would stall the factorization.  A later change of the entry, while
// the triplet is pending, wins over it.
TEST_F(CacheTest, TripletsOnStoredEntriesReplaceThem) {
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env(), &st, "t");
  // min -x - y,  r0: x <= 4,  r1: x <= 6,  y <= 3 (y has no entry).
  double obj[] = {-1, -1}, rhs[] = {4, 6}, lb[] = {0, 0}, ub[] = {ZLV_INFBOUND, 3};
  double val[] = {1, 1};
  int beg[] = {0, 2}, cnt[] = {2, 0}, ind[] = {0, 1};
  char sense[] = "LL";
  ASSERT_EQ(ZLVcopylp(env(), lp, 2, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr), 0);
  const int r[] = {0, 1}, c[] = {0, 0};
  const double v[] = {2, 0};
  ASSERT_EQ(ZLVEcacheNewNZsByNZ(env(), lp, 2, r, c, v), 0);
  ASSERT_EQ(ZLVcompletelp(env(), lp), 0);
  EXPECT_EQ(ZLVgetnumnz(env(), lp), 1);
  double a = 0.0;
  ASSERT_EQ(ZLVgetcoef(env(), lp, 0, 0, &a), 0);
  EXPECT_EQ(a, 2.0);
  EXPECT_EQ(solve_to_optimum(env(), lp), -5.0);
  // Back to x <= 4 after a pending 3.0: by ZLVchgcoef, then by a list.
  const int rows[] = {0, 0, 1}, cols[] = {0, 1, 1};
  const double vals[] = {1.0, 0.0, 0.0}, three[] = {3.0};
  for (int count : {1, 3}) {
    SCOPED_TRACE(count);
    ASSERT_EQ(ZLVEcacheNewNZsByNZ(env(), lp, 1, r, c, three), 0);
    ASSERT_EQ(ZLVchgcoeflist(env(), lp, count, rows, cols, vals), 0);
    ASSERT_EQ(ZLVgetcoef(env(), lp, 0, 0, &a), 0);
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(solve_to_optimum(env(), lp), -7.0);
  }
  ZLVfreeprob(env(), &lp);
}

TEST(CacheThreshold, PastMaxOfTenAndTheBase) {
  struct Case {
    int base_cols, ncols, base_rows, nrows, base_nz, nnz, expected;
  };
  const Case cases[] = {
      {4, 11, 0, 0, 0, 0, 1},  {12, 11, 0, 0, 0, 0, 0}, {0, 10, 0, 10, 0, 10, 0},
      {0, 0, 5, 11, 0, 0, 1},  {0, 0, 20, 20, 0, 0, 0}, {0, 0, 0, 0, 20, 21, 1},
      {0, 0, 0, 0, 20, 20, 0},
  };
  for (const Case &k : cases) {
    PendingCache c{};
    c.base_cols = k.base_cols;
    c.ncols = k.ncols;
    c.base_rows = k.base_rows;
    c.nrows = k.nrows;
    c.base_nzspace = k.base_nz;
    c.nnz = k.nnz;
    EXPECT_EQ(cache_needs_flush(&c), k.expected) << k.base_cols << " " << k.ncols;
  }
  EXPECT_EQ(cache_needs_flush(nullptr), 0);
}

TEST_F(CacheTest, ChangesToPendingItems) {
  Lp p(env(), 3, 2);
  PendingCache *c = p.cache();
  ASSERT_EQ(ZLVEcacheNewCols(env(), p.lp, 2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVEcacheNewRows(env(), p.lp, 2, nullptr, nullptr, nullptr, nullptr), 0);
  lp_cache_set_bound(c, 3, 'B', 5.0);
  lp_cache_set_bound(c, 4, 'L', -1.0);
  lp_cache_set_bound(c, 2, 'B', 7.0);  // a stored column: not the cache's
  lp_cache_set_bound(c, 5, 'B', 7.0);  // beyond the pending columns
  EXPECT_EQ(c->lb[0], 5.0);
  EXPECT_EQ(c->ub[0], 5.0);
  EXPECT_EQ(c->lb[1], -1.0);
  EXPECT_EQ(c->ub[1], ZLV_INFBOUND);
  lp_cache_set_obj(c, 4, 2.5);
  lp_cache_set_rhs(c, 3, 6.0);
  lp_cache_set_rngval(c, 2, -1.0);
  lp_cache_set_sense(c, 3, 'R');
  EXPECT_EQ(c->obj[1], 2.5);
  EXPECT_EQ(c->rhs[1], 6.0);
  EXPECT_EQ(c->rngval[0], -1.0);
  EXPECT_EQ(c->sense[1], 'R');

  EXPECT_EQ(lp_cache_count_int(c), 0);  // no type array yet
  ASSERT_EQ(lp_cache_set_ctype(c, 4, 'B'), 0);
  EXPECT_EQ(c->ctype[0], 'C');
  EXPECT_EQ(lp_cache_count_bin(c), 1);
  ASSERT_EQ(lp_cache_set_ctype(c, 3, 'S'), 0);
  EXPECT_EQ(lp_cache_count_semicont(c), 1);
  EXPECT_EQ(lp_cache_count_semiint(c), 0);

  const int idx[2] = {4, 9};
  const char *nm[2] = {"new", "ignored"};
  ASSERT_EQ(lp_cache_set_colnames(c, 3, nullptr, 2, idx, nm), 0);
  EXPECT_EQ(names_of(c->colnames), (std::vector<std::string>{"x4", "new"}));

  // Nothing happens without a cache.
  lp_cache_set_obj(nullptr, 0, 1.0);
  lp_cache_set_bound(nullptr, 0, 'B', 1.0);
  EXPECT_EQ(lp_cache_count_int(nullptr), 0);
}

// ---- Merge and flush with recording workers ---------------------------------------------

struct Recorder {
  std::vector<std::string> calls;
  std::string fail;             // name of the worker that fails
  Problem *fail_on = nullptr;   // ... only on this problem (null: any)
  // The presolve record of `owner`.
  Problem *owner = nullptr, *reduced = nullptr;
  int mark = 0;
  std::vector<int> marks_seen;  // the mark while each append_columns ran
};
Recorder rec;

int outcome(const std::string &worker, Problem *lp) {
  if (rec.fail == worker && (!rec.fail_on || rec.fail_on == lp)) return ZLV_ERR_NO_MEMORY;
  return 0;
}

const CacheMergeHooks kRecording = {
    [](Environment *, Problem *lp, int count, const double *, const double *, const double *,
       const char *, char **) {
      rec.calls.push_back("cols " + std::to_string(count));
      rec.marks_seen.push_back(rec.mark);
      const int st = outcome("cols", lp);
      if (!st) lp->data->ncols += count;
      return st;
    },
    [](Environment *, Problem *lp, int count, const double *, const char *, const double *,
       char **, int in_place) {
      rec.calls.push_back("rows " + std::to_string(count) + " " + std::to_string(in_place));
      const int st = outcome("rows", lp);
      if (!st) lp->data->nrows += count;
      return st;
    },
    [](Environment *, Problem *lp, int first, int count, int nnz, const int *, const int *,
       const double *, int) {
      rec.calls.push_back("rownz " + std::to_string(first) + " " + std::to_string(count) + " " +
                          std::to_string(nnz));
      return outcome("nz", lp);
    },
    [](Environment *, Problem *lp, int first, int count, int nnz, const int *, const int *,
       const double *) {
      rec.calls.push_back("colnz " + std::to_string(first) + " " + std::to_string(count) + " " +
                          std::to_string(nnz));
      return outcome("nz", lp);
    },
    [](Environment *, Problem *lp, int count, const int *, const int *, const double *) {
      rec.calls.push_back("tripnz " + std::to_string(count));
      return outcome("nz", lp);
    },
    [](Environment *, Problem *, int first) { rec.calls.push_back("price " + std::to_string(first)); },
    [](Environment *, Problem *, int first) { rec.calls.push_back("slacks " + std::to_string(first)); },
    [](Problem *lp) { return lp == rec.owner ? rec.reduced : nullptr; },
    [](Problem *lp) { return lp == rec.owner ? rec.mark : 0; },
    [](Problem *lp, int mark) {
      if (lp == rec.owner) rec.mark = mark;
    },
};

using Calls = std::vector<std::string>;

struct MergeTest : CacheTest {
  void SetUp() override { rec = Recorder(); }
  // 2 pending columns, 1 pending row (row 1) and a row vector on it.
  static void fill(Lp &p) {
    const int beg[1] = {0}, ind[2] = {0, 3};
    const double val[2] = {1, 2};
    ASSERT_EQ(ZLVEcacheNewCols(p.env, p.lp, 2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(ZLVEcacheNewRows(p.env, p.lp, 1, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(lp_cache_add_row_nzs(p.env, p.lp, 1, 1, 2, beg, ind, val), 0);
  }
};

TEST_F(MergeTest, StepsRunInOrderAndRaiseTheirKinds) {
  Lp p(env(), 2, 1);
  fill(p);
  ASSERT_EQ(lp_solution_init(p.lp, kMethodDual), 0);
  PendingCache *c = p.cache();
  ASSERT_EQ(lp_apply_cache_with(env(), p.lp, 1, &kRecording), 0);
  EXPECT_EQ(rec.calls, (Calls{"cols 2", "rows 1 0", "rownz 1 1 2", "price 2", "slacks 1"}));
  EXPECT_EQ(c->empty, 1);
  EXPECT_EQ(c->ncols + c->nrows + c->nnz, 0);
  EXPECT_EQ(c->base_cols, 4);
  EXPECT_EQ(c->base_rows, 2);
  EXPECT_EQ(p.lp->solution, nullptr);  // freed by the change kinds of the merge
  // An empty cache merges nothing.
  rec.calls.clear();
  EXPECT_EQ(lp_apply_cache_with(env(), p.lp, 1, &kRecording), 0);
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(MergeTest, NonzeroModesSelectWorkerAndKind) {
  const int beg[1] = {0}, ind[1] = {0}, r[1] = {0}, k[1] = {0};
  const double val[1] = {1};
  {
    // Column vectors raise the kind that keeps the Solution.
    Lp p(env(), 1, 1);
    ASSERT_EQ(lp_cache_add_col_nzs(env(), p.lp, 0, 1, 1, beg, ind, val), 0);
    ASSERT_EQ(lp_solution_init(p.lp, kMethodDual), 0);
    ASSERT_EQ(lp_apply_cache_with(env(), p.lp, 1, &kRecording), 0);
    EXPECT_NE(p.lp->solution, nullptr);
  }
  {
    // Triplets raise the kind that frees it; no columns or rows: no start upkeep.
    Lp p(env(), 1, 1);
    ASSERT_EQ(ZLVEcacheNewNZsByNZ(env(), p.lp, 1, r, k, val), 0);
    ASSERT_EQ(lp_solution_init(p.lp, kMethodDual), 0);
    ASSERT_EQ(lp_apply_cache_with(env(), p.lp, 1, &kRecording), 0);
    EXPECT_EQ(p.lp->solution, nullptr);
  }
  EXPECT_EQ(rec.calls, (Calls{"colnz 0 1 1", "tripnz 1"}));
}

// A failing step keeps its own items and those of the later steps; a retry
// merges them and still brings the start up to date for the earlier columns.
TEST_F(MergeTest, FailingStepKeepsLaterItems) {
  struct Case {
    std::string fail;
    Calls first, retry;
    int cols_left, rows_left;
  };
  const std::vector<Case> cases = {
      {"cols", {"cols 2"}, {"cols 2", "rows 1 0", "rownz 1 1 2", "price 2", "slacks 1"}, 2, 1},
      {"rows", {"cols 2", "rows 1 0"}, {"rows 1 0", "rownz 1 1 2", "price 2", "slacks 1"}, 0, 1},
      {"nz", {"cols 2", "rows 1 0", "rownz 1 1 2"}, {"rownz 1 1 2", "price 2", "slacks 1"}, 0, 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.fail);
    rec = Recorder();
    Lp p(env(), 2, 1);
    fill(p);
    PendingCache *c = p.cache();
    rec.fail = k.fail;
    EXPECT_EQ(lp_apply_cache_with(env(), p.lp, 1, &kRecording), ZLV_ERR_NO_MEMORY);
    EXPECT_EQ(rec.calls, k.first);
    EXPECT_EQ(c->empty, 0);
    EXPECT_EQ(c->ncols, k.cols_left);
    EXPECT_EQ(c->nrows, k.rows_left);
    EXPECT_EQ(c->nnz, 2);
    EXPECT_EQ(c->base_cols, p.lp->data->ncols);
    EXPECT_EQ(c->base_rows, p.lp->data->nrows);
    rec.fail.clear();
    rec.calls.clear();
    EXPECT_EQ(lp_apply_cache_with(env(), p.lp, 1, &kRecording), 0);
    EXPECT_EQ(rec.calls, k.retry);
    EXPECT_EQ(c->empty, 1);
    EXPECT_EQ(p.lp->data->ncols, 4);
    EXPECT_EQ(p.lp->data->nrows, 2);
  }
}

// The keep mark of a presolve record with a reduced problem is 2 while the
// merge runs and comes back afterwards, also when a merge fails.
TEST_F(MergeTest, FlushGuardsAndRestoresThePresolveKeepMark) {
  struct Row {
    int mark;
    std::string fail;
    bool on_reduced;
    int status, seen, reduced_left;
  };
  const std::vector<Row> rows = {
      {1, "", false, 0, 2, 0},
      {1, "cols", false, ZLV_ERR_NO_MEMORY, 2, 1},
      {1, "cols", true, ZLV_ERR_NO_MEMORY, 2, 1},
      {0, "", false, 0, 0, 0},
  };
  for (const Row &k : rows) {
    SCOPED_TRACE(k.mark * 100 + k.on_reduced * 10 + !k.fail.empty());
    rec = Recorder();
    Lp parent(env(), 2, 1), reduced(env(), 1, 1);
    ASSERT_EQ(ZLVEcacheNewCols(env(), parent.lp, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(ZLVEcacheNewCols(env(), reduced.lp, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    rec.owner = parent.lp;
    rec.reduced = reduced.lp;
    rec.mark = k.mark;
    rec.fail = k.fail;
    rec.fail_on = k.on_reduced ? reduced.lp : parent.lp;
    EXPECT_EQ(lp_flush_cache_with(env(), parent.lp, &kRecording), k.status);
    ASSERT_FALSE(rec.marks_seen.empty());
    EXPECT_EQ(rec.marks_seen[0], k.seen);
    EXPECT_EQ(rec.mark, k.mark);
    EXPECT_EQ(reduced.cache()->ncols, k.reduced_left);
  }
}

TEST_F(CacheTest, CompleteLpChecksHandlesAndMergesNothingWhenEmpty) {
  Lp p(env(), 2, 1);
  EXPECT_EQ(ZLVcompletelp(nullptr, p.lp), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVcompletelp(env(), nullptr), ZLV_ERR_NO_PROBLEM);
  EXPECT_EQ(ZLVcompletelp(env(), p.lp), 0);
  EXPECT_EQ(p.cache()->empty, 1);
}

}  // namespace
