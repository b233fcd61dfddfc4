// Strengthening of reduced costs through the clique table: for a binary
// whose move off its bound forces other binaries off theirs, the losses of
// the forced moves add up.
#include "cuts/clique_rc.h"

#include <algorithm>

#include "cuts/clique_table.h"
#include "env/mem.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "search/nodelp/rc_fixing.h"
#include "zolva.h"

namespace {

constexpr double kGapShare = 0.01;     // losses this share of the gap count
constexpr double kLeastLoss = 1e-10;

// Status of binary j when it sits nonbasic at a usable bound (lower bound 0,
// upper bound not 0), else -1.
int usable_status(const Problem *nodelp, const char *ctype, int j) {
  const ProblemData *pd = nodelp->data;
  if (ctype[j] != 'B' || pd->lb[j] != 0.0 || pd->ub[j] == 0.0) return -1;
  const int s = nodelp->start->colstat[j];
  return s == COL_AT_LOWER || s == COL_AT_UPPER ? s : -1;
}

// The literal of column j that is 0 at its bound: plain at lower,
// complement at upper.
int zero_literal(int j, int status) { return status == COL_AT_LOWER ? j + 1 : -(j + 1); }

// Adds loss to column j's reduced cost (in the node LP's own sign).
void add_loss(double *d, int j, int status, double sense, double loss) {
  d[j] += status == COL_AT_LOWER ? sense * loss : -sense * loss;
}

}  // namespace

int clique_reduced_costs(Problem *nodelp, const CliqueTable *t, double *d, double gap,
                         const char *ctype, double *copy_out, int *marks) {
  const int n = nodelp->data->ncols;
  if (copy_out) std::copy(d, d + n, copy_out);
  if (!t || !t->occ_list[0] || !ctype || nodelp->solstat != ZLV_STAT_OPTIMAL ||
      !start_has_basis(nodelp))
    return 0;
  double *d0 = copy_out ? copy_out : mem_alloc_n<double>(static_cast<size_t>(n));
  if (!d0) return ZLV_ERR_NO_MEMORY;
  if (!copy_out) std::copy(d, d + n, d0);
  const double sense = nodelp->data->objsen, tau = std::max(kGapShare * gap, kLeastLoss);
  const int m = std::min(n, t->columns);
  for (int i = 0; i < m; ++i) {
    const int si = usable_status(nodelp, ctype, i);
    if (si < 0) continue;
    const double loss = rc_loss(d0[i], si, sense);
    if (!(loss >= tau)) continue;
    // Cliques of i's literal that is 1 at its bound: a member that is 0 at
    // its own bound and becomes 1 turns that literal to 0, moving i.
    const int one = -zero_literal(i, si);
    const CliqueOccurrences occ = cliquetable_occurrences(t, one);
    for (int pass = 0; pass < 2; ++pass)
      for (int o = 0; o < occ.count; ++o) {
        const int c = occ.list[o];
        for (int k = 0; k < t->lengths[c]; ++k) {
          const int j = clique_literal_column(t->members[c][k]);
          if (pass == 1) {
            marks[j] = 0;
            continue;
          }
          if (j == i || j >= n || marks[j]) continue;
          const int sj = usable_status(nodelp, ctype, j);
          if (sj < 0 || t->members[c][k] != zero_literal(j, sj)) continue;
          marks[j] = 1;
          add_loss(d, j, sj, sense, loss);
        }
      }
  }
  if (!copy_out) mem_free(d0);
  return 0;
}
