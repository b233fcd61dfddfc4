// The callback queries that fill a caller's array over a range of columns:
// node LP values and bounds, integer feasibility, global bounds, column
// types, branching order, pseudo costs and the incumbent, in the column
// space the callbacks work in.
#include <algorithm>
#include <cmath>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/callbacks/callback.h"
#include "search/callbacks/cb_query.h"
#include "search/callbacks/cb_work.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "simplex/simplex.h"
#include "zolva.h"

namespace {

// What a context must hold beyond the search state, node LP and MIP data.
enum class Needs { kNothing, kTypes, kSearched };

// What a range query is: its function's name for messages, the where-from
// codes it accepts, what the context must hold and whether the caller gave
// its output arrays.
struct RangeQuery {
  const char *name;
  // An initializer_list does not own its elements. The queries pass namespace constants, whose
  // arrays outlive the call.
  std::initializer_list<int> codes;
  // Names the one context member the query will read without a further null test.
  Needs needs;
  // False when the caller passed null. A query with two optional arrays sets it as soon as one of
  // them is given.
  bool arrays;
};

// The checks of a range query in their order: context and where-from, the
// member it reads (ZLV_ERR_NOT_MIP), its arrays (`arrays` false: ZLV_ERR_NULL_POINTER), then the
// space and begin and end against the space's column count.
int open_query(Environment *env, void *cbdata, int wherefrom, const RangeQuery &q, int begin,
               int end, CallbackContext **c, CbSpace *sp) {
  int st = cbq_context(env, cbdata, wherefrom, q.codes, c);
  // A bad where-from code is held back so that a missing member is reported first. The test below
  // reads *c in that case, so cbq_context must have set *c before it rejects a code.
  if (st && st != ZLV_ERR_BAD_ARGUMENT) return st;
  if ((q.needs == Needs::kTypes && !(*c)->ctype) ||
      (q.needs == Needs::kSearched && !(*c)->searched))
    return ZLV_ERR_NOT_MIP;
  if (st) return st;  // the where-from code
  if (!q.arrays) return ZLV_ERR_NULL_POINTER;
  st = cbq_space(env, *c, sp);
  if (st) return st;
  // The range is checked last, because its limit is known only once the space is: the same end can
  // be legal in the caller's columns and too large in the reduced ones.
  return check_begin_end(env, q.name, begin, end, 0, sp->ncols) ? 0 : -ZLV_ERR_INDEX_RANGE;
}

// Per column j of begin..end: value(k) of its searched column k, or
// `removed` when presolve removed it.
template <typename T, typename F>
void fill_columns(const CbSpace &sp, int begin, int end, T *out, T removed, F value) {
  // Output starts at element 0 whatever begin is, so columns 5 to 7 fill out[0] to out[2]. The
  // value function gets the searched column k, not j, and is never called for a removed column.
  for (int j = begin; j <= end; j++) {
    const int k = cbq_searched_col(sp, j);
    out[j - begin] = k >= 0 ? value(k) : removed;
  }
}

// The unbounded direction of the node LP scaled to largest magnitude 1e20
// (when it was at least 1), in the space's columns; *done false when the
// node LP yields none.
int direction_values(Environment *env, const CbSpace &sp, Problem *nodelp, int begin, int end,
                     double *x, bool *done) {
  *done = false;
  CbArray r;
  r.p = mem_alloc_n<double>(static_cast<size_t>(sp.nsearched) + 1);
  if (!r.p) return ZLV_ERR_NO_MEMORY;
  // No ray is not an error: the function returns 0 with *done still false, and the caller falls
  // back to the node LP's values.
  if (basis_ray_compute(env, nodelp, r.p)) return 0;
  // Starting at 1 avoids a division by zero and keeps small rays from being blown up to the full
  // size. Entries 4 and -2 become 1e20 and -5e19, while a lone 0.5 becomes 5e19.
  double largest = 1.0;
  for (int k = 0; k < sp.nsearched; k++) largest = std::max(largest, std::fabs(r.p[k]));
  for (int k = 0; k < sp.nsearched; k++) r.p[k] *= 1e20 / largest;
  *done = true;
  if (!sp.mapped) return cbq_values(env, sp, r.p, begin, end, x);
  // Only the linear part of the presolve map applies to a direction.
  CbArray twice;
  // The map may add constants, which have no place in a direction. Mapping r and 2r and
  // subtracting cancels them: for 3y + 5 and y = 2 the results are 11 and 17, and their difference
  // 6 is 3 times 2.
  twice.p = mem_alloc_n<double>(static_cast<size_t>(end - begin) + 1);
  if (!twice.p) return ZLV_ERR_NO_MEMORY;
  int st = cbq_values(env, sp, r.p, begin, end, x);
  // r is doubled in place, so the plain r must be mapped into x before this step.
  for (int k = 0; k < sp.nsearched; k++) r.p[k] *= 2.0;
  if (!st) st = cbq_values(env, sp, r.p, begin, end, twice.p);
  if (st) return st;
  // Until this line x holds the mapped r with its constants, so after an error return its content
  // is not a direction.
  for (int j = 0; j <= end - begin; j++) x[j] = twice.p[j] - x[j];
  return 0;
}

// The node LP's values into a new array of the searched columns.
int node_values(Environment *env, Problem *nodelp, int n, CbArray *all) {
  // All searched columns are fetched even for a short range, since the searched index of a
  // requested column can lie anywhere.
  all->p = mem_alloc_n<double>(static_cast<size_t>(n) + 1);
  if (!all->p) return ZLV_ERR_NO_MEMORY;
  int stat = 0;
  return ZLVsolution(env, nodelp, &stat, nullptr, all->p, nullptr, nullptr, nullptr)
             ? ZLV_ERR_NO_SOLUTION
             : 0;
}

int nodex_query(Environment *env, void *cbdata, int wherefrom, double *x, int begin, int end) {
  CallbackContext *c = nullptr;
  CbSpace sp;
  int st = open_query(env, cbdata, wherefrom,
                      {"ZLVgetcallbacknodex", kCbNodeXFrom, Needs::kNothing, x != nullptr}, begin,
                      end, &c, &sp);
  // An empty range succeeds once the checks have passed, and the caller's array is not touched.
  if (st || begin > end) return st;
  CbArray all;
  // Runs before the ray is tried, so a node LP without a solution gives ZLV_ERR_NO_SOLUTION even
  // when it is unbounded.
  st = node_values(env, c->nodelp, sp.nsearched, &all);
  if (st) return st;
  // For an unbounded node LP the caller gets the direction in place of the point. The values
  // fetched above serve only if no ray can be computed.
  if (cbq_nodelp_unbounded(env, c->nodelp)) {
    bool done = false;
    st = direction_values(env, sp, c->nodelp, begin, end, x, &done);
    if (st || done) return st;
  }
  return cbq_values(env, sp, all.p, begin, end, x);
}

int intfeas_query(Environment *env, void *cbdata, int wherefrom, int *feas, int begin, int end) {
  CallbackContext *c = nullptr;
  CbSpace sp;
  int st = open_query(env, cbdata, wherefrom,
                      {"ZLVgetcallbacknodeintfeas", kCbNodeXFrom, Needs::kTypes, feas != nullptr},
                      begin, end, &c, &sp);
  if (st || begin > end) return st;
  CbArray x;
  st = node_values(env, c->nodelp, sp.nsearched, &x);
  if (st) return st;
  const double inttol = c->mip->settings->par->inttol;
  if (sp.mapped) {
    // The types come from the caller's problem, matching the index j. A problem without types
    // counts as all continuous.
    const char *types = sp.original->data->ctype;
    for (int j = begin; j <= end; j++) {
      const int k = cbq_searched_col(sp, j);
      const char t = types ? types[j] : 'C';
      // The codes are 0 feasible, 1 infeasible and 2 for an integer column that presolve removed.
      // The continuous test comes first, so a removed continuous column gives 0. With a tolerance
      // of 1e-5, 2.3 gives 1 and 2.999995 gives 0. Scale 0 leaves out the scaled test.
      feas[j - begin] = t == 'C' ? 0 : k < 0 ? 2 : cbq_int_infeasible(t, x.p[k], inttol, 0, 0);
    }
    return 0;
  }
  const Problem *nodelp = c->nodelp;
  const bool scaled = lp_is_scaled(nodelp);
  // In the searched space scaling counts as well. With a tolerance of 1e-6 and a column scale of
  // 0.001, a distance of 1e-4 shrinks to 1e-7, so the column is not called infeasible although the
  // distance itself exceeds the tolerance.
  const double feastol = param_current_dbl(env, ZLV_PARAM_FEASIBILITY_TOL, 1e-6);
  for (int j = begin; j <= end; j++)
    feas[j - begin] = cbq_int_infeasible(c->ctype[j], x.p[j], inttol,
                                         scaled ? nodelp->data->colscale[j] : 0.0, feastol);
  return 0;
}

// Node LP bounds (global false) or the search's global bounds.
int bounds_query(Environment *env, void *cbdata, int wherefrom, double *out, int begin, int end,
                 bool upper, bool global) {
  // Indexed by global, then upper, with false as 0, so the name in a message is that of the
  // function the user called.
  static const char *const names[2][2] = {{"ZLVgetcallbacknodelb", "ZLVgetcallbacknodeub"},
                                          {"ZLVgetcallbackgloballb", "ZLVgetcallbackglobalub"}};
  CallbackContext *c = nullptr;
  CbSpace sp;
  int st = open_query(env, cbdata, wherefrom,
                      {names[global][upper], kCbColumnFrom, Needs::kNothing, out != nullptr}, begin,
                      end, &c, &sp);
  if (st || begin > end) return st;
  // The global bounds already lie in arrays over the searched columns, so they go straight to the
  // mapping without a copy.
  if (global) {
    const SearchState *state = c->search;
    return cbq_bounds(sp, upper ? state->global_ub : state->global_lb, upper, begin, end, out);
  }
  CbArray all;
  all.p = mem_alloc_n<double>(static_cast<size_t>(sp.nsearched) + 1);
  if (!all.p) return ZLV_ERR_NO_MEMORY;
  const int n = sp.nsearched;
  // The whole bound vector is read, not just begin to end, because those two count the space's
  // columns and not the node LP's.
  st =
      upper ? ZLVgetub(env, c->nodelp, all.p, 0, n - 1) : ZLVgetlb(env, c->nodelp, all.p, 0, n - 1);
  if (st) return -st;
  return cbq_bounds(sp, all.p, upper, begin, end, out);
}

int ctype_query(Environment *env, void *cbdata, int wherefrom, char *types, int begin, int end) {
  CallbackContext *c = nullptr;
  CbSpace sp;
  int st = open_query(env, cbdata, wherefrom,
                      {"ZLVgetcallbackctype", kCbColumnFrom, Needs::kSearched, types != nullptr},
                      begin, end, &c, &sp);
  if (st || begin > end) return st;
  // Asking the problem that owns the space's columns makes a mapping needless, so removed columns
  // also report their type. Needs::kSearched has made sure that searched is not null for the
  // unmapped case.
  st = ZLVgetctype(env, sp.mapped ? sp.original : c->searched, types, begin, end);
  return st ? -st : 0;
}

int order_query(Environment *env, void *cbdata, int wherefrom, int *priority, int *direction,
                int begin, int end) {
  CallbackContext *c = nullptr;
  CbSpace sp;
  // Either array may be null, but not both. Each one given is filled on its own below.
  int st =
      open_query(env, cbdata, wherefrom,
                 {"ZLVgetcallbackorder", kCbColumnFrom, Needs::kNothing, priority || direction},
                 begin, end, &c, &sp);
  if (st || begin > end) return st;
  const NodeWork *s = c->mip->settings;
  if (priority)
    fill_columns(sp, begin, end, priority, 0,
                 [&](int k) { return s->priority ? s->priority[k] : 0; });
  if (direction)
    fill_columns(sp, begin, end, direction, 0, [&](int k) {
      // The stored letter becomes a number: U gives 1, D gives -1 and anything else 0. A removed
      // column also gives 0, so it looks like a column without a preference.
      const char d = s->direction ? s->direction[k] : 'N';
      return d == 'U' ? 1 : d == 'D' ? -1 : 0;
    });
  return 0;
}

int pseudocost_query(Environment *env, void *cbdata, int wherefrom, double *up, double *down,
                     int begin, int end) {
  CallbackContext *c = nullptr;
  CbSpace sp;
  int st = open_query(env, cbdata, wherefrom,
                      {"ZLVgetcallbackpseudocosts", kCbColumnFrom, Needs::kNothing, up || down},
                      begin, end, &c, &sp);
  if (st || begin > end) return st;
  const SearchState *state = c->search;
  // A column presolve removed and a search that keeps no pseudo costs both read as 0.0, so a zero
  // does not prove that the column was ever branched on.
  if (up)
    fill_columns(sp, begin, end, up, 0.0,
                 [&](int k) { return state->pc_up ? state->pc_up[k] : 0.0; });
  if (down)
    fill_columns(sp, begin, end, down, 0.0,
                 [&](int k) { return state->pc_down ? state->pc_down[k] : 0.0; });
  return 0;
}

int incumbent_query(Environment *env, void *cbdata, int wherefrom, double *x, int begin, int end) {
  CallbackContext *c = nullptr;
  CbSpace sp;
  const int st =
      open_query(env, cbdata, wherefrom,
                 {"ZLVgetcallbackincumbent", kCbColumnFrom, Needs::kNothing, x != nullptr}, begin,
                 end, &c, &sp);
  // Unlike the other range queries, this one does not return early for an empty range. With begin
  // > end it still reports ZLV_ERR_NO_INT_SOLUTION when there is no incumbent, and 0 when there is
  // one.
  if (st) return st;
  const IncumbentStore *store = c->search->incumbent;
  // The stored point must cover every searched column, because the mapping is given the whole
  // vector. A shorter one counts as no incumbent.
  if (!incumbent_has_solution(store) || !store->own.values || store->own.nvalues < sp.nsearched)
    return ZLV_ERR_NO_INT_SOLUTION;
  return begin > end ? 0 : cbq_values(env, sp, store->own.values, begin, end, x);
}

}  // namespace

extern "C" {

// As with the other queries, these exports only pass their query's status through error_return.
ZLV_EXPORT int ZLVgetcallbacknodex(ZLVenv env, void *cbdata, int wherefrom, double *x, int begin,
                                   int end) {
  return error_return(env, nodex_query(env, cbdata, wherefrom, x, begin, end));
}
ZLV_EXPORT int ZLVgetcallbacknodeintfeas(ZLVenv env, void *cbdata, int wherefrom, int *feas,
                                         int begin, int end) {
  return error_return(env, intfeas_query(env, cbdata, wherefrom, feas, begin, end));
}
// The two flags at the end of the four bound exports are upper and global, in that order. Swapping
// them would still compile and would return the wrong bounds.
ZLV_EXPORT int ZLVgetcallbacknodelb(ZLVenv env, void *cbdata, int wherefrom, double *lb, int begin,
                                    int end) {
  return error_return(env, bounds_query(env, cbdata, wherefrom, lb, begin, end, false, false));
}
ZLV_EXPORT int ZLVgetcallbacknodeub(ZLVenv env, void *cbdata, int wherefrom, double *ub, int begin,
                                    int end) {
  return error_return(env, bounds_query(env, cbdata, wherefrom, ub, begin, end, true, false));
}
ZLV_EXPORT int ZLVgetcallbackgloballb(ZLVenv env, void *cbdata, int wherefrom, double *lb,
                                      int begin, int end) {
  return error_return(env, bounds_query(env, cbdata, wherefrom, lb, begin, end, false, true));
}
ZLV_EXPORT int ZLVgetcallbackglobalub(ZLVenv env, void *cbdata, int wherefrom, double *ub,
                                      int begin, int end) {
  return error_return(env, bounds_query(env, cbdata, wherefrom, ub, begin, end, true, true));
}
ZLV_EXPORT int ZLVgetcallbackctype(ZLVenv env, void *cbdata, int wherefrom, char *xctype, int begin,
                                   int end) {
  return error_return(env, ctype_query(env, cbdata, wherefrom, xctype, begin, end));
}
ZLV_EXPORT int ZLVgetcallbackorder(ZLVenv env, void *cbdata, int wherefrom, int *priority,
                                   int *direction, int begin, int end) {
  return error_return(env, order_query(env, cbdata, wherefrom, priority, direction, begin, end));
}
// The up costs come before the down costs. Both arrays hold one element per column of the range,
// and one of them may be null.
ZLV_EXPORT int ZLVgetcallbackpseudocosts(ZLVenv env, void *cbdata, int wherefrom, double *uppc,
                                         double *downpc, int begin, int end) {
  return error_return(env, pseudocost_query(env, cbdata, wherefrom, uppc, downpc, begin, end));
}
ZLV_EXPORT int ZLVgetcallbackincumbent(ZLVenv env, void *cbdata, int wherefrom, double *x,
                                       int begin, int end) {
  return error_return(env, incumbent_query(env, cbdata, wherefrom, x, begin, end));
}

}  // extern "C"
