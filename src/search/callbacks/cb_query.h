// What the callback queries share: the checks every query makes first, the
// column space a query answers in (the searched problem's columns, or the
// caller's problem's through the presolve maps), and the integer
// feasibility rule of the node and column queries.
#pragma once

#include <initializer_list>

struct Environment;
struct Problem;
struct CallbackContext;

// The common checks in their order: ZLV_ERR_NO_ENVIRONMENT invalid environment, ZLV_ERR_NOT_MIP no
// context (or no search state, node LP or MIP data), ZLV_ERR_BAD_ARGUMENT where-from not in
// codes.  0 with *c set.
int cbq_context(Environment *env, void *cbdata, int wherefrom, std::initializer_list<int> codes,
                CallbackContext **c);

// The where-from codes of the column queries (ctype, bounds, order, ...).
constexpr std::initializer_list<int> kCbColumnFrom = {101, 102, 103, 104, 105, 106, 111};
// The where-from codes of the node LP solution queries.
constexpr std::initializer_list<int> kCbNodeXFrom = {101, 102, 103, 104, 106, 111};

// The columns a query answers in.  In the searched space (parameter ZLV_PARAM_MIP_CB_REDUCED_LP
// set, or no presolve between the problems) columns are the node LP's;
// otherwise they are the caller's problem's and `colstat` (per original
// column its searched column, negative when presolve removed it) and
// `origin` (per searched column its original column, or -1) map them.
struct CbSpace {
  Problem *original;  // the caller's problem (mapped space only)
  int ncols;          // columns of the space
  int nsearched;      // columns of the node LP
  bool mapped;
  const int *colstat;
  const int *origin;
};

// The space of context c; ZLV_ERR_CALLBACK when the caller's columns are asked for and
// the context holds no caller's problem, or that problem carries no presolve
// record; ZLV_ERR_NO_MEMORY.
int cbq_space(Environment *env, const CallbackContext *c, CbSpace *sp);
// The searched column of column j of the space, or -1 when presolve removed it.
int cbq_searched_col(const CbSpace &sp, int j);
// The column of the space of searched column k (-1 without counterpart).
int cbq_space_col(const CbSpace &sp, int k);
// Bounds of the searched columns (lower when !upper) as bounds of the space's
// columns begin..end into out: a removed column gets the value presolve fixed
// it at, else the caller's problem's own bound.  0, or the negated status of
// a failing presolve service.
int cbq_bounds(const CbSpace &sp, const double *searched, bool upper, int begin, int end,
               double *out);
// Values of the searched columns as values of the space's columns
// begin..end (mapped through the presolve record).  0, ZLV_ERR_NO_MEMORY, or negated.
int cbq_values(Environment *env, const CbSpace &sp, const double *searched, int begin, int end,
               double *out);
// The SOS set of the caller's problem behind set s of the searched problem,
// or -1; the sets that survive presolve keep their order.
int cbq_sos_original(const CbSpace &sp, int s);
// The searched problem's set behind set o of the space, or -1 when presolve
// removed it.
int cbq_sos_searched(const CbSpace &sp, int o);

// Whether the node LP's last solve ended unbounded (primal simplex status
// 3, or dual simplex status 2): the outcomes that yield a direction.
bool cbq_nodelp_unbounded(Environment *env, Problem *nodelp);

// Integer infeasibility of a column of type `type` at value x: x is
// integer infeasible when x - floor(x + inttol) > inttol.  With a scale
// factor (nonzero when the node LP is scaled) the distance f to the nearest
// integer must also satisfy f * scale >= feastol or f <= feastol.
bool cbq_int_infeasible(char type, double x, double inttol, double scale, double feastol);
