// Start saving and basis snapshots.
//
// At the end of a run the optimizer's final state becomes the problem's
// StartRecord, so that the next run can start from it and the basis and
// norm getters can answer.  Long simplex runs also write their basis to a
// snapshot file named after the problem ("<base>.xxx"), which the restart
// loader reads back.
#include <cctype>
#include <cstring>

#include "env/env.h"
#include "env/mem.h"
#include "env/sparsebuf.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/basis_writers.h"
#include "simplex/common/pricing.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "zolva.h"

namespace {

// The row an internal column past the structural ones belongs to.
int row_of_column(const ProblemData *d, int j) {
  return j < d->ncols_rng ? d->matind[d->matbeg[j]] : d->slackrow[j - d->ncols_rng];
}

// Column index in the API form: j for a structural column, -1 - i for the
// slack or range column of row i.
int api_index(const ProblemData *d, int j) { return j < d->ncols ? j : -1 - row_of_column(d, j); }

// Replaces the array by a fresh one of n entries; false without memory.
template <typename T>
bool fresh_array(T *&a, int n) {
  mem_free(a);
  a = mem_alloc_n<T>(static_cast<size_t>(n > 0 ? n : 1));
  return a != nullptr;
}

template <typename T, typename U>
void free_pair(T *&a, U *&b) {
  mem_free(a);
  mem_free(b);
}

inline int at_least(int space, int used) { return space > used ? space : used; }

bool ends_with_nocase(const char *s, size_t len, const char *suffix) {
  const size_t n = std::strlen(suffix);
  if (len < n) return false;
  for (size_t k = 0; k < n; ++k) {
    if (std::toupper(static_cast<unsigned char>(s[len - n + k])) != suffix[k]) return false;
  }
  return true;
}

void save_statuses(const Problem *lp, StartRecord *s) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int n = d->ncols, m = d->nrows;
  for (int j = 0; j < n; ++j) s->colstat[j] = sol->cstat[j];
  for (int i = 0; i < m; ++i) s->rowstat[i] = COL_AT_LOWER;
  for (int j = n; j < d->ncols_next; ++j) {
    if (sol->cstat[j] == COL_BASIC) s->rowstat[row_of_column(d, j)] = COL_BASIC;
  }
  for (int j = n; j < d->ncols_rng; ++j) {
    const int i = row_of_column(d, j);
    if (sol->cstat[j] == COL_AT_UPPER && s->rowstat[i] != COL_BASIC) s->rowstat[i] = COL_AT_UPPER;
  }
}

// Primal values and slacks of a Solution with primal superbasics.
void save_superbasic_values(const Problem *lp, StartRecord *s) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int n = d->ncols, m = d->nrows;
  if (sol->psb.length <= 0) {
    free_pair(s->x, s->slack);
    return;
  }
  if (!fresh_array(s->x, at_least(d->colspace, n)) ||
      !fresh_array(s->slack, at_least(d->rowspace, m))) {
    free_pair(s->x, s->slack);
    return;
  }
  const int *cstat = sol->cstat;
  for (int j = 0; j < n; ++j) {
    s->x[j] = cstat[j] == COL_AT_LOWER ? d->lb[j] : (cstat[j] == COL_AT_UPPER ? d->ub[j] : 0.0);
  }
  for (int i = 0; i < m; ++i) s->slack[i] = 0.0;
  for (int j = n; j < d->ncols_rng; ++j) {
    if (cstat[j] == COL_AT_LOWER) s->slack[row_of_column(d, j)] = d->lb[j];
    if (cstat[j] == COL_AT_UPPER) s->slack[row_of_column(d, j)] = d->ub[j];
  }
  for (int i = 0; i < m; ++i) {
    const int j = sol->head[i];
    if (j < n)
      s->x[j] = sol->x_b[i];
    else
      s->slack[row_of_column(d, j)] = sol->x_b[i];
  }
  sbuf_scatter_solution(&sol->psb, lp, s->x, s->slack);
}

void save_primal_norms(const Problem *lp, StartRecord *s) {
  const ProblemData *d = lp->data;
  const PrimalSimplexState *ps = lp->primal;
  const PrimalPricingNorms *rec = ps ? ps->steep : nullptr;
  const int n = d->ncols, m = d->nrows;
  if (!rec || !rec->weight || !fresh_array(s->pnorm_col, at_least(d->colspace, n)) ||
      !fresh_array(s->pnorm_row, at_least(d->rowspace, m))) {
    free_pair(s->pnorm_col, s->pnorm_row);
    s->npnorm = 0;
    return;
  }
  for (int j = 0; j < n; ++j) s->pnorm_col[j] = rec->weight[j];
  for (int i = 0; i < m; ++i) s->pnorm_row[i] = 1.0;
  for (int j = n; j < d->ncols_slk; ++j) s->pnorm_row[row_of_column(d, j)] = rec->weight[j];
  s->npnorm = n;
}

void save_dual_norms(const Problem *lp, StartRecord *s, const double *weights) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  if (!weights || !fresh_array(s->dnorm, at_least(d->rowspace, m)) ||
      !fresh_array(s->dnorm_head, at_least(d->rowspace, m))) {
    free_pair(s->dnorm, s->dnorm_head);
    s->ndnorm = 0;
    return;
  }
  for (int i = 0; i < m; ++i) {
    s->dnorm[i] = weights[i];
    s->dnorm_head[i] = api_index(d, lp->solution->head[i]);
  }
  s->ndnorm = m;
}

int save_simplex_start(Problem *lp, const double *dual_weights) {
  const ProblemData *d = lp->data;
  StartRecord *s = lp->start;
  if (!s) {
    s = mem_calloc_n<StartRecord>(1);
    if (!s) return ZLV_ERR_NO_MEMORY;
    lp->start = s;
  }
  if (!fresh_array(s->colstat, at_least(d->colspace, d->ncols)) ||
      !fresh_array(s->rowstat, at_least(d->rowspace, d->nrows))) {
    lp_free_start(lp);
    return ZLV_ERR_NO_MEMORY;
  }
  save_statuses(lp, s);
  save_superbasic_values(lp, s);
  free_pair(s->dj, s->pi);
  save_primal_norms(lp, s);
  save_dual_norms(lp, s, dual_weights);
  return 0;
}

// The barrier solution's values; a range column's value goes to its row's
// slack place.
int save_barrier_start(Problem *lp) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int n = d->ncols, m = d->nrows;
  lp_free_start(lp);
  StartRecord *s = mem_calloc_n<StartRecord>(1);
  if (!s) return ZLV_ERR_NO_MEMORY;
  lp->start = s;
  if (sol->x && sol->slack && fresh_array(s->x, at_least(d->colspace, n)) &&
      fresh_array(s->slack, at_least(d->rowspace, m))) {
    for (int j = 0; j < n; ++j) s->x[j] = sol->x[j];
    for (int i = 0; i < m; ++i) s->slack[i] = sol->slack[i];
    for (int j = n; j < d->ncols_rng; ++j) s->slack[row_of_column(d, j)] = sol->x[j];
  } else {
    free_pair(s->x, s->slack);
  }
  if (sol->pi && sol->dj && fresh_array(s->pi, at_least(d->rowspace, m)) &&
      fresh_array(s->dj, at_least(d->colspace, n))) {
    for (int i = 0; i < m; ++i) s->pi[i] = sol->pi[i];
    for (int j = 0; j < n; ++j) s->dj[j] = sol->dj[j];
  } else {
    free_pair(s->pi, s->dj);
  }
  return 0;
}

}  // namespace

int splx_save_start(Problem *lp, const double *dual_weights) {
  if (!lp || !lp->data || !lp->solution) return 0;
  const int method = lp->solution->method;
  if (method_is_simplex(method)) {
    if (!lp->solution->cstat || !lp->solution->head) return 0;
    return save_simplex_start(lp, dual_weights);
  }
  if (method == kMethodBarrier) return save_barrier_start(lp);
  return 0;
}

size_t recovery_file_name(char *out, size_t size, const char *problem_name) {
  const char *name = problem_name ? problem_name : "";
  size_t len = std::strlen(name);
  if (ends_with_nocase(name, len, ".GZ"))
    len -= 3;
  else if (ends_with_nocase(name, len, ".Z"))
    len -= 2;
  for (size_t k = len; k-- > 0;) {
    const char ch = name[k];
    if (ch == '/' || ch == '\\') break;
    if (ch == '.') {
      len = k;
      break;
    }
  }
  if (out && size > 0) {
    const size_t n = len < size - 1 ? len : size - 1;
    std::memcpy(out, name, n);
    out[n] = '\0';
  }
  return len;
}

char *snapshot_file_name(const char *problem_name) {
  static const char kExtension[] = ".xxx";
  const size_t len = recovery_file_name(nullptr, 0, problem_name);
  // The problem name of a model read from a file is its path: the snapshot
  // goes to the working directory (the model's folder may be read-only or
  // shared), under the base of the last path component.
  const char *name = problem_name ? problem_name : "";
  size_t dir = len;
  while (dir > 0 && name[dir - 1] != '/' && name[dir - 1] != '\\') --dir;
  const size_t base = len - dir;
  char *out = mem_alloc_n<char>(base + sizeof(kExtension));
  if (!out) return nullptr;
  std::memcpy(out, name + dir, base);
  std::memcpy(out + base, kExtension, sizeof(kExtension));
  return out;
}

int write_basis_snapshot(Environment *env, Problem *lp, int kind) {
  const char *problem_name = lp && lp->data ? lp->data->name : nullptr;
  char *file = snapshot_file_name(problem_name);
  if (!file) return ZLV_ERR_NO_MEMORY;
  int status;
  if (kind == 'X') {
    status = simplex_basis_writers().write_start(env, lp, file);
    if (status == 0) ZLVmsg(env->results_channel, "Basis recovery file written to '%s'.\n", file);
  } else {
    status = simplex_basis_writers().write_solution(env, lp, file);
    const bool superbasis = lp->solution && lp->solution->psb.length > 0;
    if (status == 0) {
      ZLVmsg(env->results_channel,
             superbasis ? "Superbasis written to file '%s'.\n" : "Basis written to file '%s'.\n",
             file);
    }
  }
  mem_free(file);
  return status;
}
