// The start of the range-only presolved problem of a MIP: the original basis
// statuses, each range column taking the status its row had and the range
// row itself the status 0.
#include <vector>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "presolve/mip_driver.h"
#include "presolve/record.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

int pre_range_only_start(Environment *env, Problem *lp) {
  const PresolveRecord *rec = lp->presolve;
  if (!run_general(env)->advanced_start || !start_has_basis(lp) || !rec || !rec->reduced) return 0;
  const ProblemData *d = lp->data;
  const StartRecord *s = lp->start;
  const int n = d->ncols;
  const int m = d->nrows;
  std::vector<int> cstat(s->colstat, s->colstat + n);
  std::vector<int> rstat(s->rowstat, s->rowstat + m);
  for (int i = 0; i < m; ++i) {
    if (d->sense[i] != 'R') continue;
    cstat.push_back(rstat[i]);
    rstat[i] = 0;
  }
  if (static_cast<int>(cstat.size()) != rec->reduced->data->ncols) return 0;
  return ZLVcopystart(env, rec->reduced, cstat.data(), rstat.data(), nullptr, nullptr, nullptr,
                      nullptr);
}
