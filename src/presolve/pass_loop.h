// The pass loop that the LP, MIP and QP presolve drivers share: outer
// iterations of passes and aggregator runs, passes of rounds, rounds of
// reductions.
//
//   round            one sweep of the driver's cheap reductions (singletons,
//                    dual fixing, forcing and empty rows, ...).  Rounds
//                    repeat while they change something, up to the round
//                    limit.
//   pass             the opening reductions (parallel rows and columns, ...);
//                    then the rounds, in the first pass of an outer iteration
//                    and whenever the opening or the previous pass's closing
//                    step changed something; then the closing step (row
//                    tests with implied bounds), when the rounds ran in the
//                    first pass, ran more than once, or follow a change of
//                    the opening.  Another pass follows when more than one
//                    round ran or the closing step changed something.
//   outer iteration  passes until one asks for no other or the pass limit,
//                    which counts the passes of every outer iteration
//                    together; then the aggregator, within its limit, when it
//                    has not run yet or the passes changed something.  When
//                    it substituted, the driver's column checks run and a new
//                    outer iteration starts.
//
// "Changed" means a row or a column went, for the MIP also a coefficient
// changed.  What else differs between the drivers is their PassLoopSettings:
// the reductions at each place, the round limit, what the aggregator limit
// -1 stands for, and the few rules the MIP and the LP drivers add.  After the
// loop the number of aggregator runs is reported, and when the pass limit
// cut the passes short the rows they emptied are removed.
#pragma once

struct Environment;
struct PassLoop;
struct PresolveRecord;
struct Problem;

// The reductions a driver runs at one place of the loop; 0 or a status.
using PassLoopStep = int (*)(PassLoop &loop);
// The reductions of one round; rounds are numbered from 1 in each pass.
using PassLoopRound = int (*)(PassLoop &loop, int round);

// What one driver's loop runs and the rules it follows.
struct PassLoopSettings {
  PassLoopStep open_pass;           // opens every pass
  PassLoopRound round;              // one round
  PassLoopStep close_pass;          // after the rounds; null for none
  PassLoopStep after_substitution;  // after an aggregator run that substituted
  int round_limit;                  // rounds of one pass at most
  // Aggregator runs that ZLV_PARAM_AGGREGATOR_LIMIT -1 stands for; -1 no limit.
  int automatic_aggregator_runs;
  // Changed coefficients count as a change, as a removed row or column does.
  bool coefficients_count;
  // Improved bounds count as progress: a round that only improved bounds
  // buys one more round, and they call the aggregator again.
  bool bounds_count;
  // A pass whose opening changed something is followed by another.
  bool opening_repeats;
  // With the pass limit spent no outer iteration starts, so the aggregator
  // does not run without passes before it.
  bool pass_limit_ends_loop;
  // A progress call (line and callback) between the passes and the aggregator.
  bool progress_before_aggregator;
};

// One run of the loop on a problem's presolve record.
struct PassLoop {
  const PassLoopSettings *settings = nullptr;
  Environment *env = nullptr;
  Problem *lp = nullptr;
  PresolveRecord *rec = nullptr;
  double last_report = 0.0;  // time of the last progress line
  bool primal = false;       // primal reductions allowed
  bool dual = false;         // dual reductions allowed
  int pass_limit = 0;        // passes of all outer iterations together
  int aggregator_limit = 0;  // aggregator runs at most; -1 no limit
  int passes = 0;
  int aggregator_runs = 0;
};

// Takes the record of loop.lp and, from it, the allowed reductions and the
// limits: ZLV_PARAM_PRESOLVE_PASSES (-1 no limit) and
// ZLV_PARAM_AGGREGATOR_LIMIT (-1 the settings' automatic count), both 0 with
// presolve off.
void pass_loop_begin(PassLoop &loop);
// The outer iterations, the line "Tried aggregator ..." and the removal of
// empty rows after a cut-short last pass; 0 or a status.
int pass_loop_run(PassLoop &loop);

// The column check of every column, then (primal reductions) the removal of
// empty rows: the drivers' check before the loop and after a substitution.
int pass_loop_check_columns(PassLoop &loop);
// The opening of an LP or QP pass: parallel columns (dual reductions), then
// parallel rows (primal reductions).
int pass_loop_parallel_lines(PassLoop &loop);
// The first reductions of a round: slack and row singletons (primal, the
// slack ones also dual), dual fixing (dual), column singletons (primal).
int pass_loop_singletons(PassLoop &loop);
// The last reductions of a round (primal): forcing rows, then empty rows.
int pass_loop_forcing_rows(PassLoop &loop);
// One round of the LP and QP presolve: the singletons, then the forcing rows.
int pass_loop_linear_round(PassLoop &loop, int round);
