// The branch callback: the search's decision shown as branches, the
// caller's own branches recorded with ZLVbranchcallbackbranch, the test
// for an unchanged decision, and the children made from user branches.
#include <cmath>
#include <vector>

#include "env/env.h"
#include "env/error.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/branch/branch.h"
#include "search/branch/children.h"
#include "search/callbacks/callback.h"
#include "search/callbacks/cb_query.h"
#include "search/callbacks/cb_work.h"
#include "search/callbacks/user_branch.h"
#include "search/core/bound_list.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "search/tree/node.h"
#include "search/tree/pack.h"
#include "zolva.h"

namespace {

// A branch description: count branches over the entries.
struct BranchView {
  // Parallel arrays: entry e sets the bound kinds[e] ('L', 'U' or 'B' for both) of column cols[e]
  // to values[e], and begin[b] is the first entry of branch b.
  std::vector<int> cols, values, begin;
  std::vector<char> kinds;
  std::vector<double> estimate;
  int count = 0;  // branches
  // The last branch ends at cols.size(), so that size must be the true entry count whenever this
  // is called; call_branch_callback pads the arrays and has to trim them again.
  int end(int b) const { return b + 1 < count ? begin[b + 1] : static_cast<int>(cols.size()); }
  void add(int j, char k, int v) {
    cols.push_back(j);
    kinds.push_back(k);
    values.push_back(v);
  }
  // Starts a branch at the current end of the entries; the adds that follow belong to it until the
  // next open.
  void open(double est) {
    begin.push_back(static_cast<int>(cols.size()));
    estimate.push_back(est);
    ++count;
  }
};

// The search's own decision as branches.
void describe_decision(const MipData *mip, const BranchChoice &c, double estimate, double inttol,
                       BranchView *v) {
  // With no children planned the description stays empty, and the callback is still called, with
  // zero branches.
  if (c.children <= 0) return;
  const int sos = c.sos_pos, col = c.col;
  const char dir = c.dir;
  const double value = c.value;
  if (dir == 'U' || dir == 'D') {
    // The tolerance keeps a value just below an integer from being split under it: with inttol
    // 1e-5, 2.9999999 gives f = 3 and the branches x <= 3 and x >= 4, while 2.4 gives x <= 2 and x
    // >= 3. The down branch comes first whatever dir says.
    const int f = static_cast<int>(std::floor(value + inttol));
    v->open(estimate);
    v->add(col, 'U', f);
    v->open(estimate);
    v->add(col, 'L', f + 1);
    return;
  }
  const SosSets *sets = mip->sos;
  if ((dir != 'L' && dir != 'R') || !sets) return;
  const int first = sets->begin[sos], last = sets->begin[sos + 1];
  // For a set, col is a position in sets->index, not a column. With positions 10 to 14 and col =
  // 12, type '1' fixes 10 and 11 on the left and 12 to 14 on the right; other types fix only 10 on
  // the left, so 11 stays free in both branches.
  const int left_end = sets->type[sos] == '1' ? col : col - 1;
  v->open(estimate);
  for (int p = first; p < left_end; p++) v->add(sets->index[p], 'B', 0);
  v->open(estimate);
  for (int p = col; p < last; p++) v->add(sets->index[p], 'B', 0);
}

// Whether the recorded branches repeat the description (entries of
// longer branches compared in column order).
bool same_branches(UserBranchList *l, BranchView *v) {
  // Branches are matched by position, so the same two branches recorded in the opposite order
  // count as a changed decision.
  if (l->count != static_cast<int>(v->cols.size()) || l->branches != v->count) return false;
  for (int b = 0; b < l->branches; b++) {
    if (std::fabs(l->estimate[b] - v->estimate[b]) > 1e-10) return false;
    const int from = l->begin[b], n = branchlist_end(l, b) - from;
    if (n != v->end(b) - v->begin[b]) return false;
    // The sort works in place on both sides, so the recorded list keeps its entries in the sorted
    // order afterwards.
    if (n > 1) {
      branch_sort_entries(n, l->cols + from, l->kinds + from, l->values + from);
      branch_sort_entries(n, &v->cols[from], &v->kinds[from], &v->values[from]);
    }
    // One index serves both lists because all earlier branches were found to have equal lengths.
    for (int e = from; e < from + n; e++)
      if (l->cols[e] != v->cols[e] || l->kinds[e] != v->kinds[e] || l->values[e] != v->values[e])
        return false;
  }
  return true;
}

bool solution_usable(Environment *env, Problem *nodelp) {
  int stat = 0;
  if (ZLVsolution(env, nodelp, &stat, nullptr, nullptr, nullptr, nullptr, nullptr)) return false;
  return stat == ZLV_STAT_OPTIMAL || stat == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES ||
         stat == ZLV_STAT_NONOPTIMAL_FEASIBLE;
}

int call_branch_callback(Environment *env, CallbackContext *context, const CbSpace &sp,
                         BranchView *v, int type, int sos, int *action) {
  // Taken before the padding below, since cols.size() is one too large from then until the trim.
  // The spare element gives every array storage to point to even when there are no branches.
  const int entries = static_cast<int>(v->cols.size());
  v->estimate.resize(static_cast<size_t>(v->count) + 1);
  v->begin.resize(static_cast<size_t>(v->count) + 1);
  v->cols.resize(static_cast<size_t>(entries) + 1);
  v->kinds.resize(static_cast<size_t>(entries) + 1);
  v->values.resize(static_cast<size_t>(entries) + 1);
  // The callback gets copies: what it writes into them changes nothing.
  BranchView shown = *v;
  // Only the copy is translated to the callback's column numbers. The description keeps the
  // searched problem's columns, which is also what record_branch stores, so same_branches can
  // compare the two directly.
  for (int e = 0; e < entries; e++)
    if ((shown.cols[e] = cbq_space_col(sp, v->cols[e])) < 0) return ZLV_ERR_CALLBACK;
  v->cols.resize(static_cast<size_t>(entries));
  v->kinds.resize(static_cast<size_t>(entries));
  v->values.resize(static_cast<size_t>(entries));
  v->begin.resize(static_cast<size_t>(v->count));
  v->estimate.resize(static_cast<size_t>(v->count));
  return context->mip->settings->par->branch_callback(
      env, context, ZLV_CB_MIP_BRANCH, run_mip(env)->branch_handle, type, sos, v->count, entries,
      shown.estimate.data(), shown.begin.data(), shown.cols.data(), shown.kinds.data(),
      shown.values.data(), action);
}

int run_branch_callback(Environment *env, CallbackContext *context, BranchChoice *c) {
  MipData *mip = context->mip;
  NodeWork *s = mip->settings;
  Problem *nodelp = context->nodelp;
  // Without a usable LP solution the callback is skipped and the search's own decision stands.
  if (!solution_usable(env, nodelp)) return 0;
  BranchView v;
  const int sos = c->sos_pos;
  const bool on_sos = c->dir == 'L' || c->dir == 'R';
  describe_decision(mip, *c, s->node_estimate, s->par->inttol, &v);
  CbSpace sp;
  int st = cbq_space(env, context, &sp);
  if (st) return st;
  const int shown_sos = on_sos ? cbq_sos_original(sp, sos) : -1;
  if (on_sos && shown_sos < 0) return ZLV_ERR_CALLBACK;
  const int type = on_sos && mip->sos ? mip->sos->type[sos] : '0';
  // Marked before the call and compared after it: a callback that changes the node LP's solution
  // ends in an error, because the decision and its children rest on that solution.
  const CbSolutionMark mark = cb_solution_mark(nodelp);
  int action = kCbGoOn;
  const int rc = call_branch_callback(env, context, sp, &v, type, shown_sos, &action);
  st = cb_answer(context, rc, action);
  if (!st && !cb_solution_unchanged(nodelp, mark)) st = ZLV_ERR_CALLBACK;
  // Recorded branches count only when the callback answers kCbUse; any other accepted answer drops
  // them and leaves the decision as it was.
  if (st || action != kCbUse) return st;
  UserBranchList *l = s->user_branches;
  // An identical set of branches leaves the choice untouched, so it is not marked as user
  // branched. The comparison precedes the cleanup so that it sees the entries as recorded.
  if (same_branches(l, &v)) return 0;
  branch_binary_cleanup(l, s->bounds, context->ctype, nodelp->data->ncols);
  c->user_branched = 1;
  // Can be 0: answering kCbUse without recording a branch replaces a planned split by no children
  // at all.
  c->children = l->branches;
  return 0;
}

}  // namespace

int invoke_branch_callback(Environment *env, CallbackContext *context, Node *node,
                           BranchChoice *c) {
  c->user_branched = 0;
  NodeWork *s = context->mip->settings;
  if (!s->user_branches) {
    const int st = branchlist_create(&s->user_branches, 100, kUserBranchMax);
    if (st) return st;
  }
  // The list is kept from node to node, so branches of an earlier call must be cleared before the
  // callback can record new ones.
  branchlist_clear(s->user_branches);
  // The children's sequence numbers are fixed before the callback runs, so that record_branch can
  // hand them out before the nodes exist.
  s->user_branches->seq[0] = c->seq[0];
  s->user_branches->seq[1] = c->seq[1];
  s->published_branch_node = node;
  const int st = run_branch_callback(env, context, c);
  // Reached on errors too, so the node is published only while the callback runs.
  s->published_branch_node = nullptr;
  return st;
}

// ---- Recording a branch ----------------------------------------------------------------

namespace {

// Checks the entries of a branch and maps their columns onto the searched
// problem's (into cols).
int check_entries(Environment *env, const CallbackContext *c, int n, const int *ind, const char *lu,
                  const int *bd, std::vector<int> *cols) {
  CbSpace sp;
  const int st = cbq_space(env, c, &sp);
  if (st) return st;
  for (int e = 0; e < n; e++)
    if (ind[e] < 0 || ind[e] >= sp.ncols) return ZLV_ERR_INDEX_RANGE;
  for (int e = 0; e < n; e++) {
    cols->push_back(cbq_searched_col(sp, ind[e]));
    if (cols->back() < 0) return ZLV_ERR_CALLBACK;  // presolve removed the column
  }
  for (int e = 0; e < n; e++)
    if (lu[e] != 'L' && lu[e] != 'U' && lu[e] != 'B') return ZLV_ERR_INVALID_BOUND_SENSE;
  // A bound the packed node could not hold would come back altered.
  for (int e = 0; e < n; e++) {
    // The storable test may alter its value argument, so it gets a copy and the message can report
    // the caller's bound.
    int v = bd[e], empty = 0;
    if (!branch_bound_storable(c->mip->pack, (*cols)[e], lu[e], &v, &empty)) {
      ZLVmsg(env->error_channel, "Branch bound %d on column %d cannot be stored.\n", bd[e],
             ind[e]);
      return ZLV_ERR_BAD_ARGUMENT;
    }
  }
  return 0;
}

int record_branch(Environment *env, void *cbdata, double estimate, int n, const int *ind,
                  const char *lu, const int *bd, int *seq) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  auto *c = static_cast<CallbackContext *>(cbdata);
  if (!c || !c->search || !c->nodelp || !c->mip) return ZLV_ERR_NOT_MIP;
  if (n < 0) return ZLV_ERR_BAD_ARGUMENT;
  // An empty branch is accepted but not recorded, and *seq is left unwritten.
  if (n == 0) return 0;
  if (!ind || !lu || !bd) return ZLV_ERR_NULL_POINTER;
  NodeWork *s = c->mip->settings;
  if (!s->user_branches) {
    const int st = branchlist_create(&s->user_branches, 100, kUserBranchMax);
    if (st) return st;
  }
  UserBranchList *l = s->user_branches;
  if (l->branches >= kUserBranchMax) return ZLV_ERR_CALLBACK;
  std::vector<int> cols;
  int st = check_entries(env, c, n, ind, lu, bd, &cols);
  // Checks and memory come before the first write, so a failed call adds no partial branch to the
  // list.
  if (!st) st = branchlist_reserve(l, l->count + n, kUserBranchMax);
  if (st) return st;
  l->begin[l->branches] = l->count;
  l->estimate[l->branches] = estimate;
  for (int e = 0; e < n; e++) {
    l->cols[l->count + e] = cols[e];
    l->kinds[l->count + e] = lu[e];
    l->values[l->count + e] = bd[e];
  }
  l->count += n;
  // Read before the count goes up: the first branch gets seq[0], the second seq[1].
  if (seq) *seq = l->seq[l->branches];
  ++l->branches;
  return 0;
}

}  // namespace

extern "C" ZLV_EXPORT int ZLVbranchcallbackbranch(ZLVenv env, void *cbdata, int, double estimate,
                                                  int count, const int *indices, const char *lu,
                                                  const int *bd, int *seqnum_p) {
  return error_return(env, record_branch(env, cbdata, estimate, count, indices, lu, bd,
                                         seqnum_p));
}

// ---- Children of user branches -----------------------------------------------------------

namespace {

// Branch b's entries with the bounds clamped to what packing holds; false
// when the branch leaves some column without a value (its child is
// infeasible and is not made).
bool branch_entries(const UserBranchList *l, const PackLayout *layout, int b, BranchView *out) {
  for (int e = l->begin[b]; e < branchlist_end(l, b); e++) {
    int v = l->values[e], empty = 0;
    branch_bound_storable(layout, l->cols[e], l->kinds[e], &v, &empty);
    if (empty) return false;
    // A 'B' entry passes both tests: 'B' at 0 becomes 'L' 0 and 'U' 0.
    if (l->kinds[e] != 'U') out->add(l->cols[e], 'L', v);
    if (l->kinds[e] != 'L') out->add(l->cols[e], 'U', v);
  }
  return true;
}

int enter_entries(BoundList *list, const BranchView &v, const char *coltypes) {
  // Stops at the first failure, with the entries before it already in the list.
  for (size_t e = 0; e < v.cols.size(); e++) {
    const int st = boundlist_set(list, v.cols[e], v.kinds[e], v.values[e], coltypes[v.cols[e]]);
    if (st) return st;
  }
  return 0;
}

int copy_list(BoundList **to, const BoundList *from) {
  if (!*to && !(*to = boundlist_create())) return ZLV_ERR_NO_MEMORY;
  BoundList *t = *to;
  // The target list is reused between calls and grows only when too small; its old content is
  // overwritten.
  if (t->capacity < from->len &&
      boundlist_reserve(&t->cols, &t->kinds, &t->values, &t->capacity, from->len))
    return kStatusNodeNoMemory;
  for (int e = 0; e < from->len; e++) {
    t->cols[e] = from->cols[e];
    t->kinds[e] = from->kinds[e];
    t->values[e] = from->values[e];
  }
  t->len = from->len;
  return 0;
}

}  // namespace

int user_branch_children(const BranchSite &site, Node *node, int count, const int seq[2],
                         const ChildSink &out) {
  Environment *env = site.env;
  Problem *nodelp = site.nodelp;
  MipData *mip = site.mip;
  const char *coltypes = site.coltypes;
  NodeWork *s = mip->settings;
  const UserBranchList *l = s->user_branches;
  BranchView entries[kUserBranchMax];
  int made[kUserBranchMax], n = 0;
  // made keeps the original branch numbers. If branch 0 is infeasible, made[0] is 1 and the only
  // child takes seq[1] and the second estimate, matching the number the callback was given.
  for (int b = 0; b < count && b < l->branches; b++)
    if (branch_entries(l, mip->pack, b, &entries[b])) made[n++] = b;
  // No branch can hold a solution: no child is reported and the node is left unchanged.
  if (n == 0) return 0;
  const double objective = s->node_objective;
  node->parent_number = s->node_number;
  node->direction = 'X';
  node->branch_column = -1;
  node->sos_set = 0;
  node->parent_objective = node->bound = objective;
  node->parent_infeas_count = s->frac_and_sos;
  node->infeas_sum = s->infeas_sum;
  // The depth and the shared fields are set before node_copy, so the second child inherits them.
  ++node->depth;
  node->sequence = seq[made[0]];
  // The callback gives an absolute estimate and the node stores the distance from its objective:
  // 12.5 at objective 10 is kept as 2.5.
  node->estimate = l->estimate[made[0]] - objective;
  out.created[(*out.created_count)++] = node;
  if (n == 2) {
    Node *other = node_alloc();
    if (!other) return ZLV_ERR_NO_MEMORY;
    node_copy(other, node);
    other->sequence = seq[made[1]];
    other->estimate = l->estimate[made[1]] - objective;
    // Listed before its bounds are packed, so the caller's list already holds the node if a later
    // step fails.
    out.created[(*out.created_count)++] = other;
    *out.second = other;
    // The second child is packed from a copy of the parent's bounds, and before the first child's
    // entries go into s->bounds below; in the other order it would inherit its sibling's bounds.
    int st = copy_list(&s->branch_bounds, s->bounds);
    if (!st) st = enter_entries(s->branch_bounds, entries[made[1]], coltypes);
    if (!st)
      st = node_encode(env, nodelp, mip, other, s->branch_bounds->cols, s->branch_bounds->kinds,
                       s->branch_bounds->values, s->branch_bounds->len);
    if (st) return st;
  }
  const BranchView &first = entries[made[0]];
  // The first child reuses the parent's node and continues in place: its bounds go into both the
  // node LP and s->bounds, which must agree.
  node_lp_set_bounds(env, nodelp, static_cast<int>(first.cols.size()), first.cols.data(),
                     first.kinds.data(), first.values.data());
  return enter_entries(s->bounds, first, coltypes);
}
