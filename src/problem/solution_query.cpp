// Queries of the result of the last optimization: status, objective value,
// column values, duals, slacks, row activities, reduced costs and counters.
//
// The Solution holds the values of the internal model: scaled while scaling
// is on, duals in minimization sense, internal range and slack columns
// instead of row slacks, and for a simplex solution only a basis (statuses,
// head, basic values) instead of full value vectors.  Everything returned
// here is in the caller's terms.  All value queries go through
// get_solution_values.
#include <cstdlib>

#include "env/env.h"
#include "env/error.h"
#include "problem/cache.h"
#include "problem/column_hooks.h"
#include "problem/solution.h"
#include "problem/valid.h"

namespace {

// A half-open index range.
struct Span {
  int begin;
  int end;
  bool has(int k) const { return k >= begin && k < end; }
};

// The stored values and the scale factors one output is built from.
struct Source {
  const ProblemData *d;
  const Solution *s;
  const double *rowscale;  // null while unscaled
  const double *colscale;
};

// The row of internal range column k (its only matrix entry).
int range_row(const ProblemData *d, int k) { return d->matind[d->matbeg[k]]; }

// The factor that turns stored duals into the caller's: the objective sense
// for primal feasible and barrier solutions, else 1 (stored sign kept).
double dual_factor(const Problem *lp) {
  return (lp_stat_is_primal_feasible(lp) || lp_has_barrier_solution(lp)) ? lp->data->objsen
                                                                          : 1.0;
}

bool has_basis_arrays(const Solution *s) { return s->cstat && s->head && s->x_b; }

int fill_x(const Source &src, double *out, Span cols) {
  const Solution *s = src.s;
  const double *c = src.colscale;
  if (s->x) {
    for (int j = cols.begin; j < cols.end; ++j) {
      out[j - cols.begin] = c ? s->x[j] / c[j] : s->x[j];
    }
    return 0;
  }
  if (!has_basis_arrays(s)) return ZLV_ERR_NULL_POINTER;
  for (int j = cols.begin; j < cols.end; ++j) {
    const int st = s->cstat[j];
    const double *bound = st == COL_AT_LOWER ? src.d->lb : st == COL_AT_UPPER ? src.d->ub : nullptr;
    out[j - cols.begin] = bound ? bound[j] : 0.0;
  }
  for (int p = 0; p < src.d->nrows; ++p) {
    if (cols.has(s->head[p])) out[s->head[p] - cols.begin] = s->x_b[p];
  }
  for (int k = 0; k < s->psb.length; ++k) {
    if (cols.has(s->psb.indices[k])) out[s->psb.indices[k] - cols.begin] = s->psb.values[k];
  }
  if (c) {
    for (int j = cols.begin; j < cols.end; ++j) out[j - cols.begin] *= 1.0 / c[j];
  }
  return 0;
}

int fill_pi(const Source &src, double f, double *out, Span rows) {
  const double *pi = src.s->pi;
  if (!pi) return ZLV_ERR_NULL_POINTER;
  const double *r = src.rowscale;
  for (int i = rows.begin; i < rows.end; ++i) {
    out[i - rows.begin] = r ? f * pi[i] / r[i] : f * pi[i];
  }
  return 0;
}

// Places the value of internal column v (v >= n) as the slack of its row.
void place_internal(const Source &src, double *out, Span rows, int v, double value) {
  const ProblemData *d = src.d;
  if (v < d->ncols_rng) {
    const int i = range_row(d, v);
    if (rows.has(i)) out[i - rows.begin] = value;
    return;
  }
  const int i = d->slackrow[v - d->ncols_rng];
  if (rows.has(i)) out[i - rows.begin] = d->sense[i] == 'G' ? -value : value;
}

// Slacks from the basis: nonbasic range columns at their bounds, then the
// basic and superbasic internal columns.
int slacks_from_basis(const Source &src, double *out, Span rows) {
  const ProblemData *d = src.d;
  const Solution *s = src.s;
  if (!has_basis_arrays(s)) return ZLV_ERR_NULL_POINTER;
  for (int i = rows.begin; i < rows.end; ++i) out[i - rows.begin] = 0.0;
  for (int k = d->ncols; k < d->ncols_rng; ++k) {
    const int i = range_row(d, k);
    if (!rows.has(i)) continue;
    if (s->cstat[k] == COL_AT_LOWER) out[i - rows.begin] = d->lb[k];
    if (s->cstat[k] == COL_AT_UPPER) out[i - rows.begin] = d->ub[k];
  }
  for (int p = 0; p < d->nrows; ++p) {
    if (s->head[p] >= d->ncols) place_internal(src, out, rows, s->head[p], s->x_b[p]);
  }
  for (int k = 0; k < s->psb.length; ++k) {
    const int v = s->psb.indices[k];
    if (v >= d->ncols) place_internal(src, out, rows, v, s->psb.values[k]);
  }
  return 0;
}

// Slacks from the stored slack vector ('G' slacks negated) and, for ranged
// rows, the values of their range columns.
int slacks_from_vector(const Source &src, double *out, Span rows) {
  const ProblemData *d = src.d;
  const Solution *s = src.s;
  if (d->ncols < d->ncols_rng && !s->x) return ZLV_ERR_NULL_POINTER;
  for (int i = rows.begin; i < rows.end; ++i) {
    out[i - rows.begin] = d->sense[i] == 'G' ? -s->slack[i] : s->slack[i];
  }
  for (int k = d->ncols; k < d->ncols_rng; ++k) {
    const int i = range_row(d, k);
    if (rows.has(i)) out[i - rows.begin] = s->x[k];
  }
  return 0;
}

int fill_slack(const Source &src, double *out, Span rows) {
  const int st =
      src.s->slack ? slacks_from_vector(src, out, rows) : slacks_from_basis(src, out, rows);
  if (st != 0 || !src.rowscale) return st;
  for (int i = rows.begin; i < rows.end; ++i) out[i - rows.begin] *= src.rowscale[i];
  return 0;
}

int fill_dj(const Source &src, double f, double *out, Span cols) {
  const Solution *s = src.s;
  if (!s->dj) return ZLV_ERR_NULL_POINTER;
  const double *c = src.colscale;
  for (int j = cols.begin; j < cols.end; ++j) {
    out[j - cols.begin] = c ? f * c[j] * s->dj[j] : f * s->dj[j];
  }
  // In the general form a column at its upper bound reports the reduced
  // cost of the bound it sits on.  A basic column's stored entry is the
  // simplex's basic mark, not a reduced cost: it reports 0.
  if (s->cstat) {
    for (int j = cols.begin; j < cols.end; ++j) {
      if (s->cstat[j] == COL_BASIC) {
        out[j - cols.begin] = 0.0;
      } else if (src.d->general && s->cstat[j] == COL_AT_UPPER) {
        out[j - cols.begin] = -out[j - cols.begin];
      }
    }
  }
  return 0;
}

// The worker of all value queries: fills the outputs that are not null, in
// the order status, objective, x, pi, slack, dj, over the half-open row and
// column ranges.  0, or ZLV_ERR_NULL_POINTER when the solution lacks a vector that a
// requested output needs (the outputs filled before stay).  Reports nothing.
int get_solution_values(Problem *lp, int *stat, double *objval, double *x, double *pi,
                        double *slack, double *dj, Span rows, Span cols) {
  const bool scaled = lp_is_scaled(lp);
  const Source src{lp->data, lp->solution, scaled ? lp->data->rowscale : nullptr,
                   scaled ? lp->data->colscale : nullptr};
  if (stat) *stat = lp->solstat;
  if (objval) *objval = src.s->objval;
  int st = 0;
  if (x) st = fill_x(src, x, cols);
  if (st == 0 && pi) st = fill_pi(src, dual_factor(lp), pi, rows);
  if (st == 0 && slack) st = fill_slack(src, slack, rows);
  if (st == 0 && dj) st = fill_dj(src, dual_factor(lp), dj, cols);
  return st;
}

}  // namespace

int lp_solution_x(const Problem *lp, double *x) {
  if (!lp_has_simplex_solution(lp) && !lp_has_barrier_solution(lp)) return ZLV_ERR_NO_SOLUTION;
  const bool scaled = lp_is_scaled(lp);
  const Source src{lp->data, lp->solution, scaled ? lp->data->rowscale : nullptr,
                   scaled ? lp->data->colscale : nullptr};
  return fill_x(src, x, Span{0, lp->data->ncols});
}

namespace {

bool has_solution_with_status(const Problem *lp) {
  return lp_has_simplex_solution_stat(lp) || lp_has_barrier_solution_stat(lp);
}

int has_any_solution(const Problem *lp) {
  return lp_has_simplex_solution(lp) || lp_has_barrier_solution(lp);
}

// The handle tests shared by the exported functions, with the merge of the
// pending additions when asked for; on success *lp_p is the resolved problem.
int enter(Environment *env, Problem **lp_p, bool merge) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_resolve_parent_in(env, lp_p)) return ZLV_ERR_NO_PROBLEM;
  return merge ? lp_flush_cache(env, *lp_p) : 0;
}

// The outputs a range query can ask for.
enum RangeOutput { kOutX, kOutPi, kOutSlack, kOutDj };

bool is_row_output(RangeOutput which) { return which == kOutPi || which == kOutSlack; }

// The checks of a range query over rows (pi, slack, activity) or columns
// (x, dj), in their order: handles, array, merge, range, solution.
int range_checks(Environment *env, Problem **lp_p, const char *name, const double *out,
                 int begin, int end, bool over_rows) {
  int st = enter(env, lp_p, false);
  if (st == 0 && !out) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) st = lp_flush_cache(env, *lp_p);
  if (st != 0) return st;
  const ProblemData *d = (*lp_p)->data;
  if (!check_begin_end(env, name, begin, end, 0, over_rows ? d->nrows : d->ncols)) {
    return ZLV_ERR_INDEX_RANGE;
  }
  return has_solution_with_status(*lp_p) ? 0 : ZLV_ERR_NO_SOLUTION;
}

// Fills out with one output over the inclusive range begin..end.
int range_fill(Problem *lp, RangeOutput which, double *out, int begin, int end) {
  const Span span{begin, end + 1};
  const Span none{0, 0};
  const bool rows = is_row_output(which);
  return get_solution_values(lp, nullptr, nullptr, which == kOutX ? out : nullptr,
                             which == kOutPi ? out : nullptr, which == kOutSlack ? out : nullptr,
                             which == kOutDj ? out : nullptr, rows ? span : none,
                             rows ? none : span);
}

int range_query(Environment *env, Problem *lp, const char *name, RangeOutput which, double *out,
                int begin, int end) {
  int st = range_checks(env, &lp, name, out, begin, end, is_row_output(which));
  if (st == 0) st = range_fill(lp, which, out, begin, end);
  return error_return(env, st);
}

// The counter queries: the merge (all but the method), the test of the
// solution with its failure code, and the word returned.
enum Counter {
  kMethod, kItCnt, kPhase1Cnt, kBarItCnt, kCrossPPush, kCrossPExch, kCrossDPush, kCrossDExch,
  kPsbCnt, kDsbCnt,
};

struct CounterRule {
  bool merge;
  int (*test)(const Problem *);
  int code;
  int (*word)(const Solution *);
};

// In Counter order.
const CounterRule kCounterRules[] = {
    {false, lp_has_solution, ZLV_ERR_NO_SOLUTION, [](const Solution *s) { return s->method; }},
    {true, has_any_solution, ZLV_ERR_NO_SOLUTION, [](const Solution *s) { return s->itcnt; }},
    {true, lp_has_simplex_solution, ZLV_ERR_NO_SOLUTION,
     [](const Solution *s) { return s->phase1cnt; }},
    {true, has_any_solution, ZLV_ERR_NO_SOLUTION, [](const Solution *s) { return s->baritcnt; }},
    {true, has_any_solution, ZLV_ERR_NO_SOLUTION, [](const Solution *s) { return s->crossppush; }},
    {true, has_any_solution, ZLV_ERR_NO_SOLUTION, [](const Solution *s) { return s->crosspexch; }},
    {true, has_any_solution, ZLV_ERR_NO_SOLUTION, [](const Solution *s) { return s->crossdpush; }},
    {true, has_any_solution, ZLV_ERR_NO_SOLUTION, [](const Solution *s) { return s->crossdexch; }},
    {true, soln_has_primal_superbasics, ZLV_ERR_INCOMPATIBLE_SUPERBASIS,
     [](const Solution *s) { return static_cast<int>(s->psb.length); }},
    {true, soln_has_dual_superbasics, ZLV_ERR_INCOMPATIBLE_SUPERBASIS,
     [](const Solution *s) { return static_cast<int>(s->dsb.length); }},
};

// The word of a counter query, or 0 after reporting a failure.
int counter(Environment *env, Problem *lp, Counter which) {
  const CounterRule &rule = kCounterRules[which];
  int st = enter(env, &lp, rule.merge);
  if (st == 0 && !rule.test(lp)) st = rule.code;
  if (st != 0) {
    error_report(env, &st);
    return 0;
  }
  return rule.word(lp->solution);
}

}  // namespace

// ---- Value queries -----------------------------------------------------------

ZLV_EXPORT int ZLVsolution(ZLVenv env, ZLVlp lp, int *lpstat, double *objval, double *x,
                           double *pi, double *slack, double *dj) {
  int st = enter(env, &lp, true);
  if (st == 0 && !has_solution_with_status(lp)) st = ZLV_ERR_NO_SOLUTION;
  if (st == 0) {
    st = get_solution_values(lp, lpstat, objval, x, pi, slack, dj, Span{0, lp->data->nrows},
                             Span{0, lp->data->ncols});
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVgetobjval(ZLVenv env, ZLVlp lp, double *objval) {
  int st = enter(env, &lp, true);
  if (st == 0 && !has_solution_with_status(lp)) st = ZLV_ERR_NO_SOLUTION;
  if (st == 0) {
    st = get_solution_values(lp, nullptr, objval, nullptr, nullptr, nullptr, nullptr,
                             Span{0, 0}, Span{0, 0});
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVgetx(ZLVenv env, ZLVlp lp, double *x, int begin, int end) {
  return range_query(env, lp, "ZLVgetx", kOutX, x, begin, end);
}

ZLV_EXPORT int ZLVgetpi(ZLVenv env, ZLVlp lp, double *pi, int begin, int end) {
  return range_query(env, lp, "ZLVgetpi", kOutPi, pi, begin, end);
}

ZLV_EXPORT int ZLVgetslack(ZLVenv env, ZLVlp lp, double *slack, int begin, int end) {
  return range_query(env, lp, "ZLVgetslack", kOutSlack, slack, begin, end);
}

ZLV_EXPORT int ZLVgetdj(ZLVenv env, ZLVlp lp, double *dj, int begin, int end) {
  return range_query(env, lp, "ZLVgetdj", kOutDj, dj, begin, end);
}

// Row activities from the slacks: b + slack for a ranged row, b - slack for
// the others.  A MIP takes the slacks of its integer solution, which exists
// without an LP solution once a search has ended: the MIP query tests for it.
ZLV_EXPORT int ZLVgetax(ZLVenv env, ZLVlp lp, double *x, int begin, int end) {
  int st = range_checks(env, &lp, "ZLVgetax", x, begin, end, true);
  if (st == ZLV_ERR_NO_SOLUTION && lp->probtype == ZLV_PROB_MIP) st = 0;
  if (st == 0 && lp->probtype == ZLV_PROB_MIP) {
    // The MIP query has printed its failure already.
    st = -std::abs(lp_mip_column_hooks().mip_slack(env, lp, x, begin, end));
  } else if (st == 0) {
    st = range_fill(lp, kOutSlack, x, begin, end);
  }
  if (st == 0) {
    const ProblemData *d = lp->data;
    const bool scaled = lp_is_scaled(lp);
    for (int i = begin; i <= end; ++i) {
      const double b = scaled ? d->rhs[i] * d->rowscale[i] : d->rhs[i];
      x[i - begin] = d->sense[i] == 'R' ? b + x[i - begin] : b - x[i - begin];
    }
  }
  return error_return(env, st);
}

// ---- State queries -------------------------------------------------------------

ZLV_EXPORT int ZLVgetstat(ZLVenv env, ZLVlp lp) {
  int st = enter(env, &lp, true);
  if (st != 0) {
    error_report(env, &st);
    return 0;
  }
  return lp->solstat;
}

ZLV_EXPORT int ZLVgetmethod(ZLVenv env, ZLVlp lp) { return counter(env, lp, kMethod); }
ZLV_EXPORT int ZLVgetitcnt(ZLVenv env, ZLVlp lp) { return counter(env, lp, kItCnt); }
ZLV_EXPORT int ZLVgetphase1cnt(ZLVenv env, ZLVlp lp) { return counter(env, lp, kPhase1Cnt); }
ZLV_EXPORT int ZLVgetbaritcnt(ZLVenv env, ZLVlp lp) { return counter(env, lp, kBarItCnt); }
ZLV_EXPORT int ZLVgetcrossppushcnt(ZLVenv env, ZLVlp lp) { return counter(env, lp, kCrossPPush); }
ZLV_EXPORT int ZLVgetcrosspexchcnt(ZLVenv env, ZLVlp lp) { return counter(env, lp, kCrossPExch); }
ZLV_EXPORT int ZLVgetcrossdpushcnt(ZLVenv env, ZLVlp lp) { return counter(env, lp, kCrossDPush); }
ZLV_EXPORT int ZLVgetcrossdexchcnt(ZLVenv env, ZLVlp lp) { return counter(env, lp, kCrossDExch); }
ZLV_EXPORT int ZLVgetpsbcnt(ZLVenv env, ZLVlp lp) { return counter(env, lp, kPsbCnt); }
ZLV_EXPORT int ZLVgetdsbcnt(ZLVenv env, ZLVlp lp) { return counter(env, lp, kDsbCnt); }

// The row or column of the variable on which an unbounded simplex run
// diverged: a structural column, or the row of a range or slack column.
ZLV_EXPORT int ZLVgetijdiv(ZLVenv env, ZLVlp lp, int *iindex, int *jindex) {
  if (iindex) *iindex = -1;
  if (jindex) *jindex = -1;
  int st = enter(env, &lp, true);
  if (st == 0 && !lp_has_simplex_solution_stat(lp)) st = ZLV_ERR_NO_SOLUTION;
  if (st == 0 && lp->solstat != ZLV_STAT_UNBOUNDED) st = ZLV_ERR_UNBOUNDED_SOLUTION_REQUIRED;
  if (st == 0 && (!iindex || !jindex)) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) {
    const ProblemData *d = lp->data;
    const int v = lp->solution->rayvar;
    if (v < d->ncols) {
      *jindex = v;
    } else if (v < d->ncols_rng) {
      *iindex = range_row(d, v);
    } else {
      *iindex = d->slackrow[v - d->ncols_rng];
    }
  }
  return error_return(env, st);
}

