// The clique pass of a MIP presolve: rows over binaries that say "at most
// one" or "exactly one" of some literals are read into a clique table, the
// table extends the cliques by the conflicts it finds, the columns the
// extension fixes are removed, and the rows are rewritten from their
// (extended) cliques.  Also the rebuild of the column-wise matrix from the
// row-wise one.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "env/mem.h"
#include "presolve/clique_hooks.h"
#include "presolve/mip_reduce.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr double kCliqueTol = 1e-10;
// Clique kinds of the pass: at most one literal true, exactly one.
constexpr int kAtMostOne = 0;
constexpr int kExactlyOne = 1;

// The clique of row i, if it is one: its literals and kind; false otherwise.
bool row_clique(const PresolveRecord *rec, int i, std::vector<int> &lits, int *kind) {
  if (rec->rowcnt[i] <= 0 || rec->mip_row_int[i] != rec->rowcnt[i]) return false;
  const char sense = rec->sense[i];
  const double m = sense == 'G' ? -1.0 : 1.0;
  int np = 0, nn = 0;
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int j = rec->rowind[p];
    if (rec->colcnt[j] <= 0) continue;
    // A fixed column would leave the table on its rebuild; keep the row.
    if (std::fabs(rec->lb[j]) > kCliqueTol || std::fabs(rec->ub[j] - 1.0) > kCliqueTol) return false;
    const double ma = m * rec->rowval[p];
    if (std::fabs(ma - 1.0) <= kCliqueTol) {
      ++np;
    } else if (std::fabs(ma + 1.0) <= kCliqueTol) {
      ++nn;
    } else {
      return false;
    }
  }
  if (np + nn < 2) return false;
  const double rhs = rec->rhs[i];
  double sign = m;
  if (sense == 'E' && std::fabs(rhs - (1.0 - nn)) <= kCliqueTol) {
    *kind = kExactlyOne;
  } else if (sense == 'E' && std::fabs(rhs - (np - 1.0)) <= kCliqueTol) {
    *kind = kExactlyOne;
    sign = -1.0;
  } else if (sense != 'E' && std::fabs(m * rhs - (1.0 - nn)) <= kCliqueTol) {
    *kind = kAtMostOne;
  } else {
    return false;
  }
  lits.clear();
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int j = rec->rowind[p];
    if (rec->colcnt[j] > 0) lits.push_back(sign * rec->rowval[p] > 0.0 ? j + 1 : -(j + 1));
  }
  return true;
}

// The clique work structure and what the pass keeps beside it.
struct CliquePass {
  CliqueTable *table = nullptr;
  std::vector<int> row_clique;   // clique of each row, -1 none
  std::vector<int> clique_kind;  // kind of each clique the pass added
  std::vector<double> lb, ub;    // bounds the extension works on
};

int clique_extract(PresolveRecord *rec, CliquePass &w) {
  const PresolveCliqueHooks &h = pre_clique_hooks();
  std::vector<int> lits;
  for (int i = 0; i < rec->nrows; ++i) {
    int kind = 0, index = -1;
    if (!row_clique(rec, i, lits, &kind)) continue;
    const int st = h.add(w.table, static_cast<int>(lits.size()), lits.data(), kind, &index);
    if (st != 0) return st;
    if (index < 0) continue;
    w.row_clique[i] = index;
    if (static_cast<int>(w.clique_kind.size()) <= index) w.clique_kind.resize(index + 1, kAtMostOne);
    w.clique_kind[index] = kind;
  }
  return h.rebuild(w.table, w.lb.data(), w.ub.data());
}

// Removes the columns that the extension fixed.
int clique_remove_fixed(Environment *env, PresolveRecord *rec, const CliquePass &w) {
  for (int j = 0; j < rec->ncols; ++j) {
    if (rec->colcnt[j] < 0 || w.lb[j] != w.ub[j] || rec->lb[j] == rec->ub[j]) continue;
    const double v = w.lb[j];
    const int selector = v < rec->ub[j] ? PRE_AT_LOWER : PRE_AT_UPPER;
    presolve_apply_bound_change(rec, j, v, v);
    int st = mark_column_fixed(rec, j, v);
    if (st == 0) st = presolve_remove_column(env, rec, j, selector);
    if (st != 0) return st;
  }
  return 0;
}

// The new entries of row i from its clique; false when the clique has no
// live column left (then *rhs tells whether the row holds).
bool clique_row_entries(const PresolveRecord *rec, const CliquePass &w, int c,
                        std::vector<int> &ind, std::vector<double> &val, double *rhs) {
  int length = 0;
  const int *lits = pre_clique_hooks().members(w.table, c, &length);
  ind.clear();
  val.clear();
  double r = 1.0;
  for (int k = 0; k < length; ++k) {
    const int lit = lits[k];
    const int j = lit > 0 ? lit - 1 : -lit - 1;
    // Removing an earlier clique row may have emptied a column; it stays.
    if (rec->colcnt[j] >= 0) {
      ind.push_back(j);
      val.push_back(lit > 0 ? 1.0 : -1.0);
      if (lit < 0) r -= 1.0;
    } else if ((lit > 0 && w.lb[j] == 1.0) || (lit < 0 && w.ub[j] == 0.0)) {
      r -= 1.0;  // true through a removed column
    }
  }
  *rhs = r;
  return !ind.empty();
}

// Rewrites the clique rows and compacts the row-wise matrix to live entries.
int clique_rewrite(Environment *env, PresolveRecord *rec, const CliquePass &w) {
  const int m = rec->nrows;
  std::vector<std::vector<int>> new_ind(m);
  std::vector<std::vector<double>> new_val(m);
  long long total = 0;
  for (int i = 0; i < m; ++i) {
    if (rec->rowcnt[i] <= 0) continue;
    const int c = w.row_clique[i];
    if (c >= 0) {
      double rhs = 0.0;
      if (!clique_row_entries(rec, w, c, new_ind[i], new_val[i], &rhs)) {
        const bool holds = w.clique_kind[c] == kExactlyOne ? std::fabs(rhs) <= rec->feas_tol
                                                           : rhs >= -rec->feas_tol;
        if (!holds) return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
        const int st = presolve_remove_row(env, rec, i, 0);
        if (st != 0) return st;
        new_ind[i].clear();
        new_val[i].clear();
        continue;
      }
      if (static_cast<int>(new_ind[i].size()) > rec->rowcnt[i]) ++rec->coefs_changed;
      rec->rhs[i] = rhs;
      rec->sense[i] = w.clique_kind[c] == kExactlyOne ? 'E' : 'L';
    } else {
      for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
        if (rec->colcnt[rec->rowind[p]] < 0) continue;
        new_ind[i].push_back(rec->rowind[p]);
        new_val[i].push_back(rec->rowval[p]);
      }
    }
    total += static_cast<long long>(new_ind[i].size());
  }
  if (total > rec->nzspace) {
    const int space = static_cast<int>(total);
    int *ri = mem_realloc_n(rec->rowind, space);
    if (ri) rec->rowind = ri;
    double *rv = mem_realloc_n(rec->rowval, space);
    if (rv) rec->rowval = rv;
    int *ci = mem_realloc_n(rec->colind, space);
    if (ci) rec->colind = ci;
    double *cv = mem_realloc_n(rec->colval, space);
    if (cv) rec->colval = cv;
    if (!ri || !rv || !ci || !cv) return ZLV_ERR_NO_MEMORY;
    rec->nzspace = space;
  }
  int pos = 0;
  for (int i = 0; i < m; ++i) {
    rec->rowbeg[i] = pos;
    std::copy(new_ind[i].begin(), new_ind[i].end(), rec->rowind + pos);
    std::copy(new_val[i].begin(), new_val[i].end(), rec->rowval + pos);
    pos += static_cast<int>(new_ind[i].size());
    rec->rowend[i] = pos;
    if (rec->rowcnt[i] > 0) rec->rowcnt[i] = static_cast<int>(new_ind[i].size());
  }
  rec->rowbeg[m] = pos;
  return 0;
}

int clique_apply(Environment *env, PresolveRecord *rec, CliquePass &w) {
  const double n = rec->ncols;
  double nnz = 0.0;
  for (int i = 0; i < rec->nrows; ++i) nnz += std::max(0, rec->rowcnt[i]);
  const double limit = std::max(1000.0, 50.0 * (n * std::log2(std::max(2.0, n)) + nnz));
  int changed = 0;
  int st = pre_clique_hooks().extend(w.table, w.lb.data(), w.ub.data(), limit, &changed);
  if (st != 0 || !changed) return st;
  st = clique_remove_fixed(env, rec, w);
  if (st == 0) st = clique_rewrite(env, rec, w);
  if (st != 0) return st;
  pre_rows_to_columns(rec);
  presolve_activity_bounds(rec);
  pre_count_integer_entries(rec);
  return 0;
}

}  // namespace

void pre_column_starts(PresolveRecord *rec) {
  int pos = 0;
  for (int j = 0; j < rec->ncols; ++j) {
    rec->colbeg[j] = pos;
    pos += rec->colend[j];
    rec->colend[j] = rec->colbeg[j];
  }
  rec->colbeg[rec->ncols] = pos;
}

void pre_rows_to_columns(PresolveRecord *rec) {
  const int n = rec->ncols;
  const int m = rec->nrows;
  std::fill(rec->colend, rec->colend + n, 0);
  for (int i = 0; i < m; ++i) {
    for (int p = rec->rowbeg[i]; rec->rowcnt[i] > 0 && p < rec->rowend[i]; ++p) {
      if (rec->colcnt[rec->rowind[p]] >= 0) ++rec->colend[rec->rowind[p]];
    }
  }
  pre_column_starts(rec);
  for (int i = 0; i < m; ++i) {
    for (int p = rec->rowbeg[i]; rec->rowcnt[i] > 0 && p < rec->rowend[i]; ++p) {
      const int j = rec->rowind[p];
      if (rec->colcnt[j] < 0) continue;
      const int q = rec->colend[j]++;
      rec->colind[q] = i;
      rec->colval[q] = rec->rowval[p];
    }
  }
  for (int j = 0; j < n; ++j) {
    rec->collen[j] = rec->colend[j] - rec->colbeg[j];
    if (rec->colcnt[j] >= 0) rec->colcnt[j] = rec->collen[j];
  }
}

int pre_clique_rows(Environment *env, Problem *lp) try {
  PresolveRecord *rec = lp->presolve;
  const PresolveCliqueHooks &h = pre_clique_hooks();
  CliquePass w;
  int st = h.create(&w.table, rec->ncols);
  if (st != 0 || !w.table) return st;
  w.row_clique.assign(static_cast<size_t>(rec->nrows), -1);
  w.lb.assign(rec->lb, rec->lb + rec->ncols);
  w.ub.assign(rec->ub, rec->ub + rec->ncols);
  st = clique_extract(rec, w);
  if (st == 0) st = clique_apply(env, rec, w);
  h.free(&w.table);
  return st;
} catch (const std::bad_alloc &) {
  return ZLV_ERR_NO_MEMORY;
}
