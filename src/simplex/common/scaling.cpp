// Scaling: computing row and column factors (equilibration or geometric
// mean), applying them to the problem data in place and removing them again.
#include "simplex/common/scaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "problem/cache.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/scaled_values.h"
#include "problem/solution.h"
#include "problem/valid.h"

namespace {

// The quadratic objective's routines, as registered by its owner.
ScaleQpFn qp_apply = nullptr;
ScaleQpFn qp_remove = nullptr;
ScaleQpExactFn qp_exact = nullptr;

constexpr double kTiny = 1e-13;      // entries at or below this take no part in the factors
constexpr double kBigSpread = 1e75;  // "no value yet" for smallest magnitudes and spreads

// v / f multiplies back to v exactly (NaN passes: it stays NaN either way).
bool divides_exactly(double v, double f) {
  if (v != v) return true;
  const double q = v / f;
  return q * f == v;
}

// v * f divides back to v exactly.
bool multiplies_exactly(double v, double f) {
  if (v != v) return true;
  const double q = v * f;
  return q / f == v;
}

// Frees the computed factors of a failed computation (state -1).
int fail_no_memory(Problem *lp) {
  lp_drop_scale_factors(lp);
  return ZLV_ERR_NO_MEMORY;
}

// Allocates both factor arrays with every entry 1.0.
bool alloc_factors(ProblemData *d) {
  d->rowscale_fac = mem_alloc_n<double>(d->rowspace);
  d->colscale_fac = mem_alloc_n<double>(d->colspace);
  if (!d->rowscale_fac || !d->colscale_fac) return false;
  for (int i = 0; i < d->rowspace; ++i) d->rowscale_fac[i] = 1.0;
  for (int j = 0; j < d->colspace; ++j) d->colscale_fac[j] = 1.0;
  return true;
}

// Range columns get the inverse of their row's factor, so that their single
// entry -1.0 stays -1.0 when scaled.
void range_column_factors(ProblemData *d) {
  for (int k = d->ncols; k < d->ncols_rng; ++k) {
    if (d->matcnt[k] > 0) d->colscale_fac[k] = 1.0 / d->rowscale_fac[d->matind[d->matbeg[k]]];
  }
}

// A row's equilibration factor from its largest magnitude.
double equilibrium_row_factor(double largest) {
  return largest == 0.0 ? 1.0 : scale_round_pow2(largest);
}

// The stored value of entry p (of column j): what the factors are computed
// from when the data are unscaled.
struct StoredValue {
  const ProblemData *d;
  double operator()(int p, int) const { return d->matval[p]; }
};

// Column j's equilibration factor against the row factors r: its largest
// magnitude once the rows are divided by them.
template <class Value = StoredValue>
double equilibrium_column_factor(const ProblemData *d, const double *r, int j, Value value) {
  double largest = 0.0;
  const int end = d->matbeg[j] + d->matcnt[j];
  for (int p = d->matbeg[j]; p < end; ++p) {
    const double v = std::fabs(value(p, j)) / r[d->matind[p]];
    if (v > largest) largest = v;
  }
  return largest == 0.0 ? 1.0 : scale_round_pow2(largest);
}

double equilibrium_column_factor(const ProblemData *d, const double *r, int j) {
  return equilibrium_column_factor(d, r, j, StoredValue{d});
}

// The rule of scale_needed over the entries as value gives them.
template <class Value>
int needed_by(const ProblemData *d, Value value) {
  double first = -1.0;
  for (int j = 0; j < d->ncols && first < 0.0; ++j) {
    const int beg = d->matbeg[j];
    const int end = beg + d->matcnt[j];
    for (int p = beg; p < end; ++p) {
      if (std::fabs(value(p, j)) > kTiny) {
        first = std::fabs(value(p, j));
        break;
      }
    }
    if (first < 0.0 && end > beg && value(end - 1, j) != 0.0) first = std::fabs(value(end - 1, j));
  }
  if (first < 0.0) return 0;
  double largest = first;
  double smallest = first;
  for (int j = 0; j < d->ncols; ++j) {
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const double v = std::fabs(value(p, j));
      if (v <= kTiny) continue;
      if (v > largest) largest = v;
      if (v < smallest) smallest = v;
    }
  }
  return (largest > 10.0 || smallest < 0.1 || largest / smallest > 10.0) ? 1 : 0;
}

// Equilibration factors r, s over the entries as value gives them.
template <class Value>
void equilibrate_by(const ProblemData *d, double *r, double *s, Value value) {
  for (int i = 0; i < d->nrows; ++i) r[i] = 0.0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const double v = std::fabs(value(p, j));
      if (v > r[d->matind[p]]) r[d->matind[p]] = v;
    }
  }
  for (int i = 0; i < d->nrows; ++i) r[i] = equilibrium_row_factor(r[i]);
  for (int j = 0; j < d->ncols_rng; ++j) s[j] = equilibrium_column_factor(d, r, j, value);
}

// Removes the factors r, s from the values of rows 0 .. row_end - 1 and from
// the columns' own data, leaving entries of later rows as they are.
void unapply_rows_below(Problem *lp, const double *r, const double *s, int row_end) {
  ProblemData *d = lp->data;
  ++lp->matrix_stamp;  // every matrix value changes
  for (int j = 0; j < d->ncols_rng; ++j) {
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      if (d->matind[p] < row_end) d->matval[p] *= r[d->matind[p]] * s[j];
    }
    if (d->obj[j] != 0.0) d->obj[j] *= s[j];
    if (d->lbkind[j] != kBoundInfinite) d->lb[j] /= s[j];
    if (d->ubkind[j] != kBoundInfinite) d->ub[j] /= s[j];
    if (d->pre_lb && d->pre_ub) {
      if (d->pre_lb[j] > -kInfBound) d->pre_lb[j] /= s[j];
      if (d->pre_ub[j] < kInfBound) d->pre_ub[j] /= s[j];
    }
  }
  for (int i = 0; i < row_end; ++i) {
    if (d->rhs[i] != 0.0) d->rhs[i] *= r[i];
  }
}

// The equilibration factors of rows first_new .. nrows - 1 from the
// entries those rows hold in count columns (column_at(k) the k-th; a
// column may come twice): the stored values there are unscaled.
template <class ColumnAt>
void new_row_factors(ProblemData *d, int first_new, int count, ColumnAt column_at) {
  double *r = d->rowscale_fac;
  for (int i = first_new; i < d->nrows; ++i) r[i] = 0.0;
  for (int k = 0; k < count; ++k) {
    const int j = column_at(k);
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const int i = d->matind[p];
      const double v = std::fabs(d->matval[p]);
      if (i >= first_new && v > r[i]) r[i] = v;
    }
  }
  for (int i = first_new; i < d->nrows; ++i) r[i] = equilibrium_row_factor(r[i]);
}

// A scaled bound, unscaled from factor before, multiplies by after and back
// unchanged.
bool bound_exact(double scaled, double before, double after) {
  return multiplies_exactly(scaled / before, after);
}

// Whether column j goes to factor after (rows by the factors r) and back
// unchanged: its entries as value gives them unscaled, its objective and
// bounds as stored, scaled by factor before (1 for unscaled data).
template <class Value>
bool column_is_exact(const ProblemData *d, const double *r, int j, double before, double after,
                     Value value) {
  const int end = d->matbeg[j] + d->matcnt[j];
  for (int p = d->matbeg[j]; p < end; ++p) {
    if (!scaled_value_is_exact(value(p, j), r[d->matind[p]], after)) return false;
  }
  if (d->obj[j] != 0.0 && !divides_exactly(d->obj[j] * before, after)) return false;
  if (d->lbkind[j] != kBoundInfinite && d->lbkind[j] != kBoundZero &&
      !bound_exact(d->lb[j], before, after))
    return false;
  if (d->ubkind[j] != kBoundInfinite && d->ubkind[j] != kBoundZero &&
      !bound_exact(d->ub[j], before, after))
    return false;
  if (d->pre_lb && d->pre_ub) {
    if (d->pre_lb[j] > -kInfBound && !bound_exact(d->pre_lb[j], before, after)) return false;
    if (d->pre_ub[j] < kInfBound && !bound_exact(d->pre_ub[j], before, after)) return false;
  }
  return true;
}

// Whether the right-hand sides of rows first .. nrows - 1 divide by their
// row factors r and multiply back unchanged.
bool rhs_is_exact(const ProblemData *d, const double *r, int first) {
  for (int i = first; i < d->nrows; ++i) {
    if (d->rhs[i] != 0.0 && !divides_exactly(d->rhs[i], r[i])) return false;
  }
  return true;
}

// Whether lp holds its data scaled by its own equilibration factors, with
// no quadratic data, range columns or start values: data whose scaled values
// can be carried over (to a copy, or past an addition of rows) instead of
// being unscaled and scaled again.
bool scaled_by_own_equilibration(const Problem *lp) {
  if (!lp_is_scaled(lp) || !scale_factors_present(lp) || lp->qp) return false;
  const ProblemData *d = lp->data;
  return d->scale_mode == 0 && d->rowscale == d->rowscale_fac && d->colscale == d->colscale_fac &&
         d->ncols_rng == d->ncols && !start_has_x(lp) && !start_has_pi(lp);
}

}  // namespace

double scale_round_pow2(double f) {
  if (!(f > 0.0) || !std::isfinite(f)) return 1.0;
  int e = 0;
  const double m = std::frexp(f, &e);  // f = m 2^e, m in [0.5, 1)
  return std::ldexp(1.0, m < M_SQRT1_2 ? e - 1 : e);
}

int scale_needed(const ProblemData *d) { return needed_by(d, StoredValue{d}); }

int scale_equilibrate(Problem *lp) {
  lp_drop_scale_factors(lp);
  ProblemData *d = lp->data;
  if (!alloc_factors(d)) return fail_no_memory(lp);
  equilibrate_by(d, d->rowscale_fac, d->colscale_fac, StoredValue{d});
  d->scale_mode = 0;
  return 0;
}

int scale_clone_keeps_scaling(Problem *clone, const Problem *source) {
  const ProblemData *sd = source->data;
  ProblemData *d = clone->data;
  // Start values are checked against the factors at the first run; a copy
  // whose start state refused scaling stays unscaled.
  if (!scaled_by_own_equilibration(source) || clone->qp || d->ncols_rng != d->ncols ||
      d->scale_mode == -2)
    return 0;
  if (d->nrows != sd->nrows || d->ncols != sd->ncols || d->nrows == 0 || d->ncols == 0) return 0;
  const double *r = sd->rowscale_fac;
  const double *s = sd->colscale_fac;
  // The copy's values unscaled, as removing the source's factors leaves them.
  const auto unscaled = [d, r, s](int p, int j) { return d->matval[p] * (r[d->matind[p]] * s[j]); };
  if (!needed_by(d, unscaled)) return 0;
  lp_drop_scale_factors(clone);
  if (!alloc_factors(d)) {
    lp_drop_scale_factors(clone);
    return 0;
  }
  equilibrate_by(d, d->rowscale_fac, d->colscale_fac, unscaled);
  const bool same =
      std::memcmp(d->rowscale_fac, r, sizeof(double) * static_cast<size_t>(d->nrows)) == 0 &&
      std::memcmp(d->colscale_fac, s, sizeof(double) * static_cast<size_t>(d->ncols)) == 0;
  if (!same) {
    lp_drop_scale_factors(clone);
    return 0;
  }
  d->scale_mode = 0;
  d->rowscale = d->rowscale_fac;
  d->colscale = d->colscale_fac;
  return 1;
}

int scale_equilibrate_rows_added(Problem *lp, int first_new, int nz, const int *cols) {
  ProblemData *d = lp->data;
  if (d->scale_mode != 0 || !scale_factors_present(lp) || lp_is_scaled(lp)) return 0;
  if (first_new < 0 || first_new > d->nrows) return 0;
  for (int i = first_new; i < d->nrows; ++i) {
    if (d->sense[i] == 'R') return 0;  // a range column of its own to factor
  }
  for (int k = 0; k < nz; ++k) {
    if (cols[k] < 0 || cols[k] >= d->ncols) return 0;
  }
  double *r = d->rowscale_fac;
  double *s = d->colscale_fac;
  new_row_factors(d, first_new, nz, [cols](int k) { return cols[k]; });
  // A column listed twice gets the same factor twice.
  for (int k = 0; k < nz; ++k) s[cols[k]] = equilibrium_column_factor(d, r, cols[k]);
  return 1;
}

namespace {

// A column of a problem whose rows below first_new hold scaled values and
// whose later rows hold unscaled ones, with its factor before and after a
// row addition.
struct RescaledColumn {
  int j;
  double before, after;
};

// Entry p of column j unscaled, as removing the factors would leave it.
double unscaled_entry(const ProblemData *d, int p, int first_new, double s) {
  const int i = d->matind[p];
  return i < first_new ? d->matval[p] * (d->rowscale_fac[i] * s) : d->matval[p];
}

// The listed columns once each, with their present factors; empty when one
// is out of range.
std::vector<RescaledColumn> listed_columns(const ProblemData *d, int nz, const int *cols) {
  std::vector<RescaledColumn> out;
  std::vector<char> seen(static_cast<size_t>(d->ncols), 0);
  for (int k = 0; k < nz; ++k) {
    const int j = cols[k];
    if (j < 0 || j >= d->ncols) return {};
    if (seen[static_cast<size_t>(j)]) continue;
    seen[static_cast<size_t>(j)] = 1;
    out.push_back({j, d->colscale_fac[j], d->colscale_fac[j]});
  }
  return out;
}

// The new rows' factors from their entries, and each listed column's factor
// over all its rows, as scale_equilibrate_rows_added computes them from
// unscaled data.
void refactor_added(ProblemData *d, int first_new, std::vector<RescaledColumn> &cols) {
  new_row_factors(d, first_new, static_cast<int>(cols.size()),
                  [&cols](int k) { return cols[static_cast<size_t>(k)].j; });
  for (RescaledColumn &c : cols) {
    const double before = c.before;
    c.after = equilibrium_column_factor(d, d->rowscale_fac, c.j, [d, first_new, before](int p, int) {
      return unscaled_entry(d, p, first_new, before);
    });
  }
}

// 1 when the new factors carry the listed columns and the new rows there
// and back unchanged (what scale_apply_is_exact asks of them).
bool added_is_exact(const ProblemData *d, int first_new, const std::vector<RescaledColumn> &cols) {
  const double *r = d->rowscale_fac;
  for (const RescaledColumn &c : cols) {
    const double before = c.before;
    const auto unscaled = [d, first_new, before](int p, int) {
      return unscaled_entry(d, p, first_new, before);
    };
    if (!column_is_exact(d, r, c.j, before, c.after, unscaled)) return false;
  }
  return rhs_is_exact(d, r, first_new);
}

// Moves a scaled bound from factor before to factor after by the steps of
// unscaling and scaling again.
void rescale_bound(double *b, double before, double after) { *b = *b / before * after; }

// Scales the new rows and moves the listed columns to their new factors.
void rescale_added(ProblemData *d, int first_new, const std::vector<RescaledColumn> &cols) {
  const double *r = d->rowscale_fac;
  for (const RescaledColumn &c : cols) {
    const int j = c.j;
    const bool moved = c.after != c.before;
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const int i = d->matind[p];
      if (i >= first_new) {
        d->matval[p] /= r[i] * c.after;
      } else if (moved) {
        d->matval[p] = unscaled_entry(d, p, first_new, c.before) / (r[i] * c.after);
      }
    }
    d->colscale_fac[j] = c.after;
    if (!moved) continue;
    if (d->obj[j] != 0.0) d->obj[j] = d->obj[j] * c.before / c.after;
    if (d->lbkind[j] != kBoundInfinite) rescale_bound(&d->lb[j], c.before, c.after);
    if (d->ubkind[j] != kBoundInfinite) rescale_bound(&d->ub[j], c.before, c.after);
    if (d->pre_lb && d->pre_ub) {
      if (d->pre_lb[j] > -kInfBound) rescale_bound(&d->pre_lb[j], c.before, c.after);
      if (d->pre_ub[j] < kInfBound) rescale_bound(&d->pre_ub[j], c.before, c.after);
    }
  }
  for (int i = first_new; i < d->nrows; ++i) {
    if (d->rhs[i] != 0.0) d->rhs[i] /= r[i];
  }
}

}  // namespace

int scale_rows_add_begin(Environment *env, Problem *lp, int count, const char *sense) {
  bool keep = scaled_by_own_equilibration(lp);
  for (int k = 0; keep && sense && k < count; ++k) keep = sense[k] != 'R';
  if (!keep) {
    unscale_problem(env, lp);
    return 0;
  }
  // What removing the scaling resets, as the round trip did.
  lp_invalidate(env, lp, CHG_UNSCALE);
  lp->data->rowscale = nullptr;
  lp->data->colscale = nullptr;
  return 1;
}

void scale_rows_add_end(Environment *env, Problem *lp, bool kept, int first_new, bool added,
                        int nz, const int *cols) {
  if (!kept) {
    // Unscaled before the addition: equilibration factors are brought up to
    // date for the new rows and the columns they touch, others dropped.
    if (!added || !scale_equilibrate_rows_added(lp, first_new, nz, cols))
      lp_drop_scale_factors(lp);
    return;
  }
  ProblemData *d = lp->data;
  std::vector<RescaledColumn> listed;
  bool fits = added && first_new >= 0 && first_new <= d->nrows && d->ncols_rng == d->ncols;
  if (fits) {
    listed = listed_columns(d, nz, cols);
    fits = nz == 0 || !listed.empty();
  }
  if (!fits) {
    unapply_rows_below(lp, d->rowscale_fac, d->colscale_fac, std::min(first_new, d->nrows));
    lp_drop_scale_factors(lp);
    return;
  }
  refactor_added(d, first_new, listed);
  if (!added_is_exact(d, first_new, listed)) {
    // Left unscaled with the new factors: the next run's check refuses
    // them as it would have after the round trip.
    unapply_rows_below(lp, d->rowscale_fac, d->colscale_fac, first_new);
    for (const RescaledColumn &c : listed) d->colscale_fac[c.j] = c.after;
    return;
  }
  rescale_added(d, first_new, listed);
  ++lp->matrix_stamp;
  d->rowscale = d->rowscale_fac;
  d->colscale = d->colscale_fac;
  lp_invalidate(env, lp, CHG_UNSCALE);
}

int scale_geometric(Problem *lp) {
  return scale_geometric_limited(lp, kScaleGeometricPassLimit, nullptr);
}

int scale_geometric_limited(Problem *lp, int pass_limit, int *passes) {
  lp_drop_scale_factors(lp);
  ProblemData *d = lp->data;
  const int m = d->nrows;
  const int n = d->ncols;
  long nnz = 0;
  for (int j = 0; j < n; ++j) nnz += d->matcnt[j];
  double *rmax = mem_alloc_n<double>(m);
  double *rmin = mem_alloc_n<double>(m);
  double *mag = mem_alloc_n<double>(static_cast<size_t>(nnz));
  if (!rmax || !rmin || !mag || !alloc_factors(d)) {
    mem_free(rmax);
    mem_free(rmin);
    mem_free(mag);
    return fail_no_memory(lp);
  }
  double *r = d->rowscale_fac;
  double *s = d->colscale_fac;
  // Magnitudes in column order; q walks them alongside the matrix.
  long q = 0;
  for (int j = 0; j < n; ++j) {
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) mag[q++] = std::fabs(d->matval[p]);
  }

  double h = 1.0;
  q = 0;
  for (int j = 0; j < n; ++j) {
    double largest = 0.0, smallest = kBigSpread;
    for (int c = 0; c < d->matcnt[j]; ++c, ++q) {
      if (mag[q] <= kTiny) continue;
      if (mag[q] > largest) largest = mag[q];
      if (mag[q] < smallest) smallest = mag[q];
    }
    if (largest > 0.0 && largest / smallest > h) h = largest / smallest;
  }
  double g = h <= 1.1111111111111112 ? h : kBigSpread;

  int pass = 0;
  while ((h < 0.9 * g || h > g + 1e-10) && pass < pass_limit) {
    for (int i = 0; i < m; ++i) {
      rmax[i] = 0.0;
      rmin[i] = kBigSpread;
    }
    q = 0;
    for (int j = 0; j < n; ++j) {
      const int beg = d->matbeg[j];
      for (int c = 0; c < d->matcnt[j]; ++c, ++q) {
        if (mag[q] <= kTiny) continue;
        const int i = d->matind[beg + c];
        const double v = mag[q] / s[j];
        if (v > rmax[i]) rmax[i] = v;
        if (v < rmin[i]) rmin[i] = v;
      }
    }
    for (int i = 0; i < m; ++i) {
      if (rmax[i] != 0.0) r[i] = std::sqrt(rmax[i] * rmin[i]);
    }
    double newh = 1.0;
    q = 0;
    for (int j = 0; j < n; ++j) {
      const int beg = d->matbeg[j];
      double largest = 0.0, smallest = kBigSpread;
      for (int c = 0; c < d->matcnt[j]; ++c, ++q) {
        if (mag[q] <= kTiny) continue;
        const double v = mag[q] / r[d->matind[beg + c]];
        if (v > largest) largest = v;
        if (v < smallest) smallest = v;
      }
      if (largest != 0.0) {
        s[j] = std::sqrt(largest * smallest);
        if (largest / smallest > newh) newh = largest / smallest;
      }
    }
    g = h;
    h = newh;
    ++pass;
  }
  if (passes) *passes = pass;

  // Final pass over every entry; the factors become powers of two here, each
  // column factor taken against the rounded row factors.
  for (int i = 0; i < m; ++i) rmax[i] = 0.0;
  q = 0;
  for (int j = 0; j < n; ++j) {
    const int beg = d->matbeg[j];
    for (int c = 0; c < d->matcnt[j]; ++c, ++q) {
      const int i = d->matind[beg + c];
      const double v = mag[q] / s[j];
      if (v > rmax[i]) rmax[i] = v;
    }
  }
  for (int i = 0; i < m; ++i) r[i] = scale_round_pow2(rmax[i] != 0.0 ? rmax[i] : r[i]);
  q = 0;
  for (int j = 0; j < n; ++j) {
    const int beg = d->matbeg[j];
    double largest = 0.0;
    for (int c = 0; c < d->matcnt[j]; ++c, ++q) {
      const double v = mag[q] / r[d->matind[beg + c]];
      if (v > largest) largest = v;
    }
    s[j] = scale_round_pow2(largest != 0.0 ? largest : s[j]);
  }
  range_column_factors(d);
  d->scale_mode = 1;
  mem_free(rmax);
  mem_free(rmin);
  mem_free(mag);
  return 0;
}

int scale_factors_present(const Problem *lp) {
  return lp_is_valid(lp) && lp->data->rowscale_fac && lp->data->colscale_fac;
}

int scale_apply_is_exact(const Problem *lp) {
  const ProblemData *d = lp->data;
  const double *r = d->rowscale_fac;
  const double *s = d->colscale_fac;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (!column_is_exact(d, r, j, 1.0, s[j], StoredValue{d})) return 0;
  }
  if (!rhs_is_exact(d, r, 0)) return 0;
  if (lp->qp && qp_exact && !qp_exact(lp, s)) return 0;
  const StartRecord *st = lp->start;
  if (start_has_x(lp)) {
    for (int j = 0; j < d->ncols; ++j)
      if (!multiplies_exactly(st->x[j], s[j])) return 0;
    for (int i = 0; i < d->nrows; ++i)
      if (!divides_exactly(st->slack[i], r[i])) return 0;
  }
  if (start_has_pi(lp)) {
    for (int j = 0; j < d->ncols; ++j)
      if (!divides_exactly(st->dj[j], s[j])) return 0;
    for (int i = 0; i < d->nrows; ++i)
      if (!multiplies_exactly(st->pi[i], r[i])) return 0;
  }
  return 1;
}

void scale_matrix_apply(Problem *lp) {
  ProblemData *d = lp->data;
  ++lp->matrix_stamp;  // every matrix value changes
  const double *r = d->rowscale_fac;
  const double *s = d->colscale_fac;
  // Tiny scaled entries are kept: zeroing them here would lose the caller's
  // coefficients for good once the scaling is removed.
  for (int j = 0; j < d->ncols_rng; ++j) {
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) d->matval[p] /= r[d->matind[p]] * s[j];
    if (d->obj[j] != 0.0) d->obj[j] /= s[j];
    if (d->lbkind[j] != kBoundInfinite) d->lb[j] *= s[j];
    if (d->ubkind[j] != kBoundInfinite) d->ub[j] *= s[j];
    if (d->pre_lb && d->pre_ub) {
      if (d->pre_lb[j] > -kInfBound) d->pre_lb[j] *= s[j];
      if (d->pre_ub[j] < kInfBound) d->pre_ub[j] *= s[j];
    }
  }
  for (int i = 0; i < d->nrows; ++i) {
    if (d->rhs[i] != 0.0) d->rhs[i] /= r[i];
  }
  if (lp->qp && qp_apply) qp_apply(lp, s);
}

void scale_qp_register(ScaleQpFn apply, ScaleQpFn remove, ScaleQpExactFn exact) {
  qp_apply = apply;
  qp_remove = remove;
  qp_exact = exact;
}

void scale_matrix_unapply(Problem *lp) {
  ProblemData *d = lp->data;
  unapply_rows_below(lp, d->rowscale, d->colscale, d->nrows);
  if (lp->qp && qp_remove) qp_remove(lp, d->colscale);
}

void scale_vectors_apply(Problem *lp) {
  const ProblemData *d = lp->data;
  const double *r = d->rowscale_fac;
  const double *s = d->colscale_fac;
  StartRecord *st = lp->start;
  if (start_has_x(lp)) {
    for (int j = 0; j < d->ncols; ++j) st->x[j] *= s[j];
    for (int i = 0; i < d->nrows; ++i) st->slack[i] /= r[i];
  }
  if (start_has_pi(lp)) {
    for (int j = 0; j < d->ncols; ++j) st->dj[j] /= s[j];
    for (int i = 0; i < d->nrows; ++i) st->pi[i] *= r[i];
  }
}

void scale_vectors_unapply(Problem *lp) {
  const ProblemData *d = lp->data;
  const double *r = d->rowscale;
  const double *s = d->colscale;
  StartRecord *st = lp->start;
  if (start_has_x(lp)) {
    for (int j = 0; j < d->ncols; ++j) st->x[j] /= s[j];
    for (int i = 0; i < d->nrows; ++i) st->slack[i] *= r[i];
  }
  if (start_has_pi(lp)) {
    for (int j = 0; j < d->ncols; ++j) st->dj[j] *= s[j];
    for (int i = 0; i < d->nrows; ++i) st->pi[i] /= r[i];
  }
}

void scale_apply(Environment *env, Problem *lp) {
  if (!lp_is_valid(lp) || lp_is_scaled(lp) || !scale_factors_present(lp)) return;
  // Data that the factors cannot carry there and back unchanged stay unscaled.
  if (!scale_apply_is_exact(lp)) return;
  lp_invalidate(env, lp, CHG_UNSCALE);
  scale_matrix_apply(lp);
  scale_vectors_apply(lp);
  lp->data->rowscale = lp->data->rowscale_fac;
  lp->data->colscale = lp->data->colscale_fac;
}

void unscale_problem(Environment *env, Problem *lp) {
  if (!lp_is_scaled(lp)) return;
  lp_invalidate(env, lp, CHG_UNSCALE);
  scale_matrix_unapply(lp);
  scale_vectors_unapply(lp);
  lp->data->rowscale = nullptr;
  lp->data->colscale = nullptr;
}

void scale_by_mode(Environment *env, Problem *lp, int mode) {
  if (mode != 0 && mode != 1) return;
  if (!scale_needed(lp->data)) {
    lp->data->scale_mode = -2;
    return;
  }
  const int st = mode == 0 ? scale_equilibrate(lp) : scale_geometric(lp);
  if (st == 0) {
    scale_apply(env, lp);
  } else if (st == ZLV_ERR_NO_MEMORY) {
    ZLVmsg(env->warning_channel, "Not enough memory to scale.\n");
  }
}

void scale_start_state(Environment *env, Problem *lp, int mode) {
  if (!lp_is_valid(lp)) return;
  unscale_problem(env, lp);
  lp_drop_scale_factors(lp);
  const ProblemData *d = lp->data;
  if (d->nrows > 0 && d->ncols > 0 && (mode == 0 || mode == 1) && !scale_needed(d))
    lp->data->scale_mode = -2;
}

void scale_set_mode(Environment *env, Problem *lp, int mode) {
  if (!lp_is_valid(lp)) return;
  ProblemData *d = lp->data;
  // The arrays of a problem loaded over the caller's are the caller's: no
  // run scales them, so that they keep what the caller wrote and take its
  // later edits in its own units.
  if (d->nrows == 0 || d->ncols == 0 || lp_is_caller_memory(lp)) {
    unscale_problem(env, lp);
    lp_drop_scale_factors(lp);
    return;
  }
  if (mode != d->scale_mode) {
    if (d->scale_mode == -2) return;
    unscale_problem(env, lp);
    lp_drop_scale_factors(lp);
    scale_by_mode(env, lp, mode);
  } else if (scale_factors_present(lp) && !lp_is_scaled(lp)) {
    scale_apply(env, lp);
  }
}

extern "C" ZLV_EXPORT int ZLVunscaleprob(ZLVenv env, ZLVlp lp) {
  // The status is returned without a report: none of these codes is printed.
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_type_is_modifiable(lp) || !lp_made_in(env, lp)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  const int st = lp_flush_cache(env, lp);
  if (st == 0) {
    unscale_problem(env, lp);
    lp_drop_scale_factors(lp);
  }
  return st;
}
