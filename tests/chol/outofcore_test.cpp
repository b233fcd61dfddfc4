// The out-of-core store: sizing of the working storage, the planning of the
// panels, the temporary directory and files, transfers across file blocks,
// the errors, and that no file outlives the factor on any way out.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "barrier/barrier_param.h"
#include "chol/chol_factor.h"
#include "chol/chol_numeric.h"
#include "chol_fixture.h"
#include "chol/chol_outofcore.h"
#include "chol/chol_solve.h"
#include "chol/chol_symbolic.h"
#include "chol/chol_workspace.h"
#include "env/env.h"
#include "env/files.h"
#include "env/mem.h"
#include "env/run_options.h"
#include "ipm/factor_controls.h"
#include "ipm/normal_factor.h"
#include "test_support.h"
#include "zolva.h"

namespace fs = std::filesystem;

namespace {

struct FactorHolder {
  CholFactor *f = nullptr;
  ~FactorHolder() { cholfactor_free(&f, 0); }
};

// A fresh, empty parent folder for the temporary directories of one test.
std::string parent_dir(const char *name) {
  fs::path p = fs::path(test_tmp_dir()) / (std::string("ooc_") + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

// Entries under the parent: the "zlv" directories and any files in them.
int entries_under(const std::string &parent) {
  int count = 0;
  for (auto it = fs::recursive_directory_iterator(parent); it != fs::recursive_directory_iterator();
       ++it)
    ++count;
  return count;
}

// Out-of-core symbolic factor of a random symmetric pattern with the work
// files under parent; block (doubles per file) is set before the files are
// made.  Returns the set-up's status.
int ooc_factor(ZLVenv env, FactorHolder &h, const std::string &parent, double megabytes,
               int64_t block, int n = 300, int degree = 3, int out_of_core = 1) {
  EXPECT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_OUT_OF_CORE, out_of_core), 0);
  EXPECT_EQ(ZLVsetdblparam(env, ZLV_PARAM_WORK_MEMORY, megabytes), 0);
  EXPECT_EQ(ZLVsetstrparam(env, ZLV_PARAM_WORK_DIR, parent.c_str()), 0);
  env->barrier->threads = 1;
  EXPECT_EQ(cholfactor_create(&h.f, n, 1, factor_controls_of_run(env)), 0);
  h.f->store.block = block;
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, n - 1);
  std::vector<std::set<int>> pattern(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    pattern[j].insert(j);
    for (int e = 0; e < degree; ++e) {
      int i = pick(rng);
      pattern[i].insert(j);
      pattern[j].insert(i);
    }
  }
  std::vector<int> begin, count, index, identity(static_cast<size_t>(n));
  for (auto &col : pattern) {
    begin.push_back(static_cast<int>(index.size()));
    count.push_back(static_cast<int>(col.size()));
    index.insert(index.end(), col.begin(), col.end());
  }
  std::iota(identity.begin(), identity.end(), 0);
  std::vector<int> perm = identity, inverse = identity;
  QPattern q{begin.data(), count.data(), index.data(), identity.data(), identity.data()};
  return symbolic_factor_q(env, h.f, n, &q, perm.data(), inverse.data());
}

// A store over files made by hand: nf factor and nu update files of block
// doubles in a fresh directory under parent.
struct HandStore {
  OutOfCoreStore s{};
  HandStore(ZLVenv env, const std::string &parent, int nf, int nu, int64_t block) {
    outofcore_init(&s);
    s.block = block;
    s.factor_files = nf;
    s.update_files = nu;
    EXPECT_EQ(temp_dir_create(env, parent.c_str(), "zlv", &s.directory), 0);
    EXPECT_EQ(outofcore_open_files(env, &s, 1), 0);
  }
  ~HandStore() { outofcore_release(&s); }
};

TEST(OutOfCoreFiles, TransfersContinueInTheNextFileAtABlockEnd) {
  EnvFixture fx;
  std::string parent = parent_dir("transfer");
  HandStore hs(fx.env, parent, 3, 2, 5);
  OutOfCoreStore *s = &hs.s;
  std::vector<double> data(15);
  std::iota(data.begin(), data.end(), 1.0);
  ASSERT_EQ(outofcore_write(s, OOC_FACTOR_SET, 0, 15, data.data()), 0);
  ASSERT_EQ(outofcore_write(s, OOC_UPDATE_SET, 3, 4, data.data()), 0);
  // Reads that start inside one file and end in the next, in both sets.
  std::vector<double> got(7, 0.0);
  ASSERT_EQ(outofcore_read(s, OOC_FACTOR_SET, 3, 7, got.data()), 0);
  EXPECT_EQ(got, std::vector<double>(data.begin() + 3, data.begin() + 10));
  ASSERT_EQ(outofcore_read(s, OOC_UPDATE_SET, 3, 4, got.data()), 0);
  EXPECT_EQ(std::vector<double>(got.begin(), got.begin() + 4),
            std::vector<double>(data.begin(), data.begin() + 4));
  outofcore_close_files(s);
  std::string dir = s->directory;
  EXPECT_EQ(fs::file_size(dir + "/zlvtmp0"), 5 * sizeof(double));
  EXPECT_EQ(fs::file_size(dir + "/zlvtmp2"), 5 * sizeof(double));
  EXPECT_EQ(fs::file_size(dir + "/zlvtmp3"), 5 * sizeof(double));
  EXPECT_EQ(fs::file_size(dir + "/zlvtmp4"), 2 * sizeof(double));
  // The directory is its owner's alone.
  struct stat st {};
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  outofcore_remove_files(s);
  EXPECT_EQ(entries_under(parent), 0);
}

// Transfers over three and more blocks, starting anywhere in the first
// (its piece above half a block, at half, below) and ending anywhere: each
// write lands where a reference array says and reads back whole.
TEST(OutOfCoreFiles, TransfersOverSeveralBlocksKeepEveryPiece) {
  EnvFixture fx;
  std::string parent = parent_dir("blocks");
  const int64_t block = 6;
  HandStore hs(fx.env, parent, 5, 0, block);
  OutOfCoreStore *s = &hs.s;
  std::vector<double> reference(30);
  std::iota(reference.begin(), reference.end(), 1.0);
  ASSERT_EQ(outofcore_write(s, OOC_FACTOR_SET, 0, 30, reference.data()), 0);
  struct Span {
    int64_t offset, count;
  };
  const Span spans[] = {{1, 14}, {2, 16}, {3, 13}, {5, 20}, {0, 30}, {7, 23}, {1, 28}};
  double mark = 100.0;
  for (const Span &sp : spans) {
    const std::string what = std::to_string(sp.offset) + "+" + std::to_string(sp.count);
    std::vector<double> got(static_cast<size_t>(sp.count), -1.0);
    ASSERT_EQ(outofcore_read(s, OOC_FACTOR_SET, sp.offset, sp.count, got.data()), 0) << what;
    EXPECT_EQ(got, std::vector<double>(reference.begin() + sp.offset,
                                       reference.begin() + sp.offset + sp.count))
        << what;
    std::vector<double> fresh(static_cast<size_t>(sp.count));
    std::iota(fresh.begin(), fresh.end(), mark);
    mark += 100.0;
    ASSERT_EQ(outofcore_write(s, OOC_FACTOR_SET, sp.offset, sp.count, fresh.data()), 0) << what;
    std::copy(fresh.begin(), fresh.end(), reference.begin() + sp.offset);
    std::vector<double> all(30, -1.0);
    ASSERT_EQ(outofcore_read(s, OOC_FACTOR_SET, 0, 30, all.data()), 0) << what;
    EXPECT_EQ(all, reference) << what;
  }
}

TEST(OutOfCoreFiles, FailedTransfersAreErrors) {
  EnvFixture fx;
  std::string parent = parent_dir("errors");
  HandStore hs(fx.env, parent, 2, 1, 4);
  OutOfCoreStore *s = &hs.s;
  std::vector<double> buf(8, 1.0);
  ASSERT_EQ(outofcore_write(s, OOC_FACTOR_SET, 0, 6, buf.data()), 0);
  struct Case {
    const char *what;
    int set;
    int64_t offset, count;
    bool write;
    int expected;
  };
  const Case cases[] = {
      {"read past what was written", OOC_FACTOR_SET, 4, 3, false, ZLV_ERR_TEMP_FILE_READ},
      {"read beyond the factor files", OOC_FACTOR_SET, 6, 3, false, ZLV_ERR_TEMP_FILE_READ},
      {"read beyond the update files", OOC_UPDATE_SET, 4, 1, false, ZLV_ERR_TEMP_FILE_READ},
      {"read at a negative offset", OOC_FACTOR_SET, -1, 1, false, ZLV_ERR_TEMP_FILE_READ},
      {"write beyond the factor files", OOC_FACTOR_SET, 7, 2, true, ZLV_ERR_TEMP_FILE_WRITE},
      {"empty read anywhere", OOC_UPDATE_SET, 100, 0, false, 0},
  };
  for (const Case &c : cases) {
    int st = c.write ? outofcore_write(s, c.set, c.offset, c.count, buf.data())
                     : outofcore_read(s, c.set, c.offset, c.count, buf.data());
    EXPECT_EQ(st, c.expected) << c.what;
  }
  // Files reopened for reading refuse writes.
  ASSERT_EQ(outofcore_open_files(fx.env, s, 0), 0);
  EXPECT_EQ(outofcore_write(s, OOC_FACTOR_SET, 0, 2, buf.data()), ZLV_ERR_TEMP_FILE_WRITE);
  EXPECT_EQ(outofcore_read(s, OOC_FACTOR_SET, 2, 3, buf.data()), 0);
  outofcore_release(s);
  EXPECT_EQ(entries_under(parent), 0);
}

TEST(OutOfCoreFiles, NoFilesOpenWhenThereIsNothingToHold) {
  EnvFixture fx;
  std::string parent = parent_dir("none");
  HandStore hs(fx.env, parent, 0, 0, 5);
  EXPECT_EQ(hs.s.files, nullptr);
  EXPECT_EQ(entries_under(parent), 1);  // the directory alone
}

TEST(OutOfCoreSizing, WorkingSizeIsRaisedOrLimited) {
  EnvFixture fx;
  MessageCollector warn;
  warn.listen(fx.env, MessageCollector::kWarning);
  struct Case {
    const char *what;
    double megabytes;
    int display;
    int64_t expected;
    bool warned;
  };
  // Largest panel 1000 doubles, factor 1e6 doubles.
  const Case cases[] = {
      {"none asked for", 0.0, 1, 2000, true},
      {"too little, display off", 0.001, 0, 2000, false},
      {"enough", 1.0, 1, 131072, false},
      {"the parameter's largest value", 1e75, 1, 1001000, false},
      {"more than the factor needs", 1e6, 1, 1001000, false},
  };
  for (const Case &c : cases) {
    warn.text.clear();
    EXPECT_EQ(outofcore_working_size(fx.env, c.megabytes, 1000, 1e6, c.display), c.expected)
        << c.what;
    EXPECT_EQ(warn.text.find("WARNING: not enough working storage allocated, increasing to "
                             "0.02MB\n") != std::string::npos,
              c.warned)
        << c.what << ": " << warn.text;
  }
}

// Set up through the symbolic factorization: the plan, the messages, one
// file per block, and nothing left once the factor is freed.
TEST(OutOfCoreSetup, PlansOpensAndRemovesTheFiles) {
  EnvFixture fx;
  std::string parent = parent_dir("setup");
  MessageCollector out, warn;
  out.listen(fx.env, MessageCollector::kResults);
  warn.listen(fx.env, MessageCollector::kWarning);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 2), 0);
  {
    FactorHolder h;
    ASSERT_EQ(ooc_factor(fx.env, h, parent, 0.0, 64), 0);
    ASSERT_TRUE(h.f->out_of_core);
    const OutOfCoreStore &s = h.f->store;
    const FactorThread *r = h.f->workspace->record;
    EXPECT_EQ(s.working_size, 2 * int64_t{r->largest_panel});
    EXPECT_EQ(s.area, r->largest_panel);
    EXPECT_NE(warn.text.find("WARNING: not enough working storage allocated"), std::string::npos);
    EXPECT_NE(out.text.find("Creating directory " + parent + "/zlv"), std::string::npos)
        << out.text;
    EXPECT_NE(out.text.find("Out-of-core factorization with 0MB of working storage"),
              std::string::npos);
    int n = h.f->dimension;
    int seen[3] = {0, 0, 0};
    for (int f = 0; f < n; f = h.f->panel[f] + 1) ++seen[s.modes[f]];
    EXPECT_GT(seen[2], 0);
    EXPECT_EQ(s.factor_size, h.f->nonzeros);
    // No panel is cut between files: the block is at least the largest one.
    EXPECT_EQ(s.block, std::max<int64_t>(64, r->largest_panel));
    int64_t nf = (static_cast<int64_t>(s.factor_size) + s.block - 1) / s.block;
    int64_t nu = (static_cast<int64_t>(s.update_size) + s.block - 1) / s.block;
    EXPECT_GT(nf + nu, 2);
    EXPECT_EQ(s.factor_files, nf);
    EXPECT_EQ(s.update_files, nu);
    EXPECT_EQ(entries_under(parent), 1 + nf + nu);
    EXPECT_TRUE(fs::exists(std::string(s.directory) + "/zlvtmp" + std::to_string(nf + nu - 1)));
  }
  EXPECT_EQ(entries_under(parent), 0);
}

// When everything fits, every panel is factored in resident runs: no
// subtree hands on an update matrix.
TEST(OutOfCoreSetup, AmpleWorkingStorageNeedsNoUpdateFiles) {
  EnvFixture fx;
  std::string parent = parent_dir("ample");
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  FactorHolder h;
  // The out-of-core decision is taken at 1e-6 MB; the plan then sees more.
  ASSERT_EQ(ooc_factor(fx.env, h, parent, 1e-6, 1 << 20), 0);
  ASSERT_TRUE(h.f->out_of_core);
  outofcore_remove_files(&h.f->store);
  OutOfCoreStore &s = h.f->store;
  FactorThread *r = h.f->workspace->record;
  outofcore_plan_modes(r, static_cast<int64_t>(h.f->nonzeros));
  for (int f = 0; f < h.f->dimension; f = h.f->panel[f] + 1) EXPECT_EQ(s.modes[f], 2) << f;
  EXPECT_EQ(outofcore_update_size(r), 0.0);
  int taken = 0;
  EXPECT_EQ(outofcore_panel_run(r, static_cast<int64_t>(h.f->nonzeros), 0, 1, 0, &taken),
            h.f->dimension);
  EXPECT_EQ(outofcore_panel_run(r, static_cast<int64_t>(h.f->nonzeros), h.f->dimension, 0, 1,
                                &taken),
            0);
}

TEST(OutOfCoreSetup, ErrorsLeaveNoFiles) {
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  MessageCollector err;
  err.listen(fx.env, MessageCollector::kError);
  {
    // No such working directory: the directory error, and nothing made.
    std::string parent = parent_dir("nodir");
    FactorHolder h;
    EXPECT_EQ(ooc_factor(fx.env, h, parent + "/missing", 0.0, 64), ZLV_ERR_FILE_WRITE_OPEN);
    EXPECT_EQ(entries_under(parent), 0);
  }
  {
    // Too few file handles for the files: the first that cannot be opened
    // is named, and the files already made go at once.
    std::string parent = parent_dir("nofile");
    int open_now = 0;
    for (auto &e : fs::directory_iterator("/proc/self/fd")) open_now += e.exists() ? 1 : 1;
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    struct rlimit low = old;
    low.rlim_cur = static_cast<rlim_t>(open_now + 4);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    FactorHolder h;
    int st = ooc_factor(fx.env, h, parent, 0.0, 8);
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(st, ZLV_ERR_TEMP_FILE_OPEN);
    EXPECT_NE(err.text.find("Trouble opening temporary file " + parent + "/zlv"),
              std::string::npos)
        << err.text;
    EXPECT_EQ(entries_under(parent), 0);
  }
}

// The solves read the panels from the files a run at a time and give what
// the solves in memory give: forwards the same operations in the same
// order, backwards up to the order of summation.  A damaged file is a read
// error.
TEST(OutOfCoreSolve, MatchesTheSolveInMemory) {
  EnvFixture fx;
  std::string parent = parent_dir("solve");
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  FactorHolder h;
  ASSERT_EQ(ooc_factor(fx.env, h, parent, 0.0, 1 << 20, 300, 3, 0), 0);
  CholFactor *f = h.f;
  FactorThread *r = f->workspace->record;
  int n = f->dimension;
  // Any values serve: the substitutions do not care how L came about.
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int k = 0; k < static_cast<int>(f->nonzeros); ++k) f->values[k] = value(rng);
  for (int j = 0; j < n; ++j) f->pivots[j] = 1.0 + std::fabs(value(rng));
  r->values = f->values;
  r->pivots = f->pivots;
  std::vector<double> b(static_cast<size_t>(n));
  for (double &v : b) v = value(rng);
  std::vector<double> y_in = b, x_in = b;
  ASSERT_EQ(solve_forward_range(r, 0, n, y_in.data()), 0);
  ASSERT_EQ(solve_backward_range(r, 0, n, x_in.data()), 0);

  ASSERT_EQ(outofcore_setup(r, &f->store), 0);
  OutOfCoreStore *s = &f->store;
  ASSERT_LT(s->working_size, static_cast<int64_t>(f->nonzeros) / 2) << "one run holds all";
  ASSERT_EQ(outofcore_write(s, OOC_FACTOR_SET, 0, static_cast<int64_t>(f->nonzeros), f->values),
            0);
  std::vector<double> y_out = b, x_out = b;
  ASSERT_EQ(outofcore_solve_range(r, TASK_FORWARD, 0, n, y_out.data()), 0);
  EXPECT_EQ(y_out, y_in);
  ASSERT_EQ(outofcore_solve_range(r, TASK_BACKWARD, 0, n, x_out.data()), 0);
  for (int i = 0; i < n; ++i)
    EXPECT_NEAR(x_out[i], x_in[i], 1e-12 * (1.0 + std::fabs(x_in[i]))) << i;

  // A panel read on its own, from a row on, is the panel's storage there.
  int last = f->panel[n - 1] >= n - 1 ? n - 1 : f->panel[n - 1];
  s->resident_first = s->resident_end = -1;
  int status = 0;
  int w = f->panel[last] - last + 1;
  double *tail = outofcore_panel_data(r, last, w - 1, 0, &status);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail[0], f->values[f->starts[last] + outofcore_row_offset(w - 1, w)]);

  // Files cut short: the solve stops with a read error.
  s->resident_first = s->resident_end = -1;
  for (int i = 0; i < s->factor_files; ++i) ASSERT_EQ(ftruncate(fileno(s->files[i]), 8), 0);
  std::vector<double> y_bad = b;
  EXPECT_EQ(outofcore_solve_range(r, TASK_FORWARD, 0, n, y_bad.data()), ZLV_ERR_TEMP_FILE_READ);
  f->store.resident_first = -1;
}

// The normal matrix of a random A with a random D, factored in memory and
// with the panels in files.
struct NormalRun {
  CholFactor *factor = nullptr;
  std::vector<int> perm, inverse, drop;
  std::vector<double> scaling;
  RowPermutation order{};
  BarrierIterState state{};
  BarrierObject object{};
  ~NormalRun() { cholfactor_free(&factor, static_cast<int>(perm.size())); }
  // all_runs: every panel is factored in runs (no subtree in memory);
  // before_numeric runs between the symbolic and the numeric factorization,
  // which is expected to answer status.
  void factor_it(ZLVenv env, TestBarrier &tb, unsigned seed, bool all_runs = false,
                 const std::function<void(CholFactor *)> &before_numeric = {}, int status = 0) {
    int n = tb.dimension();
    perm.resize(static_cast<size_t>(n));
    std::iota(perm.begin(), perm.end(), 0);
    inverse = perm;
    order = {perm.data(), inverse.data()};
    drop.assign(static_cast<size_t>(n + tb.problem.cols), 0);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> decade(-2.0, 2.0);
    scaling.assign(static_cast<size_t>(tb.problem.cols + tb.problem.rows), 0.0);
    for (int c = 0; c < tb.problem.cols; ++c) scaling[c] = std::pow(10.0, decade(rng));
    state.scaling = scaling.data();
    state.row_mark = drop.data();
    ASSERT_EQ(cholfactor_create(&factor, n, 1, factor_controls_of_run(env)), 0);
    object = {&tb.problem, nullptr, &state, &order, factor, tb.dense_or_null(), nullptr};
    ASSERT_EQ(symbolic_factor_normal(env, &object), 0);
    if (all_runs && factor->out_of_core)
      std::fill(factor->store.modes, factor->store.modes + n, 2);
    if (before_numeric) before_numeric(factor);
    tb.row_copy_build();
    ASSERT_EQ(normal_matrix_factor(env, &object), status);
  }
};

// Per panel (at its first column), whether an update matrix reached it,
// directly or through one of its sources: only those may differ from the
// factor in memory, by the order in which the updates are summed.
std::vector<char> reached_by_update_matrices(const CholFactor *f) {
  std::vector<char> reached(static_cast<size_t>(f->dimension), 0);
  for (int t = 0; t < f->dimension; t = f->panel[t] + 1)
    for (int e = f->update_start[t]; e < f->update_start[t + 1]; ++e) {
      int g = f->update_source[e];
      if (f->store.modes[g] == 1 || reached[g]) reached[t] = 1;
    }
  return reached;
}

// How the out-of-core factor is compared with the one in memory.
struct Comparison {
  bool all_runs = false;  // every panel factored in runs
  // Allowed relative difference in the panels that update matrices reach;
  // negative: not compared (on a nearly singular matrix the order of
  // summation decides which pivots are lost to cancellation).
  double reached_tolerance = -1.0;
  int threads = 1;  // of both factors; out of core it runs on the calling thread
};

// Factors A·D·Aᵀ in memory and out of core (rows in the fill-reducing order
// when ordered) and compares: every panel that no update matrix reaches is
// the same to the last bit, the others as asked; the solutions agree when
// the whole factor is compared, and no file is left afterwards.  Returns
// the panels that update matrices reached.
int expect_same_factor(ZLVenv env, const SparseColumns &a, bool ordered, const std::string &what,
                       Comparison how) {
  std::string parent = parent_dir(("factor_" + what).c_str());
  EXPECT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  EXPECT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_THREADS, test_threads(how.threads)), 0);
  EXPECT_EQ(ZLVsetstrparam(env, ZLV_PARAM_WORK_DIR, parent.c_str()), 0);
  EXPECT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_OUT_OF_CORE, 0), 0);
  std::vector<double> x_in, values, pivots_in;
  auto factor = [&](NormalRun &run, TestBarrier &tb) {
    if (ordered) {
      ASSERT_NO_FATAL_FAILURE(order_rows(env, tb));
    }
    ASSERT_NO_FATAL_FAILURE(run.factor_it(env, tb, 5, how.all_runs));
  };
  {
    TestBarrier tb(a);
    NormalRun run;
    factor(run, tb);
    if (testing::Test::HasFatalFailure()) return 0;
    EXPECT_FALSE(run.factor->out_of_core);
    values.assign(run.factor->values, run.factor->values + static_cast<int64_t>(run.factor->nonzeros));
    pivots_in.assign(run.factor->pivots, run.factor->pivots + run.factor->dimension);
    std::vector<double> b(static_cast<size_t>(tb.dimension()), 1.0);
    x_in.resize(b.size());
    EXPECT_EQ(factor_solve(&run.object, x_in.data(), b.data(), 0), 0);
  }
  EXPECT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_OUT_OF_CORE, 1), 0);
  EXPECT_EQ(ZLVsetdblparam(env, ZLV_PARAM_WORK_MEMORY, 0.0), 0);
  int reached_count = 0;
  {
    TestBarrier tb(a);
    NormalRun run;
    factor(run, tb);
    if (testing::Test::HasFatalFailure()) return 0;
    CholFactor *f = run.factor;
    EXPECT_TRUE(f->out_of_core) << what;
    if (!f->out_of_core) return 0;
    EXPECT_LT(f->store.working_size, static_cast<int64_t>(f->nonzeros)) << what;
    std::vector<double> read(values.size());
    EXPECT_EQ(outofcore_read(&f->store, OOC_FACTOR_SET, 0, static_cast<int64_t>(read.size()),
                             read.data()),
              0);
    std::vector<char> reached = reached_by_update_matrices(f);
    auto same = [&](bool in_reached, double got, double want) {
      if (!in_reached) return got == want;
      return how.reached_tolerance < 0 ||
             std::fabs(got - want) <= how.reached_tolerance * (1.0 + std::fabs(want));
    };
    int mismatched = 0;
    for (int p = 0; p < f->dimension; p = f->panel[p] + 1) {
      reached_count += reached[p];
      for (int64_t k = f->starts[p]; k < f->starts[f->panel[p] + 1]; ++k)
        mismatched += !same(reached[p], read[k], values[k]);
      for (int j = p; j <= f->panel[p]; ++j)
        mismatched += !same(reached[p], f->pivots[j], pivots_in[j]);
    }
    EXPECT_EQ(mismatched, 0) << what << ": " << reached_count << " panels reached by update matrices";
    std::vector<double> b(static_cast<size_t>(tb.dimension()), 1.0);
    std::vector<double> x_out(b.size());
    EXPECT_EQ(factor_solve(&run.object, x_out.data(), b.data(), 0), 0);
    if (reached_count == 0 || how.reached_tolerance >= 0) {
      double xn = 1.0;
      for (double v : x_in) xn = std::max(xn, std::fabs(v));
      int far = 0;
      for (size_t i = 0; i < x_in.size(); ++i) far += std::fabs(x_out[i] - x_in[i]) > 1e-10 * xn;
      EXPECT_EQ(far, 0) << what;
    }
  }
  EXPECT_EQ(entries_under(parent), 0) << what;
  return reached_count;
}

// A well-conditioned matrix: subtrees hand on update matrices, and the
// factor agrees to rounding, also when the factor is made for several
// threads; with every panel in runs it is the same.
TEST(OutOfCoreFactor, SameFactorAsInMemory) {
  EnvFixture fx;
  std::mt19937 rng(11);
  SparseColumns a = random_columns(rng, 400, 900, 0.006);
  EXPECT_GT(expect_same_factor(fx.env, a, false, "random", {false, 1e-9}), 0)
      << "no update matrix used";
  EXPECT_GT(expect_same_factor(fx.env, a, false, "random_threads", {false, 1e-9, 4}), 0);
  EXPECT_EQ(expect_same_factor(fx.env, a, false, "random_runs", {true, -1.0}), 0);
}

// A file that cannot be written or read ends the factorization with the
// error at once; freeing the factor then removes every file.
TEST(OutOfCoreFactor, FileErrorsEndTheFactorization) {
  struct Case {
    const char *what;
    int first_file;  // 0: the factor files; -1: the update files
    const char *mode;
    int status;
  };
  const Case cases[] = {{"factor files read-only", 0, "rb", ZLV_ERR_TEMP_FILE_WRITE},
                        {"update files write-only", -1, "wb", ZLV_ERR_TEMP_FILE_READ}};
  std::mt19937 rng(11);
  SparseColumns a = random_columns(rng, 400, 900, 0.006);
  for (const Case &c : cases) {
    EnvFixture fx;
    std::string parent = parent_dir("file_errors");
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_OUT_OF_CORE, 1), 0);
    ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_WORK_MEMORY, 0.0), 0);
    ASSERT_EQ(ZLVsetstrparam(fx.env, ZLV_PARAM_WORK_DIR, parent.c_str()), 0);
    {
      TestBarrier tb(a);
      NormalRun run;
      auto reopen = [&](CholFactor *f) {
        OutOfCoreStore *s = &f->store;
        ASSERT_TRUE(f->out_of_core);
        ASSERT_GT(s->update_files, 0) << "no update matrix to read";
        int from = c.first_file < 0 ? s->factor_files : 0;
        int to = c.first_file < 0 ? s->factor_files + s->update_files : s->factor_files;
        for (int i = from; i < to; ++i) {
          std::string name = std::string(s->directory) + "/zlvtmp" + std::to_string(i);
          std::fclose(s->files[i]);
          s->files[i] = std::fopen(name.c_str(), c.mode);
          ASSERT_NE(s->files[i], nullptr);
        }
      };
      run.factor_it(fx.env, tb, 5, false, reopen, c.status);
      EXPECT_GT(entries_under(parent), 0) << c.what << ": the files stay until the factor goes";
    }
    EXPECT_EQ(entries_under(parent), 0) << c.what;
  }
}

// Once the run's time is up the factorization out of core stops before its
// next panel, in subtrees and in runs alike: nothing reaches the factor
// files when the time was up before it started.
TEST(OutOfCoreFactor, StopsWhenTheRunsTimeIsUp) {
  std::mt19937 rng(11);
  SparseColumns a = random_columns(rng, 400, 900, 0.006);
  for (bool all_runs : {false, true}) {
    EnvFixture fx;
    Environment *env = reinterpret_cast<Environment *>(fx.env);
    std::string parent = parent_dir(all_runs ? "time_runs" : "time_subtrees");
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_OUT_OF_CORE, 1), 0);
    ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_WORK_MEMORY, 0.0), 0);
    ASSERT_EQ(ZLVsetstrparam(fx.env, ZLV_PARAM_WORK_DIR, parent.c_str()), 0);
    RunScope scope(env);
    TestBarrier tb(a);
    NormalRun run;
    auto expire = [&](CholFactor *f) {
      ASSERT_TRUE(f->out_of_core);
      run_deadline_set(env, elapsed_seconds(env) - 1.0);
    };
    run.factor_it(fx.env, tb, 5, all_runs, expire, kRunTimeUp);
    FILE *first = run.factor->store.files[0];
    ASSERT_EQ(std::fseek(first, 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(first), 0L) << (all_runs ? "runs" : "subtrees");
  }
}

TEST(OutOfCoreFactor, SameFactorAsInMemoryOnNetlib) {
  if (netlib_dir().empty()) GTEST_SKIP() << "netlib models absent";
  for (const char *name : {"25fv47", "degen3", "pilot", "pilot87", "dfl001", "maros-r7", "d2q06c", "greenbea", "80bau3b", "fit2p"}) {
    DataEnvFixture fx;
    SparseColumns a;
    ASSERT_NO_FATAL_FAILURE(netlib_columns(fx.env, name, &a));
    expect_same_factor(fx.env, a, true, name, {false, -1.0});
    expect_same_factor(fx.env, a, true, std::string(name) + "_runs", {true, -1.0});
  }
}

}  // namespace
