// Random sequences of API calls on small problems, read from bytes, with the
// whole problem compared around every call.  Shared by the fuzz target
// fuzz_calls and by the replay of its saved long runs (tests/drive).
//
// The bytes build a problem of up to 5 columns and 4 rows, library-owned
// (ZLVcopylp, ZLVcopylpwnames) or over arrays the sequence owns (ZLVloadlp,
// with spare room), then pick calls: changes of every kind, column types, Q,
// SOS sets, orders, MIP starts, user cuts and lazy rows, names, the
// optimizers, presolve, analysis, writers, clones, starting bases and the
// caller's own edits of a loaded problem's arrays.  The image of a call is
// the problem as the queries read it (ProblemImage), its MIP data (MipImage)
// and a loaded problem's arrays as the caller sees them.  Faults:
//   - a refused call changed the image;
//   - an optimizer, analysis, writer, clone or parameter call changed it,
//     whatever it returned (the MIP start that a search or a presolve renews
//     and the binary bounds that a search clamps aside);
//   - a successful change other than a deletion lost rows or columns;
//   - ZLVgetcoef disagrees with ZLVgetcols, ZLVgetobj or ZLVgetrhs;
//   - a written model reads back as another problem (roundtrip::Comparison,
//     and the same user cuts and lazy rows), or a refused writer left a file;
//   - a clone is not the problem;
//   - ZLVgetcoef does not read an edit the caller made in its arrays;
//   - ZLVunloadprob leaves arrays that are not the problem.
// Each byte read past the end is 0; a run ends when the bytes do or after
// its count of steps.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../files/model_compare.h"
#include "mip_image.h"
#include "problem_image.h"
#include "zolva.h"

namespace calls {

// ---- The bytes --------------------------------------------------------------

struct Bytes {
  // Points at the next unread byte. It moves only while left is above 0, so it does not pass the
  // end of the input; the storage belongs to the caller of Sequence::run.
  const uint8_t *at = nullptr;
  size_t left = 0;

  // Past the end the result is 0 and neither field moves. Code that still reads then gets a fixed
  // answer: pick gives 0 and value gives the first palette entry, 0.
  unsigned byte() {
    if (left == 0) return 0;
    --left;
    return *at++;
  }
  // 0 .. k - 1; nothing is read for k <= 0.
  int pick(int k) { return k <= 0 ? 0 : static_cast<int>(byte() % static_cast<unsigned>(k)); }
  // One byte makes one number, so a saved input keeps its meaning only while the palette keeps its
  // length and order. The entries are ordinary values mixed with huge, tiny and denormal ones and
  // a negative zero.
  double value() {
    static const double kPalette[] = {
        0, 1, -1, 2, -2.5, 3, 4, 0.5, 7, -3, 10, 1e20, -1e20, 1e300, 1e-300, 5e-324, -5e-324,
        1e38, -1e38, 9.99e37, 1e-9, 1e9, -0.0, 1e6, 1e-6, 1e19, 2.2250738585072014e-308, 0.1,
        1e15, -1e15};
    const unsigned b = byte();
    // The palette has 30 entries, so the 240 byte values below 240 hit each of them eight times.
    // Byte 41, for example, gives index 11, which is 1e20.
    if (b < 240) return kPalette[b % (sizeof kPalette / sizeof kPalette[0])];
    if (b == 250) return NAN;
    if (b == 251) return INFINITY;
    if (b == 252) return -INFINITY;
    // The remaining bytes give small whole numbers from -3 to 3: byte 240 leaves 2 modulo 7 and
    // gives -1.
    return static_cast<double>(static_cast<int>(b % 7)) - 3;
  }
  // Replaces NaN and the infinities by 1, while large values such as 1e300 pass. caller_edit needs
  // this, because it compares what it wrote with a plain !=, which is true for a NaN even when
  // nothing was lost.
  double finite() {
    const double v = value();
    return std::isfinite(v) ? v : 1;
  }
  // L, G and E come up twice as often as R, and X once in eight, so most rows get an ordinary
  // sense letter.
  char sense() { return "LGERLGEX"[pick(8)]; }
};

// ---- The caller's arrays of a loaded problem -----------------------------------

struct Loaded {
  // The room given to ZLVloadlp, not the size of the problem. A change may leave the problem
  // larger than these, so code that indexes the arrays by the problem's counts must compare them
  // first.
  int colspace = 0, rowspace = 0, nzspace = 0;
  bool ranged = false;
  // ZLVloadlp receives pointers into these vectors. They must not be resized or moved from the
  // load until finish has unloaded the problem.
  std::vector<double> obj, lb, ub, rhs, rng, val;
  std::vector<char> sense;
  std::vector<int> beg, cnt, ind;

  // The first n columns and m rows as the caller sees them (no more than
  // the spaces hold; columns whose entries leave the arrays are cut short).
  CallerArraysImage image(int n, int m) const {
    // The problem's counts may have outgrown the arrays, and the copies below would then run past
    // the ends of beg and cnt.
    n = std::min(n, colspace);
    m = std::min(m, rowspace);
    std::vector<int> b(beg.begin(), beg.begin() + n), c(cnt.begin(), cnt.begin() + n);
    for (int j = 0; j < n; ++j) {
      // A column that begins outside the arrays is treated as empty. For one that begins inside,
      // the count is cut at the end: with nzspace 10, a begin of 8 and a count of 5, two entries
      // are read. The max handles a negative count, which caller edit 5 can produce.
      if (b[j] < 0 || b[j] > nzspace) b[j] = c[j] = 0;
      c[j] = std::max(0, std::min(c[j], nzspace - b[j]));
    }
    CallerArraysImage a = CallerArraysImage::of(n, m, obj.data(), rhs.data(), sense.data(),
                                                b.data(), c.data(), ind.data(), val.data(),
                                                lb.data(), ub.data(), ranged ? rng.data() : nullptr);
    // The clipped copies serve only to read the entries. The raw begins and counts go into the
    // image, so a call that alters one of them is noticed even where clipping would hide the
    // difference.
    a.beg.assign(beg.begin(), beg.begin() + n);
    a.cnt.assign(cnt.begin(), cnt.begin() + n);
    return a;
  }
};

// ---- The sequence ---------------------------------------------------------------

// An input of up to kShortInput bytes runs kShortSteps calls at most, a
// longer one (a long run) kLongSteps; none is longer than kLongestInput.
constexpr size_t kShortInput = 4000, kLongestInput = 100000;
constexpr int kShortSteps = 60, kLongSteps = 3000;

// An input of 4000 bytes gets 60 steps and one of 4001 bytes gets 3000, so adding a byte to a
// saved input at the limit changes how far it runs.
inline int steps_for(size_t size) { return size <= kShortInput ? kShortSteps : kLongSteps; }

// The kind tells call() what to compare. A kChange call that is refused is held to the same rule
// as a kKeep call: nothing may differ afterwards.
enum class Kind {
  kChange,       // changes the problem when it succeeds
  kKeep,         // changes nothing, whatever it returns
  kKeepStart,    // the same, but may renew the MIP start and clamp binary bounds
};

// Decodes one input into a problem and a series of calls on it, and keeps the first fault. An
// object can run many inputs one after another, since run resets the state and the environment's
// parameters. The order in which bytes are read is the format of the saved inputs: adding,
// dropping or moving a read gives every later byte another meaning.
class Sequence {
 public:
  // Files go to dir; trace names each call on stderr.
  Sequence(ZLVenv env, std::string dir, bool trace)
      : env_(env), dir_(std::move(dir)), trace_(trace) {}

  // Runs the calls the bytes make: the first fault found ("" when none).
  std::string run(const uint8_t *data, size_t size) {
    // Inputs outside these sizes are not run and count as having no fault.
    if (size < 2 || size > kLongestInput) return "";
    in_ = Bytes{data, size};
    steps_ = steps_for(size);
    fault_.clear();
    loaded_ = Loaded{};
    loaded_on_ = false;
    // The parameters take the first two bytes, before the problem is built. Swapping these two
    // steps would decode every saved input differently.
    set_params();
    lp_ = build();
    // A null problem, such as a load that ZLVloadlp refused, ends the run without a fault, because
    // there is nothing to compare.
    if (!lp_) return "";
    // The loop stops at the first fault, so the message describes the problem as it was then. The
    // counter hides the method of the same name, hence this->step().
    for (int step = 0; in_.left > 0 && step < steps_ && fault_.empty(); ++step) this->step();
    // Runs after a fault too, because it also releases the problem; its own comparisons are
    // skipped in that case.
    finish();
    return fault_;
  }

  // Bytes the last run read.
  size_t read_from(size_t size) const { return size - in_.left; }

 private:
  // Belongs to whoever made the Sequence and is not closed here, but each run that starts resets
  // its parameters.
  ZLVenv env_;
  std::string dir_;
  bool trace_;
  int steps_ = 0;
  Bytes in_;
  ZLVlp lp_ = nullptr;
  Loaded loaded_;
  // True from a successful ZLVloadlp until finish. While it is false, loaded_ is not backing lp_
  // and must not be compared with it.
  bool loaded_on_ = false;
  std::string fault_;

  // Keeps the first message and drops later ones, which are often consequences of the first.
  void fail(const std::string &what) {
    if (fault_.empty()) fault_ = what;
  }

  // Starts from the defaults, so that a parameter changed by the previous run does not carry over.
  // Two settings come from the input, data check and presolve; the rest are fixed. The limits cap
  // the work of a single optimizer call, which matters when a long run makes up to 3000 steps.
  void set_params() {
    ZLVsetdefaults(env_);
    ZLVsetintparam(env_, ZLV_PARAM_SCREEN_OUTPUT, 0);
    ZLVsetintparam(env_, ZLV_PARAM_DATA_CHECK, in_.pick(2));
    ZLVsetintparam(env_, ZLV_PARAM_PRESOLVE, in_.pick(2));
    ZLVsetintparam(env_, ZLV_PARAM_MIP_THREADS, 1);
    ZLVsetintparam(env_, ZLV_PARAM_BAR_THREADS, 1);
    ZLVsetintparam(env_, ZLV_PARAM_ITERATION_LIMIT, 2000);
    ZLVsetintparam(env_, ZLV_PARAM_NODE_LIMIT, 200);
    ZLVsetdblparam(env_, ZLV_PARAM_TIME_LIMIT, 5.0);
    ZLVsetintparam(env_, ZLV_PARAM_BAR_ITERATION_LIMIT, 200);
  }

  // Builds 1 to 5 columns and 0 to 4 rows. Mode 0 copies the data, mode 1 copies it with names,
  // and mode 2 loads it over loaded_. The data is drawn the same way for all three, so the mode
  // changes only how the problem is handed over.
  ZLVlp build() {
    const int n = 1 + in_.pick(5), m = in_.pick(5), mode = in_.pick(3);
    const int objsen = in_.pick(4) ? 1 : -1;
    const bool ranged = in_.pick(2) != 0;
    // The row arrays have one element more than there are rows, so that data() points at real
    // storage even when m is 0.
    std::vector<double> obj(n), lb(n), ub(n), rhs(m + 1), rng(m + 1), val;
    std::vector<char> sense(m + 1);
    std::vector<int> beg(n), cnt(n), ind;
    for (int j = 0; j < n; ++j) {
      obj[j] = in_.value();
      // Three picks in four give a lower bound of 0, and two in three give an upper bound of 1e20.
      // The others take any value, including NaN or a lower bound above the upper one.
      lb[j] = in_.pick(4) ? 0 : in_.value();
      ub[j] = in_.pick(3) ? 1e20 : in_.value();
      beg[j] = static_cast<int>(ind.size());
      for (int i = 0; i < m; ++i) {
        // Two picks in three place an entry. Rows are visited in rising order, so a column starts
        // sorted and without duplicates; later calls and edits may change that.
        if (!in_.pick(3)) continue;
        ind.push_back(i);
        val.push_back(in_.value());
      }
      cnt[j] = static_cast<int>(ind.size()) - beg[j];
    }
    for (int i = 0; i < m; ++i) {
      rhs[i] = in_.value();
      sense[i] = in_.sense();
      // Half of the X letters become L, which leaves X on about one row in sixteen. More of them
      // would make many builds end in a refusal.
      if (sense[i] == 'X' && in_.pick(2)) sense[i] = 'L';
      rng[i] = in_.value();
    }
    // The count is taken before the padding element is added below; that element keeps ind and val
    // from being empty and is not part of the problem.
    const int nz = static_cast<int>(ind.size());
    ind.push_back(0);
    val.push_back(0);
    int st = 0;
    if (mode < 2) {
      ZLVlp lp = ZLVcreateprob(env_, &st, "p");
      // Ten names are enough for at most 5 columns and 4 rows. They read c0, c1 and so on for
      // columns and r0, r1 for rows.
      char names[10][16];
      std::vector<char *> cn, rn;
      for (int k = 0; k < n + m; ++k) {
        std::snprintf(names[k], sizeof names[k], "%c%d", k < n ? 'c' : 'r', k < n ? k : k - n);
        (k < n ? cn : rn).push_back(names[k]);
      }
      const double *r = ranged ? rng.data() : nullptr;
      // The status is only traced. When the copy is refused, the sequence goes on with whatever
      // problem lp then holds.
      st = mode == 0 ? ZLVcopylp(env_, lp, n, m, objsen, obj.data(), rhs.data(), sense.data(),
                                 beg.data(), cnt.data(), ind.data(), val.data(), lb.data(),
                                 ub.data(), r)
                     : ZLVcopylpwnames(env_, lp, n, m, objsen, obj.data(), rhs.data(),
                                       sense.data(), beg.data(), cnt.data(), ind.data(),
                                       val.data(), lb.data(), ub.data(), r, cn.data(), rn.data());
      if (trace_) std::fprintf(stderr, "build copy%s n=%d m=%d -> %d\n", mode ? "wnames" : "", n, m, st);
      return lp;
    }
    Loaded &L = loaded_;
    // The spaces exceed the problem by varying amounts, so that growth inside the arrays and
    // growth beyond them can both occur. With n = 3 and m = 2, colspace is 6 to 8 and rowspace 2
    // to 4.
    L.colspace = n + m + 1 + in_.pick(3);
    L.rowspace = m + in_.pick(3);
    L.nzspace = nz + m + 1 + in_.pick(4);
    L.ranged = ranged;
    // rowspace may be 0, but the vectors still get one element so that their pointers are usable.
    // The library is told the true rowspace.
    const int rows = std::max(L.rowspace, 1);
    L.obj.assign(L.colspace, 0);
    L.lb.assign(L.colspace, 0);
    L.ub.assign(L.colspace, 0);
    L.beg.assign(L.colspace, 0);
    L.cnt.assign(L.colspace, 0);
    L.rhs.assign(rows, 0);
    L.rng.assign(rows, 0);
    L.sense.assign(rows, 0);
    L.ind.assign(L.nzspace, 0);
    L.val.assign(L.nzspace, 0);
    std::copy(obj.begin(), obj.end(), L.obj.begin());
    std::copy(lb.begin(), lb.end(), L.lb.begin());
    std::copy(ub.begin(), ub.end(), L.ub.begin());
    std::copy(beg.begin(), beg.end(), L.beg.begin());
    std::copy(cnt.begin(), cnt.end(), L.cnt.begin());
    std::copy(ind.begin(), ind.begin() + nz, L.ind.begin());
    std::copy(val.begin(), val.begin() + nz, L.val.begin());
    std::copy(rhs.begin(), rhs.begin() + m, L.rhs.begin());
    std::copy(sense.begin(), sense.begin() + m, L.sense.begin());
    std::copy(rng.begin(), rng.begin() + m, L.rng.begin());
    // The library works on the vectors of loaded_ from here on, not on the local ones, which are
    // gone when build returns.
    ZLVlp lp = ZLVloadlp(env_, "ld", n, m, objsen, L.obj.data(), L.rhs.data(), L.sense.data(),
                         L.beg.data(), L.cnt.data(), L.ind.data(), L.val.data(), L.lb.data(),
                         L.ub.data(), ranged ? L.rng.data() : nullptr, L.colspace, L.rowspace,
                         L.nzspace);
    if (trace_)
      std::fprintf(stderr, "build loadlp n=%d m=%d spaces %d %d %d -> %s\n", n, m, L.colspace,
                   L.rowspace, L.nzspace, lp ? "loaded" : "refused");
    loaded_on_ = lp != nullptr;
    return lp;
  }

  int cols() const { return ZLVgetnumcols(env_, lp_); }
  int rows() const { return ZLVgetnumrows(env_, lp_); }
  // Gives -1 up to the number of rows, so one index before the first row and one past the last are
  // included. With 4 rows the results are -1 to 4. The count is read anew on each use, so the
  // range follows the problem as it grows or shrinks.
  int row_index() { return in_.pick(rows() + 2) - 1; }
  int col_index() { return in_.pick(cols() + 2) - 1; }

  CallerArraysImage arrays() const { return loaded_.image(cols(), rows()); }

  // Prints with 17 significant digits, enough to tell any two different doubles apart, so a change
  // in the last bit shows in the message.
  static std::string arrays_text(const CallerArraysImage &a) {
    std::string t;
    char b[64];
    const auto list = [&](const char *what, const auto &v) {
      t += std::string("\n  ") + what + ":";
      for (const auto x : v) {
        std::snprintf(b, sizeof b, " %.17g", static_cast<double>(x));
        t += b;
      }
    };
    list("obj", a.obj);
    list("lb", a.lb);
    list("ub", a.ub);
    list("rhs", a.rhs);
    list("rng", a.rng);
    list("beg", a.beg);
    list("cnt", a.cnt);
    list("ind", a.ind);
    list("val", a.val);
    t += "\n  sense: " + a.sense;
    return t;
  }

  // ---- One call and its checks ----

  template <class Call>
  void call(const char *name, Kind kind, Call &&make) {
    // Both images and the caller's arrays are taken before the call. An edit made by caller_edit
    // since the last call is therefore part of the starting state and is not blamed on this call.
    const ProblemImage p0 = ProblemImage::of(env_, lp_);
    const MipImage m0 = MipImage::of(env_, lp_);
    const CallerArraysImage a0 = loaded_on_ ? arrays() : CallerArraysImage{};
    const int rc = make();
    if (trace_)
      std::fprintf(stderr, "  %s -> %d (n %d type %d)\n", name, rc, cols(),
                   ZLVgetprobtype(env_, lp_));
    const ProblemImage p1 = ProblemImage::of(env_, lp_);
    MipImage m1 = MipImage::of(env_, lp_);
    // Runs after every call, including a successful change, for which little else is compared.
    check_queries(name);
    const std::string said = std::string(name) + " (status " + std::to_string(rc) + ")";
    if (kind == Kind::kChange && rc == 0) {
      // Deletions are recognised by the name passed in, so the strings in step() must stay exactly
      // delrows and delcols. A new call that deletes must be added here, or its success is
      // reported as lost rows or columns.
      const bool deletion = std::string(name) == "delrows" || std::string(name) == "delcols";
      if (!deletion && (p1.ncols < p0.ncols || p1.nrows < p0.nrows))
        fail(said + " lost rows or columns:\nnow " + p1.text() + "\nwas " + p0.text());
      return;
    }
    if (kind == Kind::kKeepStart) {
      // The old start is copied over the new one, which takes it out of the comparison below while
      // the SOS sets, order and cuts are still compared.
      m1.start = m0.start;
      m1.startval = m0.startval;
    }
    // A search may leave the binary bounds clamped, so two results are accepted: the old problem
    // as it was, or the old problem with its binaries clamped. A state between the two counts as a
    // fault.
    const bool same = p1 == p0 || (kind == Kind::kKeepStart && p1 == p0.with_binaries_clamped());
    if (!same) fail(said + " changed the problem:\nnow " + p1.text() + "\nwas " + p0.text());
    if (!(m1 == m0)) fail(said + " changed the SOS sets, order, MIP start or cuts");
    // Bounds a search clamped are the caller's too.
    if (loaded_on_ && p1 == p0 && arrays() != a0)
      fail(said + " changed the caller's arrays:\nnow " + arrays_text(arrays()) + "\nwas " +
           arrays_text(a0));
  }

  // ZLVgetcoef reads what ZLVgetobj, ZLVgetrhs and ZLVgetcols read.
  void check_queries(const char *name) {
    const int n = cols(), m = rows();
    const ProblemImage p = ProblemImage::of(env_, lp_);
    // Holds, for each row, the last column it was seen in. Comparing with j finds a duplicate
    // without clearing the array per column. A duplicate or a row out of range ends the check,
    // because ZLVgetcoef returns one value and could not match two entries.
    std::vector<int> seen(m + 1, -1);
    for (int j = 0; j < n; ++j) {
      const int end = j + 1 < n ? p.beg[j + 1] : static_cast<int>(p.ind.size());
      for (int k = p.beg[j]; k < end; ++k) {
        if (p.ind[k] < 0 || p.ind[k] >= m || seen[p.ind[k]] == j) return;  // reported apart
        seen[p.ind[k]] = j;
      }
    }
    double v = 0;
    for (int j = 0; j < n; ++j) {
      // Row -1 addresses the objective, and below, column -1 addresses the right-hand side. A
      // query that returns an error is skipped; only values it claims to have read are compared.
      if (ZLVgetcoef(env_, lp_, -1, j, &v) == 0 && !ProblemImage::same({v}, {p.obj[j]}))
        fail(std::string("after ") + name + ": ZLVgetcoef and ZLVgetobj differ");
      // beg has no element after the last column, so that column ends at the number of entries.
      const int end = j + 1 < n ? p.beg[j + 1] : static_cast<int>(p.ind.size());
      for (int k = p.beg[j]; k < end; ++k) {
        if (ZLVgetcoef(env_, lp_, p.ind[k], j, &v) == 0 && !ProblemImage::same({v}, {p.val[k]}))
          fail(std::string("after ") + name + ": ZLVgetcoef and ZLVgetcols differ");
      }
    }
    for (int i = 0; i < m; ++i) {
      if (ZLVgetcoef(env_, lp_, i, -1, &v) == 0 && !ProblemImage::same({v}, {p.rhs[i]}))
        fail(std::string("after ") + name + ": ZLVgetcoef and ZLVgetrhs differ");
    }
  }

  // ---- Writers and clones ----

  struct Writer {
    // The type to write with and the type to read back with differ for RMP and RLP, which are read
    // as MPS and LP.
    const char *type, *read_type, *suffix;
    roundtrip::Form form;
    bool generated;
  };
  // step 36 picks a writer with this count, so it must grow together with the table in
  // write_round; the pick then also maps saved bytes to other writers.
  static constexpr int kWriterCount = 5;

  // Writes the problem, reads the file into a second problem and compares the two. It runs inside
  // call(), which checks separately that writing left lp_ as it was.
  int write_round(int w) {
    static const Writer kWriters[kWriterCount] = {
        {"MPS", "MPS", "mps", roundtrip::Form::kMps, false},
        {"RMP", "MPS", "mps", roundtrip::Form::kMps, true},
        {"LP", "LP", "lp", roundtrip::Form::kLp, false},
        {"RLP", "LP", "lp", roundtrip::Form::kLp, true},
        {"SAV", "SAV", "sav", roundtrip::Form::kSav, false}};
    const Writer &k = kWriters[w];
    // The process id keeps runs that share a directory from overwriting each other's files.
    const std::string file = dir_ + "/calls_" + std::to_string(getpid()) + "." + k.suffix;
    // A file left from an earlier write has to go first, or a writer that refuses and creates
    // nothing would be blamed for it.
    std::remove(file.c_str());
    const int rc = ZLVwriteprob(env_, lp_, file.c_str(), k.type);
    // The LP writer writes a NaN or infinite value as "?" and then refuses
    // the file (ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION).
    const bool question_mark = k.form == roundtrip::Form::kLp &&
                               rc == ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION;
    if (rc != 0) {
      // A refusal must leave no file, and trying to open it is the test. The LP refusal described
      // above is exempt, since the file exists by then.
      FILE *left = question_mark ? nullptr : std::fopen(file.c_str(), "rb");
      if (left) {
        std::fclose(left);
        fail(std::string("writer ") + k.type + " refused with " + std::to_string(rc) +
             " and left a file");
      }
      return rc;
    }
    // The views (a relaxed or fixed MIP, a zeroed QP) are written apart.
    const int type = ZLVgetprobtype(env_, lp_);
    if (type == ZLV_PROB_RELAXED_MIP || type == ZLV_PROB_FIXED_MIP || type == ZLV_PROB_ZEROED_QP)
      return rc;
    int st = 0;
    ZLVlp back = ZLVcreateprob(env_, &st, "back");
    // The reader gets its type explicitly, so the outcome does not depend on the suffix of the
    // file name.
    const int read = ZLVreadcopyprob(env_, back, file.c_str(), k.read_type);
    if (read != 0) {
      fail(std::string("writer ") + k.type + " wrote a file its reader refuses with " +
           std::to_string(read));
    } else {
      std::vector<std::string> lines =
          roundtrip::Comparison(in_use(roundtrip::model_of(env_, lp_)),
                                in_use(roundtrip::model_of(env_, back)), k.form,
                                k.generated)
              .differences();
      // An MPS file has no sections for cuts.
      const MipImage a = MipImage::of(env_, lp_), b = MipImage::of(env_, back);
      if (k.form != roundtrip::Form::kMps && a.cuts.rhs.size() != b.cuts.rhs.size())
        lines.push_back("user cut count differs");
      if (k.form != roundtrip::Form::kMps && a.lazy.rhs.size() != b.lazy.rhs.size())
        lines.push_back("lazy row count differs");
      if (!lines.empty())
        fail(std::string("writer ") + k.type + ": the file reads back as another problem: " +
             lines[0] + " (the file is kept in " + file + ")");
    }
    ZLVfreeprob(env_, &back);
    // The file is removed only when there is no fault, so that one that reads back wrongly can be
    // examined.
    if (fault_.empty()) std::remove(file.c_str());
    return rc;
  }

  // The model as a file keeps it: only the range of a ranged row takes
  // part, and a MIP without SOS sets whose columns are all continuous is
  // an LP.
  static roundtrip::Model in_use(roundtrip::Model m) {
    for (size_t r = 0; r < m.rng.size(); ++r)
      if (m.sense[r] != 'R') m.rng[r] = 0;
    // Types such as CCC are cleared, while CIC is kept, and so are types of any kind when there
    // are SOS sets. Both sides of the comparison pass through here, so a type string dropped by
    // the file does not count as a difference.
    if (m.nsos <= 0 && m.ctype.find_first_not_of('C') == std::string::npos) m.ctype.clear();
    return m;
  }

  // The image with bounds beyond 1e17 made infinite (the clone keeps them
  // as infinite).
  static ProblemImage bounded(ProblemImage p) {
    // An upper bound of 1e19 becomes ZLV_INFBOUND while 1e15 stays. Lower bounds are changed only
    // on the negative side, so a lower bound of 1e20 is left alone, and a NaN fails both tests and
    // stays as it is.
    for (double &b : p.lb) b = b <= -1e17 ? -ZLV_INFBOUND : b;
    for (double &b : p.ub) b = b >= 1e17 ? ZLV_INFBOUND : b;
    return p;
  }

  // Returns 0 when a clone was made, even if it differs, as the difference is already recorded by
  // fail. Without a clone it returns the library's status, or -1 if that is 0, so that call() does
  // not see a success.
  int clone_round() {
    int st = 0;
    ZLVlp c = ZLVcloneprob(env_, lp_, &st);
    if (!c) return st ? st : -1;
    if (bounded(ProblemImage::of(env_, c)) != bounded(ProblemImage::of(env_, lp_)))
      fail("the clone is another problem");
    // The order and the MIP start stay with the original.
    MipImage a = MipImage::of(env_, lp_), b = MipImage::of(env_, c);
    // The copy's order and start are overwritten with those of the original, so the equality below
    // decides on the SOS sets and cuts alone.
    b.order = a.order;
    b.orderpri = a.orderpri;
    b.orderdir = a.orderdir;
    b.start = a.start;
    b.startval = a.startval;
    if (!(a == b)) fail("the clone has other SOS sets or cuts");
    ZLVfreeprob(env_, &c);
    return 0;
  }

  // ---- The caller's edits of a loaded problem ----

  void caller_edit(int n, int m) {
    Loaded &L = loaded_;
    // Without a loaded problem, or once it has outgrown the arrays, the step does nothing and
    // reads no further bytes.
    if (!loaded_on_ || n > L.colspace || m > L.rowspace) return;
    // Picks the array to write. Where the condition of an edit does not hold, such as a row edit
    // with no rows, nothing is written.
    const int what = in_.pick(7);
    double want = 0;
    // The position to ask ZLVgetcoef for: row -1 is the objective, column -1 the right-hand side
    // and column -2 the range. The value is compared only when read is set.
    int gi = 0, gj = 0;
    bool read = false;
    if (what == 0 && m) {
      const char s = "RLGEX"[in_.pick(5)];
      L.sense[in_.pick(m)] = s;
    } else if (what == 1 && L.ranged && m) {
      gi = in_.pick(m);
      L.rng[gi] = want = in_.finite();
      gj = -2;
      // The range is read back only for a row of sense R; for other senses the value is written
      // but not compared.
      read = L.sense[gi] == 'R';
    } else if (what == 2 && m) {
      gi = in_.pick(m);
      L.rhs[gi] = want = in_.finite();
      gj = -1;
      read = true;
    } else if (what == 3 && n) {
      const int c = in_.pick(n);
      // Earlier edits can leave a count that is negative or runs past the arrays, so the column
      // must lie wholly inside before one of its entries is picked.
      if (L.cnt[c] > 0 && L.beg[c] >= 0 && L.beg[c] + L.cnt[c] <= L.nzspace) {
        const int k = L.beg[c] + in_.pick(L.cnt[c]);
        L.val[k] = want = in_.finite();
        gi = L.ind[k];
        gj = c;
        // A row the caller wrote twice into the column (edit 4) is read at
        // its first entry, which need not be this one.
        const int *first = L.ind.data() + L.beg[c], *last = first + L.cnt[c];
        read = gi >= 0 && gi < m && std::count(first, last, gi) == 1;
      }
    } else if (what == 4 && n) {
      const int c = in_.pick(n);
      if (L.cnt[c] > 0 && L.beg[c] >= 0 && L.beg[c] + L.cnt[c] <= L.nzspace) {
        // Writes a row from -1 to m, so the index may be out of range at either end or repeat one
        // already in the column. Nothing is read back here; the calls that follow have to cope
        // with it.
        const int row = in_.pick(m + 2) - 1;
        L.ind[L.beg[c] + in_.pick(L.cnt[c])] = row;
      }
    } else if (what == 5 && n) {
      const int c = in_.pick(n);
      // Changes the count by -1, 0 or 1 with no limit, so it can become negative or reach into the
      // next column's entries.
      L.cnt[c] += in_.pick(3) - 1;
    } else if (what == 6 && n) {
      const int c = in_.pick(n);
      L.obj[c] = want = in_.finite();
      // The lower bound may be any value, NaN included, because only the objective written above
      // is read back.
      L.lb[c] = in_.value();
      gi = -1;
      gj = c;
      read = true;
    }
    if (trace_) std::fprintf(stderr, "  caller edit %d\n", what);
    double got = 0;
    // A refused query is not a fault here. The plain comparison works because want is finite, and
    // it treats 0 and -0 as equal.
    if (read && ZLVgetcoef(env_, lp_, gi, gj, &got) == 0 && got != want) {
      char text[200];
      std::snprintf(text, sizeof text,
                    "the caller wrote %.17g at (%d, %d) of its arrays; ZLVgetcoef reads %.17g",
                    want, gi, gj, got);
      fail(text);
    }
  }

  // ---- The calls ----

  void step() {
    // Operations 0 to 20 are handled here and 21 to 39 in solver_call. Four bytes are read first,
    // for the operation, a row, a column and a value, whether or not the operation uses them all.
    const int op = in_.pick(40);
    const int n = cols(), m = rows();
    int i = row_index(), j = col_index();
    double v = in_.value();
    switch (op) {
      case 0: {
        // One time in three the column is -1 or -2 instead of a real index, which aims the change
        // at the right-hand side or the range.
        int c = in_.pick(3) ? j : -1 - in_.pick(2);
        call("chgcoef", Kind::kChange, [&] { return ZLVchgcoef(env_, lp_, i, c, v); });
        break;
      }
      case 1:
        call("chgobj", Kind::kChange, [&] { return ZLVchgobj(env_, lp_, 1, &j, &v); });
        break;
      case 2:
        call("chgrhs", Kind::kChange, [&] { return ZLVchgrhs(env_, lp_, 1, &i, &v); });
        break;
      case 3:
        call("chgrngval", Kind::kChange, [&] { return ZLVchgrngval(env_, lp_, 1, &i, &v); });
        break;
      case 4: {
        char s = in_.sense();
        call("chgsense", Kind::kChange, [&] { return ZLVchgsense(env_, lp_, 1, &i, &s); });
        break;
      }
      case 5: {
        char lu = "LUBX"[in_.pick(4)];
        call("chgbds", Kind::kChange, [&] { return ZLVchgbds(env_, lp_, 1, &j, &lu, &v); });
        break;
      }
      case 6: {
        static const int kSenses[] = {1, -1, 0, 2};
        const int s = kSenses[in_.pick(4)];
        call("chgobjsen", Kind::kChange, [&] { return ZLVchgobjsen(env_, lp_, s); });
        break;
      }
      case 7: {
        char t = "CIBSNXIB"[in_.pick(8)];
        call("chgctype", Kind::kChange, [&] { return ZLVchgctype(env_, lp_, 1, &j, &t); });
        break;
      }
      case 8: {
        char ct[16];
        // The buffer holds 16 types. A long run can grow beyond 16 columns, and then the bytes are
        // still read but the call is left out.
        for (int k = 0; k < n && k < 16; ++k) ct[k] = "CIBSNCIB"[in_.pick(8)];
        if (n <= 16) call("copyctype", Kind::kChange, [&] { return ZLVcopyctype(env_, lp_, ct); });
        break;
      }
      case 9: {
        const int t = in_.pick(8) - 1;
        call("chgprobtype", Kind::kChange, [&] { return ZLVchgprobtype(env_, lp_, t); });
        break;
      }
      case 10: {
        double q[16];
        // The separable terms are 0 or positive and finite. Negative, off-diagonal and non-finite
        // values come from chgqpcoef below, which passes its value on unchanged.
        for (int k = 0; k < n && k < 16; ++k) q[k] = in_.pick(2) ? std::fabs(in_.finite()) : 0;
        if (n <= 16) call("copyqpsep", Kind::kChange, [&] { return ZLVcopyqpsep(env_, lp_, q); });
        break;
      }
      case 11: {
        const int a = col_index();
        call("chgqpcoef", Kind::kChange, [&] { return ZLVchgqpcoef(env_, lp_, a, j, v); });
        break;
      }
      case 12:
        add_row(j, v);
        break;
      case 13:
        add_col(i, v);
        break;
      case 14: {
        // The two ends are drawn independently, so the range may be reversed, start at -1 or end
        // one past the last row.
        const int a = row_index(), b = row_index();
        call("delrows", Kind::kChange, [&] { return ZLVdelrows(env_, lp_, a, b); });
        break;
      }
      case 15: {
        const int a = col_index(), b = col_index();
        call("delcols", Kind::kChange, [&] { return ZLVdelcols(env_, lp_, a, b); });
        break;
      }
      case 16:
        add_sos(j);
        break;
      case 17:
        order_or_start(j);
        break;
      case 18:
        add_cut(j, v);
        break;
      case 19:
        name_change(i, j);
        break;
      case 20:
        // Not wrapped in call(), because the edit itself is meant to change the problem and would
        // be reported as a fault of the library.
        caller_edit(n, m);
        break;
      default:
        solver_call(op, n, m, j);
        break;
    }
  }

  void add_row(int j, double v) {
    // The range g is read even when no range is passed, so that the later bytes keep their places.
    double r = in_.value(), g = in_.value();
    char s = in_.sense();
    const int k = in_.pick(3);
    if (k == 0) {
      const bool range = in_.pick(2) != 0;
      call("newrows", Kind::kChange,
           [&] { return ZLVnewrows(env_, lp_, 1, &r, &s, range ? &g : nullptr, nullptr); });
      return;
    }
    // The two columns are drawn independently and may be equal or out of range, which makes a row
    // with a duplicate or invalid entry.
    int rb = 0, ri[2] = {j, col_index()};
    double rv[2] = {v, in_.value()};
    call("addrows", Kind::kChange, [&] {
      return ZLVaddrows(env_, lp_, 0, 1, 1 + (k == 2), &r, &s, &rb, ri, rv, nullptr, nullptr);
    });
  }

  void add_col(int i, double v) {
    double o = in_.value();
    // Half of the picks give a lower bound of 0 and, below, half give an upper bound of 1e20; the
    // rest take any value, so the bounds may cross.
    double l = in_.pick(2) ? 0 : in_.value();
    double u = in_.pick(2) ? 1e20 : in_.value();
    if (in_.pick(2) == 0) {
      char t = "CIB"[in_.pick(3)];
      const bool typed = in_.pick(2) != 0;
      call("newcols", Kind::kChange,
           [&] { return ZLVnewcols(env_, lp_, 1, &o, &l, &u, typed ? &t : nullptr, nullptr); });
      return;
    }
    int cb = 0, ci[2] = {i, row_index()};
    double cv[2] = {v, in_.value()};
    const int nz = 1 + in_.pick(2);
    call("addcols", Kind::kChange,
         [&] { return ZLVaddcols(env_, lp_, 1, nz, &o, &cb, ci, cv, &l, &u, nullptr); });
  }

  void add_sos(int j) {
    // Members and weights are read for three places, though nz may use fewer. Members may repeat,
    // and the type letter X and a priority of -1 are possible too.
    int ind[3];
    ind[0] = j;
    ind[1] = col_index();
    ind[2] = col_index();
    double wt[3];
    for (double &w : wt) w = in_.value();
    char t = "12X"[in_.pick(3)];
    int beg = 0, pri = in_.pick(4) - 1;
    const bool add = in_.pick(2) != 0;
    const int nz = 1 + in_.pick(3);
    int *p = in_.pick(2) ? &pri : nullptr;
    if (add)
      call("addsos", Kind::kChange,
           [&] { return ZLVaddsos(env_, lp_, 1, nz, &t, p, &beg, ind, wt); });
    else
      call("copysos", Kind::kChange,
           [&] { return ZLVcopysos(env_, lp_, 1, nz, &t, p, &beg, ind, wt); });
  }

  void order_or_start(int j) {
    // All values for both calls are read before one is chosen, so an input takes the same bytes
    // either way. The count is 0 to 2, and the two indices may be equal.
    int ind[2], pri[2], dir[2];
    ind[0] = j;
    ind[1] = col_index();
    pri[0] = in_.pick(5) - 1;
    pri[1] = in_.pick(5);
    dir[0] = in_.pick(3) - 1;
    dir[1] = in_.pick(4) - 1;
    double mv[2];
    mv[0] = in_.value();
    mv[1] = in_.value();
    const bool order = in_.pick(2) != 0;
    const int cnt = in_.pick(3);
    if (order)
      call("copyorder", Kind::kChange,
           [&] { return ZLVcopyorder(env_, lp_, cnt, ind, pri, dir); });
    else
      call("copymipstart", Kind::kChange,
           [&] { return ZLVcopymipstart(env_, lp_, cnt, ind, mv); });
  }

  void add_cut(int j, double v) {
    double r = in_.value();
    char s = in_.sense();
    int b = 0, ind[2] = {j, col_index()};
    double cv[2] = {v, in_.value()};
    // Sequences of the relaxed view were saved without these calls.
    const int type = ZLVgetprobtype(env_, lp_);
    // The return comes after the cut's data is read but before the last two bytes. Moving it
    // either way would shift the rest of a saved sequence.
    if (type == ZLV_PROB_RELAXED_MIP || type == ZLV_PROB_FIXED_MIP) return;
    const bool cut = in_.pick(2) != 0;
    const int nz = 1 + in_.pick(2);
    if (cut)
      call("addusercuts", Kind::kChange,
           [&] { return ZLVaddusercuts(env_, lp_, 1, nz, &r, &s, &b, ind, cv); });
    else
      call("addlazyconstraints", Kind::kChange,
           [&] { return ZLVaddlazyconstraints(env_, lp_, 1, nz, &r, &s, &b, ind, cv); });
  }

  void name_change(int i, int j) {
    // Includes an empty name, one with a blank, and r1 and c0, which build also gives, so a rename
    // can create a duplicate.
    static const char *const kNames[] = {"a", "b b", "", "obj", "Rgr0", "r1", "c0", "x1", "MARKER", "$z"};
    const char *s = kNames[in_.pick(10)];
    if (in_.pick(2) == 0) {
      call("delnames", Kind::kChange, [&] { return ZLVdelnames(env_, lp_); });
      return;
    }
    const char key = "rcx"[in_.pick(3)];
    // The index is chosen apart from the key, so a row key may come with a column index and fall
    // out of range.
    const int at = in_.pick(2) ? i : j;
    call("chgname", Kind::kChange, [&] { return ZLVchgname(env_, lp_, key, at, s); });
  }

  void solver_call(int op, int n, int m, int j) {
    // The buffers hold 64 entries. A problem starts with at most 5 columns but gains one per add
    // call, so a long run can exceed that; calls that need an entry per row or column are then
    // left out.
    const bool small = n <= 64 && m <= 64;
    double a1[64], a2[64], a3[64], a4[64];
    int i1[64], i2[64];
    switch (op) {
      case 21: {
        // The setting stays in force for the calls that follow, so the same change may be checked
        // differently later in the run. The LP method in case 29 stays as well.
        const int d = in_.pick(2);
        call("setparam data check", Kind::kKeep,
             [&] { return ZLVsetintparam(env_, ZLV_PARAM_DATA_CHECK, d); });
        break;
      }
      case 22: call("lpopt", Kind::kKeep, [&] { return ZLVlpopt(env_, lp_); }); break;
      case 23: call("primopt", Kind::kKeep, [&] { return ZLVprimopt(env_, lp_); }); break;
      case 24: call("dualopt", Kind::kKeep, [&] { return ZLVdualopt(env_, lp_); }); break;
      case 25: call("baropt", Kind::kKeep, [&] { return ZLVbaropt(env_, lp_); }); break;
      case 26: {
        const int method = "npdo"[in_.pick(4)];
        call("hybbaropt", Kind::kKeep, [&] { return ZLVhybbaropt(env_, lp_, method); });
        break;
      }
      case 27: {
        const int method = "npdo"[in_.pick(4)];
        call("hybnetopt", Kind::kKeep, [&] { return ZLVhybnetopt(env_, lp_, method); });
        break;
      }
      case 28: call("mipopt", Kind::kKeepStart, [&] { return ZLVmipopt(env_, lp_); }); break;
      case 29: {
        const int method = in_.pick(5);
        call("setparam lp method", Kind::kKeep,
             [&] { return ZLVsetintparam(env_, ZLV_PARAM_LP_METHOD, method); });
        break;
      }
      case 30: {
        const char method = "npd"[in_.pick(3)];
        call("presolve", Kind::kKeepStart, [&] { return ZLVpresolve(env_, lp_, method); });
        break;
      }
      case 31:
        if (small)
          call("basicpresolve", Kind::kKeep,
               [&] { return ZLVbasicpresolve(env_, lp_, a1, a2, i1); });
        break;
      case 32: {
        int a = 0, b = 0;
        call("findiis", Kind::kKeep, [&] { return ZLVfindiis(env_, lp_, &a, &b); });
        break;
      }
      case 33:
        analysis(n, m, a1, a2, a3, a4);
        break;
      case 34: {
        // At most two columns are listed, so two results per array are enough and the size of the
        // problem does not matter here.
        int list[2] = {j, col_index()};
        const int cnt = 1 + in_.pick(2);
        call("strongbranch", Kind::kKeep,
             [&] { return ZLVstrongbranch(env_, lp_, list, cnt, a1, a2, 20); });
        break;
      }
      case 35: call("clone", Kind::kKeep, [&] { return clone_round(); }); break;
      case 36: {
        const int w = in_.pick(kWriterCount);
        call("write", Kind::kKeep, [&] { return write_round(w); });
        break;
      }
      case 37:
        if (small) {
          // Column states run from 0 to 3 and row states from 0 to 2; how they combine is left to
          // the library to accept or refuse.
          for (int k = 0; k < n; ++k) i1[k] = in_.pick(4);
          for (int k = 0; k < m; ++k) i2[k] = in_.pick(3);
          call("copybase", Kind::kChange, [&] { return ZLVcopybase(env_, lp_, i1, i2); });
        }
        break;
      case 38: {
        const std::string f = dir_ + "/calls_" + std::to_string(getpid()) + "_pre.sav";
        double offset = 0;
        call("preslvwrite", Kind::kKeepStart,
             [&] { return ZLVpreslvwrite(env_, lp_, f.c_str(), &offset); });
        // Removed whatever the status, as the content of the file is not checked.
        std::remove(f.c_str());
        break;
      }
      // Only operation 39 gets here, because the cases above cover 21 to 38 and step handles the
      // lower ones.
      default:
        if (!small) break;
        switch (in_.pick(3)) {
          case 0: {
            const std::string f = dir_ + "/calls_" + std::to_string(getpid()) + "_dual.mps";
            double shift = 0;
            call("dualwrite", Kind::kKeep,
                 [&] { return ZLVdualwrite(env_, lp_, f.c_str(), &shift); });
            std::remove(f.c_str());
            break;
          }
          case 1: call("getx", Kind::kKeep, [&] { return ZLVgetx(env_, lp_, a1, 0, n - 1); }); break;
          default: call("getdj", Kind::kKeep, [&] { return ZLVgetdj(env_, lp_, a1, 0, n - 1); }); break;
        }
        break;
    }
  }

  void analysis(int n, int m, double *lo, double *up, double *lo2, double *up2) {
    // Half of the time the range begins at the first column, and half of the time it ends at the
    // last. Otherwise an end may be -1 or one past the last column, and the range may be reversed.
    const int a = in_.pick(2) ? 0 : col_index();
    const int b = in_.pick(2) ? n - 1 : col_index();
    // The result arrays are the 64-entry buffers of solver_call. The check covers rows as well as
    // columns, since rhssa works by rows.
    if (n > 64 || m > 64) return;
    switch (in_.pick(4)) {
      case 0: call("objsa", Kind::kKeep, [&] { return ZLVobjsa(env_, lp_, a, b, lo, up); }); break;
      case 1: {
        const int first = in_.pick(2) ? 0 : row_index();
        const int last = in_.pick(2) ? m - 1 : row_index();
        call("rhssa", Kind::kKeep, [&] { return ZLVrhssa(env_, lp_, first, last, lo, up); });
        break;
      }
      case 2:
        call("boundsa", Kind::kKeep,
             [&] { return ZLVboundsa(env_, lp_, a, b, lo, up, lo2, up2); });
        break;
      default: call("getray", Kind::kKeep, [&] { return ZLVgetray(env_, lp_, lo); }); break;
    }
  }

  // A loaded problem unloads into arrays that are the problem.
  void finish() {
    if (!loaded_on_) {
      ZLVfreeprob(env_, &lp_);
      return;
    }
    // The image must be taken before the unload, which ends the problem and leaves just the arrays
    // to compare it with.
    const ProblemImage p = ProblemImage::of(env_, lp_);
    const Loaded &L = loaded_;
    const bool fits = p.ncols <= L.colspace && p.nrows <= L.rowspace;
    // The unload comes first in the condition, so it happens even when the comparison is skipped.
    // The comparison needs arrays large enough for the problem, and a run without a fault so far.
    if (ZLVunloadprob(env_, &lp_) == 0 && fits && fault_.empty()) {
      for (int j = 0; j < p.ncols; ++j) {
        if (!ProblemImage::same({L.obj[j], L.lb[j], L.ub[j]}, {p.obj[j], p.lb[j], p.ub[j]}))
          fail("column " + std::to_string(j) + " unloads as another column");
        const int end = j + 1 < p.ncols ? p.beg[j + 1] : static_cast<int>(p.ind.size());
        for (int k = p.beg[j]; k < end; ++k) {
          // The caller's columns may have gaps between them while the image has its own begins, so
          // positions are taken relative to each. With L.beg[j] = 5 and p.beg[j] = 3, image entry
          // 4 is compared with array entry 6.
          const int q = L.beg[j] + (k - p.beg[j]);
          if (q >= 0 && q < L.nzspace &&
              (L.ind[q] != p.ind[k] || !ProblemImage::same({L.val[q]}, {p.val[k]})))
            fail("an entry of column " + std::to_string(j) + " unloads as another");
        }
      }
      for (int i = 0; i < p.nrows; ++i) {
        if (!ProblemImage::same({L.rhs[i]}, {p.rhs[i]}))
          fail("row " + std::to_string(i) + " unloads with another right-hand side");
      }
    }
    // A problem that is still there after the unload, for instance because it was refused, is
    // freed here so that the next run starts without it.
    if (lp_) ZLVfreeprob(env_, &lp_);
    loaded_on_ = false;
  }
};

}  // namespace calls
