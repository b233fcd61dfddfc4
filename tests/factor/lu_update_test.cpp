// LU updates: after random column replacements the updated factor solves
// like a fresh factorization of the new basis; the update limits, the
// trivial row eta, the automatic refactorization test, the condition check
// and the update file's own operations.
#include <gtest/gtest.h>

#include "env/error.h"
#include "solve_fixture.h"

using namespace solve_fixture;

namespace {

// Solves with the updated factor against a fresh factorization of head.
void expect_same_solves(LuFactor *lu, const Basis &b, const std::vector<int32_t> &head,
                        std::mt19937 &rng) {
  const int m = b.space.m;
  Factor fresh;
  ASSERT_EQ(factor(fresh, b.space, head), 0);
  for (int trial = 0; trial < 3; trial++) {
    const Entries a = random_sparse(m, 3, rng);
    std::vector<double> x = dense_of(a, m), x0 = x;
    lu_ftran(lu, x.data(), nullptr);
    lu_ftran(fresh.lu, x0.data(), nullptr);
    ASSERT_LE(rel_diff(x, x0), 1e-9);
    ASSERT_LE(rel_diff(times_b(b.space, head, x), dense_of(a, m)), 1e-9);
    const PackedEntries packed(a);
    const ColumnView col = packed.view();
    OwnedWork out(m);
    lu_ftran_sparse(lu, &col, &out.v);
    ASSERT_LE(rel_diff(dense_of(out.v), x0), 1e-9);

    std::vector<double> y = random_dense(m, rng), y0 = y, c = y;
    lu_btran(lu, y.data(), nullptr);
    lu_btran(fresh.lu, y0.data(), nullptr);
    ASSERT_LE(rel_diff(y, y0), 1e-9);
    ASSERT_LE(rel_diff(times_bt(b.space, head, y), c), 1e-9);
    const int j = int(rng() % m);
    OwnedPacked row(m), row0(m);
    lu_btran_unit(lu, j, &row.v);
    lu_btran_unit(fresh.lu, j, &row0.v);
    ASSERT_LE(rel_diff(dense_of(row.v, m), dense_of(row0.v, m)), 1e-9);
  }
  expect_clean(lu);
  ASSERT_NO_FATAL_FAILURE(expect_pair_solves(lu, rng));
}

// Replaces a basis position by a column of the pool: the leaving position
// is a random one among those with a large entry of the entering column.
// Returns the result of lu_update_step.
int random_replacement(Factor &f, Basis &b, std::vector<int32_t> &head, std::mt19937 &rng) {
  LuFactor *lu = f.lu;
  const int m = b.space.m;
  std::vector<char> basic(b.space.nstruct() + m, 0);
  for (int c : head) basic[c] = 1;
  int q;
  do q = int(rng() % b.space.nstruct());
  while (basic[q]);
  const ColumnView col = b.space.view(q);
  std::vector<double> alpha = dense_of(b.space.column(q), m);
  lu_ftran(lu, alpha.data(), nullptr);
  const double big = max_abs(alpha);
  std::vector<int> cand;
  for (int j = 0; j < m; j++)
    if (std::fabs(alpha[j]) >= 0.2 * big) cand.push_back(j);
  const int leave = cand[rng() % cand.size()];
  LuUpdateLimits lim = f.limits();
  const int rc = lu_update_step(nullptr, lu, leave, &col, alpha[leave], 0.0, 20.0, &lim);
  if (rc == kLuUpdated) head[leave] = q;
  return rc;
}

// B^-1 a_q into *alpha and the position of its largest magnitude (the
// leaving position of the replacement).
int largest_ftran_entry(LuFactor *lu, const Space &s, int q, std::vector<double> *alpha) {
  *alpha = dense_of(s.column(q), s.m);
  lu_ftran(lu, alpha->data(), nullptr);
  int leave = 0;
  for (int j = 0; j < s.m; j++)
    if (std::fabs((*alpha)[j]) > std::fabs((*alpha)[leave])) leave = j;
  return leave;
}

struct UpdateCase {
  int m;
  double slack_share;
  int per_col;
  int capacity;
  unsigned seed;
  double file_factor;  // row-file and column-file size factors
};

// Shown by gtest (and in the CTest names) instead of the record's bytes.
void PrintTo(const UpdateCase &c, std::ostream *os) {
  *os << "m=" << c.m << " seed=" << c.seed << " updates=" << c.capacity
      << " file=" << c.file_factor;
}

class RandomUpdates : public ::testing::TestWithParam<UpdateCase> {};

// Up to the update limit, every update leaves a factor that solves like a
// fresh one; the update after the limit asks for a refactorization.
TEST_P(RandomUpdates, UpdatedFactorSolvesLikeAFreshOne) {
  const UpdateCase uc = GetParam();
  Basis b = random_basis(uc.m, uc.slack_share, uc.per_col, 4 * uc.m, uc.seed);
  Factor f;
  f.row_factor = f.col_factor = uc.file_factor;
  ASSERT_EQ(factor(f, b.space, b.head, uc.capacity), 0);
  std::vector<int32_t> head = b.head;
  std::mt19937 rng(uc.seed);
  int done = 0;
  while (done < uc.capacity) {
    const int rc = random_replacement(f, b, head, rng);
    if (rc != kLuUpdated) break;  // the U store or the file ran full first
    done++;
    ASSERT_EQ(f.lu->updates, done);
    ASSERT_NO_FATAL_FAILURE(expect_solve_form(f.lu));
    if (done % 5 == 0 || done == uc.capacity) {
      ASSERT_NO_FATAL_FAILURE(expect_same_solves(f.lu, b, head, rng));
    }
  }
  EXPECT_GT(done, uc.capacity / 2);
  if (done == uc.capacity) {
    EXPECT_EQ(random_replacement(f, b, head, rng), kLuRefactorFull);
  }
  // A refactorization starts a new cycle from the updated head.
  ASSERT_EQ(factor(f, b.space, head, uc.capacity), 0);
  EXPECT_EQ(f.lu->update_file.count, 0);
  ASSERT_EQ(random_replacement(f, b, head, rng), kLuUpdated);
  ASSERT_NO_FATAL_FAILURE(expect_same_solves(f.lu, b, head, rng));
}

INSTANTIATE_TEST_SUITE_P(Bases, RandomUpdates,
                         ::testing::Values(UpdateCase{10, 0.0, 3, 30, 31, 3.0},
                                           UpdateCase{50, 0.2, 6, 60, 32, 3.0},
                                           UpdateCase{300, 0.7, 2, 120, 33, 3.0},
                                           UpdateCase{300, 0.2, 3, 150, 35, 1.1},
                                           UpdateCase{2000, 0.3, 2, 80, 5, 3.0}));

// A leaving column outside the empty lead whose entering spike lies inside
// the lead stays where it is: moving it into the lead would carry a lead
// row past columns that hold entries of that row.
TEST(LuUpdate, SpikeInsideTheLeadKeepsUTriangular) {
  // Rows 0, 1, 2, 3 and t_1 .. t_20 (rows 4 .. 23).  Basis: slacks of rows
  // 0 and 1, Y (rows 0, 1, 3), X (rows 1, 2), W_i (rows 2, t_i).  The
  // singleton passes put S0, S1 first (the empty lead), then X and Y, then
  // the W_i; row 1 holds entries of X and Y.
  const int m = 24;
  Basis b;
  b.space.m = m;
  b.space.slack_coef.assign(m, 1.0);
  b.space.cols.push_back({{0, 1.0}, {1, 1.0}, {3, 1.0}});  // Y = 0
  b.space.cols.push_back({{1, 1.0}, {2, 1.0}});            // X = 1
  for (int i = 0; i < 20; i++) b.space.cols.push_back({{2, 1.0}, {4 + i, 1.0}});
  b.space.cols.push_back({{0, 1.0}, {2, 2.0}});  // entering for X: 22
  b.space.cols.push_back({{0, 1.0}, {3, 2.0}});  // entering for Y: 23
  b.space.finish();
  b.head = {b.space.slack(0), b.space.slack(1), 0, 1};
  for (int i = 0; i < 20; i++) b.head.push_back(2 + i);
  Factor f;
  ASSERT_EQ(factor(f, b.space, b.head), 0);
  LuFactor *lu = f.lu;
  ASSERT_EQ(lu->u_empty_lead, 2);
  // The one of X and Y at position 3 leaves; the entering column has
  // entries in row 0 (inside the lead) and in the leaving row.
  const int leave = lu->step_col[3];
  ASSERT_TRUE(leave == 2 || leave == 3);
  const int q = leave == 3 ? 22 : 23;
  std::vector<double> alpha = dense_of(b.space.column(q), m);
  lu_ftran(lu, alpha.data(), nullptr);
  const ColumnView col = b.space.view(q);
  LuUpdateLimits lim = f.limits();
  ASSERT_EQ(lu_update_step(nullptr, lu, leave, &col, alpha[leave], 0.0, 20.0, &lim), kLuUpdated);
  std::vector<int32_t> head = b.head;
  head[leave] = q;
  ASSERT_NO_FATAL_FAILURE(expect_solve_form(lu));
  std::mt19937 rng(5);
  ASSERT_NO_FATAL_FAILURE(expect_same_solves(lu, b, head, rng));
}

// With updates, pricing takes x times the last row eta through the earlier
// updates and Lᵀ: the same as a transposed solve whose Uᵀ stage yields that
// row eta, with the last update set aside.
TEST(LuUpdate, PricingTakesTheLastRowEtaThroughTheEarlierUpdates) {
  Basis b = random_basis(300, 0.5, 2, 600, 41);
  Factor f;
  ASSERT_EQ(factor(f, b.space, b.head), 0);
  std::vector<int32_t> head = b.head;
  std::mt19937 rng(41);
  for (int k = 0; k < 12; k++) ASSERT_EQ(random_replacement(f, b, head, rng), kLuUpdated);
  LuFactor *lu = f.lu;
  UpdateFile *file = &lu->update_file;
  ASSERT_EQ(file->last_stored, 1);
  const int m = 300;
  const double x = -2.5;
  ColumnView last;
  lu_upd_last(file, &last);
  std::vector<double> w(m, 0.0);
  for (int q = 0; q < last.count; q++) w[last.rows[q]] += x * last.values[q];
  std::vector<double> c(m, 0.0);  // c = Uᵀ-image of w, by basis position
  for (int j = 0; j < m; j++) {
    c[j] = w[lu->pos_to_step[lu->col_to_step[j]]];
    for (int e = lu->ucol_begin[j]; e < lu->ucol_end[j]; e++)
      c[j] += w[lu->ucol_index[e]] * lu->ucol_value[e];
  }
  lu_upd_drop_last(file);
  lu_btran(lu, c.data(), nullptr);
  lu_upd_restore_last(file);
  std::vector<double> acc(m, 1.0);
  lu_btran_pricing(lu, acc.data(), x, 0);
  for (int i = 0; i < m; i++) acc[i] -= 1.0;
  EXPECT_LE(rel_diff(acc, c), 1e-9);
  EXPECT_EQ(file->count, 12);
  expect_clean(lu);
}

// Leaving a slack position (empty U row) for a unit column with pivot 1.0:
// nothing is stored, the update is not counted in the file, and the factor
// still solves the new basis.
TEST(LuUpdate, TrivialRowEtaStoresNothing) {
  const int m = 6;
  Basis b;
  b.space.m = m;
  b.space.slack_coef.assign(m, 1.0);
  b.space.cols.push_back({{2, 1.0}});
  b.space.finish();
  for (int i = 0; i < m; i++) b.head.push_back(b.space.slack(i));
  Factor f;
  ASSERT_EQ(factor(f, b.space, b.head), 0);
  const ColumnView col = b.space.view(0);
  LuUpdateLimits lim = f.limits();
  ASSERT_EQ(lu_update_step(nullptr, f.lu, 2, &col, 1.0, 0.0, 20.0, &lim), kLuUpdated);
  EXPECT_EQ(f.lu->update_file.count, 0);
  EXPECT_EQ(f.lu->update_file.last_stored, 0);
  EXPECT_EQ(f.lu->updates, 1);
  std::vector<int32_t> head = b.head;
  head[2] = 0;
  std::mt19937 rng(3);
  ASSERT_NO_FATAL_FAILURE(expect_same_solves(f.lu, b, head, rng));
}

// Capacity 0 (refactorization frequency 1) never applies an update; the
// trouble flag asks for a refactorization once 100 updates were made.
TEST(LuUpdate, LimitsAskForRefactorization) {
  struct Case {
    int capacity, updates, trouble, want;
  } cases[] = {{0, 0, 0, kLuRefactorFull},   {5, 5, 0, kLuRefactorFull},
               {5, 4, 0, kLuUpdated},        {200, 100, 1, kLuRefactorFull},
               {200, 99, 1, kLuUpdated},     {200, 100, 0, kLuUpdated}};
  for (const Case &c : cases) {
    Basis b = random_basis(20, 0.5, 2, 10, 7);
    Factor f;
    ASSERT_EQ(factor(f, b.space, b.head, c.capacity), 0);
    f.lu->updates = c.updates;
    f.lu->update_file.trouble = c.trouble;
    const int q = b.space.nstruct() - 1;
    std::vector<double> alpha;
    const int leave = largest_ftran_entry(f.lu, b.space, q, &alpha);
    const ColumnView col = b.space.view(q);
    LuUpdateLimits lim = f.limits();
    EXPECT_EQ(lu_update_step(nullptr, f.lu, leave, &col, alpha[leave], 0.0, 20.0, &lim), c.want)
        << c.capacity << " " << c.updates << " " << c.trouble;
    EXPECT_EQ(f.lu->update_file.count, c.want == kLuUpdated ? 1 : 0);
    EXPECT_EQ(f.lu->spike_row.length + f.lu->spike_col.length, 0);
  }
}

// The automatic test refactors only when the average cost rises after more
// than 60 updates, and only with an automatic update file.
TEST(LuUpdate, AutomaticRefactorizationTest) {
  struct Case {
    int automatic, updates;
    double prev_cost;
    int want;
  } cases[] = {{1, 60, 0.0, kLuUpdated},
               {1, 61, 0.0, kLuRefactorCost},
               {1, 61, 1e75, kLuUpdated},
               {0, 61, 0.0, kLuUpdated}};
  for (const Case &c : cases) {
    Basis b = random_basis(20, 0.5, 2, 10, 8);
    Factor f;
    ASSERT_EQ(factor(f, b.space, b.head, 10000, c.automatic), 0);
    LuFactor *lu = f.lu;
    EXPECT_EQ(lu->avg_cost, 1e75);
    lu->updates = c.updates;
    lu->avg_cost = c.prev_cost;
    const int cum = lu->cum_nnz;
    const int q = b.space.nstruct() - 1;
    std::vector<double> alpha;
    const int leave = largest_ftran_entry(lu, b.space, q, &alpha);
    const ColumnView col = b.space.view(q);
    LuUpdateLimits lim = f.limits();
    const double matrix_nnz = 100.0, weight = 10.0;
    EXPECT_EQ(lu_update_step(nullptr, lu, leave, &col, alpha[leave], matrix_nnz, weight, &lim),
              c.want);
    if (c.automatic) {
      const double d = ((0.2 * matrix_nnz + double(lu->basis_nnz2) * lu->factor_nnz /
                                                lu->basis_nnz) *
                            weight +
                        cum) /
                       (c.updates + 1);
      EXPECT_DOUBLE_EQ(lu->avg_cost, d);
      EXPECT_EQ(lu->cum_nnz, c.want == kLuRefactorCost ? cum : cum + lu->cur_nnz);
    }
    EXPECT_EQ(lu->update_file.count, c.want == kLuUpdated ? 1 : 0);
  }
}

// The running sum of the factor sizes saturates instead of wrapping around
// (a negative sum would make every later refactorization look cheap).
TEST(LuUpdate, CostSumSaturates) {
  Basis b = random_basis(20, 0.5, 2, 10, 8);
  Factor f;
  ASSERT_EQ(factor(f, b.space, b.head, 10000, 1), 0);
  f.lu->cum_nnz = INT32_MAX - 1;
  const int q = b.space.nstruct() - 1;
  std::vector<double> alpha;
  const int leave = largest_ftran_entry(f.lu, b.space, q, &alpha);
  const ColumnView col = b.space.view(q);
  LuUpdateLimits lim = f.limits();
  ASSERT_EQ(lu_update_step(nullptr, f.lu, leave, &col, alpha[leave], 0.0, 20.0, &lim),
            kLuUpdated);
  EXPECT_EQ(f.lu->cum_nnz, INT32_MAX);
}

// Pivot magnitudes: 1e-13 and anything below 1e-8 (the row eta holds 1.0)
// are refused, as is a spike above 1e8; a refusal marks the file and drops
// the spike vectors the check computed, which otherwise stay for the update.
TEST(LuUpdate, ConditionCheck) {
  const int m = 5;
  Basis b;
  b.space.m = m;
  b.space.slack_coef.assign(m, 1.0);
  b.space.cols.push_back({{1, 0.5}, {3, 2.0}});
  b.space.cols.push_back({{1, 0.5}, {3, 2e9}});
  b.space.finish();
  for (int i = 0; i < m; i++) b.head.push_back(b.space.slack(i));
  struct Case {
    int column;
    double x;
    int force, status_in, want, kept;
  } cases[] = {{0, 1e-13, 0, 0, 2003, 0}, {0, 9.9e-9, 0, 0, 2003, 0}, {0, 2e-8, 0, 0, 0, 1},
               {0, 0.5, 0, 0, 0, 1},      {0, 0.5, 1, 0, 0, 0},      {1, 0.5, 0, 0, 2003, 0},
               {0, 0.5, 0, 1256, 1256, 0}};
  for (const Case &c : cases) {
    Factor f;
    ASSERT_EQ(factor(f, b.space, b.head), 0);
    const ColumnView col = b.space.view(c.column);
    int status = c.status_in;
    lu_check_condition_on(f.lu, 1, &col, c.x, c.force, &status);
    EXPECT_EQ(status, c.want) << c.x;
    EXPECT_EQ(f.lu->update_file.trouble, c.want != 0);
    EXPECT_EQ(f.lu->spike_row.length > 0, bool(c.kept)) << c.x;
    EXPECT_EQ(f.lu->spike_col.length > 0, bool(c.kept)) << c.x;
  }
}

// ---- the update file ---------------------------------------------------------

struct File {
  UpdateFile f;
  File(int capacity, int entries, int m) {
    lu_upd_init(&f);
    EXPECT_EQ(lu_upd_reserve(&f, capacity, 0, m), 0);
    EXPECT_EQ(lu_upd_resize_entries(&f, entries), 0);
  }
  ~File() { lu_upd_release(&f); }
};

void add(UpdateFile *f, int target, double pivot, const Entries &e) {
  std::vector<int32_t> idx;
  std::vector<double> val;
  for (auto &p : e) {
    idx.push_back(p.first);
    val.push_back(p.second);
  }
  ASSERT_EQ(lu_upd_room(f, int(e.size())), 0);
  lu_upd_add(f, target, pivot, int(e.size()), idx.data(), val.data());
}

TEST(UpdateFile, ApplyRulesDropRestoreAndCopy) {
  const int m = 8;
  File a(10, 4, m);
  add(&a.f, 2, 2.0, {{2, 1.0}, {5, -4.0}});
  add(&a.f, 6, 1.0, {{6, 1.0}});  // trivial: not stored
  EXPECT_EQ(a.f.count, 1);
  add(&a.f, 6, 0.5, {{6, 1.0}, {2, 1.0}, {7, 3.0}});
  EXPECT_EQ(a.f.count, 2);
  EXPECT_EQ(a.f.first_update[2], 0);
  EXPECT_EQ(a.f.first_update[7], 1);
  EXPECT_EQ(a.f.first_update[0], kUpdNone);

  // Forward: w2 = (w2 - 4 w5) / 2, then w6 = 2 (w6 + w2 + 3 w7).
  std::vector<double> w{0, 0, 1, 0, 0, 0.5, 1, 0}, ws = w;
  lu_upd_apply(&a.f, w.data());
  EXPECT_DOUBLE_EQ(w[2], -0.5);
  EXPECT_DOUBLE_EQ(w[6], 1.0);
  // Sparse form from the pattern {5} alone reaches 2 and 6.
  std::vector<int32_t> list(m), mark(m, 0);
  std::vector<double> s(m, 0.0);
  s[5] = 0.5;
  list[0] = 5;
  mark[5] = 1;
  int n = 1;
  lu_upd_apply_sparse(&a.f, s.data(), StepPattern{&n, list.data(), mark.data()});
  EXPECT_EQ(n, 3);
  EXPECT_DOUBLE_EQ(s[2], -1.0);
  EXPECT_DOUBLE_EQ(s[6], -2.0);
  // Backward on a unit vector at 6.
  std::vector<double> t(m, 0.0);
  t[6] = 1.0;
  lu_upd_apply_back(&a.f, t.data());
  EXPECT_DOUBLE_EQ(t[6], 2.0);
  EXPECT_DOUBLE_EQ(t[2], 1.0);  // 2 from update 1, then rewritten by update 0: 2 x 0.5
  EXPECT_DOUBLE_EQ(t[7], 6.0);
  EXPECT_DOUBLE_EQ(t[5], -2.0 * 2.0);

  // Setting the last update aside and back leaves the file as it was.
  const int count = a.f.count, stored = a.f.last_stored;
  lu_upd_drop_last(&a.f);
  EXPECT_EQ(a.f.count, count - 1);
  lu_upd_restore_last(&a.f);
  EXPECT_EQ(a.f.count, count);
  EXPECT_EQ(a.f.last_stored, stored);

  // A copy applies identically.
  UpdateFile c;
  lu_upd_init(&c);
  ASSERT_EQ(lu_upd_copy(&c, &a.f), 0);
  std::vector<double> wc = ws;
  lu_upd_apply(&c, wc.data());
  EXPECT_EQ(wc, w);
  EXPECT_EQ(c.capacity, a.f.capacity);
  lu_upd_release(&c);
}

// The file grows its entries on demand, refuses beyond its limit, and never
// cuts the arrays below the updates it holds.
TEST(UpdateFile, RoomAndResizeKeepStoredUpdates) {
  File a(10, 2, 8);
  add(&a.f, 1, 1.0, {{1, 1.0}, {3, 1.0}, {4, 1.0}});  // grows from 2 entries
  EXPECT_GE(a.f.entry_capacity, 4);
  a.f.entry_limit = 5;
  EXPECT_EQ(lu_upd_room(&a.f, 5), 1);
  // Shrinking requests keep what is stored.
  ASSERT_EQ(lu_upd_resize_entries(&a.f, 1), 0);
  EXPECT_GE(a.f.entry_capacity, 3);
  ASSERT_EQ(lu_upd_resize_updates(&a.f, 0, 0), 0);
  EXPECT_EQ(a.f.count, 1);
  std::vector<double> w{0, 2, 0, 1, 1, 0, 0, 0};
  lu_upd_apply(&a.f, w.data());
  EXPECT_DOUBLE_EQ(w[1], 4.0);
  lu_upd_clear(&a.f);
  EXPECT_EQ(a.f.count, 0);
  EXPECT_EQ(a.f.trouble, 0);
}

}  // namespace
