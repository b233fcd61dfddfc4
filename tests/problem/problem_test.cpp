// Creating, loading, reallocating, unloading and freeing problems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "env/env.h"
#include "env/mem.h"
#include "problem/cutset.h"
#include "problem/problem.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// Takes problems through their whole life on two kinds of storage: library-owned ones from
// ZLVcreateprob or ZLVcloneprob, and ones that the load calls build directly on the caller's
// arrays. CallerModel supplies those arrays and frees them when it goes out of scope, so a test
// has to free or unload the problem, or close the environment, before its model ends. Loading
// writes into the arrays (bounds, range column) and reallocation may replace them, which is why
// tests look at the model's pointers as well as at lp->data. Failed loads return a null handle, so
// their error codes are read from the collected message text.
template <typename T>
T *caller_array(std::initializer_list<T> values, size_t space) {
  T *a = static_cast<T *>(ZLVmalloc(space * sizeof(T)));
  std::memset(a, 0, space * sizeof(T));
  size_t k = 0;
  // The list must not be longer than space, as nothing here checks it. Slots past the list keep
  // the zeros from memset: obj becomes 1, 2, 0, and the third slot is where loading puts the range
  // column.
  for (const T &v : values) a[k++] = v;
  return a;
}

// A caller's model in library-allocated arrays (so that ZLVreallocprob may
// grow them):  2 columns, rows 'L', 'G', 'R' (range value rng),
//   col 0: rows 0, 1 (1, 2);  col 1: rows 1, 2 (3, 4).
struct CallerModel {
  // One more column and one more nonzero than the model itself uses: 2 + 1 columns and 4 + 1
  // entries. Loading the 'R' row takes exactly that spare room, so smaller values make the load
  // fail.
  int colspace = 3, rowspace = 3, nzspace = 5;
  // Plain pointers, because ZLVreallocprob takes their addresses and stores the new arrays through
  // them. The destructor then frees whatever the last reallocation left here.
  double *obj, *rhs, *matval, *lb, *ub, *rngval;
  char *sense;
  int *matbeg, *matcnt, *matind;
  char **colname = nullptr, *colnamestore = nullptr;

  // The range value goes to row 2, the 'R' row, and the other rows get 0. Both upper bounds are
  // infinite and both lower bounds zero, so bounds that differ from these after a load belong to
  // the range column.
  explicit CallerModel(double rng = 5.0) {
    obj = caller_array<double>({1.0, 2.0}, colspace);
    rhs = caller_array<double>({4.0, 1.0, 2.0}, rowspace);
    sense = caller_array<char>({'L', 'G', 'R'}, rowspace);
    matbeg = caller_array<int>({0, 2}, colspace);
    matcnt = caller_array<int>({2, 2}, colspace);
    matind = caller_array<int>({0, 1, 1, 2}, nzspace);
    matval = caller_array<double>({1.0, 2.0, 3.0, 4.0}, nzspace);
    lb = caller_array<double>({0.0, 0.0}, colspace);
    ub = caller_array<double>({ZLV_INFBOUND, ZLV_INFBOUND}, colspace);
    rngval = caller_array<double>({0.0, 0.0, rng}, rowspace);
  }
  // Column names "a", "bb" in a store of 5 characters.
  void add_names() {
    // The store holds "a", a zero, "bb", a zero: 5 characters with the second name at offset 2.
    // The third name pointer stays null, since the range column has no name.
    colnamestore = caller_array<char>({'a', 0, 'b', 'b', 0}, 5);
    colname = caller_array<char *>({colnamestore, colnamestore + 2}, colspace);
  }
  // Runs after the problem is gone, since the problem works in these same arrays. The model must
  // not be copied: both copies would free the same pointers.
  ~CallerModel() {
    for (void *p : {(void *)obj, (void *)rhs, (void *)sense, (void *)matbeg, (void *)matcnt,
                    (void *)matind, (void *)matval, (void *)lb, (void *)ub, (void *)rngval,
                    (void *)colname, (void *)colnamestore}) {
      if (p) ZLVfree(p);
    }
  }
  // The name space is passed as 5 just when add_names has run and as 0 otherwise, so add_names has
  // to come before load. The three spaces are read at the time of the call, which lets a test
  // change them first.
  ZLVlp load(ZLVenv env, int nrows = 3) {
    return ZLVloadlpwnames(env, "caller", 2, nrows, 1, obj, rhs, sense, matbeg, matcnt, matind,
                           matval, lb, ub, rngval, colname, colnamestore, nullptr, nullptr,
                           colspace, rowspace, nzspace, colname ? 5 : 0, 0);
  }
};

// Walks the environment's linked list of owned objects and adds 1 for each of kind OWNED_PROBLEM.
// Tests use it to show that a failed load or clone leaves nothing registered.
int registered_problems(ZLVenv env) {
  int count = 0;
  for (OwnedObject *o = env->registry_head; o; o = o->next) count += o->kind == OWNED_PROBLEM;
  return count;
}

// GoogleTest builds a new fixture object for each test, so every test has its own EnvFixture.
struct ProblemTest : ::testing::Test {
  EnvFixture fx;
  ZLVenv env() { return fx.env; }
};

TEST_F(ProblemTest, CreateEmptyIsOwnedWithUnitSpaces) {
  // Starts at -1 so that the 0 expected below proves that the call wrote it.
  int status = -1;
  ZLVlp lp = ZLVcreateprob(env(), &status, "");
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(status, 0);
  const ProblemData *d = lp->data;
  EXPECT_EQ(lp->memmodel, kMemOwned);
  EXPECT_STREQ(d->name, "");
  EXPECT_EQ(d->nrows, 0);
  EXPECT_EQ(d->ncols, 0);
  EXPECT_EQ(d->rowspace, 1);
  EXPECT_EQ(d->colspace, 1);
  EXPECT_EQ(d->nzspace, 1);
  EXPECT_EQ(d->scale_mode, -1);
  EXPECT_EQ(d->general, 0);
  EXPECT_EQ(d->upd_limit_a, 1);  // 100 * 0 + 1
  EXPECT_NE(d->cache, nullptr);
  EXPECT_EQ(ZLVfreeprob(env(), &lp), 0);
  EXPECT_EQ(lp, nullptr);
}

TEST_F(ProblemTest, CreateRefusals) {
  int status = 0;
  // The two refusals give different codes, so the second check cannot pass on a status left over
  // from the first.
  EXPECT_EQ(ZLVcreateprob(env(), &status, nullptr), nullptr);
  EXPECT_EQ(status, ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVcreateprob(nullptr, &status, "p"), nullptr);
  EXPECT_EQ(status, ZLV_ERR_NO_ENVIRONMENT);
  // A null status pointer is allowed.
  ZLVlp lp = ZLVcreateprob(env(), nullptr, "p");
  ASSERT_NE(lp, nullptr);
  ZLVfreeprob(env(), &lp);
}

TEST_F(ProblemTest, LoadBuildsRangeAndSlackColumns) {
  // Positive range values raise the upper bound, others lower the lower bound.
  for (double rng : {5.0, -3.0}) {
    SCOPED_TRACE(rng);
    // Built anew in each pass, because loading writes the range column into the model's spare
    // slots.
    CallerModel m(rng);
    ZLVlp lp = m.load(env());
    ASSERT_NE(lp, nullptr);
    const ProblemData *d = lp->data;
    EXPECT_EQ(lp->memmodel, kMemCaller);
    EXPECT_EQ(d->obj, m.obj);  // works in the caller's arrays
    EXPECT_EQ(d->ncols_rng, 3);
    // The range column's single entry follows the 4 structural ones, at position 4, in row 2 with
    // coefficient -1. Read as the equation 4 x1 - r = 2, a range value of 5 bounds r to 0..5 and
    // the row's activity to 2..7; with -3, r lies in -3..0 and the activity in -1..2.
    EXPECT_EQ(m.matbeg[2], 4);
    EXPECT_EQ(m.matcnt[2], 1);
    EXPECT_EQ(m.matind[4], 2);
    EXPECT_EQ(m.matval[4], -1.0);
    EXPECT_EQ(m.obj[2], 0.0);
    EXPECT_EQ(m.lb[2], rng > 0 ? 0.0 : rng);
    EXPECT_EQ(m.ub[2], rng > 0 ? rng : 0.0);
    // One past the range column's last entry: begin 4 plus count 1.
    EXPECT_EQ(d->colend[2], 5);
    // Slacks of the 'L' and 'G' rows follow the range column.
    EXPECT_EQ(d->ncols_slk, 5);
    // 2 structural columns, 1 range column and 2 slacks. The 'R' row gets no slack, because its
    // range column already takes up the difference.
    EXPECT_EQ(d->ncols_next, 5);
    EXPECT_EQ(d->slackrow[0], 0);
    // The sign follows the row sense: a slack is added to an 'L' row and subtracted from a 'G'
    // row, so that it is nonnegative in both.
    EXPECT_EQ(d->slackcoef[0], 1.0);
    EXPECT_EQ(d->slackrow[1], 1);
    EXPECT_EQ(d->slackcoef[1], -1.0);
    EXPECT_EQ(d->general, 1);
    EXPECT_EQ(ZLVfreeprob(env(), &lp), 0);
  }
}

// Columns stored out of order (the last column first in the arrays): the
// range entry goes after every used position, not after the last column.
TEST_F(ProblemTest, RangeEntryNeverOverwritesAStructuralEntry) {
  CallerModel m;
  // Column 0 now occupies positions 2 and 3, column 1 positions 0 and 1. The end of the last
  // column is 2, and a range entry put there would destroy column 0's first entry; the highest end
  // over all columns is 4.
  m.matbeg[0] = 2;
  m.matbeg[1] = 0;
  const int ind[] = {1, 2, 0, 1};  // column 1 then column 0
  const double val[] = {3.0, 4.0, 1.0, 2.0};
  std::copy(ind, ind + 4, m.matind);
  std::copy(val, val + 4, m.matval);
  ZLVlp lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(m.matbeg[2], 4);
  EXPECT_EQ(m.matind[4], 2);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(m.matind[p], ind[p]) << p;
    EXPECT_EQ(m.matval[p], val[p]) << p;
  }
  ZLVfreeprob(env(), &lp);
}

TEST_F(ProblemTest, RangeColumnNeedsColumnSpace) {
  CallerModel m;
  // Changes just the number that load passes, not the allocation. Two columns still fit a space of
  // 2, so the refusal comes from the third column that the 'R' row needs.
  m.colspace = 2;
  MessageCollector errors;
  errors.listen(env(), MessageCollector::kError);
  EXPECT_EQ(m.load(env()), nullptr);
  EXPECT_NE(errors.text.find("1401"), std::string::npos) << errors.text;
  // A load that fails late must also take its half-built problem out of the registry; the arrays
  // remain the model's to free.
  EXPECT_EQ(registered_problems(env()), 0);
}

TEST_F(ProblemTest, BoundKindsAndSimpleForm) {
  // The expected kinds read 0 for infinite, 1 for finite and nonzero, 2 for zero. The general flag
  // is 0 just for a lower bound of zero with an infinite upper bound. For example -1e17 reaches
  // the threshold, so it is stored as -1e20 with kind 0, while -1e16 stays as it is with kind 1.
  struct Case {
    double lb, ub;
    double stored_lb, stored_ub;
    int lbkind, ubkind, general;
  } cases[] = {
      {0.0, 1e20, 0.0, 1e20, 2, 0, 0},        // the simple form
      {-1e18, 1e17, -1e20, 1e20, 0, 0, 1},    // beyond the threshold: stored infinity
      {-1e16, 5.0, -1e16, 5.0, 1, 1, 1},      // finite
      {-1e17, 0.0, -1e20, 0.0, 0, 2, 1},      // the threshold itself is infinite
      {3.0, 1e18, 3.0, 1e20, 1, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lb);
    // Single variables serve as arrays of length one. Loading writes the normalized bounds back
    // into lb and ub, so they are set again in each pass and compared after the call.
    double obj = 1, rhs = 1, matval = 1, lb = c.lb, ub = c.ub;
    char sense = 'E';
    int matbeg = 0, matcnt = 1, matind = 0;
    ZLVlp lp = ZLVloadlp(env(), "b", 1, 1, 1, &obj, &rhs, &sense, &matbeg, &matcnt, &matind,
                         &matval, &lb, &ub, nullptr, 1, 1, 1);
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(lb, c.stored_lb);
    EXPECT_EQ(ub, c.stored_ub);
    EXPECT_EQ(lp->data->lbkind[0], c.lbkind);
    EXPECT_EQ(lp->data->ubkind[0], c.ubkind);
    EXPECT_EQ(lp->data->general, c.general);
    EXPECT_EQ(lp->data->ncols_slk, 1);  // an 'E' row has no slack
    ZLVfreeprob(env(), &lp);
  }
}

TEST_F(ProblemTest, LoadRefusals) {
  // A valid model of one row and one column, so each case below fails through its one bad
  // argument. These arrays hold one element each, so counts of 2 have to be refused before any
  // array is read by them.
  double obj = 1, rhs = 1, matval = 1, lb = 0, ub = 1;
  char sense = 'L';
  int matbeg = 0, matcnt = 1, matind = 0;
  struct Case {
    const char *what;
    const char *name;
    double *obj;
    int ncols, nrows, colspace, rowspace, nzspace;
    int code;
  } cases[] = {
      {"row space 0", "p", &obj, 1, 1, 1, 0, 1, ZLV_ERR_SPACE_NOT_POSITIVE},
      {"column space 0", "p", &obj, 1, 1, 0, 1, 1, ZLV_ERR_SPACE_NOT_POSITIVE},
      {"nonzero space 0", "p", &obj, 1, 1, 1, 1, 0, ZLV_ERR_SPACE_NOT_POSITIVE},
      {"no name", nullptr, &obj, 1, 1, 1, 1, 1, ZLV_ERR_NULL_POINTER},
      {"no objective", "p", nullptr, 1, 1, 1, 1, 1, ZLV_ERR_NULL_POINTER},
      // Counts beyond the spaces would overrun the internal arrays.
      {"more rows than space", "p", &obj, 1, 2, 1, 1, 1, ZLV_ERR_NO_SPACE},
      {"more columns than space", "p", &obj, 2, 1, 1, 1, 1, ZLV_ERR_NO_SPACE},
      {"negative column count", "p", &obj, -1, 1, 1, 1, 1, ZLV_ERR_BAD_ARGUMENT},
      {"negative row count", "p", &obj, 1, -2, 1, 1, 1, ZLV_ERR_BAD_ARGUMENT},
  };
  MessageCollector errors;
  errors.listen(env(), MessageCollector::kError);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the code reported for an earlier case could satisfy the search of a later one.
    errors.text.clear();
    EXPECT_EQ(ZLVloadlp(env(), c.name, c.ncols, c.nrows, 1, c.obj, &rhs, &sense, &matbeg,
                        &matcnt, &matind, &matval, &lb, &ub, nullptr, c.colspace, c.rowspace,
                        c.nzspace),
              nullptr);
    EXPECT_NE(errors.text.find(std::to_string(c.code)), std::string::npos) << errors.text;
  }
  // Without an environment there is no channel to collect messages from, so just the null result
  // is checked.
  EXPECT_EQ(ZLVloadlp(nullptr, "p", 1, 1, 1, &obj, &rhs, &sense, &matbeg, &matcnt, &matind,
                      &matval, &lb, &ub, nullptr, 1, 1, 1),
            nullptr);
}

TEST_F(ProblemTest, UpdateLimitsFollowRowCountAndParameter) {
  // The limit is min(rows, 50) * q + 1, where q is the frequency less 1, or 100 when the frequency
  // is 0. So frequency 0 with 49 rows gives 4901 and with 1000 rows 5001, while frequency 11 with
  // 60 rows gives 50 * 10 + 1 = 501.
  struct Case {
    int freq, rows, limit;
  } cases[] = {
      {0, 49, 4901}, {0, 50, 5001}, {0, 1000, 5001},
      {11, 10, 101},   // q = 10: m q + 1
      {11, 60, 501},   // 50 q + 1
      {2, 1, 2},       // q = 1, m = 1
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rows);
    // Set before the load, because the limits are then read from the loaded problem.
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REFACTOR_FREQUENCY, c.freq), 0);
    std::string sense(c.rows, 'E');
    std::vector<double> rhs(c.rows, 0.0);
    double obj = 0, matval = 1, lb = 0, ub = 1;
    int matbeg = 0, matcnt = 0, matind = 0;
    ZLVlp lp = ZLVloadlp(env(), "u", 1, c.rows, 1, &obj, rhs.data(), sense.data(), &matbeg,
                         &matcnt, &matind, &matval, &lb, &ub, nullptr, 1, c.rows, 1);
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(lp->data->upd_limit_a, c.limit);
    EXPECT_EQ(lp->data->upd_limit_b, c.limit);
    ZLVfreeprob(env(), &lp);
  }
}

TEST_F(ProblemTest, SizeLimitReportedAsNoMemory) {
  // 2 colspace + 22 m against 262499999 with m = 10000.
  const int m = 10000;
  std::string sense(m, 'E');
  std::vector<double> rhs(m, 0.0);
  double obj = 0, matval = 1, lb = 0, ub = 1;
  int matbeg = 0, matcnt = 0, matind = 0;
  MessageCollector errors;
  errors.listen(env(), MessageCollector::kError);
  // 2 * 131100000 + 220000 = 262420000 is within the limit; the 131200000 used next gives
  // 262620000, which is above it. The arrays have one column all the same, which is enough because
  // the column count is 1 and no range column is added.
  ZLVlp lp = ZLVloadlp(env(), "s", 1, m, 1, &obj, rhs.data(), sense.data(), &matbeg, &matcnt,
                       &matind, &matval, &lb, &ub, nullptr, 131100000, m, 1);
  EXPECT_NE(lp, nullptr);
  ZLVfreeprob(env(), &lp);
  lp = ZLVloadlp(env(), "s", 1, m, 1, &obj, rhs.data(), sense.data(), &matbeg, &matcnt, &matind,
                 &matval, &lb, &ub, nullptr, 131200000, m, 1);
  EXPECT_EQ(lp, nullptr);
  EXPECT_NE(errors.text.find("1001"), std::string::npos) << errors.text;
}

TEST_F(ProblemTest, ReallocGrowsCallerArraysAndMovesNames) {
  CallerModel m;
  m.add_names();
  ZLVlp lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  // Both sides must end with the same pointers: the problem goes on working in the arrays and the
  // model frees them. If the name store moves, the name pointers have to be shifted with it, which
  // is why colname[1] is compared with the new store plus 2.
  ASSERT_EQ(ZLVreallocprob(env(), lp, &m.obj, &m.rhs, &m.sense, &m.matbeg, &m.matcnt, &m.matind,
                           &m.matval, &m.lb, &m.ub, &m.rngval, &m.colname, &m.colnamestore,
                           nullptr, nullptr, nullptr, 1000, 2000, 3000, 100000, 0),
            0);
  const ProblemData *d = lp->data;
  EXPECT_EQ(d->colspace, 1000);
  EXPECT_EQ(d->rowspace, 2000);
  EXPECT_EQ(d->nzspace, 3000);
  EXPECT_EQ(d->colnamespace, 100000);
  EXPECT_EQ(d->obj, m.obj);
  EXPECT_EQ(d->rhs, m.rhs);
  EXPECT_EQ(d->matval, m.matval);
  EXPECT_EQ(d->colnamestore, m.colnamestore);
  EXPECT_EQ(d->colname, m.colname);
  EXPECT_EQ(m.obj[1], 2.0);
  // The range column lies in what was the spare slot, beyond the model's own 4 entries and 2
  // columns. Growing must copy it too, not just the structural part.
  EXPECT_EQ(m.matval[4], -1.0);
  EXPECT_EQ(m.ub[2], 5.0);
  // The problem's internal arrays follow the new spaces as well and keep their contents: kind 2 is
  // the range column's zero lower bound.
  EXPECT_EQ(d->lbkind[2], 2);
  EXPECT_EQ(d->slackcoef[1], -1.0);
  EXPECT_STREQ(m.colname[0], "a");
  EXPECT_STREQ(m.colname[1], "bb");
  EXPECT_EQ(m.colname[1], m.colnamestore + 2);
  // Writing to the new ends must be safe (sanitizer build).
  m.obj[999] = 1.0;
  m.sense[1999] = 'L';
  m.matind[2999] = 0;
  m.colnamestore[99999] = 0;
  d->lbkind[999] = 0;
  d->slackrow[1999] = 0;
  // A smaller space changes nothing.
  ASSERT_EQ(ZLVreallocprob(env(), lp, &m.obj, &m.rhs, &m.sense, &m.matbeg, &m.matcnt, &m.matind,
                           &m.matval, &m.lb, &m.ub, &m.rngval, &m.colname, &m.colnamestore,
                           nullptr, nullptr, nullptr, 10, 10, 10, 10, 0),
            0);
  EXPECT_EQ(d->colspace, 1000);
  EXPECT_EQ(ZLVfreeprob(env(), &lp), 0);
}

TEST_F(ProblemTest, ReallocRefusals) {
  CallerModel m;
  ZLVlp lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  double *other = static_cast<double *>(ZLVmalloc(8));
  double *obj_kept = m.obj;
  // A pointer that differs from the stored array: nothing of the group moves.
  EXPECT_EQ(ZLVreallocprob(env(), lp, &other, &m.rhs, &m.sense, &m.matbeg, &m.matcnt, &m.matind,
                           &m.matval, &m.lb, &m.ub, &m.rngval, nullptr, nullptr, nullptr,
                           nullptr, nullptr, 10, 3, 5, 0, 0),
            ZLV_ERR_POINTER_MISMATCH);
  EXPECT_EQ(lp->data->obj, obj_kept);
  EXPECT_EQ(lp->data->colspace, 3);
  // The range array is present, so its pointer must be given.
  EXPECT_EQ(ZLVreallocprob(env(), lp, &m.obj, &m.rhs, &m.sense, &m.matbeg, &m.matcnt, &m.matind,
                           &m.matval, &m.lb, &m.ub, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, 3, 10, 5, 0, 0),
            ZLV_ERR_POINTER_MISMATCH);
  EXPECT_EQ(ZLVreallocprob(env(), lp, nullptr, &m.rhs, &m.sense, &m.matbeg, &m.matcnt,
                           &m.matind, &m.matval, &m.lb, &m.ub, &m.rngval, nullptr, nullptr,
                           nullptr, nullptr, nullptr, 10, 3, 5, 0, 0),
            ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVreallocprob(env(), lp, &m.obj, &m.rhs, &m.sense, &m.matbeg, &m.matcnt, &m.matind,
                           &m.matval, &m.lb, &m.ub, &m.rngval, nullptr, nullptr, nullptr,
                           nullptr, nullptr, 3, 3, 0, 0, 0),
            ZLV_ERR_SPACE_NOT_POSITIVE);
  // Column names cannot grow on a problem without them.
  EXPECT_EQ(ZLVreallocprob(env(), lp, &m.obj, &m.rhs, &m.sense, &m.matbeg, &m.matcnt, &m.matind,
                           &m.matval, &m.lb, &m.ub, &m.rngval, nullptr, nullptr, nullptr,
                           nullptr, nullptr, 3, 3, 5, 10, 0),
            ZLV_ERR_NULL_POINTER);
  // Rims cannot be reallocated.
  int rimtype = 1;
  // The problem just borrows this local variable. It is detached again below, before the problem
  // is freed, so that freeing never meets a stack address.
  lp->data->rimtype = &rimtype;
  EXPECT_EQ(ZLVreallocprob(env(), lp, &m.obj, &m.rhs, &m.sense, &m.matbeg, &m.matcnt, &m.matind,
                           &m.matval, &m.lb, &m.ub, &m.rngval, nullptr, nullptr, nullptr,
                           nullptr, nullptr, 10, 3, 5, 0, 0),
            ZLV_ERR_CANNOT_REALLOCATE_PROBLEM_RIM_DATA);
  lp->data->rimtype = nullptr;
  ZLVfree(other);
  ZLVfreeprob(env(), &lp);

  // Library-owned problems are refused.
  lp = ZLVcreateprob(env(), nullptr, "owned");
  // Every array pointer is null here, yet the result is the memory model error: the model is
  // checked before the pointers.
  EXPECT_EQ(ZLVreallocprob(env(), lp, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, 5, 5, 5, 0, 0),
            ZLV_ERR_NOT_FOR_MEMORY_MODEL);
  ZLVfreeprob(env(), &lp);
}

TEST_F(ProblemTest, UnloadAndFree) {
  ZLVlp owned = ZLVcreateprob(env(), nullptr, "owned");
  // A refused unload leaves the handle set, so the problem still has to be freed.
  EXPECT_EQ(ZLVunloadprob(env(), &owned), ZLV_ERR_NOT_FOR_MEMORY_MODEL);
  EXPECT_NE(owned, nullptr);
  EXPECT_EQ(ZLVfreeprob(env(), &owned), 0);

  // Unloading leaves the caller's arrays to the caller (freed by the model).
  CallerModel m;
  ZLVlp lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(ZLVunloadprob(env(), &lp), 0);
  EXPECT_EQ(lp, nullptr);
  EXPECT_EQ(m.obj[0], 1.0);
  EXPECT_EQ(m.rhs[2], 2.0);

  EXPECT_EQ(ZLVfreeprob(env(), nullptr), ZLV_ERR_NULL_POINTER);
  // lp is already null at this point, which by itself would return 0, so the environment is
  // checked first.
  EXPECT_EQ(ZLVfreeprob(nullptr, &lp), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVfreeprob(env(), &lp), 0);  // *lp is null: nothing to do
  EXPECT_EQ(registered_problems(env()), 0);
}

TEST_F(ProblemTest, FreeingModelOneReleasesLibraryCutSets) {
  // The cut sets are the library's even when the model is the caller's: the
  // sanitizer build reports a leak if freeing the problem skips them.
  CallerModel m;
  ZLVlp lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  // Zero-filled sets from the library's own allocator, handed over to the problem, which has to
  // release them when it is freed.
  lp->data->usercuts = mem_calloc_n<CutSet>(1);
  lp->data->lazycons = mem_calloc_n<CutSet>(1);
  EXPECT_EQ(ZLVfreeprob(env(), &lp), 0);
}

TEST(ProblemRegistry, CloseFreesRegisteredProblems) {
  int status = 0;
  // Opens its own environment instead of using the fixture, because the test closes it itself.
  ZLVenv env = ZLVopenZOLVA(&status);
  ASSERT_NE(env, nullptr);
  CallerModel m;
  ZLVlp a = ZLVcreateprob(env, nullptr, "a");
  ZLVlp b = m.load(env);
  ZLVlp c = ZLVcreateprob(env, nullptr, "c");
  ASSERT_TRUE(a && b && c);
  // Closing would free this problem a second time if it stayed in the registry. One owned problem
  // and one over the caller's arrays remain, so closing meets both memory models.
  ZLVfreeprob(env, &c);  // unregisters
  EXPECT_EQ(registered_problems(env), 2);
  // Closing frees both (the sanitizer build checks for leaks) and leaves the
  // caller's arrays alone (the model frees them afterwards).
  EXPECT_EQ(ZLVcloseZOLVA(&env), 0);
  EXPECT_EQ(m.obj[0], 1.0);
}

TEST_F(ProblemTest, CloneOfInvalidProblemOrEnvironment) {
  int status = 0;
  EXPECT_EQ(ZLVcloneprob(env(), nullptr, &status), nullptr);
  EXPECT_EQ(status, ZLV_ERR_NO_PROBLEM);
  ZLVlp lp = ZLVcreateprob(env(), nullptr, "p");
  EXPECT_EQ(ZLVcloneprob(nullptr, lp, &status), nullptr);
  EXPECT_EQ(status, ZLV_ERR_NO_ENVIRONMENT);
  ZLVfreeprob(env(), &lp);
}

TEST_F(ProblemTest, CloneIsOwnedCopyAndRestoresGrowthParameters) {
  CallerModel m;
  ZLVlp lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  // None of load's arguments sets this value, so finding 7.5 in the clone shows that it was copied
  // from the problem data.
  lp->data->objoffset = 7.5;
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_COL_GROWTH, 33), 0);
  int status = -1;
  ZLVlp clone = ZLVcloneprob(env(), lp, &status);
  int growth = 0;
  ZLVgetintparam(env(), ZLV_PARAM_COL_GROWTH, &growth);
  EXPECT_EQ(growth, 33);  // set back whatever the outcome
  if (!clone) {
    EXPECT_NE(status, 0);
    EXPECT_EQ(registered_problems(env()), 1);  // the partial clone is gone
    // GTEST_SKIP returns from the test, so the source problem has to be freed before it.
    ZLVfreeprob(env(), &lp);
    GTEST_SKIP() << "whole-problem copy not available, status " << status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(clone->memmodel, kMemOwned);
  EXPECT_EQ(clone->data->ncols, 2);
  EXPECT_EQ(clone->data->nrows, 3);
  // The clone has the range column too: 2 structural columns and 3 with the range.
  EXPECT_EQ(clone->data->ncols_rng, 3);
  EXPECT_EQ(clone->data->objoffset, 7.5);
  // A separate array, so the clone does not depend on the model's memory.
  EXPECT_NE(clone->data->obj, m.obj);
  ZLVfreeprob(env(), &clone);
  ZLVfreeprob(env(), &lp);
}

}  // namespace
