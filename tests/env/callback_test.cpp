// Callback registration and ZLVgetcallbackinfo.
#include "env/callback.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "env/env.h"
#include "problem/solution.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "test_support.h"
#include "tiny_problem.h"
#include "zolva.h"

namespace {

// The tests only compare the addresses of these two functions, and no optimizer runs here to call
// them. Their bodies differ, so a linker that folds identical functions cannot give both the same
// address.
int cb_a(ZLVenv, void *, int, void *) { return 0; }
int cb_b(ZLVenv, void *, int, void *) { return 1; }

// An environment whose four standard channels are collected.
struct CbEnv : EnvFixture {
  // One collector takes the output of the four channels. A test that ends by finding this text
  // empty shows that its calls, the refused ones included, reported through the status alone and
  // sent no message.
  MessageCollector messages;
  CbEnv() {
    ZLVchannel ch[4];
    ZLVgetchannels(env, &ch[0], &ch[1], &ch[2], &ch[3]);
    for (ZLVchannel c : ch) ZLVaddfuncdest(env, c, &messages, MessageCollector::receive);
  }
};

// The tiny problem with a simplex Solution, both simplex states and bounds.
// Columns: structural 0, 1; range 2; slacks 3 (row 0), 4 (row 1).  Basis
// positions hold columns 0, 2, 4.
struct LpFixture {
  TinyProblem tp;
  Problem caller{};  // the problem the caller handed to the optimizer
  // Bounds exist for columns 0 to 2 only: column 0 lies in [0, 4], column 1 is free (1e20 stands
  // for infinity) and range column 2 lies in [0, 5]. The slacks have no entry, and the expected
  // sums below hold them to a lower bound of 0.
  double lb[3] = {0.0, -1e20, 0.0};
  double ub[3] = {4.0, 1e20, 5.0};
  // The basic marks must agree with head: exactly the columns listed there, 0, 2 and 4, are
  // COL_BASIC.
  int cstat[5] = {COL_BASIC, COL_AT_LOWER, COL_BASIC, COL_AT_UPPER, COL_BASIC};
  // The basic columns carry large negative values on purpose: a sum that failed to skip them would
  // give 20.75 instead of 1.75.
  double dj[5] = {-7.0, -1.5, -9.0, -0.25, -3.0};
  double pi[3] = {0.0, 0.0, 0.0};
  int head[3] = {0, 2, 4};
  // Indexed by basis position, not by column: x_b[1] = 6.5 is the value of column head[1] = 2.
  double x_b[3] = {-2.0, 6.5, -0.5};
  Solution sol{};
  PrimalSimplexState primal{};
  DualSimplexState dual{};

  // Links the records by pointers to this object's own members. A copied or moved fixture would
  // still point into the old one, so tests build it in place and change its fields directly.
  LpFixture() {
    tp.data.lb = lb;
    tp.data.ub = ub;
    // This link is what a query for the user problem returns, so it has to differ from the address
    // of tp.lp for the test to tell the two apart.
    tp.lp.self2 = &caller;
    sol.cstat = cstat;
    sol.dj = dj;
    sol.pi = pi;
    sol.head = head;
    sol.x_b = x_b;
    sol.itcnt = 42;
    sol.objval = 12.5;
    // The counters from here to dsb.length run from 3 to 8 without a repeat, so a getter that
    // reads a neighbouring field returns a visibly wrong number.
    sol.crossppush = 3;
    sol.crosspexch = 4;
    sol.crossdpush = 5;
    sol.crossdexch = 6;
    sol.psb.length = 7;
    sol.dsb.length = 8;
    // Both simplex states start in phase 2, where the feasibility queries answer 1 and objval is
    // the true objective. Tests that need phase 1 switch the state themselves.
    primal.phase = 2;
    dual.phase = 2;
    tp.lp.solution = &sol;
    tp.lp.primal = &primal;
    tp.lp.dual = &dual;
  }
  Problem *lp() { return &tp.lp; }
};

}  // namespace

TEST(Callback, RegistrationStoresReturnsAndRemoves) {
  CbEnv f;
  int handle_a = 0, handle_b = 0, handle_c = 0;
  ASSERT_EQ(ZLVsetlpcallbackfunc(f.env, cb_a, &handle_a), 0);
  ASSERT_EQ(ZLVsetmipcallbackfunc(f.env, cb_b, &handle_b), 0);
  // The LP and the network registration share cb_a, so it is the handle that tells their two slots
  // apart.
  ASSERT_EQ(ZLVsetnetcallbackfunc(f.env, cb_a, &handle_c), 0);

  ZLVlpcbfunc lpf = nullptr;
  ZLVmipcbfunc mipf = nullptr;
  ZLVnetcbfunc netf = nullptr;
  void *h = nullptr;
  EXPECT_EQ(ZLVgetlpcallbackfunc(f.env, &lpf, &h), 0);
  EXPECT_EQ(lpf, &cb_a);
  EXPECT_EQ(h, &handle_a);
  EXPECT_EQ(ZLVgetmipcallbackfunc(f.env, &mipf, &h), 0);
  EXPECT_EQ(mipf, &cb_b);
  EXPECT_EQ(h, &handle_b);
  EXPECT_EQ(ZLVgetnetcallbackfunc(f.env, &netf, &h), 0);
  EXPECT_EQ(netf, &cb_a);
  EXPECT_EQ(h, &handle_c);
  // Either out pointer may be null.
  EXPECT_EQ(ZLVgetlpcallbackfunc(f.env, nullptr, nullptr), 0);
  EXPECT_EQ(ZLVgetmipcallbackfunc(f.env, &mipf, nullptr), 0);
  EXPECT_EQ(ZLVgetnetcallbackfunc(f.env, nullptr, &h), 0);
  EXPECT_EQ(h, &handle_c);

  // A null function removes the LP callback.
  EXPECT_EQ(ZLVsetlpcallbackfunc(f.env, nullptr, nullptr), 0);
  // Both variables still hold non-null values from the calls above, so the nulls expected next can
  // only have been written by this call.
  ZLVgetlpcallbackfunc(f.env, &lpf, &h);
  EXPECT_EQ(lpf, nullptr);
  EXPECT_EQ(h, nullptr);

  // Resetting the parameters removes the others.
  ASSERT_EQ(ZLVsetdefaults(f.env), 0);
  // As with the LP callback, mipf and netf still hold the earlier functions, so a reset that left
  // a registration in place, or a get that wrote nothing, would fail here.
  ZLVgetmipcallbackfunc(f.env, &mipf, &h);
  EXPECT_EQ(mipf, nullptr);
  ZLVgetnetcallbackfunc(f.env, &netf, &h);
  EXPECT_EQ(netf, nullptr);
  EXPECT_EQ(f.messages.text, "");
}

TEST(Callback, InvalidEnvironmentGives1002InAllSeven) {
  // The out variables start with a real function and are compared with it at the end: a call
  // refused for its environment must leave them as they were.
  ZLVlpcbfunc lpf = cb_a;
  ZLVmipcbfunc mipf = cb_a;
  ZLVnetcbfunc netf = cb_a;
  int value = 0;
  EXPECT_EQ(ZLVsetlpcallbackfunc(nullptr, cb_a, nullptr), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVgetlpcallbackfunc(nullptr, &lpf, nullptr), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVsetmipcallbackfunc(nullptr, cb_a, nullptr), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVgetmipcallbackfunc(nullptr, &mipf, nullptr), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVsetnetcallbackfunc(nullptr, cb_a, nullptr), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVgetnetcallbackfunc(nullptr, &netf, nullptr), ZLV_ERR_NO_ENVIRONMENT);
  // The problem is null as well, which on its own gives ZLV_ERR_CALLBACK (see StatusTable). The
  // expected status therefore also fixes the order of the checks: environment first.
  EXPECT_EQ(ZLVgetcallbackinfo(nullptr, nullptr, ZLV_CB_PRIMAL, ZLV_CB_INFO_ITCOUNT, &value),
            ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(lpf, &cb_a);
  EXPECT_EQ(mipf, &cb_a);
  EXPECT_EQ(netf, &cb_a);
}

TEST(Callback, ParameterEnvironmentInheritsButDoesNotWriteBack) {
  CbEnv f;
  int handle = 0;
  ZLVsetlpcallbackfunc(f.env, cb_a, &handle);
  ZLVsetmipcallbackfunc(f.env, cb_a, &handle);
  ZLVsetnetcallbackfunc(f.env, cb_a, &handle);
  int status = -1;
  ZLVenv child = ZLVparenv(f.env, &status);
  ASSERT_EQ(status, 0);

  ZLVlpcbfunc lpf = nullptr;
  ZLVmipcbfunc mipf = nullptr;
  ZLVnetcbfunc netf = nullptr;
  void *h = nullptr;
  ZLVgetlpcallbackfunc(child, &lpf, &h);
  EXPECT_EQ(lpf, &cb_a);
  EXPECT_EQ(h, &handle);
  ZLVgetmipcallbackfunc(child, &mipf, nullptr);
  EXPECT_EQ(mipf, &cb_a);
  ZLVgetnetcallbackfunc(child, &netf, nullptr);
  EXPECT_EQ(netf, &cb_a);

  // The child replaces two callbacks and removes the third. The parent must notice neither kind of
  // change, and its LP handle must survive too, although the child registered a null one.
  ZLVsetlpcallbackfunc(child, cb_b, nullptr);
  ZLVsetmipcallbackfunc(child, nullptr, nullptr);
  ZLVsetnetcallbackfunc(child, cb_b, nullptr);
  ZLVgetlpcallbackfunc(f.env, &lpf, &h);
  EXPECT_EQ(lpf, &cb_a);
  EXPECT_EQ(h, &handle);
  ZLVgetmipcallbackfunc(f.env, &mipf, nullptr);
  EXPECT_EQ(mipf, &cb_a);
  ZLVgetnetcallbackfunc(f.env, &netf, nullptr);
  EXPECT_EQ(netf, &cb_a);
  // The child is released through its parent, so this has to happen while f.env is still open.
  EXPECT_EQ(ZLVfreeparenv(f.env, &child), 0);
}

TEST(CallbackInfo, UnknownWhereFromGives1003WithoutTouchingTheResult) {
  CbEnv f;
  LpFixture lp;
  for (int where : {0, 8, 50, 100, 112, -1, 1000}) {
    // Set anew for each value of where, so that a write made for one of them cannot pass unnoticed
    // in the next round.
    int value = -77;
    EXPECT_EQ(ZLVgetcallbackinfo(f.env, lp.lp(), where, ZLV_CB_INFO_ITCOUNT, &value),
              ZLV_ERR_BAD_ARGUMENT)
        << where;
    EXPECT_EQ(value, -77) << where;
  }
  // A null result is refused instead of written through.
  EXPECT_EQ(ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_DUAL, ZLV_CB_INFO_ITCOUNT, nullptr),
            ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(f.messages.text, "");
}

// Status of every (where-from, code) pair that decides between answering,
// ZLV_ERR_BAD_ARGUMENT (code not served) and ZLV_ERR_CALLBACK (records missing), on the hand-filled
// LP.
TEST(CallbackInfo, StatusTable) {
  CbEnv f;
  LpFixture lp;
  struct Case {
    int where, code, status;
  };
  // Whether a code is served depends on where the callback was called from: ITCOUNT is answered in
  // the primal simplex but refused in its crossover, and SUPERBASICS the other way round for the
  // dual. The last two rows ask for codes that the barrier and presolve answers do serve when they
  // are given a record, so their status comes from the missing record.
  const Case cases[] = {
      {ZLV_CB_PRIMAL, ZLV_CB_INFO_PRIMAL_OBJ, 0},
      {ZLV_CB_PRIMAL, ZLV_CB_INFO_DUAL_OBJ, ZLV_ERR_BAD_ARGUMENT},
      {ZLV_CB_PRIMAL, ZLV_CB_INFO_DUAL_FEAS, ZLV_ERR_BAD_ARGUMENT},
      {ZLV_CB_PRIMAL, ZLV_CB_INFO_PRIMAL_PUSHES, ZLV_ERR_BAD_ARGUMENT},
      {ZLV_CB_PRIMAL, ZLV_CB_INFO_PRESOLVE_COEFFS, ZLV_ERR_BAD_ARGUMENT},
      {ZLV_CB_PRIMAL, ZLV_CB_INFO_BEST_INTEGER, ZLV_ERR_BAD_ARGUMENT},
      {ZLV_CB_DUAL, ZLV_CB_INFO_PRIMAL_OBJ, ZLV_ERR_BAD_ARGUMENT},
      {ZLV_CB_DUAL, ZLV_CB_INFO_PRIMAL_FEAS, ZLV_ERR_BAD_ARGUMENT},
      {ZLV_CB_DUAL, ZLV_CB_INFO_SUPERBASICS, ZLV_ERR_BAD_ARGUMENT},
      {ZLV_CB_DUAL, ZLV_CB_INFO_DUAL_OBJ, 0},
      {ZLV_CB_DUAL, ZLV_CB_INFO_PRIMAL_INFMEAS, 0},
      {ZLV_CB_PRIMAL_CROSSOVER, ZLV_CB_INFO_PRIMAL_OBJ, ZLV_ERR_BAD_ARGUMENT},
      {ZLV_CB_PRIMAL_CROSSOVER, ZLV_CB_INFO_ITCOUNT, ZLV_ERR_BAD_ARGUMENT},
      {ZLV_CB_DUAL_CROSSOVER, ZLV_CB_INFO_PRESOLVE_ROWS_GONE, ZLV_ERR_BAD_ARGUMENT},
      {ZLV_CB_DUAL_CROSSOVER, ZLV_CB_INFO_SUPERBASICS, 0},
      // Records the problem does not hold.
      {ZLV_CB_BARRIER, ZLV_CB_INFO_PRIMAL_OBJ, ZLV_ERR_CALLBACK},
      {ZLV_CB_PRESOLVE, ZLV_CB_INFO_PRESOLVE_ROWS_GONE, ZLV_ERR_CALLBACK},
  };
  for (const Case &c : cases) {
    // The result may be an int or a double depending on the code, and the caller passes one
    // untyped pointer. Two doubles give enough aligned room for either.
    double value[2] = {0.0, 0.0};
    EXPECT_EQ(ZLVgetcallbackinfo(f.env, lp.lp(), c.where, c.code, value), c.status)
        << c.where << "/" << c.code;
  }

  // No problem, no solution or no state of the algorithm: ZLV_ERR_CALLBACK.
  double value = 0.0;
  // The primal crossover refuses ITCOUNT with ZLV_ERR_BAD_ARGUMENT when the problem is there (see
  // the table). Here it must give ZLV_ERR_CALLBACK, so a missing problem is detected before the
  // code is judged.
  for (int where : {ZLV_CB_PRIMAL, ZLV_CB_DUAL, ZLV_CB_PRIMAL_CROSSOVER, ZLV_CB_BARRIER,
                    ZLV_CB_PRESOLVE, ZLV_CB_NETWORK, ZLV_CB_MIP, ZLV_CB_MIP_INCUMBENT}) {
    EXPECT_EQ(ZLVgetcallbackinfo(f.env, nullptr, where, ZLV_CB_INFO_ITCOUNT, &value),
              ZLV_ERR_CALLBACK)
        << where;
  }
  // The records are taken away one after another and not put back. The solution goes last: without
  // it, the two simplex queries could fail for that reason instead of for their missing state.
  lp.tp.lp.primal = nullptr;
  EXPECT_EQ(ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_PRIMAL, ZLV_CB_INFO_ITCOUNT, &value),
            ZLV_ERR_CALLBACK);
  lp.tp.lp.dual = nullptr;
  EXPECT_EQ(ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_DUAL, ZLV_CB_INFO_ITCOUNT, &value),
            ZLV_ERR_CALLBACK);
  lp.tp.lp.solution = nullptr;
  EXPECT_EQ(
      ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_DUAL_CROSSOVER, ZLV_CB_INFO_DUAL_PUSHES, &value),
      ZLV_ERR_CALLBACK);
  EXPECT_EQ(f.messages.text, "");
}

TEST(CallbackInfo, PrimalGetterAnswers) {
  CbEnv f;
  LpFixture lp;
  // Objectives and infeasibility measures are written as double, flags and counts as int. The
  // compiler cannot check this, so each query must be given the variable of the right type.
  double d = 0.0;
  int i = -1;
  ASSERT_EQ(ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_PRIMAL, ZLV_CB_INFO_PRIMAL_OBJ, &d), 0);
  EXPECT_EQ(d, 12.5);
  ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_PRIMAL, ZLV_CB_INFO_PRIMAL_FEAS, &i);
  EXPECT_EQ(i, 1);
  ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_PRIMAL, ZLV_CB_INFO_ITCOUNT, &i);
  EXPECT_EQ(i, 42);
  // Dual infeasibility: the negative reduced costs of the nonbasic columns 1
  // and 3; the basic columns 0, 2, 4 do not count.
  ASSERT_EQ(ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_PRIMAL, ZLV_CB_INFO_DUAL_INFMEAS, &d), 0);
  // This is 1.5 + 0.25. Column 3 counts with the same sign as column 1 although it is marked as
  // being at its upper bound.
  EXPECT_DOUBLE_EQ(d, 1.75);

  // Phase 1: not yet primal feasible; the stored infeasibility sum is
  // returned as it is while it is not negative.
  lp.primal.phase = 1;
  // The same field serves both phases: objval is the objective in phase 2 and the infeasibility
  // sum in phase 1, so the meaning of a value depends on primal.phase.
  lp.sol.objval = 3.25;
  ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_PRIMAL, ZLV_CB_INFO_PRIMAL_FEAS, &i);
  EXPECT_EQ(i, 0);
  ASSERT_EQ(ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_PRIMAL, ZLV_CB_INFO_PRIMAL_INFMEAS, &d), 0);
  EXPECT_EQ(d, 3.25);
}

TEST(CallbackInfo, DualGetterAnswers) {
  CbEnv f;
  LpFixture lp;
  double d = 0.0;
  int i = -5;
  ASSERT_EQ(ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_DUAL, ZLV_CB_INFO_DUAL_OBJ, &d), 0);
  EXPECT_EQ(d, 12.5);
  // Basic values against the bounds: column 0 at -2 below [0, 4] adds 2;
  // range column 2 at 6.5 above [0, 5] adds 1.5; slack 4 at -0.5 adds 0.5.
  ASSERT_EQ(ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_DUAL, ZLV_CB_INFO_PRIMAL_INFMEAS, &d), 0);
  // The bounds must be looked up through head. Taking the positions 0, 1, 2 for column numbers
  // would compare 6.5 with the free column 1 and -0.5 with column 2, and the sum would be 2.5.
  EXPECT_DOUBLE_EQ(d, 4.0);
  // Now no basic value violates a bound. Column 2 sits exactly on its upper bound 5 and slack 4
  // exactly on 0, which shows that a value on its bound adds nothing.
  lp.x_b[0] = 1.0;
  lp.x_b[1] = 5.0;
  lp.x_b[2] = 0.0;
  ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_DUAL, ZLV_CB_INFO_PRIMAL_INFMEAS, &d);
  EXPECT_EQ(d, 0.0);

  ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_DUAL, ZLV_CB_INFO_DUAL_FEAS, &i);
  EXPECT_EQ(i, 1);
  lp.dual.phase = 0;  // right after a reset
  ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_DUAL, ZLV_CB_INFO_DUAL_FEAS, &i);
  // The flag is not a plain yes or no: phase 0 answers -1, which a callback that only tests for
  // non-zero would take for feasible.
  EXPECT_EQ(i, -1);
  lp.dual.phase = 1;
  // As in the primal, objval holds the infeasibility sum while the state is in phase 1.
  lp.sol.objval = 0.75;
  ASSERT_EQ(ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_DUAL, ZLV_CB_INFO_DUAL_INFMEAS, &d), 0);
  EXPECT_EQ(d, 0.75);
  ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_DUAL, ZLV_CB_INFO_ITCOUNT, &i);
  EXPECT_EQ(i, 42);
}

TEST(CallbackInfo, CrossoverCounters) {
  CbEnv f;
  LpFixture lp;
  // SUPERBASICS is one code with two sources: the primal crossover reads the length of psb (7),
  // the dual crossover that of dsb (8).
  const struct {
    int where, code, expect;
  } cases[] = {
      {ZLV_CB_PRIMAL_CROSSOVER, ZLV_CB_INFO_PRIMAL_PUSHES, 3},
      {ZLV_CB_PRIMAL_CROSSOVER, ZLV_CB_INFO_PRIMAL_EXCHANGES, 4},
      {ZLV_CB_DUAL_CROSSOVER, ZLV_CB_INFO_DUAL_PUSHES, 5},
      {ZLV_CB_DUAL_CROSSOVER, ZLV_CB_INFO_DUAL_EXCHANGES, 6},
      {ZLV_CB_PRIMAL_CROSSOVER, ZLV_CB_INFO_SUPERBASICS, 7},
      {ZLV_CB_DUAL_CROSSOVER, ZLV_CB_INFO_SUPERBASICS, 8},
  };
  for (const auto &c : cases) {
    int value = -1;
    ASSERT_EQ(ZLVgetcallbackinfo(f.env, lp.lp(), c.where, c.code, &value), 0);
    EXPECT_EQ(value, c.expect) << c.where << "/" << c.code;
  }
}

// The caller's problem comes back as a whole pointer (a problem handle does
// not fit an int on 64-bit systems), and for a reduced problem it is the
// problem the caller gave to the optimizer, not the one being solved.
TEST(CallbackInfo, UserProblemIsAFullPointer) {
  CbEnv f;
  LpFixture lp;
  for (int where : {ZLV_CB_PRIMAL, ZLV_CB_DUAL, ZLV_CB_PRIMAL_CROSSOVER, ZLV_CB_DUAL_CROSSOVER}) {
    // Cleared in each round, so a query that wrote nothing cannot pass with the pointer left by
    // the previous one.
    ZLVlp out = nullptr;
    ASSERT_EQ(ZLVgetcallbackinfo(f.env, lp.lp(), where, ZLV_CB_INFO_USER_PROBLEM, &out), 0);
    EXPECT_EQ(out, &lp.caller) << where;
  }
  // A handle with bits above the low 32.
  auto *far = reinterpret_cast<Problem *>(static_cast<uintptr_t>(0x7ff123456780ULL));
  lp.tp.lp.self2 = far;
  ZLVlp out = nullptr;
  ZLVgetcallbackinfo(f.env, lp.lp(), ZLV_CB_DUAL, ZLV_CB_INFO_USER_PROBLEM, &out);
  EXPECT_EQ(out, far);

  // The MIP answer takes the caller's problem from its progress record, not from a problem's
  // self2, so the pointer's full width is checked on this path separately.
  MipProgress mp{};
  mp.user_problem = far;
  out = nullptr;
  EXPECT_EQ(cbinfo_mip_answer(&mp, ZLV_CB_INFO_USER_PROBLEM, &out), 0);
  EXPECT_EQ(out, far);
}

TEST(CallbackInfo, NetworkAnswers) {
  NetProgress np{};
  np.status = 6;
  np.objsen = -1;
  np.objval[0] = 10.0;
  np.objval[1] = 20.0;
  np.infeas = 0.5;
  np.iterations = 9;
  double d = 0.0;
  int i = -1;
  // The second argument selects the objective, counting from 1: 1 reads objval[0] and 2 reads
  // objval[1]. The value is multiplied by objsen, so 10 becomes -10 here.
  EXPECT_EQ(cbinfo_network_answer(&np, 1, ZLV_CB_INFO_PRIMAL_OBJ, &d), 0);
  EXPECT_EQ(d, -10.0);
  EXPECT_EQ(cbinfo_network_answer(&np, 2, ZLV_CB_INFO_PRIMAL_OBJ, &d), 0);
  EXPECT_EQ(d, -20.0);
  // The infeasibility is returned as stored; the objective sense does not turn it.
  EXPECT_EQ(cbinfo_network_answer(&np, 1, ZLV_CB_INFO_PRIMAL_INFMEAS, &d), 0);
  EXPECT_EQ(d, 0.5);
  EXPECT_EQ(cbinfo_network_answer(&np, 1, ZLV_CB_INFO_ITCOUNT, &i), 0);
  EXPECT_EQ(i, 9);
  // Statuses 6 to 10 count as primal feasible. The four values test both ends of that range from
  // inside and outside.
  for (int status : {5, 6, 10, 11}) {
    np.status = status;
    cbinfo_network_answer(&np, 1, ZLV_CB_INFO_PRIMAL_FEAS, &i);
    EXPECT_EQ(i, status >= 6 && status <= 10 ? 1 : 0) << status;
  }
  i = -3;
  for (int code : {ZLV_CB_INFO_USER_PROBLEM, ZLV_CB_INFO_DUAL_OBJ, ZLV_CB_INFO_DUAL_FEAS}) {
    EXPECT_EQ(cbinfo_network_answer(&np, 1, code, &i), ZLV_ERR_BAD_ARGUMENT) << code;
  }
  EXPECT_EQ(i, -3);
}

TEST(CallbackInfo, BarrierAndPresolveAnswers) {
  LpFixture lp;
  BarrierProgress bp{};
  // The offset is added to both objectives: 10 + 1.5 = 11.5 and 9 + 1.5 = 10.5. The primal
  // infeasibility is the sum of its two parts, 0.25 + 0.5 = 0.75. These numbers are exact in
  // binary, so the comparisons need no tolerance.
  bp.objoffset = 1.5;
  bp.primal_obj = 10.0;
  bp.dual_obj = 9.0;
  bp.primal_infeas[0] = 0.25;
  bp.primal_infeas[1] = 0.5;
  bp.dual_infeas = 0.125;
  // The stored feasibility values are not handed out as they are: a stored 2 is answered as 1 and
  // a stored 1 as 0.
  bp.primal_feas = 2;
  bp.dual_feas = 1;
  bp.iterations = 17;
  const struct {
    int code;
    double expect;
  } dbl[] = {{ZLV_CB_INFO_PRIMAL_OBJ, 11.5},
             {ZLV_CB_INFO_DUAL_OBJ, 10.5},
             {ZLV_CB_INFO_PRIMAL_INFMEAS, 0.75},
             {ZLV_CB_INFO_DUAL_INFMEAS, 0.125}};
  for (const auto &c : dbl) {
    double d = 0.0;
    ASSERT_EQ(cbinfo_barrier_answer(&bp, lp.lp(), c.code, &d), 0);
    EXPECT_EQ(d, c.expect) << c.code;
  }
  const struct {
    int code, expect;
  } ints[] = {{ZLV_CB_INFO_PRIMAL_FEAS, 1}, {ZLV_CB_INFO_DUAL_FEAS, 0}, {ZLV_CB_INFO_ITCOUNT, 17}};
  for (const auto &c : ints) {
    int i = -1;
    ASSERT_EQ(cbinfo_barrier_answer(&bp, lp.lp(), c.code, &i), 0);
    EXPECT_EQ(i, c.expect) << c.code;
  }
  int i = -1;
  EXPECT_EQ(cbinfo_barrier_answer(&bp, lp.lp(), ZLV_CB_INFO_PRIMAL_PUSHES, &i),
            ZLV_ERR_BAD_ARGUMENT);

  const int counters[4] = {11, 12, 13, 14};
  // The counter is found by the code's distance from the first presolve code. The loop therefore
  // relies on these codes being four consecutive numbers in the order of the counters; a further
  // code in between would read past the array.
  for (int code = ZLV_CB_INFO_PRESOLVE_ROWS_GONE; code <= ZLV_CB_INFO_PRESOLVE_COEFFS; code++) {
    ASSERT_EQ(cbinfo_presolve_answer(counters, lp.lp(), code, &i), 0);
    EXPECT_EQ(i, counters[code - ZLV_CB_INFO_PRESOLVE_ROWS_GONE]);
  }
  for (int code : {ZLV_CB_INFO_PRIMAL_OBJ, ZLV_CB_INFO_ITCOUNT, ZLV_CB_INFO_SUPERBASICS}) {
    EXPECT_EQ(cbinfo_presolve_answer(counters, lp.lp(), code, &i), ZLV_ERR_BAD_ARGUMENT);
  }
  ZLVlp out = nullptr;
  EXPECT_EQ(cbinfo_presolve_answer(counters, lp.lp(), ZLV_CB_INFO_USER_PROBLEM, &out), 0);
  EXPECT_EQ(out, &lp.caller);
}

TEST(CallbackInfo, MipAnswers) {
  MipProgress mp{};
  mp.objsen = 1.0;
  double d = 0.0;
  int i = -1;
  // Before any incumbent: infinity in the direction of the objective sense.
  EXPECT_EQ(cbinfo_mip_answer(&mp, ZLV_CB_INFO_BEST_INTEGER, &d), 0);
  EXPECT_EQ(d, 1e75);
  EXPECT_EQ(cbinfo_mip_answer(&mp, ZLV_CB_INFO_MIP_FEAS, &i), 0);
  EXPECT_EQ(i, 0);
  mp.objsen = -1.0;
  cbinfo_mip_answer(&mp, ZLV_CB_INFO_BEST_INTEGER, &d);
  EXPECT_EQ(d, -1e75);

  // With an incumbent the stored (minimization) values are turned by the sense.
  mp.has_incumbent = 1;
  // With objsen at -1 a stored -8 is reported as 8. The bound -9 lies below the incumbent in the
  // stored minimization form and becomes 9, above it, as befits a maximization.
  mp.incumbent_obj = -8.0;
  mp.cutoff = -7.5;
  mp.best_remaining = -9.0;
  cbinfo_mip_answer(&mp, ZLV_CB_INFO_BEST_INTEGER, &d);
  EXPECT_EQ(d, 8.0);
  cbinfo_mip_answer(&mp, ZLV_CB_INFO_CUTOFF, &d);
  EXPECT_EQ(d, 7.5);
  cbinfo_mip_answer(&mp, ZLV_CB_INFO_BEST_REMAINING, &d);
  EXPECT_EQ(d, 9.0);
  cbinfo_mip_answer(&mp, ZLV_CB_INFO_MIP_FEAS, &i);
  EXPECT_EQ(i, 1);

  // Cut counters by code: each code reads its own slot.
  for (int k = 0; k < CB_CUT_SLOTS; k++) mp.cut_counts[k] = 100 + k;
  const struct {
    int code, slot;
  } cuts[] = {{ZLV_CB_INFO_CLIQUE_COUNT, CB_CUT_CLIQUE},
              {ZLV_CB_INFO_COVER_COUNT, CB_CUT_COVER},
              {ZLV_CB_INFO_FLOWCOVER_COUNT, CB_CUT_FLOW_COVER},
              {ZLV_CB_INFO_GUBCOVER_COUNT, CB_CUT_GUB_COVER},
              {ZLV_CB_INFO_IMPLBD_COUNT, CB_CUT_IMPLIED_BOUND},
              {ZLV_CB_INFO_FRACCUT_COUNT, CB_CUT_FRACTIONAL},
              {ZLV_CB_INFO_DISJCUT_COUNT, CB_CUT_DISJUNCTIVE},
              {ZLV_CB_INFO_FLOWPATH_COUNT, CB_CUT_FLOW_PATH},
              {ZLV_CB_INFO_MIRCUT_COUNT, CB_CUT_MIR}};
  for (const auto &c : cuts) {
    ASSERT_EQ(cbinfo_mip_answer(&mp, c.code, &i), 0);
    EXPECT_EQ(i, 100 + c.slot) << c.code;
  }

  mp.nodes_processed = 31;
  mp.nodes_left = 32;
  mp.mip_iterations = 33;
  mp.probe_phase = 2;
  mp.thread_index = 3;
  mp.thread_count = 4;
  const struct {
    int code, expect;
  } ints[] = {{ZLV_CB_INFO_NODE_COUNT, 31},     {ZLV_CB_INFO_NODES_LEFT, 32},
              {ZLV_CB_INFO_MIP_ITERATIONS, 33}, {ZLV_CB_INFO_PROBE_PHASE, 2},
              {ZLV_CB_INFO_THREAD_INDEX, 3},    {ZLV_CB_INFO_THREAD_COUNT, 4}};
  for (const auto &c : ints) {
    cbinfo_mip_answer(&mp, c.code, &i);
    EXPECT_EQ(i, c.expect) << c.code;
  }
  mp.probe_progress = 0.1;
  mp.fraccut_progress = 0.2;
  mp.disjcut_progress = 0.3;
  mp.flowmir_progress = 0.4;
  const struct {
    int code;
    double expect;
  } dbls[] = {{ZLV_CB_INFO_PROBE_PROGRESS, 0.1},
              {ZLV_CB_INFO_FRACCUT_PROGRESS, 0.2},
              {ZLV_CB_INFO_DISJCUT_PROGRESS, 0.3},
              {ZLV_CB_INFO_FLOWMIR_PROGRESS, 0.4}};
  for (const auto &c : dbls) {
    cbinfo_mip_answer(&mp, c.code, &d);
    // The fractions pass through without arithmetic, so even values such as 0.1, which binary
    // cannot hold exactly, must compare equal.
    EXPECT_EQ(d, c.expect) << c.code;
  }

  // The LP codes (17 excepted) and the gap up to 100 are not served.
  for (int code : {1, 7, 16, 18, 100, 124}) {
    // Reset before each code; a refused code must leave the caller's variable untouched.
    d = -2.0;
    EXPECT_EQ(cbinfo_mip_answer(&mp, code, &d), ZLV_ERR_BAD_ARGUMENT) << code;
    EXPECT_EQ(d, -2.0);
  }
}
