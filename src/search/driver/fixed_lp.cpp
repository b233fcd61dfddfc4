// The fixed MIP: the LP of a MIP with every integer column held at its value
// in the incumbent, so that the LP's duals, reduced costs and ranges
// describe the incumbent.  The derived LP (a copy of the problem's LP, made
// by the relaxed-LP builder) gets the incumbent as its start, with the
// incumbent's basis when the search kept one, and the fixings:
//   - binary, integer and semi-integer columns at their incumbent values;
//   - a semi-continuous column only where the incumbent has it at 0 (else
//     it stays free between its bounds, as the LP of its nonzero mode);
//   - a continuous SOS member at 0 where the incumbent has it at 0 (the
//     set's support is the incumbent's);
// and the lazy constraints that bind at the incumbent or are violated by
// it, as rows of the LP (the others cannot move an LP solution near x).
#include <algorithm>
#include <cmath>
#include <vector>

#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "mip/mip_query.h"
#include "problem/cache.h"
#include "problem/cutset.h"
#include "problem/problem.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/core/warm_start.h"
#include "search/root/mip_driver.h"
#include "zolva.h"

namespace {

// A lazy row enters when its activity at x is within this many feasibility
// tolerances (scaled by the row's size, at least 100) of its side.
constexpr double kLazyScaleFloor = 100.0;

struct FixedWork {
  std::vector<int> index;
  std::vector<char> kind;
  std::vector<double> value;
  void fix(int j, double v) {
    index.push_back(j);
    kind.push_back('B');
    value.push_back(v);
  }
};

// The incumbent as the derived LP's start: its basis when it has one for
// exactly these rows and columns, else its values with their row slacks.
int install_start(Environment *env, Problem *lp, Problem *derived, const IncumbentSlot *inc,
                  const std::vector<double> &x, bool finished) {
  int cspace = 0, rspace = 0;
  incumbent_copy_out(inc, nullptr, nullptr, &cspace, nullptr, &rspace, nullptr);
  const int n = derived->data->ncols, m = derived->data->nrows;
  std::vector<int> cstat(static_cast<size_t>(std::max(-cspace, 1)));
  std::vector<int> rstat(static_cast<size_t>(std::max(-rspace, 1)));
  int cs = -cspace, rs = -rspace;
  if (cs > 0 || rs > 0)
    incumbent_copy_out(inc, nullptr, nullptr, &cs, cstat.data(), &rs, rstat.data());
  const bool basis = -cspace == n && -rspace == m && n > 0;
  double *slack = nullptr;
  if (finished || !basis) {
    const int st = mip_row_slacks(lp, x.data(), &slack);
    if (st) return st;
  }
  const int st = ZLVcopystart(reinterpret_cast<ZLVenv>(env), reinterpret_cast<ZLVlp>(derived),
                              basis ? cstat.data() : nullptr, basis ? rstat.data() : nullptr,
                              x.data(), slack, nullptr, nullptr);
  mem_free(slack);
  if (st) return -st;
  NodeWarmStart *warm = inc->warm ? warmstart_clone(inc->warm) : nullptr;
  const int restored = warm ? node_norms_restore(env, derived, &warm) : 0;
  warmstart_free(&warm);
  return restored;
}

void collect_fixings(const Problem *lp, const std::vector<double> &x, double t, FixedWork *w) {
  const char *ctype = lp->data->ctype;
  const int n = lp->data->ncols;
  for (int j = 0; j < n; ++j) {
    const char c = ctype[j];
    if (c == 'I' || c == 'B' || c == 'N' || (c == 'S' && std::fabs(x[j]) < t)) w->fix(j, x[j]);
  }
  SosView sos;
  mip_sos_view(lp, &sos);
  for (int k = 0; k < sos.members; ++k) {
    const int j = sos.index[k];
    if (j >= 0 && j < n && ctype[j] == 'C' && std::fabs(x[j]) < t) w->fix(j, x[j]);
  }
}

// The lazy rows that matter at x, added to the derived LP.
int add_lazy_rows(Environment *env, const Problem *lp, Problem *derived,
                  const std::vector<double> &x) {
  const CutSet *set = lp->data->lazycons;
  if (!set) return 0;
  const double f = run_general(env)->feasibility_tol;
  ZLVenv e = reinterpret_cast<ZLVenv>(env);
  ZLVlp d = reinterpret_cast<ZLVlp>(derived);
  for (int i = 0; i < set->rows; ++i) {
    const char sense = set->sense[i];
    const double margin = std::max(std::fabs(set->rhs[i]), kLazyScaleFloor) * f;
    const double v = cutset_row_violation(set, x.data(), i);
    const bool binds = sense == 'E' || (sense == 'G' && v < margin) || (sense == 'L' && v > -margin);
    if (!binds) continue;
    const int beg = 0, cnt = set->beg[i + 1] - set->beg[i];
    const int st = ZLVaddrows(e, d, 0, 1, cnt, &set->rhs[i], &set->sense[i], &beg,
                              set->ind + set->beg[i], set->val + set->beg[i], nullptr, nullptr);
    if (st) return -st;
  }
  return lp_flush_cache(env, derived);
}

}  // namespace

int mip_build_fixed_lp(Environment *env, Problem *lp) {
  Problem *derived = lp->derived;
  const SearchState *state = lp->mip ? lp->mip->search : nullptr;
  if (!derived || !state || !state->incumbent || !incumbent_has_solution(state->incumbent))
    return ZLV_ERR_NO_INT_SOLUTION;
  const IncumbentSlot *inc = &state->incumbent->own;
  const int n = lp->data->ncols;
  std::vector<double> x(static_cast<size_t>(std::max(n, 1)), 0.0);
  std::copy(inc->values, inc->values + std::min(n, inc->nvalues), x.begin());
  int st = install_start(env, lp, derived, inc, x, state->solved_mark != 0);
  FixedWork w;
  if (!st) collect_fixings(lp, x, run_mip(env)->integrality_tol, &w);
  if (!st && !w.index.empty())
    st = -ZLVchgbds(reinterpret_cast<ZLVenv>(env), reinterpret_cast<ZLVlp>(derived),
                    static_cast<int>(w.index.size()), w.index.data(), w.kind.data(),
                    w.value.data());
  if (!st) st = add_lazy_rows(env, lp, derived, x);
  if (!st) lp->probtype = ZLV_PROB_FIXED_MIP;
  return st;
}
