// The flow cover and MIR cut driver: the scan over the mixed rows, each row
// side tried as it is and then with up to aggregation - 1 further rows
// added, the cuts mapped to the structural columns and staged in the pool.
#include "cuts/flowmir.h"

#include <new>

#include "cuts/cut_pool.h"
#include "env/env.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/callbacks/callback.h"
#include "search/core/incumbent.h"
#include "search/core/row_class.h"
#include "search/core/search.h"
#include "search/hooks/separator_hooks.h"
#include "zolva.h"

namespace {

constexpr double kFlowViolation = -0.1;        // violation parameter of flow covers
constexpr double kMirViolation = 0.01 * -0.1;  // and of MIR cuts
constexpr double kInside = 1e-5;
constexpr double kCallbackInterval = 0.5;  // seconds between progress callbacks
constexpr double kLogInterval = 10.0;      // seconds between progress lines

enum Mode { MODE_AUTO = 0, MODE_FLOW = 1, MODE_MIR = 2, MODE_BOTH = 3 };

// One call's state: the system, the scratch rows and the counts.
struct FlowMirRun {
  const SeparatorArgs *a;
  int mode;
  int max_cuts;
  FlowSystem S;
  FlowRow side;
  FlowAggregate agg;
  std::vector<int> pos;  // position map for the separators and the cuts
  int flow = 0, mir = 0;
  double t0 = 0.0, last_callback = 0.0, last_log = 0.0;
};

bool budget_left(const FlowMirRun &R) { return R.flow + R.mir < R.max_cuts; }

// Whether the row has a general integer strictly inside its bounds.
bool has_fractional_integer(const FlowSystem &S, const FlowRow &row) {
  for (int j : row.ind)
    if (S.ctype[j] == 'I' && S.x[j] - S.lb[j] > kInside && S.ub[j] - S.x[j] > kInside) return true;
  return false;
}

// Stages a cut of the separators (over the system's columns) in the pool.
int stage_cut(FlowMirRun &R, FlowCut &cut, int type) {
  flowmir_cut_to_structural(R.S, &cut, R.pos);
  if (cut.ind.empty()) return 0;
  int duplicate = 0, position = -1;
  const int st =
      cutpool_add_cut(R.a->state->pool, R.a->thread,
                      CutRow{static_cast<char>(type), 'L', cut.rhs,
                             static_cast<int>(cut.ind.size()), cut.ind.data(), cut.val.data()},
                      &duplicate, &position);
  if (st) return st;
  ++(type == CUT_FLOW_COVER ? R.flow : R.mir);
  return 0;
}

// One try on row: the family of the mode; *found when a cut was staged.
// The automatic mode reads a row with a general integer strictly inside its
// bounds as an MIR base row only; any other mixed row gets both a flow
// cover and an MIR cut, since on rows of binaries and flows bounded by
// them the two cut off different parts of the relaxation.
int try_row(FlowMirRun &R, const FlowRow &row, bool *found) {
  const FlowColumns cols = R.S.columns();
  int mode = R.mode;
  const bool automatic = mode == MODE_AUTO;
  if (automatic) mode = has_fractional_integer(R.S, row) ? MODE_MIR : MODE_BOTH;
  FlowCut cut;
  *found = false;
  if (mode != MODE_MIR) {
    int st = flowcover_separate(row, cols, kFlowViolation, R.pos, &cut);
    if (!st && !cut.ind.empty()) {
      *found = true;
      st = stage_cut(R, cut, CUT_FLOW_COVER);
    }
    if (st || (*found && !automatic) || !budget_left(R)) return st;
  }
  if (mode == MODE_FLOW) return 0;
  int st = mir_separate(row, cols, kMirViolation, R.pos, &cut);
  if (!st && !cut.ind.empty()) {
    *found = true;
    st = stage_cut(R, cut, CUT_MIR);
  }
  return st;
}

// One row side (in R.side) with up to limit - 1 rows added to it.
int separate_row(FlowMirRun &R, int limit) {
  if (R.side.ind.size() < 2) return 0;
  FlowAggregate &agg = R.agg;
  const bool aggregate = limit > 0;
  if (aggregate) {
    agg.row = R.side;
    agg.added_rows.clear();
    for (size_t k = 0; k < agg.row.ind.size(); ++k) agg.pos[agg.row.ind[k]] = static_cast<int>(k);
    flowmir_eliminate_columns(R.S, agg);
  }
  int st = 0;
  for (int k = 0;; ++k) {
    bool found = false;
    st = try_row(R, aggregate ? agg.row : R.side, &found);
    if (st || found || k + 1 >= limit) break;
    int column = -1, row = -1;
    double h = 0.0;
    flowmir_choose_aggregation(R.S, agg, &column, &row, &h);
    if (row < 0) break;
    R.S.status[row] = FLOW_ROW_USED;
    agg.added_rows.push_back(row);
    flowmir_add_row(R.S, agg, row, h);
    flowmir_eliminate_columns(R.S, agg);
  }
  if (aggregate) {
    for (int r : agg.added_rows) R.S.status[r] = FLOW_ROW_FREE;
    for (int j : agg.row.ind) agg.pos[j] = -1;
  }
  return st;
}

// Time limit, the user's progress callback and the progress line before row r.
int check_progress(FlowMirRun &R, int r) {
  const SeparatorArgs &a = *R.a;
  Environment *env = a.env;
  const double now = elapsed_seconds(env);
  if (now - a.par->start_time > a.par->time_limit)
    return incumbent_has_solution(a.state->incumbent)
               ? ZLV_STAT_TIME_LIMIT_EXCEEDED_INTEGER_FEASIBLE
               : ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION;
  const MipParamBlock *p = run_mip(env);
  if (p->mip_callback && now - R.last_callback >= kCallbackInterval) {
    R.last_callback = now;
    a.state->flow_mir_progress = static_cast<double>(r) / R.S.rows;
    CallbackContext ctx{nullptr, a.lp,      a.state,           env,
                        nullptr, a.lp->mip, a.lp->data->ctype, a.thread};
    if (p->mip_callback(env, &ctx, ZLV_CB_MIP_FLOWMIR, p->mip_callback_handle) != 0)
      return ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION;
  }
  if (p->mip_display > 0 && now - R.last_log >= kLogInterval) {
    R.last_log = now;
    const char *what = R.mode == MODE_AUTO || R.mode % 2 ? "flow covers" : "MIR cuts";
    ZLVmsg(env->results_channel, "Elapsed time %0.2f sec. for %d of %d candidates for %s\n",
           now - R.t0, r, R.S.rows, what);
  }
  return 0;
}

// The row's sides: the <= side first.
int separate_sides(FlowMirRun &R, int r, int limit) {
  const char sense = R.S.sense[r];
  int st = 0;
  if (sense == 'L' || sense == 'E') {
    flowmir_load_row_side(R.S, r, 1.0, &R.side);
    st = separate_row(R, limit);
    if (st || !budget_left(R)) return st;
  }
  if (sense == 'G' || sense == 'E') {
    flowmir_load_row_side(R.S, r, -1.0, &R.side);
    st = separate_row(R, limit);
  }
  return st;
}

int scan_rows(FlowMirRun &R, int aggregation) {
  const SeparatorArgs &a = *R.a;
  R.t0 = R.last_callback = R.last_log = elapsed_seconds(a.env);
  for (int r = 0; r < R.S.rows && budget_left(R); ++r) {
    int st = check_progress(R, r);
    if (st) return st;
    if (!a.state->row_class || a.state->row_class[r] != ROW_MIXED) continue;
    int limit = 0;
    if (R.S.extended) {
      limit = R.S.status[r] == FLOW_ROW_ELIM ? 0 : aggregation;
      if (limit > 0) R.S.status[r] = FLOW_ROW_USED;
    }
    st = separate_sides(R, r, limit);
    if (st) return st;
  }
  return 0;
}

int run(FlowMirRun &R, int aggregation) {
  const SeparatorArgs &a = *R.a;
  int st = flowmir_build_system(a.lp, a.state, a.x, aggregation >= 1, &R.S);
  if (st) return st;
  R.pos.assign(R.S.dim, -1);
  R.agg.pos.assign(R.S.dim, -1);
  return scan_rows(R, aggregation);
}

}  // namespace

int flowmir_cuts(const SeparatorArgs &a, int mode, int aggregation, int *flow_count,
                 int *mir_count) {
  *flow_count = 0;
  *mir_count = 0;
  if (!a.state || !a.state->rowwise || !a.state->pool || !a.x) return 0;
  FlowMirRun R;
  R.a = &a;
  R.mode = mode;
  R.max_cuts = mode == MODE_BOTH ? a.max_cuts - 1 : a.max_cuts;
  if (R.max_cuts <= 0) return 0;
  int st = 0;
  try {
    st = run(R, aggregation);
  } catch (const std::bad_alloc &) {
    st = ZLV_ERR_NO_MEMORY;
  }
  *flow_count = R.flow;
  *mir_count = R.mir;
  return st;
}
