// The presolve pass loop's counting rules, driven by scripted steps that
// move the record's progress counters: when rounds stop, when a pass runs
// its rounds and its closing step, when another pass follows, and the
// rules the MIP adds (changed coefficients and improved bounds as progress,
// a changed opening asks for another pass).
#include "presolve/pass_loop.h"

#include "presolve/presolve.h"
#include "presolve_fixture.h"

namespace {

// What the scripted steps do, call by call: 'r' counts a removed row, 'c' a
// changed coefficient, 'b' an improved bound, anything else nothing.
struct Script {
  std::string open, round, close;
  int opens = 0, rounds = 0, closes = 0;
};
Script *script = nullptr;

void act(PresolveRecord *rec, const std::string &plan, int *calls) {
  const size_t k = static_cast<size_t>((*calls)++);
  const char c = k < plan.size() ? plan[k] : '.';
  if (c == 'r') ++rec->rows_gone;
  if (c == 'c') ++rec->coefs_changed;
  if (c == 'b') ++rec->bound_improvements;
}

int open_step(PassLoop &loop) {
  act(loop.rec, script->open, &script->opens);
  return 0;
}
int round_step(PassLoop &loop, int) {
  act(loop.rec, script->round, &script->rounds);
  return 0;
}
int close_step(PassLoop &loop) {
  act(loop.rec, script->close, &script->closes);
  return 0;
}

constexpr PassLoopSettings kLinearRules = {
    .open_pass = open_step,
    .round = round_step,
    .close_pass = close_step,
    .after_substitution = pass_loop_check_columns,
    .round_limit = 10,
    .automatic_aggregator_runs = 1,
    .coefficients_count = false,
    .bounds_count = false,
    .opening_repeats = false,
    .pass_limit_ends_loop = true,
    .progress_before_aggregator = true,
};

PassLoopSettings mip_rules() {
  PassLoopSettings s = kLinearRules;
  s.close_pass = nullptr;
  s.coefficients_count = s.bounds_count = s.opening_repeats = true;
  return s;
}

// x0 + x1 <= 4 and x0 - x1 >= -2 over [0, 10]: a record to count on.
const DenseLp kPlain = {1, {-1, -2}, {{1, 1}, {1, -1}}, {4, -2}, "LG", {0, 0}, {10, 10}, {}};

TEST_F(PresolveTest, PassLoopCountsRoundsAndPasses) {
  struct Case {
    const char *what;
    bool mip;
    int round_limit, pass_limit;
    const char *open, *round, *close;
    int passes, opens, rounds, closes;
  };
  const Case cases[] = {
      // Rounds run until one changes nothing; the closing step follows the
      // first pass; several rounds ask for a pass, which without a change
      // runs no rounds.
      {"rounds until idle", false, 10, ZLV_NO_LIMIT, "", "rr.", "", 2, 2, 3, 1},
      // A change of the closing step reruns the rounds in the next pass.
      {"closing change", false, 10, ZLV_NO_LIMIT, "", "r.", "r", 2, 2, 3, 1},
      // The round limit ends the rounds; the pass limit ends the passes.
      {"round limit", false, 3, ZLV_NO_LIMIT, "", "rrrrrrrr", "", 2, 2, 3, 1},
      {"pass limit", false, 10, 1, "", "rr.", "", 1, 1, 3, 1},
      // A changed opening runs the rounds and the closing step again.
      {"opening change", false, 10, ZLV_NO_LIMIT, ".r", "r.", "", 2, 2, 3, 2},
      // Changed coefficients count for the MIP only, and there a changed
      // opening asks for another pass by itself.
      {"coefficients, LP", false, 10, ZLV_NO_LIMIT, "cc", "", "", 1, 1, 1, 1},
      {"coefficients, MIP", true, 10, ZLV_NO_LIMIT, "cc", "", "", 3, 3, 2, 0},
      // For the MIP a round that only improved bounds buys one more round,
      // but a second in a row ends the rounds.
      {"bounds, LP", false, 10, ZLV_NO_LIMIT, "", "bbb", "", 1, 1, 1, 1},
      {"bounds, MIP", true, 10, ZLV_NO_LIMIT, "", "bbb", "", 2, 2, 2, 0},
      {"bounds then a row, MIP", true, 10, ZLV_NO_LIMIT, "", "br.", "", 2, 2, 3, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    working_copy(kPlain);
    PassLoopSettings settings = c.mip ? mip_rules() : kLinearRules;
    settings.round_limit = c.round_limit;
    Script s{c.open, c.round, c.close};
    script = &s;
    PassLoop loop{&settings, env(), lp, nullptr, 0.0};
    pass_loop_begin(loop);
    loop.pass_limit = c.pass_limit;
    loop.aggregator_limit = 0;
    EXPECT_EQ(pass_loop_run(loop), 0);
    EXPECT_EQ(loop.passes, c.passes);
    EXPECT_EQ(s.opens, c.opens);
    EXPECT_EQ(s.rounds, c.rounds);
    EXPECT_EQ(s.closes, c.closes);
    script = nullptr;
    pre_free(env(), lp);
  }
}

}  // namespace
