// The queries a MIP callback makes about the search through its callback
// data, and the addition of cuts from the cut callback.
#include "search/callbacks/cb_query.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "presolve/crush_row.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/callbacks/callback.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/hooks/cut_hooks.h"
#include "search/tree/node.h"
#include "search/tree/tree.h"
#include "zolva.h"

namespace {

// These are the codes of kCbColumnFrom except 103.
constexpr std::initializer_list<int> kNodeLpFrom = {101, 102, 104, 105, 106, 111};

// Hands out the search's own node LP and not a copy. What a callback does to it is therefore seen
// by the search, which is why the invokers check it again afterwards.
int nodelp_query(Environment *env, void *cbdata, int wherefrom, ZLVlp *out) {
  CallbackContext *c = nullptr;
  const int st = cbq_context(env, cbdata, wherefrom, kNodeLpFrom, &c);
  if (st) return st;
  if (!out) return ZLV_ERR_NULL_POINTER;
  *out = c->nodelp;
  return 0;
}

// The problem whose columns the callbacks see.
int lp_query(Environment *env, void *cbdata, int wherefrom, ZLVlp *out) {
  CallbackContext *c = nullptr;
  int st = cbq_context(env, cbdata, wherefrom, kCbColumnFrom, &c);
  if (st) return st;
  if (!out) return ZLV_ERR_NULL_POINTER;
  CbSpace sp;
  // The space decides the answer: the caller's problem when columns are mapped, else the searched
  // problem. If the space cannot be built, *out is left unwritten.
  st = cbq_space(env, c, &sp);
  if (st) return st;
  *out = sp.mapped ? sp.original : c->searched;
  return 0;
}

int objval_query(Environment *env, void *cbdata, int wherefrom, double *value) {
  CallbackContext *c = nullptr;
  const int st = cbq_context(env, cbdata, wherefrom, kCbNodeXFrom, &c);
  if (st) return st;
  if (!value) return ZLV_ERR_NULL_POINTER;
  int stat = 0;
  // Every failure of the solution call is reported as the absence of a solution, whatever its own
  // code was.
  return ZLVsolution(env, c->nodelp, &stat, value, nullptr, nullptr, nullptr, nullptr)
             ? ZLV_ERR_NO_SOLUTION
             : 0;
}

// The k-th node the caller may ask about: the published ones, then the
// pool's nodes in slot order.
int node_at(const CallbackContext *c, int wherefrom, int index, const Node **node) {
  const NodeWork *s = c->mip->settings;
  // During branching only one node can be asked about, the published branch node, so index 0 is
  // the only legal one.
  if (wherefrom == ZLV_CB_MIP_BRANCH) {
    if (index != 0) return ZLV_ERR_BAD_ARGUMENT;
    *node = s->published_branch_node;
    return *node ? 0 : ZLV_ERR_INDEX_RANGE;
  }
  const Node *published[2];
  // A null published node takes no index. If only the branch node is published it gets index 0,
  // and the pool's nodes start at index 1.
  int k = 0;
  for (const Node *n : {s->published_node, s->published_branch_node})
    if (n) published[k++] = n;
  const SearchTree *tree = c->search->tree;
  // The tree may count more open nodes than the pool holds. With k = 2, 10 open and 6 pooled,
  // indices 0 and 1 are the published nodes, 2 to 7 are in the pool, 8 to 11 exist but give the
  // disk or compressed code, and 12 is out of range.
  const int open = tree ? tree_open_nodes(tree) : 0;
  const int pooled = tree ? tree_pool_count(tree) : 0;
  if (index < 0 || index >= k + open) return ZLV_ERR_INDEX_RANGE;
  if (index >= k + pooled) return ZLV_ERR_NO_CALLBACK_INFO_DISK_COMPRESSED;
  if (index < k) {
    *node = published[index];
    return 0;
  }
  // Counts occupied slots only, since the decrement runs just when the slot holds a node. Index 4
  // with k = 2 gives left = 2, which selects the third occupied slot however many empty ones lie
  // between.
  int left = index - k;
  // The tree cannot be null here: without one, open is 0 and every index from k on was refused
  // above.
  const NodePool *pool = tree->pool;
  for (int slot = 0; slot < pool->high_water; slot++)
    if (pool->slots[slot].node && left-- == 0) {
      *node = pool->slots[slot].node;
      return 0;
    }
  return ZLV_ERR_INDEX_RANGE;
}

// Code `which` of node n; 207 and 208 in the space's columns and sets.
int node_info(const CallbackContext *c, const CbSpace &sp, const Node *n, int which, void *result) {
  // The storage behind result must match the code asked for, int or double, because the pointer is
  // cast without a check.
  auto put_int = [&](int v) { *static_cast<int *>(result) = v; };
  auto put_double = [&](double v) { *static_cast<double *>(result) = v; };
  // The direction letter tells how the node was made: D or U for a branch on a column, L or R for
  // a branch on an SOS set. Other letters belong to neither kind.
  const bool column = n->direction == 'D' || n->direction == 'U';
  const bool sos = n->direction == 'L' || n->direction == 'R';
  const SosSets *sets = c->mip->sos;
  switch (which) {
    case ZLV_CB_INFO_NODE_SUM_INFEAS: put_double(n->infeas_sum); break;
    case ZLV_CB_INFO_NODE_NUM_INFEAS: put_int(n->parent_infeas_count); break;
    // The stored estimate is an offset from the parent's objective, so a parent objective of 100
    // and an estimate of 4.5 are reported as 104.5.
    case ZLV_CB_INFO_NODE_ESTIMATE: put_double(n->parent_objective + n->estimate); break;
    case ZLV_CB_INFO_NODE_DEPTH: put_int(n->depth); break;
    case ZLV_CB_INFO_NODE_OBJVAL: put_double(n->parent_objective); break;
    case ZLV_CB_INFO_NODE_TYPE:
      if (column) put_int('0');
      else if (!sos) put_int('X');
      else if (n->sos_set >= 0 && sets && n->sos_set < sets->count)
        put_int(sets->type[n->sos_set]);
      break;
    case ZLV_CB_INFO_NODE_VAR:
      // -1 covers two cases: the node did not branch on a column, or the column has no counterpart
      // in the space.
      put_int(column ? cbq_space_col(sp, n->branch_column) : -1);
      break;
    case ZLV_CB_INFO_NODE_SOS: {
      if (!sos) {
        put_int(-1);
        break;
      }
      // Negative set numbers are laid out after the regular ones. With 3 sets, -1 becomes 3 and -2
      // becomes 4.
      const int s = n->sos_set >= 0 ? n->sos_set : (sets ? sets->count : 0) - n->sos_set - 1;
      const int o = cbq_sos_original(sp, s);
      // This is an error and not -1, because -1 already says that the node did not branch on a
      // set.
      if (o < 0) return ZLV_ERR_CALLBACK;
      put_int(o);
      break;
    }
    case ZLV_CB_INFO_NODE_SEQNUM: put_int(n->sequence); break;
    default: return ZLV_ERR_BAD_ARGUMENT;
  }
  return 0;
}

int nodeinfo_query(Environment *env, void *cbdata, int wherefrom, int index, int which,
                   void *result) {
  CallbackContext *c = nullptr;
  int st = cbq_context(env, cbdata, wherefrom, {102, 103}, &c);
  if (st) return st;
  if (!result) return ZLV_ERR_NULL_POINTER;
  CbSpace sp;
  // Only these two codes translate an index, so the others still work when the space cannot be
  // built. For them sp stays uninitialised: a new code that reads sp in node_info must be added to
  // this test.
  if (which == ZLV_CB_INFO_NODE_VAR || which == ZLV_CB_INFO_NODE_SOS) {
    st = cbq_space(env, c, &sp);
    if (st) return st;
  }
  const Node *node = nullptr;
  st = node_at(c, wherefrom, index, &node);
  return st ? st : node_info(c, sp, node, which, result);
}

int varinfo_query(Environment *env, void *cbdata, int wherefrom, int j, int which,
                  void *result) {
  CallbackContext *c = nullptr;
  int st = cbq_context(env, cbdata, wherefrom,
                       {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}, &c);
  if (st) return st;
  if (!result) return ZLV_ERR_NULL_POINTER;
  // This query has no mapped form. It demands the reduced LP parameter, and j counts the node LP's
  // columns.
  if (!run_mip(env)->mip_cb_reduced_lp) return ZLV_ERR_CALLBACK;
  if (j < 0 || j >= c->nodelp->data->ncols) return ZLV_ERR_INDEX_RANGE;
  const SearchState *state = c->search;
  const NodeWork *s = c->mip->settings;
  auto put_double = [&](double v) { *static_cast<double *>(result) = v; };
  switch (which) {
    // The type of result depends on the code: char for type and direction, int for priority and
    // integer feasibility, double for the rest. Arrays the search does not hold read as neutral
    // values, namely 'C', 0 or 'N'.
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
      const Problem *nodelp = c->nodelp;
      // A scale of 0 marks an unscaled node LP and switches off the scaled part of the integrality
      // test.
      const double scale = lp_is_scaled(nodelp) ? nodelp->data->colscale[j] : 0.0;
      const double feastol = param_current_dbl(env, ZLV_PARAM_FEASIBILITY_TOL, 1e-6);
      *static_cast<int *>(result) =
          cbq_int_infeasible(type, x, s->par->inttol, scale, feastol) ? 0 : 1;
      return 0;
    }
    case ZLV_CB_VAR_INCUMBENT: {
      const IncumbentStore *store = state->incumbent;
      // The stored point must reach column j. A store without values, or with too few, is answered
      // as if there were no incumbent.
      if (!incumbent_has_solution(store) || !store->own.values || j >= store->own.nvalues)
        return ZLV_ERR_NO_INT_SOLUTION;
      put_double(store->own.values[j]);
      return 0;
    }
    default: return ZLV_ERR_BAD_ARGUMENT;
  }
}

int nodestat_query(Environment *env, void *cbdata, int wherefrom, int *status) {
  CallbackContext *c = nullptr;
  const int st = cbq_context(env, cbdata, wherefrom, {106}, &c);
  if (st) return st;
  // Only two answers exist. Unbounded gives 3, also when the dual simplex reported it as its own
  // status 2, and every other outcome gives 1.
  if (!status) return ZLV_ERR_NULL_POINTER;
  *status = cbq_nodelp_unbounded(env, c->nodelp) ? 3 : 1;
  return 0;
}

int cut_add(Environment *env, void *cbdata, int wherefrom, int n, double rhs, int sense,
            const int *ind, const double *val) {
  CallbackContext *c = nullptr;
  int st = cbq_context(env, cbdata, wherefrom, {106}, &c);
  if (st) return st;
  if (n < 0) return ZLV_ERR_BAD_ARGUMENT;
  // The sense is checked before the arrays and the length, so an illegal one is reported even for
  // an empty cut.
  if (sense != 'L' && sense != 'G' && sense != 'E') {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_ILLEGAL_SENSE), 1);
    return -ZLV_ERR_ILLEGAL_SENSE;
  }
  if (!ind || !val) return ZLV_ERR_NULL_POINTER;
  // An empty row is accepted and dropped without reaching the pool.
  if (n == 0) return 0;
  CbSpace sp;
  st = cbq_space(env, c, &sp);
  if (st) return st;
  // All indices are checked before anything is stored, so one bad index rejects the whole cut. The
  // limit is the space's column count, which in mapped space is that of the caller's problem.
  for (int k = 0; k < n; k++)
    if (ind[k] < 0 || ind[k] >= sp.ncols) {
      ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_COL_INDEX_RANGE), ind[k]);
      return -ZLV_ERR_COL_INDEX_RANGE;
    }
  // The pool call gets copies, so the caller's arrays stay unchanged whichever space is in use.
  std::vector<int> cols(ind, ind + n);
  std::vector<double> vals(val, val + n);
  if (sp.mapped) {
    // The row over the caller's columns as a row over the searched ones.
    cols.resize(static_cast<size_t>(sp.nsearched) + 1);
    // The translated row can have up to one entry per searched column, however short the caller's
    // row was. Cutting the copies down here loses nothing, because the translation reads ind and
    // val.
    vals.resize(static_cast<size_t>(sp.nsearched) + 1);
    // n and rhs are both input and output. After this call they describe the row over the searched
    // columns, and the pool call below relies on that.
    st = pre_crush_row(env, sp.original, n, ind, val, rhs, &n, &rhs, nullptr, cols.data(),
                       vals.data());
    if (st) return -st;
  }
  // Must pick the same slot as invoke_cut_callback, which finds the number of added cuts by
  // counting that slot before and after.
  const int thread = c->thread > 0 ? c->thread : 0;
  return cut_hooks().add_user_cut(c->search->pool, thread, n, rhs, static_cast<char>(sense),
                                  cols.data(), vals.data());
}

}  // namespace

extern "C" {

// The exported functions below hold no logic of their own: each runs its query and passes the
// status through error_return.
ZLV_EXPORT int ZLVgetcallbacknodelp(ZLVenv env, void *cbdata, int wherefrom, ZLVlp *nodelp_p) {
  return error_return(env, nodelp_query(env, cbdata, wherefrom, nodelp_p));
}
ZLV_EXPORT int ZLVgetcallbacklp(ZLVenv env, void *cbdata, int wherefrom, ZLVlp *lp_p) {
  return error_return(env, lp_query(env, cbdata, wherefrom, lp_p));
}
ZLV_EXPORT int ZLVgetcallbacknodeobjval(ZLVenv env, void *cbdata, int wherefrom,
                                        double *objval_p) {
  return error_return(env, objval_query(env, cbdata, wherefrom, objval_p));
}
ZLV_EXPORT int ZLVgetcallbacknodeinfo(ZLVenv env, void *cbdata, int wherefrom, int nodeindex,
                                      int whichinfo, void *result) {
  return error_return(env, nodeinfo_query(env, cbdata, wherefrom, nodeindex, whichinfo, result));
}
// Here j is a node LP column, unlike in the range queries, which also accept the caller's columns.
ZLV_EXPORT int ZLVgetvarcallbackinfo(ZLVenv env, void *cbdata, int wherefrom, int j,
                                     int whichinfo, void *result) {
  return error_return(env, varinfo_query(env, cbdata, wherefrom, j, whichinfo, result));
}
ZLV_EXPORT int ZLVgetcallbacknodestat(ZLVenv env, void *cbdata, int wherefrom, int *nodestat_p) {
  return error_return(env, nodestat_query(env, cbdata, wherefrom, nodestat_p));
}
// Accepted only from where-from code 106. The indices are in the space the other callback queries
// answer in, so a caller can use the columns it read there.
ZLV_EXPORT int ZLVcutcallbackadd(ZLVenv env, void *cbdata, int wherefrom, int nzcnt, double rhs,
                                 int sense, const int *cutind, const double *cutval) {
  return error_return(env, cut_add(env, cbdata, wherefrom, nzcnt, rhs, sense, cutind, cutval));
}

}  // extern "C"
