// The queries a MIP callback makes about the search through its callback
// data, and the addition of cuts from the cut callback.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/callback.h"
#include "search/cut_hooks.h"
#include "search/node.h"
#include "search/search.h"
#include "search/tree.h"
#include "zolva.h"

namespace {

// The two lists differ in two codes: at 105 a callback may have the node LP but not its point or
// objective, at 103 the reverse.
constexpr std::initializer_list<int> kNodeLpFrom = {101, 102, 104, 105, 106, 111};
constexpr std::initializer_list<int> kNodeXFrom = {101, 102, 103, 104, 106, 111};

bool accepts(std::initializer_list<int> codes, int wherefrom) {
  return std::find(codes.begin(), codes.end(), wherefrom) != codes.end();
}

// The context of a query after the common checks; 0 or the status.
int query_context(Environment *env, void *cbdata, int wherefrom,
                  std::initializer_list<int> codes, CallbackContext **c) {
  // The order of the tests decides which status a caller sees when several things are wrong. The
  // environment comes first, and cbdata is not read until it has passed. The cast cannot be
  // checked, so cbdata must be the pointer the callback was given.
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  *c = static_cast<CallbackContext *>(cbdata);
  if (!*c || !(*c)->nodelp || !(*c)->mip || !(*c)->search) return ZLV_ERR_NOT_MIP;
  return accepts(codes, wherefrom) ? 0 : ZLV_ERR_BAD_ARGUMENT;
}

// The caller receives the context's own node LP pointer, not a copy, so whatever it changes there
// is changed in that LP.
int nodelp_query(Environment *env, void *cbdata, int wherefrom, ZLVlp *out) {
  CallbackContext *c = nullptr;
  const int st = query_context(env, cbdata, wherefrom, kNodeLpFrom, &c);
  if (st) return st;
  if (!out) return ZLV_ERR_NULL_POINTER;
  *out = c->nodelp;
  return 0;
}

// Copies columns begin to end, both included, to the front of x: begin 2 and end 4 fill x[0] to
// x[2], so x needs room for end - begin + 1 values.
int nodex_query(Environment *env, void *cbdata, int wherefrom, double *x, int begin, int end) {
  CallbackContext *c = nullptr;
  int st = query_context(env, cbdata, wherefrom, kNodeXFrom, &c);
  if (st) return st;
  if (!x) return ZLV_ERR_NULL_POINTER;
  if (!cb_searched_space(env, c)) return ZLV_ERR_CALLBACK;  // no mapping onto the caller's columns yet
  const int n = c->nodelp->data->ncols;
  if (!check_begin_end(env, "ZLVgetcallbacknodex", begin, end, 0, n))
    return -ZLV_ERR_INDEX_RANGE;
  // An empty range succeeds and leaves x untouched, even when the node LP has no solution.
  if (begin > end) return 0;
  // ZLVsolution delivers the whole point, so it goes into a buffer of all columns first and only
  // the asked slice reaches the caller.
  std::vector<double> all(static_cast<size_t>(n));
  int stat = 0;
  st = ZLVsolution(env, c->nodelp, &stat, nullptr, all.data(), nullptr, nullptr, nullptr);
  if (st) return ZLV_ERR_NO_SOLUTION;
  std::copy(all.begin() + begin, all.begin() + end + 1, x);
  return 0;
}

// Accepts the same codes as nodex_query but does not ask for the searched space, because it
// returns one number and nothing indexed by column. Any failure of ZLVsolution is reported as a
// missing solution.
int objval_query(Environment *env, void *cbdata, int wherefrom, double *value) {
  CallbackContext *c = nullptr;
  const int st = query_context(env, cbdata, wherefrom, kNodeXFrom, &c);
  if (st) return st;
  if (!value) return ZLV_ERR_NULL_POINTER;
  int stat = 0;
  return ZLVsolution(env, c->nodelp, &stat, value, nullptr, nullptr, nullptr, nullptr)
             ? ZLV_ERR_NO_SOLUTION
             : 0;
}

// The k-th node the caller may ask about: the published ones, then the
// pool's nodes in slot order.
int node_at(const CallbackContext *c, int wherefrom, int index, const Node **node) {
  const SearchSettings *s = c->mip->settings;
  // From the branch callback only the node being branched on can be asked about, as index 0; the
  // pool is not consulted.
  if (wherefrom == ZLV_CB_MIP_BRANCH) {
    if (index != 0) return ZLV_ERR_BAD_ARGUMENT;
    *node = s->published_branch_node;
    return *node ? 0 : ZLV_ERR_INDEX_RANGE;
  }
  // Published nodes are packed without gaps, so when only the branch node is set it takes index 0
  // and the pool starts at 1.
  const Node *published[2];
  int k = 0;
  for (const Node *n : {s->published_node, s->published_branch_node})
    if (n) published[k++] = n;
  const SearchTree *tree = c->search->tree;
  // Open nodes can outnumber those in the pool. With one published node, 10 open and 6 pooled,
  // index 0 is the published node, 1 to 6 are in the pool, 7 to 10 return the disk or compressed
  // status and 11 is out of range.
  const int open = tree ? tree_open_nodes(tree) : 0;
  const int pooled = tree ? tree_pool_count(tree) : 0;
  if (index < 0 || index >= k + open) return ZLV_ERR_INDEX_RANGE;
  if (index >= k + pooled) return ZLV_ERR_NO_CALLBACK_INFO_DISK_COMPRESSED;
  if (index < k) {
    *node = published[index];
    return 0;
  }
  // Only occupied slots count down, because the test for a node comes before the decrement. With
  // left 1 and slots empty, A, B, the result is B. An index therefore names a node only as long as
  // the pool does not change.
  int left = index - k;
  const NodePool *pool = tree->pool;
  for (int slot = 0; slot < pool->high_water; slot++)
    if (pool->slots[slot].node && left-- == 0) {
      *node = pool->slots[slot].node;
      return 0;
    }
  return ZLV_ERR_INDEX_RANGE;
}

// The type behind result depends on which: double for the infeasibility sum, the estimate and the
// objective, int for the others. The caller must pass storage to match.
int node_info(const CallbackContext *c, const Node *n, int which, void *result) {
  auto put_int = [&](int v) { *static_cast<int *>(result) = v; };
  auto put_double = [&](double v) { *static_cast<double *>(result) = v; };
  // The direction letter tells the kind of branch: 'D' or 'U' on a column, 'L' or 'R' on a special
  // ordered set. A node with another letter is neither, and answers 'X' as type and -1 as column
  // and set.
  const bool column = n->direction == 'D' || n->direction == 'U';
  const bool sos = n->direction == 'L' || n->direction == 'R';
  const SosSets *sets = c->mip->sos;
  switch (which) {
    case ZLV_CB_INFO_NODE_SUM_INFEAS: put_double(n->infeas_sum); break;
    case ZLV_CB_INFO_NODE_NUM_INFEAS: put_int(n->parent_infeas_count); break;
    // The node keeps its estimate relative to the parent's objective, so 2.5 over a parent at 100
    // is reported as 102.5.
    case ZLV_CB_INFO_NODE_ESTIMATE: put_double(n->parent_objective + n->estimate); break;
    case ZLV_CB_INFO_NODE_DEPTH: put_int(n->depth); break;
    case ZLV_CB_INFO_NODE_OBJVAL: put_double(n->parent_objective); break;
    case ZLV_CB_INFO_NODE_TYPE:
      if (column) put_int('0');
      else if (!sos) put_int('X');
      else if (n->sos_set >= 0 && sets) put_int(sets->type[n->sos_set]);
      break;
    case ZLV_CB_INFO_NODE_VAR: put_int(column ? n->branch_column : -1); break;
    case ZLV_CB_INFO_NODE_SOS:
      // Negative set numbers are mapped behind the problem's own sets: with 3 sets, -1 becomes 3
      // and -2 becomes 4.
      if (!sos) put_int(-1);
      else put_int(n->sos_set >= 0 ? n->sos_set : (sets ? sets->count : 0) - n->sos_set - 1);
      break;
    case ZLV_CB_INFO_NODE_SEQNUM: put_int(n->sequence); break;
    default: return ZLV_ERR_BAD_ARGUMENT;
  }
  return 0;
}

int nodeinfo_query(Environment *env, void *cbdata, int wherefrom, int index, int which,
                   void *result) {
  CallbackContext *c = nullptr;
  int st = query_context(env, cbdata, wherefrom, {102, 103}, &c);
  if (st) return st;
  if (!result) return ZLV_ERR_NULL_POINTER;
  // Only the branch column and the set depend on the column space, so the other items are answered
  // without a mapping.
  if (!cb_searched_space(env, c) && (which == ZLV_CB_INFO_NODE_VAR || which == ZLV_CB_INFO_NODE_SOS))
    return ZLV_ERR_CALLBACK;  // no mapping onto the caller's columns yet
  const Node *node = nullptr;
  st = node_at(c, wherefrom, index, &node);
  return st ? st : node_info(c, node, which, result);
}

// Integer infeasibility of column j at value x (scaling not considered).
bool int_infeasible(char type, double x, double tol) {
  if (type == 'C') return false;
  // Adding the tolerance before rounding down accepts values just under an integer. With a
  // tolerance of 1e-5, 2.999995 is taken from 3 and gives a negative difference, so it is
  // feasible; 2.4 is taken from 2 and leaves 0.4, so it is not.
  return x - std::floor(x + tol) > tol;
}

int varinfo_query(Environment *env, void *cbdata, int wherefrom, int j, int which,
                  void *result) {
  CallbackContext *c = nullptr;
  int st = query_context(env, cbdata, wherefrom,
                         {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}, &c);
  if (st) return st;
  if (!result) return ZLV_ERR_NULL_POINTER;
  // The index j counts the node LP's columns, so the query is refused unless callbacks are set to
  // work on the reduced problem.
  if (!env->mip->mip_cb_reduced_lp) return ZLV_ERR_CALLBACK;
  if (j < 0 || j >= c->nodelp->data->ncols) return ZLV_ERR_INDEX_RANGE;
  const SearchState *state = c->search;
  const SearchSettings *s = c->mip->settings;
  auto put_double = [&](double v) { *static_cast<double *>(result) = v; };
  // As in node_info, the item decides the type behind result, here char, int or double. Where an
  // optional array is absent its default is returned: type 'C', pseudocost 0, priority 0 and
  // direction 'N'.
  switch (which) {
    case ZLV_CB_VAR_TYPE: *static_cast<char *>(result) = c->ctype ? c->ctype[j] : 'C'; return 0;
    case ZLV_CB_VAR_DOWN_PSEUDOCOST: put_double(state->pc_down ? state->pc_down[j] : 0.0); return 0;
    case ZLV_CB_VAR_UP_PSEUDOCOST: put_double(state->pc_up ? state->pc_up[j] : 0.0); return 0;
    case ZLV_CB_VAR_PRIORITY: *static_cast<int *>(result) = s->priority ? s->priority[j] : 0; return 0;
    case ZLV_CB_VAR_DIRECTION:
      *static_cast<char *>(result) = s->direction ? s->direction[j] : 'N';
      return 0;
    case ZLV_CB_VAR_GLOBAL_LB: put_double(state->global_lb[j]); return 0;
    case ZLV_CB_VAR_GLOBAL_UB: put_double(state->global_ub[j]); return 0;
    case ZLV_CB_VAR_INTINFEAS: {
      double x = 0.0;
      if (ZLVgetx(env, c->nodelp, &x, j, j)) return -ZLV_ERR_NO_SOLUTION;
      const char type = c->ctype ? c->ctype[j] : 'C';
      *static_cast<int *>(result) = int_infeasible(type, x, s->inttol) ? 0 : 1;
      return 0;
    }
    case ZLV_CB_VAR_INCUMBENT: {
      double x = 0.0;
      // Asked first so that a search without an incumbent gets its own status and not whatever
      // ZLVgetmipx would return.
      if (!search_has_solution(state)) return ZLV_ERR_NO_INT_SOLUTION;
      st = ZLVgetmipx(env, c->searched, &x, j, j);
      if (st) return -st;
      put_double(x);
      return 0;
    }
    default: return ZLV_ERR_BAD_ARGUMENT;
  }
}

int nodestat_query(Environment *env, void *cbdata, int wherefrom, int *status) {
  CallbackContext *c = nullptr;
  const int st = query_context(env, cbdata, wherefrom, {106}, &c);
  if (st) return st;
  if (!status) return ZLV_ERR_NULL_POINTER;
  const int method = ZLVgetmethod(env, c->nodelp);
  const int stat = ZLVgetstat(env, c->nodelp);
  // Method and status must be read together: INFEASIBLE counts as unbounded only under method 2,
  // and UNBOUNDED only under method 1. Every other pair gives 1.
  const bool unbounded = (method == 1 && stat == ZLV_STAT_UNBOUNDED) ||
                         (method == 2 && stat == ZLV_STAT_INFEASIBLE);
  *status = unbounded ? 3 : 1;
  return 0;
}

int cut_add(Environment *env, void *cbdata, int wherefrom, int n, double rhs, int sense,
            const int *ind, const double *val) {
  CallbackContext *c = nullptr;
  int st = query_context(env, cbdata, wherefrom, {106}, &c);
  if (st) return st;
  if (n < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (sense != 'L' && sense != 'G' && sense != 'E') {
    // The message is sent here and the status goes back negated, as for a bad column index below.
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_ILLEGAL_SENSE), 1);
    return -ZLV_ERR_ILLEGAL_SENSE;
  }
  if (!ind || !val) return ZLV_ERR_NULL_POINTER;
  // An empty cut succeeds without adding anything, whatever its right-hand side, but only after
  // the sense and the arrays have passed their tests.
  if (n == 0) return 0;
  if (!cb_searched_space(env, c)) return ZLV_ERR_CALLBACK;  // no crushing onto the searched columns yet
  const int ncols = c->nodelp->data->ncols;
  // All indices are checked before the pool is touched, so a cut with one bad index adds nothing.
  for (int k = 0; k < n; k++)
    if (ind[k] < 0 || ind[k] >= ncols) {
      ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_COL_INDEX_RANGE), ind[k]);
      return -ZLV_ERR_COL_INDEX_RANGE;
    }
  // The hook works on copies, which leaves the caller's const arrays alone. A negative thread
  // number is stored under thread 0.
  std::vector<int> cols(ind, ind + n);
  std::vector<double> vals(val, val + n);
  const int thread = c->thread > 0 ? c->thread : 0;
  return cut_hooks().add_user_cut(c->search->pool, thread, n, rhs, static_cast<char>(sense),
                                  cols.data(), vals.data());
}

}  // namespace

extern "C" {

// The exported functions only forward to the queries above, which do all the checking. Their
// status passes through error_return, which receives env even when query_context has found it
// invalid.
ZLV_EXPORT int ZLVgetcallbacknodelp(ZLVenv env, void *cbdata, int wherefrom, ZLVlp *nodelp_p) {
  return error_return(env, nodelp_query(env, cbdata, wherefrom, nodelp_p));
}
ZLV_EXPORT int ZLVgetcallbacknodex(ZLVenv env, void *cbdata, int wherefrom, double *x, int begin,
                                   int end) {
  return error_return(env, nodex_query(env, cbdata, wherefrom, x, begin, end));
}
ZLV_EXPORT int ZLVgetcallbacknodeobjval(ZLVenv env, void *cbdata, int wherefrom,
                                        double *objval_p) {
  return error_return(env, objval_query(env, cbdata, wherefrom, objval_p));
}
ZLV_EXPORT int ZLVgetcallbacknodeinfo(ZLVenv env, void *cbdata, int wherefrom, int nodeindex,
                                      int whichinfo, void *result) {
  return error_return(env, nodeinfo_query(env, cbdata, wherefrom, nodeindex, whichinfo, result));
}
ZLV_EXPORT int ZLVgetvarcallbackinfo(ZLVenv env, void *cbdata, int wherefrom, int j,
                                     int whichinfo, void *result) {
  return error_return(env, varinfo_query(env, cbdata, wherefrom, j, whichinfo, result));
}
ZLV_EXPORT int ZLVgetcallbacknodestat(ZLVenv env, void *cbdata, int wherefrom, int *nodestat_p) {
  return error_return(env, nodestat_query(env, cbdata, wherefrom, nodestat_p));
}
ZLV_EXPORT int ZLVcutcallbackadd(ZLVenv env, void *cbdata, int wherefrom, int nzcnt, double rhs,
                                 int sense, const int *cutind, const double *cutval) {
  return error_return(env, cut_add(env, cbdata, wherefrom, nzcnt, rhs, sense, cutind, cutval));
}

}  // extern "C"
