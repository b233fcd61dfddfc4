// Random valid and invalid calls of the C API on small LP, MIP and QP
// problems, as an embedding application makes them: every call that the
// library refuses (a nonzero status), and every optimizer and analysis
// call whatever it returns (solver_calls.h), must leave the problem's data
// as it was, checked through the queries (ProblemImage) after each call,
// and of a problem loaded over the caller's arrays (every fourth) those
// arrays as the caller wrote them (CallerArraysImage).
//
// The values the calls pass include NaN, infinities and magnitudes such
// as 1e300 (a right-hand side, a bound, a coefficient), so that integer
// columns get crossed and infinite bounds and rows infinite right-hand
// sides, and finite values at the ends of the range of doubles (1e38,
// 1e-300, the smallest subnormal), whose scaling may leave that range;
// every call must also end (no crash, no run past its limits).
//
// The default run is short and always the same (fixed seed).  For a long
// run set ZOLVA_REFUSED_CALLS to the number of calls and ZOLVA_REFUSED_SEED
// to another seed; ZOLVA_REFUSED_TRACE=1 lists every call, and
// ZOLVA_REFUSED_Q=1 adds the setters of the quadratic objective
// (ZLVcopyquad, ZLVcopyqpsep) to the calls.  ZOLVA_REFUSED_FOCUS=1 drives
// 2-row models whose entries are often NaN, with starting bases
// (ZLVcopybase) before the solves, as the second test does for a short
// run.  A failure names the seed, the call's number and the call with its
// arguments, so that it can be replayed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "problem_image.h"
#include "solver_calls.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr int kDefaultCalls = 4000;
constexpr int kDefaultFocusCalls = 3000;
constexpr int kCallsPerModel = 40;
constexpr unsigned kDefaultSeed = 151;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Share of NaN among the values, in percent: rare, or often on the focus.
constexpr int kNaNShare = 3;
constexpr int kFocusNaNShare = 15;

// The random source with the pickers the calls use.
struct Dice {
  std::mt19937 gen;
  explicit Dice(unsigned seed) : gen(seed) {}
  int below(int n) { return n > 0 ? static_cast<int>(gen() % static_cast<unsigned>(n)) : 0; }
  bool chance(int percent) { return below(100) < percent; }
  // An index of count items, sometimes one just outside.
  int index(int count) {
    if (chance(12)) return chance(50) ? -1 : count;
    return below(count > 0 ? count : 1);
  }
  int nan_share = kNaNShare;
  double value() {
    static const double kValues[] = {0, 1, -1, 2, 3.5, -4, 10, 1e20, -1e20, 0.5};
    if (chance(nan_share)) return kNaN;
    if (chance(3)) return extreme();
    return kValues[below(10)];
  }
  double extreme() {
    static const double kExtremes[] = {kInf, -kInf, 1e300, -1e300, 1e38, -1e-300, 4.9e-324, 1e-11};
    return kExtremes[below(8)];
  }
  char of(const char *letters) { return letters[below(static_cast<int>(std::strlen(letters)))]; }
};

// The state of the driver: the environment, the problem and what the last
// call was, for the failure message.
struct Driver {
  ZLVenv env;
  ZLVlp lp = nullptr;
  Dice dice;
  std::ostringstream what;
  int n() { return ZLVgetnumcols(env, lp); }
  int m() { return ZLVgetnumrows(env, lp); }

  bool q_setters = false;  // ZLVcopyqpsep and ZLVcopyquad among the calls
  bool focus = false;      // 2-row models, NaN entries, starting bases
  bool solver = false;     // the last call was an optimizer or analysis call
  bool mipopt = false;     // ... ZLVmipopt, which keeps binary bounds clamped to [0, 1]

  Driver(ZLVenv e, unsigned seed) : env(e), dice(seed) {}

  // Every fourth model is loaded over these arrays (ZLVloadlp), with room
  // to spare; no refused, optimizer or analysis call may change what the
  // caller wrote in them.
  int models = 0;
  bool loaded = false;
  struct {
    std::vector<double> obj, rhs, rng, lb, ub, val;
    std::vector<int> beg, cnt, ind;
    std::string sense;
  } arrays;
  CallerArraysImage caller_arrays() {
    return CallerArraysImage::of(n(), m(), arrays.obj.data(), arrays.rhs.data(),
                                 arrays.sense.data(), arrays.beg.data(), arrays.cnt.data(),
                                 arrays.ind.data(), arrays.val.data(), arrays.lb.data(),
                                 arrays.ub.data(), arrays.rng.data());
  }
  void load_over_arrays(int nc, int nr, int objsen, const std::vector<double> &obj,
                        const std::vector<double> &rhs, const std::string &sense,
                        const std::vector<int> &beg, const std::vector<int> &cnt,
                        const std::vector<int> &ind, const std::vector<double> &val,
                        const std::vector<double> &lb, const std::vector<double> &ub,
                        const std::vector<double> &rng) {
    constexpr int kSpare = 4;
    auto spread = [](auto v, size_t size) {
      v.resize(size);
      return v;
    };
    arrays.obj = spread(obj, nc + kSpare);
    arrays.lb = spread(lb, nc + kSpare);
    arrays.ub = spread(ub, nc + kSpare);
    arrays.beg = spread(beg, nc + kSpare);
    arrays.cnt = spread(cnt, nc + kSpare);
    arrays.rhs = spread(rhs, nr + kSpare);
    arrays.rng = spread(rng, nr + kSpare);
    arrays.sense = sense + std::string(kSpare, 'L');
    const size_t nzspace = ind.size() + 4 * kSpare + 8;
    arrays.ind = spread(ind, nzspace);
    arrays.val = spread(val, nzspace);
    ZLVfreeprob(env, &lp);
    lp = ZLVloadlp(env, "loaded", nc, nr, objsen, arrays.obj.data(), arrays.rhs.data(),
                   arrays.sense.data(), arrays.beg.data(), arrays.cnt.data(), arrays.ind.data(),
                   arrays.val.data(), arrays.lb.data(), arrays.ub.data(), arrays.rng.data(),
                   nc + kSpare, nr + kSpare, static_cast<int>(nzspace));
    loaded = lp != nullptr;
    if (!loaded) {
      int st = 0;
      lp = ZLVcreateprob(env, &st, "driven");
    }
  }

  // A new problem: 2 to 5 columns, 1 to 4 rows (2 on the focus) of small
  // integers, any senses and ranges, named or not, sometimes a MIP or a QP.
  void new_model() {
    if (lp) ZLVfreeprob(env, &lp);
    int st = 0;
    lp = ZLVcreateprob(env, &st, "driven");
    const int nc = 2 + dice.below(4), nr = focus ? 2 : 1 + dice.below(4);
    std::vector<double> obj(nc), lb(nc), ub(nc), rhs(nr), rng(nr), val;
    std::vector<int> beg(nc), cnt(nc), ind;
    std::string sense;
    for (int j = 0; j < nc; ++j) {
      obj[j] = dice.below(9) - 4;
      lb[j] = dice.chance(20) ? -ZLV_INFBOUND : dice.below(2);
      ub[j] = dice.chance(20) ? ZLV_INFBOUND : 2 + dice.below(4);
      beg[j] = static_cast<int>(ind.size());
      for (int i = 0; i < nr; ++i) {
        if (dice.chance(40)) continue;
        ind.push_back(i);
        if (dice.chance(4)) {
          val.push_back(dice.extreme());
          continue;
        }
        val.push_back(focus && dice.chance(10) ? kNaN
                                               : dice.below(7) - 3 == 0 ? 1 : dice.below(7) - 3);
      }
      cnt[j] = static_cast<int>(ind.size()) - beg[j];
    }
    for (int i = 0; i < nr; ++i) {
      sense += dice.of("LGER");
      rhs[i] = dice.below(7) - 2;
      rng[i] = sense[i] == 'R' ? dice.below(5) - 2 : 0;
    }
    std::vector<std::string> text;
    std::vector<char *> cn, rn;
    const bool named = dice.chance(50);
    for (int k = 0; named && k < nc + nr; ++k) {
      text.emplace_back(1, k < nc ? 'x' : 'r');
      text.back() += std::to_string(k < nc ? k : k - nc);
    }
    for (int k = 0; named && k < nc + nr; ++k)
      (k < nc ? cn : rn).push_back(const_cast<char *>(text[k].c_str()));
    const int objsen = dice.chance(70) ? 1 : -1;
    loaded = false;
    if (models++ % 4 == 3) {
      load_over_arrays(nc, nr, objsen, obj, rhs, sense, beg, cnt, ind, val, lb, ub, rng);
    } else {
      ZLVcopylpwnames(env, lp, nc, nr, objsen, obj.data(), rhs.data(), sense.data(), beg.data(),
                      cnt.data(), ind.empty() ? nullptr : ind.data(),
                      val.empty() ? nullptr : val.data(), lb.data(), ub.data(), rng.data(),
                      named ? cn.data() : nullptr, named ? rn.data() : nullptr);
    }
    if (dice.chance(40)) {
      std::string types;
      for (int j = 0; j < nc; ++j) types += dice.of("CCIBSN");
      ZLVcopyctype(env, lp, types.c_str());
    } else if (dice.chance(25)) {
      std::vector<double> q(nc);
      for (double &v : q) v = dice.below(3);
      ZLVcopyqpsep(env, lp, q.data());
    }
  }

  // Indices, values and letters for a list call of count entries.
  struct Lists {
    std::vector<int> ind;
    std::vector<double> val;
    std::string letters;
  };
  Lists lists(int count, int limit, const char *letters) {
    Lists l;
    for (int k = 0; k < count; ++k) {
      l.ind.push_back(dice.index(limit));
      l.val.push_back(dice.value());
      l.letters += dice.of(letters);
    }
    return l;
  }

  // A starting basis of random statuses (basic, at a bound, free), which
  // need not be one: ZLVcopybase takes any statuses.
  int copy_basis(int nc, int nr) {
    std::vector<int> cs(nc > 0 ? nc : 1), rs(nr > 0 ? nr : 1);
    for (int &v : cs) v = dice.below(4);
    for (int &v : rs) v = dice.below(2);
    what << "ZLVcopybase";
    for (int v : cs) what << " " << v;
    what << " |";
    for (int v : rs) what << " " << v;
    return ZLVcopybase(env, lp, cs.data(), rs.data());
  }

  // One random call; its status.
  int call() {
    what.str("");
    const int nc = n(), nr = m();
    const int count = dice.below(4);
    Lists l;
    int pick = dice.below(46);
    if (!q_setters && (pick == 37 || pick == 38)) pick = 41;
    // The cache adders defer columns that a loaded problem's arrays may
    // have no room for: they are left to library-owned problems.
    if (loaded && (pick == 23 || pick == 24)) pick = 21;
    solver = (pick >= 14 && pick <= 20) || pick == 26 || pick >= 42;
    // On the focus a solve comes after a starting basis half of the time.
    if (focus && (pick == 14 || pick == 15 || pick == 16 || pick == 26) && dice.chance(50)) {
      copy_basis(nc, nr);
      what << "; ";
    }
    mipopt = pick == 16;
    if (pick >= 42) {
      std::string name;
      const int which = dice.below(kSolverCallCount);
      mipopt = which == kCallMipopt;
      const int st = solver_call(env, lp, which, &name);
      what << name;
      return st;
    }
    switch (pick) {
      case 0:
        l = lists(count, nr, "LGERX");
        what << "ZLVchgsense " << count;
        for (size_t k = 0; k < l.ind.size(); ++k) what << " " << l.ind[k] << l.letters[k];
        return ZLVchgsense(env, lp, count, l.ind.data(), l.letters.data());
      case 1:
        l = lists(count, nc, "LUBX");
        what << "ZLVchgbds " << count;
        for (size_t k = 0; k < l.ind.size(); ++k)
          what << " " << l.ind[k] << l.letters[k] << l.val[k];
        return ZLVchgbds(env, lp, count, l.ind.data(), l.letters.data(), l.val.data());
      case 2: {
        const int i = dice.index(nr + 1) - 1, j = dice.index(nc + 1) - 1;
        const double v = dice.value();
        what << "ZLVchgcoef " << i << " " << j << " " << v;
        return ZLVchgcoef(env, lp, i, j, v);
      }
      case 3: {
        l = lists(count, nr, "x");
        Lists c = lists(count, nc, "x");
        what << "ZLVchgcoeflist " << count;
        for (int k = 0; k < count; ++k)
          what << " (" << l.ind[k] << "," << c.ind[k] << ")=" << l.val[k];
        return ZLVchgcoeflist(env, lp, count, l.ind.data(), c.ind.data(), l.val.data());
      }
      case 4:
        l = lists(count, nc, "x");
        what << "ZLVchgobj " << count;
        return ZLVchgobj(env, lp, count, l.ind.data(), l.val.data());
      case 5:
        l = lists(count, nr, "x");
        what << "ZLVchgrhs " << count;
        return ZLVchgrhs(env, lp, count, l.ind.data(), l.val.data());
      case 6:
        l = lists(count, nr, "x");
        what << "ZLVchgrngval " << count;
        return ZLVchgrngval(env, lp, count, l.ind.data(), l.val.data());
      case 7: {
        l = lists(count, nc, "CIBSNX");
        what << "ZLVchgctype " << count << " " << l.letters;
        return ZLVchgctype(env, lp, count, l.ind.data(), l.letters.data());
      }
      case 8: {
        const int first = dice.index(nr), last = dice.index(nr);
        what << "ZLVdelrows " << first << " " << last;
        return ZLVdelrows(env, lp, first, last);
      }
      case 9: {
        const int first = dice.index(nc), last = dice.index(nc);
        what << "ZLVdelcols " << first << " " << last;
        return ZLVdelcols(env, lp, first, last);
      }
      case 10: {
        // One row over random columns, sometimes one out of range.
        l = lists(count, nc, "x");
        const double rhs = dice.value();
        const char sense = dice.of("LGEX");
        const int beg = 0;
        what << "ZLVaddrows 1 row " << sense << rhs << " over";
        for (int j : l.ind) what << " " << j;
        return ZLVaddrows(env, lp, 0, 1, count, &rhs, &sense, &beg, l.ind.data(), l.val.data(),
                          nullptr, nullptr);
      }
      case 11: {
        l = lists(count, nr, "x");
        const double obj = dice.value(), lb = dice.value(), ub = dice.value();
        const int beg = 0;
        what << "ZLVaddcols 1 column " << obj << " [" << lb << "," << ub << "] over";
        for (int i : l.ind) what << " " << i;
        return ZLVaddcols(env, lp, 1, count, &obj, &beg, l.ind.data(), l.val.data(), &lb, &ub,
                          nullptr);
      }
      case 12: {
        static const int kSenses[] = {1, -1, 0, 2};
        const int sense = kSenses[dice.below(4)];
        what << "ZLVchgobjsen " << sense;
        return ZLVchgobjsen(env, lp, sense);
      }
      case 13: {
        const int type = dice.below(8) - 1;
        what << "ZLVchgprobtype " << type;
        return ZLVchgprobtype(env, lp, type);
      }
      case 14:
        what << "ZLVprimopt";
        return ZLVprimopt(env, lp);
      case 15:
        what << "ZLVdualopt";
        return ZLVdualopt(env, lp);
      case 16:
        what << "ZLVmipopt";
        return ZLVmipopt(env, lp);
      case 17: {
        const int method = dice.below(5) - 1;
        what << "ZLVhybbaropt " << method;
        return ZLVhybbaropt(env, lp, method);
      }
      case 18:
        what << "ZLVbaropt";
        return ZLVbaropt(env, lp);
      case 19: {
        int st = 0;
        what << "ZLVcloneprob";
        ZLVlp clone = ZLVcloneprob(env, lp, &st);
        if (clone) ZLVfreeprob(env, &clone);
        return st;
      }
      case 20: {
        const int method = dice.below(4) - 1;
        what << "ZLVpresolve " << method;
        return ZLVpresolve(env, lp, method);
      }
      case 21: {
        l = lists(count, nc, "x");
        std::vector<char *> names(count, const_cast<char *>("renamed"));
        if (count > 0 && dice.chance(30)) names[0] = nullptr;
        what << "ZLVchgcolname " << count;
        return ZLVchgcolname(env, lp, count, l.ind.data(), names.data());
      }
      case 22: {
        std::vector<int> del(nr);
        for (int &d : del) d = dice.below(2);
        what << "ZLVdelsetrows";
        return ZLVdelsetrows(env, lp, del.data());
      }
      case 23: {
        l = lists(count, nc, "x");
        what << "ZLVEcacheNewCols " << count;
        return ZLVEcacheNewCols(env, lp, count, l.val.data(), nullptr, nullptr, nullptr, nullptr);
      }
      case 24: {
        l = lists(count, nr, "x");
        Lists c = lists(count, nc, "x");
        what << "ZLVEcacheNewNZsByNZ " << count;
        for (int k = 0; k < count; ++k) what << " (" << l.ind[k] << "," << c.ind[k] << ")";
        return ZLVEcacheNewNZsByNZ(env, lp, count, l.ind.data(), c.ind.data(), l.val.data());
      }
      case 25: {
        std::string types;
        for (int j = 0; j < nc; ++j) types += dice.of("CIBSNCCX");
        what << "ZLVcopyctype " << types;
        return ZLVcopyctype(env, lp, types.c_str());
      }
      case 26: {
        what << "ZLVlpopt";
        return ZLVlpopt(env, lp);
      }
      case 27: {
        const int on = dice.below(2);
        what << "data check " << on;
        return -ZLVsetintparam(env, ZLV_PARAM_DATA_CHECK, on);
      }
      case 28: {
        const int on = dice.below(2);
        what << "presolve " << on;
        return -ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, on);
      }
      case 29: {
        // A whole new model with one flaw or none: a negative count, an
        // unknown sense, a row index out of range.
        const int flaw = dice.below(4);
        const double obj[] = {1, 2}, rhs[] = {1}, lb[] = {0, 0}, ub[] = {1, ZLV_INFBOUND};
        const double val[] = {1, dice.value()};
        const int beg[] = {0, 1}, cnt[] = {1, 1}, ind[] = {0, flaw == 2 ? 1 : 0};
        const char sense[] = {flaw == 1 ? 'X' : 'L'};
        what << "ZLVcopylp flaw " << flaw << " value " << val[1];
        return ZLVcopylp(env, lp, flaw == 0 ? -1 : 2, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb,
                         ub, nullptr);
      }
      case 30: {
        l = lists(count, 1, "LGEX");
        what << "ZLVnewrows " << count << " " << l.letters;
        return ZLVnewrows(env, lp, count, l.val.data(), l.letters.data(), nullptr, nullptr);
      }
      case 31: {
        l = lists(count, 1, "CIBX");
        what << "ZLVnewcols " << count << " " << l.letters;
        return ZLVnewcols(env, lp, count, l.val.data(), nullptr, nullptr, l.letters.data(),
                          nullptr);
      }
      case 32: {
        l = lists(count, nc, "LUBX");
        what << "ZLVtightenbds " << count;
        for (size_t k = 0; k < l.ind.size(); ++k)
          what << " " << l.ind[k] << l.letters[k] << l.val[k];
        return ZLVtightenbds(env, lp, count, l.ind.data(), l.letters.data(), l.val.data());
      }
      case 33: {
        const char key = dice.of("rcz");
        const int at = dice.index(key == 'r' ? nr : nc);
        what << "ZLVchgname " << key << " " << at;
        return ZLVchgname(env, lp, key, at, dice.chance(20) ? nullptr : "renamed");
      }
      case 34: {
        l = lists(2, nc, "x");
        const int beg = 0;
        const char type = dice.of("12X");
        what << "ZLVcopysos " << type << " over " << l.ind[0] << " " << l.ind[1];
        return ZLVcopysos(env, lp, 1, 2, &type, nullptr, &beg, l.ind.data(), l.val.data());
      }
      case 35: {
        l = lists(count, nc, "x");
        const double rhs = dice.value();
        const char sense = dice.of("LGEX");
        const int beg = 0;
        what << "ZLVaddusercuts " << sense << " over";
        for (int j : l.ind) what << " " << j;
        return ZLVaddusercuts(env, lp, 1, count, &rhs, &sense, &beg, l.ind.data(), l.val.data());
      }
      case 36: {
        const int i = dice.index(nc), j = dice.index(nc);
        const double v = dice.value();
        what << "ZLVchgqpcoef " << i << " " << j << " " << v;
        return ZLVchgqpcoef(env, lp, i, j, v);
      }
      case 37: {
        // A separable Q with an entry that may be NaN.
        std::vector<double> q(nc);
        for (double &v : q) v = dice.chance(80) ? dice.below(3) : dice.value();
        what << "ZLVcopyqpsep";
        for (double v : q) what << " " << v;
        return ZLVcopyqpsep(env, lp, q.data());
      }
      case 38: {
        // A Q of one entry per column, its row index sometimes out of range.
        std::vector<int> beg(nc), cnt(nc, 1), ind(nc);
        std::vector<double> val(nc, 1.0);
        for (int j = 0; j < nc; ++j) beg[j] = j, ind[j] = dice.chance(90) ? j : dice.index(nc);
        what << "ZLVcopyquad rows";
        for (int i : ind) what << " " << i;
        return ZLVcopyquad(env, lp, beg.data(), cnt.data(), ind.data(), val.data());
      }
      case 39:
        return copy_basis(nc, nr);
      case 40: {
        // Columns whose entries may be NaN, over rows sometimes out of range.
        l = lists(count, nr, "x");
        const double obj = dice.value(), lb = dice.value(), ub = dice.value();
        const int beg = 0;
        what << "ZLVaddcols 1 column with entries";
        for (size_t k = 0; k < l.ind.size(); ++k) what << " " << l.ind[k] << ":" << l.val[k];
        return ZLVaddcols(env, lp, 1, count, &obj, &beg, l.ind.data(), l.val.data(), &lb, &ub,
                          nullptr);
      }
      default: {
        const int first = dice.index(nr), last = dice.index(nr);
        what << "ZLVgetrows (a query) " << first << " " << last;
        std::vector<int> beg(nr + 1), ind(64);
        std::vector<double> val(64);
        int nz = 0, surplus = 0;
        return ZLVgetrows(env, lp, &nz, beg.data(), ind.data(), val.data(), 64, &surplus, first,
                          last);
      }
    }
  }
};

// Runs calls calls from the seed; a refused call, or an optimizer or
// analysis call, that changed the problem fails the test with the call that
// did it.
void drive(unsigned seed, int calls, bool focus) {
  EnvFixture fx;
  ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_ITERATION_LIMIT, 200);
  ZLVsetintparam(fx.env, ZLV_PARAM_NODE_LIMIT, 50);
  MessageCollector quiet;
  quiet.listen(fx.env, MessageCollector::kError);
  Driver d(fx.env, seed);
  const bool trace = env_int("ZOLVA_REFUSED_TRACE", 0) != 0;
  d.q_setters = env_int("ZOLVA_REFUSED_Q", 0) != 0;
  d.focus = focus;
  if (focus) d.dice.nan_share = kFocusNaNShare;
  for (int k = 0; k < calls; ++k) {
    if (k % kCallsPerModel == 0) d.new_model();
    const ProblemImage before = ProblemImage::of(fx.env, d.lp);
    CallerArraysImage arrays;
    if (d.loaded) arrays = d.caller_arrays();
    const int st = d.call();
    if (trace) std::fprintf(stderr, "%d: %s -> %d\n", k, d.what.str().c_str(), st);
    if (st == 0 && !d.solver) continue;
    const ProblemImage after = ProblemImage::of(fx.env, d.lp);
    const ProblemImage &expected = st == 0 && d.mipopt ? before.with_binaries_clamped() : before;
    ASSERT_TRUE(after == expected) << "seed " << seed << ", call " << k << ": " << d.what.str()
                                 << " returned " << st << " and changed the problem\nnow "
                                 << after.text() << "\nwas " << before.text();
    // A loaded problem's arrays as the caller wrote them (a successful
    // ZLVmipopt of a loaded problem, which has no column types, clamps none).
    ASSERT_TRUE(!d.loaded || d.caller_arrays() == arrays)
        << "seed " << seed << ", call " << k << ": " << d.what.str() << " returned " << st
        << " and changed the caller's arrays";
    quiet.text.clear();
  }
  ZLVfreeprob(fx.env, &d.lp);
}

// The faults the driver found, each as the smallest sequence that shows it.
struct RefusedCall : ::testing::Test {
  EnvFixture fx;
  MessageCollector quiet;
  ZLVlp lp = nullptr;
  ZLVenv env() { return fx.env; }
  void SetUp() override {
    ZLVsetintparam(env(), ZLV_PARAM_SCREEN_OUTPUT, 0);
    quiet.listen(env(), MessageCollector::kError);
  }
  void TearDown() override { ZLVfreeprob(env(), &lp); }
  // min x0 + x1  s.t.  x0 + x1 >= rhs, 0 <= x0 <= ub0, 0 <= x1 <= 1, of
  // the given column types ("" for an LP).
  void load(double rhs, double ub0, const char *types) {
    int st = 0;
    lp = ZLVcreateprob(env(), &st, "known");
    const double obj[] = {1, 1}, lb[] = {0, 0}, ub[] = {ub0, 1}, val[] = {1, 1};
    const int beg[] = {0, 1}, cnt[] = {1, 1}, ind[] = {0, 0};
    ASSERT_EQ(ZLVcopylp(env(), lp, 2, 1, 1, obj, &rhs, "G", beg, cnt, ind, val, lb, ub, nullptr),
              0);
    if (*types) {
      ASSERT_EQ(ZLVcopyctype(env(), lp, types), 0);
    }
  }
  // The call is refused with code and leaves the problem as it was.
  void refused(int code, const std::function<int()> &call) {
    const ProblemImage before = ProblemImage::of(env(), lp);
    EXPECT_EQ(call(), code);
    const ProblemImage after = ProblemImage::of(env(), lp);
    EXPECT_TRUE(after == before) << after.text() << "\nwas " << before.text();
  }
};

// A pending nonzero that names an entry the matrix holds: the count is that
// of the merged matrix, so a refused call that merges does not change it.
TEST_F(RefusedCall, PendingRepeatOfAnEntryIsCountedOnce) {
  load(1, 4, "CI");
  const int row = 0, col = 0;
  const double value = 5;
  ASSERT_EQ(ZLVEcacheNewNZsByNZ(env(), lp, 1, &row, &col, &value), 0);
  EXPECT_EQ(ZLVgetnumnz(env(), lp), 2);
  refused(ZLV_ERR_NOT_FOR_MIP, [&] { return ZLVprimopt(env(), lp); });
}

// A MIP whose presolve finds it infeasible keeps the bounds the caller gave
// its binary columns.
TEST_F(RefusedCall, FailedMipoptKeepsBinaryBounds) {
  load(3, ZLV_INFBOUND, "BB");
  refused(ZLV_ERR_PRESOLVE_INF_OR_UNBD, [&] { return ZLVmipopt(env(), lp); });
}

// Sets whose weights repeat are refused before anything changes: an LP
// stays an LP, a MIP keeps the sets it had.
TEST_F(RefusedCall, SetsWithRepeatedWeightsChangeNothing) {
  load(1, 4, "");
  const int beg = 0, members[] = {0, 1};
  const double same[] = {1, 1}, distinct[] = {1, 2};
  refused(ZLV_ERR_SET_NOT_UNIQUE_WEIGHTS,
          [&] { return ZLVcopysos(env(), lp, 1, 2, "1", nullptr, &beg, members, same); });
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_LP);
  ASSERT_EQ(ZLVcopysos(env(), lp, 1, 2, "1", nullptr, &beg, members, distinct), 0);
  for (const auto call : {ZLVcopysos, ZLVaddsos}) {
    EXPECT_EQ(call(env(), lp, 1, 2, "2", nullptr, &beg, members, same),
              ZLV_ERR_SET_NOT_UNIQUE_WEIGHTS);
    EXPECT_EQ(ZLVgetnumsos(env(), lp), 1);
  }
}

// The relaxed view of a MIP turns into the fixed view; pending additions to
// a view are refused, and so is an index outside the problem.
TEST_F(RefusedCall, ViewsAndPendingAdditions) {
  load(1, 4, "II");
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_RELAXED_MIP), 0);
  const int row = 0, col = 1, outside = 2;
  const double value = 1;
  refused(ZLV_ERR_NOT_SINGLE_PROBLEM,
          [&] { return ZLVEcacheNewNZsByNZ(env(), lp, 1, &row, &col, &value); });
  ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_FIXED_MIP), 0);
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 2);
  ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_MIP), 0);
  refused(ZLV_ERR_COL_INDEX_RANGE,
          [&] { return ZLVEcacheNewNZsByNZ(env(), lp, 1, &row, &outside, &value); });
  refused(ZLV_ERR_ROW_INDEX_RANGE,
          [&] { return ZLVEcacheNewNZsByNZ(env(), lp, 1, &col, &row, &value); });
  EXPECT_EQ(ZLVmipopt(env(), lp), 0);
}

// A zeroed QP is a view: every load, copy and change of Q is refused on it,
// and the refusal leaves it a zeroed QP (it became a QP again).
TEST_F(RefusedCall, ZeroedQpStaysZeroed) {
  load(1, 4, "");
  double q[] = {2, 3};
  int qbeg[] = {0, 1}, qcnt[] = {1, 1}, qind[] = {0, 1};
  ASSERT_EQ(ZLVcopyqpsep(env(), lp, q), 0);
  ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_ZEROED_QP), 0);
  const std::function<int()> calls[] = {
      [&] { return ZLVcopyqpsep(env(), lp, q); },
      [&] { return ZLVcopyquad(env(), lp, qbeg, qcnt, qind, q); },
      [&] { return ZLVloadqpsep(env(), lp, q); },
      [&] { return ZLVloadquad(env(), lp, qbeg, qcnt, qind, q, 2); },
      [&] { return ZLVchgqpcoef(env(), lp, 0, 0, 5); },
  };
  for (const auto &call : calls) refused(ZLV_ERR_NOT_SINGLE_PROBLEM, call);
}

TEST(RefusedCalls, RandomCallsChangeNothing) {
  drive(static_cast<unsigned>(env_int("ZOLVA_REFUSED_SEED", kDefaultSeed)),
        env_int("ZOLVA_REFUSED_CALLS", kDefaultCalls), env_int("ZOLVA_REFUSED_FOCUS", 0) != 0);
}

// The focus of the long runs, briefly: 2-row models with NaN entries and
// starting bases.
TEST(RefusedCalls, NaNEntriesAndStartingBases) {
  drive(static_cast<unsigned>(env_int("ZOLVA_REFUSED_SEED", kDefaultSeed)), kDefaultFocusCalls,
        true);
}

}  // namespace
