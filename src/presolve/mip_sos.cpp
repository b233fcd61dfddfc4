// The SOS pass of a MIP presolve: a set whose nonzero members the reductions
// already decided has its other members fixed at 0 and is eliminated; a set
// the reductions contradict proves the problem infeasible.
#include <cctype>
#include <cmath>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "presolve/mip_reduce.h"
#include "presolve/model_hooks.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// A live member whose bounds keep it this far from 0 is nonzero.
constexpr double kNonzeroBound = 1e-10;

// Members that cannot be 0: their count and the set positions of the first
// two; and how many of them presolve removed (at a nonzero value).
struct SosDecided {
  int count = 0;
  int first = -1;
  int second = -1;
  int removed = 0;
};

// zeroed marks the members this pass fixed at 0 for an earlier set: upper
// case by then, they were removed with their range, so their lower bound
// does not tell their value.
SosDecided decided_members(const PresolveRecord *rec, const PresolveSosSets &sets, int s,
                           const std::vector<char> &zeroed) {
  SosDecided d;
  for (int p = sets.begin[s]; p < sets.begin[s + 1]; ++p) {
    const int j = sets.index[p];
    if (zeroed[j]) continue;
    // A removed member has its value settled; a live one, even without
    // entries, counts only when the bounds presolve left it exclude 0.
    const bool removed = rec->colcnt[j] < 0;
    const bool nonzero = removed ? rec->lb[j] != 0.0
                                 : rec->lb[j] > kNonzeroBound || rec->ub[j] < -kNonzeroBound;
    if (!nonzero) continue;
    if (d.count == 0) d.first = p;
    if (d.count == 1) d.second = p;
    ++d.count;
    if (removed) ++d.removed;
  }
  return d;
}

int sos_inconsistent(Environment *env) {
  if (presolve_diagnostics_on(env)) {
    ZLVmsg(env->results_channel, "Inconsistency between regular and SOS constraints.\n");
  }
  return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
}

// Fixes every member still in the problem at 0; the set's nonzero members
// are decided already.
int fix_other_members(Environment *env, PresolveRecord *rec, const PresolveSosSets &sets, int s,
                      std::vector<char> &zeroed) {
  for (int p = sets.begin[s]; p < sets.begin[s + 1]; ++p) {
    const int j = sets.index[p];
    rec->ctype[j] = static_cast<char>(std::toupper(static_cast<unsigned char>(rec->ctype[j])));
    // Every member still in the problem goes, including one whose entries
    // are all gone: it would keep its nonzero range once the set is dropped.
    if (rec->colcnt[j] < 0) continue;
    // A member that must stay away from 0 contradicts the set.
    if (rec->lb[j] > 0.0 || rec->ub[j] < 0.0) return sos_inconsistent(env);
    const int selector = rec->lb[j] == 0.0 ? PRE_AT_LOWER : rec->ub[j] == 0.0 ? PRE_AT_UPPER : PRE_AT_ZERO;
    int st = mark_column_fixed(rec, j, 0.0);
    if (st == 0) st = presolve_remove_column(env, rec, j, selector);
    if (st != 0) return st;
    zeroed[j] = 1;
  }
  return 0;
}

bool nontrivial_set(const PresolveSosSets &sets, int s) {
  const int size = sets.begin[s + 1] - sets.begin[s];
  return (sets.type[s] == '1' && size > 1) || (sets.type[s] == '2' && size > 2);
}

}  // namespace

int pre_sos_reduce(Environment *env, Problem *lp, PresolveRecord *rec) {
  PresolveSosSets sets;
  pre_model_hooks().mip_sos_sets(lp, &sets);
  int eliminated = 0;
  std::vector<char> zeroed(static_cast<size_t>(rec->ncols), 0);
  for (int s = 0; s < sets.count; ++s) {
    const char type = sets.type[s];
    if (type != '1' && type != '2') continue;
    const SosDecided d = decided_members(rec, sets, s, zeroed);
    const int allowed = type == '1' ? 1 : 2;
    // The two nonzero members of a type-2 set must be neighbours in the set.
    const bool apart = type == '2' && d.count == 2 && d.second - d.first != 1;
    if (d.count > allowed || apart) return sos_inconsistent(env);
    // Only removed members settle the set; a live nonzero one still moves.
    if (d.removed != allowed) continue;
    const int st = fix_other_members(env, rec, sets, s, zeroed);
    if (st != 0) return st;
    sets.type[s] = static_cast<char>(-type);
    ++eliminated;
  }
  for (int s = 0; s < sets.count; ++s) {
    if (!nontrivial_set(sets, s)) continue;
    for (int p = sets.begin[s]; p < sets.begin[s + 1]; ++p) {
      const int j = sets.index[p];
      char &t = rec->ctype[j];
      t = static_cast<char>(std::tolower(static_cast<unsigned char>(t)));
      // Marked again, a removed member is carried into the reduced problem
      // for this set; it goes there with the value it was fixed at.
      if (zeroed[j]) rec->lb[j] = rec->ub[j] = 0.0;
    }
  }
  if (eliminated == 0) return 0;
  const int st = presolve_empty_rows(env, rec);
  if (run_general(env)->lp_display) {
    ZLVmsg(env->results_channel, "MIP presolve eliminated %d redundant SOS constraints.\n",
           eliminated);
  }
  return st;
}
