// The column space of the callback queries and the mapping of the searched
// problem's values, bounds and SOS sets onto the caller's problem.
#include <algorithm>
#include <cmath>
#include <vector>

#include "env/env.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "presolve/presolve.h"
#include "presolve/record.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/callbacks/callback.h"
#include "search/callbacks/cb_query.h"
#include "search/callbacks/cb_work.h"
#include "zolva.h"

namespace {

// Fixed values at or above this mean "not fixed".
constexpr double kFixedNone = 5e74;

// Whether original SOS set s survives presolve: not trivial, and with a
// member that presolve kept.
bool sos_survives(const SosSets *sets, int s, const int *colstat) {
  // A type '1' set needs two members to restrict anything, other types three; one with only that
  // many or fewer is trivial, whatever presolve kept.
  const int first = sets->begin[s], last = sets->begin[s + 1];
  const int trivial = sets->type[s] == '1' ? 1 : 2;
  if (last - first <= trivial) return false;
  for (int e = first; e < last; e++)
    if (colstat[sets->index[e]] >= 0) return true;
  return false;
}

}  // namespace

// Checks the environment before touching *c, so an invalid one leaves *c unset. On the other
// failures *c already holds the cast pointer, possibly null, so callers must test the status
// first.
int cbq_context(Environment *env, void *cbdata, int wherefrom, std::initializer_list<int> codes,
                CallbackContext **c) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  *c = static_cast<CallbackContext *>(cbdata);
  if (!*c || !(*c)->nodelp || !(*c)->mip || !(*c)->search) return ZLV_ERR_NOT_MIP;
  return std::find(codes.begin(), codes.end(), wherefrom) != codes.end() ? 0 : ZLV_ERR_BAD_ARGUMENT;
}

// Starts from the identity space, where the caller's columns are the node LP's own. That stands
// when the reduced LP is asked for or when the original problem is the searched one; otherwise the
// index maps are built and mapped is set.
int cbq_space(Environment *env, const CallbackContext *c, CbSpace *sp) {
  *sp = CbSpace{nullptr, c->nodelp->data->ncols, c->nodelp->data->ncols, false, nullptr, nullptr};
  if (run_mip(env)->mip_cb_reduced_lp) return 0;
  if (!c->original) return ZLV_ERR_CALLBACK;
  if (c->original == c->searched) return 0;
  Problem *orig = c->original;
  if (!lp_is_valid(orig) || !orig->presolve) return ZLV_ERR_CALLBACK;
  int *colstat = nullptr, *origin = nullptr;
  if (pre_build_index_maps(orig, &colstat, &origin)) return ZLV_ERR_NO_MEMORY;
  *sp = CbSpace{orig, orig->data->ncols, c->nodelp->data->ncols, true, colstat, origin};
  return 0;
}

// Gives -1 for a column with no counterpart in the node LP. j itself is not range-checked, so it
// must lie within the space's columns.
int cbq_searched_col(const CbSpace &sp, int j) {
  if (!sp.mapped) return j;
  const int k = sp.colstat[j];
  return k >= 0 && k < sp.nsearched ? k : -1;
}

int cbq_space_col(const CbSpace &sp, int k) {
  if (!sp.mapped) return k;
  return sp.origin && k >= 0 && k < sp.nsearched ? sp.origin[k] : -1;
}

// Fills out[0] to out[end - begin], both ends included. A mapped column takes the first source
// that applies: the searched bound, the value presolve fixed it at, then the original problem's
// bound.
int cbq_bounds(const CbSpace &sp, const double *searched, bool upper, int begin, int end,
               double *out) {
  if (!sp.mapped) {
    std::copy(searched + begin, searched + end + 1, out);
    return 0;
  }
  PresolveRecord *rec = sp.original->presolve;
  if (!rec->fixed_values) {
    const int st = pre_fixed_values(sp.original);
    if (st) return -st;
  }
  const ProblemData *d = sp.original->data;
  const bool scaled = lp_is_scaled(sp.original);
  for (int j = begin; j <= end; j++) {
    const int k = cbq_searched_col(sp, j);
    if (k >= 0) {
      out[j - begin] = searched[k];
    } else if (j < rec->ncols && rec->fixed_values[j] < kFixedNone) {
      out[j - begin] = rec->fixed_values[j];
    } else {
      const double b = upper ? d->ub[j] : d->lb[j];
      // Stored bounds are scaled: 6 with a column scale of 2 comes out as 3. Infinite bounds skip
      // the division so that they stay infinite.
      out[j - begin] = scaled && std::fabs(b) < ZLV_INFBOUND ? b / d->colscale[j] : b;
    }
  }
  return 0;
}

int cbq_values(Environment *env, const CbSpace &sp, const double *searched, int begin, int end,
               double *out) {
  if (!sp.mapped) {
    std::copy(searched + begin, searched + end + 1, out);
    return 0;
  }
  CbArray all;
  // The uncrush writes the whole original vector, so it goes to a temporary from which the range
  // is copied.
  all.p = mem_alloc_n<double>(static_cast<size_t>(sp.ncols) + 1);
  if (!all.p) return ZLV_ERR_NO_MEMORY;
  const int st = ZLVuncrushx(env, sp.original, all.p, searched);
  if (st) return -st;
  std::copy(all.p + begin, all.p + end + 1, out);
  return 0;
}

int cbq_sos_original(const CbSpace &sp, int s) {
  if (!sp.mapped) return s;
  const MipData *mip = sp.original->mip;
  const SosSets *sets = mip ? mip->sos : nullptr;
  if (!sets || s < 0) return -1;
  for (int o = 0; o < sets->count; o++)
    if (sos_survives(sets, o, sp.colstat) && s-- == 0) return o;
  return -1;
}

int cbq_sos_searched(const CbSpace &sp, int o) {
  if (!sp.mapped) return o;
  const SosSets *sets = sp.original->mip ? sp.original->mip->sos : nullptr;
  if (!sets || o < 0 || o >= sets->count || !sos_survives(sets, o, sp.colstat)) return -1;
  int before = 0;
  // The inverse count: with sets 0 and 2 surviving, o = 2 gives 1.
  for (int t = 0; t < o; t++) before += sos_survives(sets, t, sp.colstat) ? 1 : 0;
  return before;
}

// The status is read together with the method, because method 2 signals unboundedness through the
// infeasible status; the same status under method 1 returns false.
bool cbq_nodelp_unbounded(Environment *env, Problem *nodelp) {
  const int method = ZLVgetmethod(env, nodelp);
  const int stat = ZLVgetstat(env, nodelp);
  return (method == 1 && stat == ZLV_STAT_UNBOUNDED) ||
         (method == 2 && stat == ZLV_STAT_INFEASIBLE);
}

bool cbq_int_infeasible(char type, double x, double inttol, double scale, double feastol) {
  if (type == 'C') return false;
  // Adding inttol before the floor covers values just below an integer: with 1e-5, 2.999999 floors
  // to 3 and f is about -1e-6, so it passes as integral.
  double f = x - std::floor(x + inttol);
  if (f <= inttol) return false;
  if (scale == 0.0) return true;
  // Turns f into the distance to the nearest integer: 2.7 gives 0.7, then 0.3.
  if (f > 0.5) f = 1.0 - f;
  return f * scale >= feastol || f <= feastol;
}
