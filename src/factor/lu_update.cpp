// Update of the LU factor after a basis change (Forrest-Tomlin row etas),
// the choice between update and refactorization, and the condition check of
// a pivot before the basis changes.
//
// An update replaces the U column of the leaving basis position j by the
// spike (the entering column through L and the earlier row etas), empties
// the U row of j's storage step l, and records the row eta that eliminates
// that row: r solves Uᵀ r = e_j, so that r · spike is the pivot.  U stays
// triangular under a permuted order, which the update rearranges so that the
// new column follows all its rows.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "env/error.h"
#include "env/mem.h"
#include "factor/lu.h"
#include "factor/simplex_steps.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "zolva.h"

namespace {

constexpr int kUpdateReserveLimit = 262499999;
constexpr int kRowFileLimit = 262499999;

inline int ucol_len(const LuFactor *lu, int j) { return lu->ucol_end[j] - lu->ucol_begin[j]; }
inline int ucol_len_at(const LuFactor *lu, int pos) { return ucol_len(lu, lu->step_col[pos]); }

// ---- orders ----------------------------------------------------------------

// Exchanges positions a and b in both order pairs.
void swap_positions(LuFactor *lu, int a, int b) {
  if (a == b) return;
  int32_t *sc = lu->step_col, *c2s = lu->col_to_step, *p2s = lu->pos_to_step,
          *s2p = lu->step_to_pos;
  std::swap(sc[a], sc[b]);
  c2s[sc[a]] = a;
  c2s[sc[b]] = b;
  std::swap(p2s[a], p2s[b]);
  s2p[p2s[a]] = a;
  s2p[p2s[b]] = b;
}

// Position a moves to b (a < b); a + 1 .. b move down by one.
void shift_positions(LuFactor *lu, int a, int b) {
  int32_t *sc = lu->step_col, *c2s = lu->col_to_step, *p2s = lu->pos_to_step,
          *s2p = lu->step_to_pos;
  const int col = sc[a], step = p2s[a];
  for (int p = a; p < b; p++) {
    sc[p] = sc[p + 1];
    c2s[sc[p]] = p;
    p2s[p] = p2s[p + 1];
    s2p[p2s[p]] = p;
  }
  sc[b] = col;
  c2s[col] = b;
  p2s[b] = step;
  s2p[step] = b;
}

// Moves the new column (at position P, its row the emptied row l) behind
// every row it has an entry in, keeping the empty lead intact.
void reorder(LuFactor *lu, int P, int l) {
  const int m = lu->dim;
  const PackedVector *spike = &lu->spike_col;
  const int n = spike->length;
  if (m - P < 10.0 * n) {
    shift_positions(lu, P, m - 1);
    if (P < lu->u_empty_lead) lu->u_empty_lead--;
    return;
  }
  // v: the last row of the new column; u: the last of its rows whose column
  // is empty (each P when there is none).
  int v = -1, u = -1;
  for (int q = 0; q < n; q++) {
    const int s = spike->index[q];
    if (s == l) continue;
    const int pos = lu->step_to_pos[s];
    if (pos > v) v = pos;
    if (pos > u && ucol_len_at(lu, pos) == 0) u = pos;
  }
  if (v < 0) v = P;
  if (u < 0) u = P;
  // Moving the column into the lead is sound only when it came from the
  // lead: a row of the lead moved to a later position could hold entries of
  // the columns in between.  From outside the lead (v < P) nothing moves.
  if (v < lu->u_empty_lead && P < lu->u_empty_lead) {
    lu->u_empty_lead--;
    swap_positions(lu, P, lu->u_empty_lead);
    return;
  }
  if (P < u) {
    swap_positions(lu, P, u);
    P = u;
  }
  if (P < lu->u_empty_lead) {
    lu->u_empty_lead--;
    swap_positions(lu, P, lu->u_empty_lead);
    P = lu->u_empty_lead;
  }
  while (v > P && v - 2 * ucol_len_at(lu, v) > P) {
    const int j = lu->step_col[v];
    int w = P;
    for (int e = lu->ucol_begin[j]; e < lu->ucol_end[j]; e++)
      w = std::max(w, int(lu->step_to_pos[lu->ucol_index[e]]));
    swap_positions(lu, P, v);
    v = w;
  }
  if (v > P) shift_positions(lu, P, v);
}

// ---- U rows in the row file and U columns ------------------------------------

// Removes basis position j from the U row of step s.
void urow_remove(LuFactor *lu, int s, int j) {
  const int b = lu->urow_begin[s];
  const int last = b + lu->urow_count[s] - 1;
  for (int e = b; e <= last; e++) {
    if (lu->rowfile_index[e] != j) continue;
    lu->rowfile_index[e] = lu->rowfile_index[last];
    lu->rowfile_value[e] = lu->rowfile_value[last];
    lu->rowfile_index[last] = -1;
    lu->urow_count[s]--;
    lu->urow_end[s] = last;
    return;
  }
}

// Removes step s from the U column of basis position j.
void ucol_remove(LuFactor *lu, int j, int s) {
  const int last = lu->ucol_end[j] - 1;
  for (int e = lu->ucol_begin[j]; e <= last; e++) {
    if (lu->ucol_index[e] != s) continue;
    lu->ucol_index[e] = lu->ucol_index[last];
    lu->ucol_value[e] = lu->ucol_value[last];
    lu->ucol_end[j] = last;
    return;
  }
}

// Puts (j, v) into the U row of step s, whose count already includes it:
// into the free slot after the row, or with the row copied behind the used
// part.  false when that would reach the L store.
bool urow_insert(LuFactor *lu, int s, int j, double v) {
  int32_t *ri = lu->rowfile_index;
  double *rv = lu->rowfile_value;
  const int c = lu->urow_count[s];
  const int b = lu->urow_begin[s];
  const int slot = b + c - 1;
  if (slot <= lu->urow_used && ri[slot] == -1) {
    ri[slot] = j;
    rv[slot] = v;
    lu->urow_end[s] = slot + 1;
    return true;
  }
  if (double(lu->urow_used) + 2.0 * c + 1 > lu->l_top) return false;
  const int nb = lu->urow_used + 1;
  for (int q = 0; q < c - 1; q++) {
    ri[nb + q] = ri[b + q];
    rv[nb + q] = rv[b + q];
    ri[b + q] = -1;
  }
  ri[nb + c - 1] = j;
  rv[nb + c - 1] = v;
  lu->urow_begin[s] = nb;
  lu->urow_end[s] = nb + c;
  lu->urow_used += 2 * c + 1;
  return true;
}

// Moves L out of the row file into arrays of its own.  false when memory
// runs out.
bool move_l_out(LuFactor *lu) {
  const int base = lu->l_top + 1;
  const int nl = lu->rowfile_capacity - base;
  int32_t *idx = mem_alloc_n<int32_t>(nl);
  double *val = mem_alloc_n<double>(nl);
  if (!idx || !val) {
    mem_free(idx);
    mem_free(val);
    return false;
  }
  std::memcpy(idx, lu->rowfile_index + base, sizeof(int32_t) * nl);
  std::memcpy(val, lu->rowfile_value + base, sizeof(double) * nl);
  for (int k = 0; k < lu->dim; k++) {
    lu->l_begin[k] -= base;
    lu->l_end[k] -= base;
  }
  lu->l_moved_index = idx;
  lu->l_moved_value = val;
  lu->l_index = idx;
  lu->l_value = val;
  lu->l_top = lu->rowfile_capacity - 1;
  return true;
}

// The U rows no longer fit between the used part and the L store: give U
// the whole row file (moving L out), rebuilt from the U columns, or a larger
// one.  newlen is the length of the new column.  0, or 1 when memory ran out
// (the caller then marks the factor invalid).
int make_room(LuFactor *lu, int newlen) {
  if (!lu->l_moved_index && lu->l_top + 1 < lu->rowfile_capacity) {
    if (!move_l_out(lu)) return 1;
  }
  // Entries of all U rows: a rebuild packs at least these below l_top.
  int64_t total = 0;
  for (int k = 0; k < lu->dim; k++) total += lu->urow_count[k];
  if (double(lu->rowfile_capacity) - lu->urow_used - 1 >= newlen && total <= lu->l_top + 1) {
    if (!lu->compressed) lu->row_file_factor *= 1.1;
    lu_urows_rebuild(lu);
    return 0;
  }
  double want = std::trunc(1.1 * (double(lu->rowfile_capacity) + newlen));
  if (want >= 262500000.0) want = kRowFileLimit;
  // Never smaller than the packed rows need (a rebuild must not overrun).
  if (want < double(total) + 1) want = double(total) + 1;
  if (want > kRowFileLimit) return 1;
  if (!lu->compressed) lu->row_file_factor *= 1.1;
  const int cap = int(want);
  int32_t *idx = mem_alloc_n<int32_t>(size_t(cap) + 1);
  double *val = mem_alloc_n<double>(cap);
  if (!idx || !val) {
    mem_free(idx);
    mem_free(val);
    return 1;
  }
  const bool l_in_file = lu->l_index == lu->rowfile_index;
  mem_free(lu->rowfile_index);
  mem_free(lu->rowfile_value);
  lu->rowfile_index = idx;
  lu->rowfile_value = val;
  if (l_in_file) {  // an empty L store still points at the row file
    lu->l_index = idx;
    lu->l_value = val;
  }
  lu->rowfile_capacity = cap;
  lu->l_top = cap - 1;
  lu_urows_rebuild(lu);
  return 0;
}

// Room for g entries in the U column store (step 3 of the update).  true
// when there is room, possibly after growing the store.
bool ucol_room(LuFactor *lu, int g, int prev) {
  if (g >= lu->ucol_limit) return false;
  if (g < lu->ucol_capacity) return true;
  const UpdateFile *f = &lu->update_file;
  const double t = (double(g) + lu->update_reserve - lu->ucol_capacity) * 1.2;
  double e;
  if (!f->automatic)
    e = t / (prev + 1) * f->capacity;
  else if (prev < 100)
    e = t / (prev + 1) * 100.0;
  else
    e = t;
  const double c = std::min(e, double(lu->u_update_slack));
  double cap = double(lu->ucol_capacity) + c - lu->update_reserve;
  if (cap > kUpdateReserveLimit) cap = kUpdateReserveLimit;
  const int old_reserve = lu->update_reserve;
  if (g < cap) {
    const int n = int(cap);
    int32_t *idx = lu->ucol_index ? mem_realloc_n(lu->ucol_index, n) : mem_alloc_n<int32_t>(n);
    if (idx) {
      lu->ucol_index = idx;
      double *val = lu->ucol_value ? mem_realloc_n(lu->ucol_value, n) : mem_alloc_n<double>(n);
      if (val) {
        lu->ucol_value = val;
        lu->ucol_capacity = n;
        lu->update_reserve = int(c);
        return true;
      }
    }
  }
  lu->u_update_slack = old_reserve;
  lu->update_reserve = old_reserve;
  return false;
}

inline int sat_add(int a, int b) {
  const int64_t s = int64_t(a) + b;
  return s > INT32_MAX ? INT32_MAX : s < INT32_MIN ? INT32_MIN : int(s);
}

// Nonzeros of the problem's matrix (structural and range columns).
double matrix_nonzeros(const Problem *lp) {
  const ProblemData *d = lp ? lp->data : nullptr;
  if (!d || !d->matcnt) return 0.0;
  double nnz = 0.0;
  for (int j = 0; j < d->ncols_rng; j++) nnz += d->matcnt[j];
  return nnz;
}

}  // namespace

// ---- update ------------------------------------------------------------------

int lu_update(Environment *, LuFactor *lu, int leaving, const ColumnView *entering,
              double pivot) {
  UpdateFile *f = &lu->update_file;
  const int prev = lu->updates;
  lu->updates++;
  if (prev >= f->capacity || (prev >= 100 && f->trouble)) return 1;
  if (lu->spike_row.length == 0) lu_row_eta(lu, leaving);
  if (lu->spike_col.length == 0 && entering) lu_spike(lu, entering);
  const PackedVector *eta = &lu->spike_row;
  const PackedVector *spike = &lu->spike_col;
  if (lu_upd_room(f, eta->length)) return 1;
  if (!ucol_room(lu, lu->ucol_used + spike->length, prev)) return 1;

  const int j = leaving;
  const int P = lu->col_to_step[j];
  const int l = lu->pos_to_step[P];

  // Column j and row l leave U.
  for (int e = lu->ucol_begin[j]; e < lu->ucol_end[j]; e++) urow_remove(lu, lu->ucol_index[e], j);
  lu->ucol_end[j] = lu->ucol_begin[j];
  {
    const int b = lu->urow_begin[l];
    const int end = b + lu->urow_count[l];
    for (int e = b; e < end; e++) {
      ucol_remove(lu, lu->rowfile_index[e], l);
      lu->rowfile_index[e] = -1;
    }
    lu->urow_count[l] = 0;
    lu->urow_end[l] = b;
  }

  lu_upd_add(f, l, pivot, eta->length, eta->index, eta->values);

  // The spike becomes column j.
  const int cb = lu->ucol_used;
  int ce = cb;
  for (int q = 0; q < spike->length; q++) {
    const int s = spike->index[q];
    if (s == l) continue;
    lu->ucol_index[ce] = s;
    lu->ucol_value[ce] = spike->values[q];
    ce++;
    lu->urow_count[s]++;
  }
  lu->ucol_begin[j] = cb;
  lu->ucol_end[j] = ce;
  lu->ucol_used = ce;

  reorder(lu, P, l);

  for (int e = cb; e < ce; e++) {
    if (urow_insert(lu, lu->ucol_index[e], j, lu->ucol_value[e])) continue;
    // The rows that did not get their entry yet are rebuilt with all others.
    if (make_room(lu, ce - cb)) {
      lu->valid = 0;  // the update is half applied: the factor must be rebuilt
      return 1;
    }
    break;
  }
  lu->first_changed_pos = std::min(lu->first_changed_pos, P);
  return 0;
}

int lu_update_step(Environment *env, LuFactor *lu, int leaving, const ColumnView *entering,
                   double pivot, double matrix_nnz, double weight, LuUpdateLimits *limits) {
  if (lu->spike_row.length == 0) lu_row_eta(lu, leaving);
  if (lu->spike_col.length == 0 && entering) lu_spike(lu, entering);
  const int P = lu->col_to_step[leaving];
  const int l = lu->pos_to_step[P];
  lu->cur_nnz = sat_add(lu->cur_nnz, lu->spike_row.length + lu->spike_col.length -
                                         ucol_len(lu, leaving) - lu->urow_count[l]);
  int result = kLuUpdated;
  if (lu->update_file.automatic) {
    const double fixed = lu->basis_nnz ? double(lu->basis_nnz2) * lu->factor_nnz / lu->basis_nnz
                                       : 0.0;
    const double d = ((0.2 * matrix_nnz + fixed) * weight + lu->cum_nnz) / (lu->updates + 1);
    const double before = lu->avg_cost;
    lu->avg_cost = d;
    if (before < d && lu->updates > 60)
      result = kLuRefactorCost;
    else
      lu->cum_nnz = sat_add(lu->cum_nnz, lu->cur_nnz);
  }
  if (result == kLuUpdated) {
    lu->row_file_factor = *limits->row_file_factor;
    lu->col_file_factor = *limits->col_file_factor;
    lu->update_reserve = *limits->upd_limit_b;
    if (lu_update(env, lu, leaving, entering, pivot)) result = kLuRefactorFull;
    *limits->row_file_factor = lu->row_file_factor;
    *limits->col_file_factor = lu->col_file_factor;
    *limits->upd_limit_b = lu->update_reserve;
    *limits->upd_limit_a = lu->update_file.entry_capacity;
  }
  lu->spike_row.length = 0;
  lu->spike_col.length = 0;
  return result;
}

double lu_refactor_cost_weight(const Problem *lp) {
  const LuSimplexSteps &steps = lu_simplex_steps();
  if (lp->primal) return steps.primal_pricing_is_steepest_edge(lp) ? 10.0 : 20.0;
  int first = 0, second = 0;
  if (steps.dual_pricing_mode_flags(lp, &first, &second) && !first && second) return 12.0;
  return 20.0;
}

int lu_update_or_refactor(Environment *env, Problem *lp) {
  LuFactor *lu = lp->lu;
  ProblemData *d = lp->data;
  const LuSimplexSteps &steps = lu_simplex_steps();
  const int leaving = steps.leaving_position(lp);
  const int q = steps.entering_column(lp);
  ColumnView col{0, nullptr, nullptr};
  if (q >= 0) colview_get(lp, q, &col);
  if (lu->updates == 0) lu->matrix_nnz = matrix_nonzeros(lp);
  LuUpdateLimits limits{&d->lu_growth_a, &d->lu_growth_b, &d->upd_limit_a, &d->upd_limit_b};
  const int step = lu_update_step(env, lu, leaving, q >= 0 ? &col : nullptr,
                                  steps.pivot_element(lp, leaving), lu->matrix_nnz,
                                  lu_refactor_cost_weight(lp), &limits);
  int status = 0;
  if (step == kLuUpdated) {
    steps.weight_estimate_on_update(steps.dual_weight_estimate(lp), lp);
  } else if (step == kLuRefactorCost) {
    const int method = lp->solution ? lp->solution->method : 0;
    if (method == kMethodDual) {
      status = steps.dual_refactor_recompute(env, lp);
    } else if (method == kMethodPrimal) {
      status = steps.primal_refactor_recompute(env, lp);
    } else {
      SimplexState *st = lp->splx;
      double threshold = st ? st->markowitz : 0.01;
      status = lu_refactor_repair(env, lp, st ? &st->markowitz : &threshold,
                                  st ? st->pivot_tol : 1e-8, 1, nullptr);
      if (status == kStatusSingularRepaired) {
        steps.dual_load_signed_costs(lp);
        steps.dual_load_basic_data(lp, d->lb, d->ub);
      }
    }
  } else {
    status = steps.dual_pricing_exists(lp) ? steps.dual_refactor_recompute(env, lp)
                                           : steps.primal_refactor_recompute(env, lp);
  }
  lu->spike_row.length = 0;
  lu->spike_col.length = 0;
  return status;
}

// ---- condition check -------------------------------------------------------

void lu_check_condition_on(LuFactor *lu, int leaving, const ColumnView *entering, double x,
                           int force, int *status) {
  const bool had_row = lu->spike_row.length > 0;
  const bool had_col = lu->spike_col.length > 0;
  if (!had_row) lu_row_eta(lu, leaving);
  if (x <= 1e-13 || spvec_max_abs(&lu->spike_row) / x > 1e8) {
    *status = kStatusNumericalTrouble;
  } else {
    if (!had_col && entering) lu_spike(lu, entering);
    if (spvec_max_abs(&lu->spike_col) > 1e8) *status = kStatusNumericalTrouble;
  }
  if (*status) lu_upd_mark(&lu->update_file);
  if (*status || force) {
    if (!had_row) lu->spike_row.length = 0;
    if (!had_col) lu->spike_col.length = 0;
  }
}

void lu_check_condition(Problem *lp, double pivot_magnitude, int force, int *status) {
  const LuSimplexSteps &steps = lu_simplex_steps();
  const int q = steps.entering_column(lp);
  ColumnView col{0, nullptr, nullptr};
  if (q >= 0) colview_get(lp, q, &col);
  lu_check_condition_on(lp->lu, steps.leaving_position(lp), q >= 0 ? &col : nullptr,
                        pivot_magnitude, force, status);
}
