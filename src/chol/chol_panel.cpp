// The panel loop of one task, the assembly of a panel, the update by one
// source panel and the factorization of a panel.
//
// Updates are accumulated straight into the target's packed storage through
// relative indices: a source row that is a column of the target maps to that
// column, one below the target to its rectangle row.  The source rows that
// are target columns are scaled by the source pivots once per update (B),
// and the kernels subtract A·Bᵀ.
#include <algorithm>

#include "chol/chol_factor.h"
#include "chol/chol_kernels.h"
#include "chol/chol_numeric.h"
#include "chol/chol_panel.h"
#include "chol/chol_workspace.h"
#include "env/platform.h"
#include "env/run_options.h"

namespace {

inline long long triangle_size(long long w) { return w * (w + 1) / 2; }

// Storage position of (row at position p, column i) in a panel of width w.
inline long long panel_index(int p, int i, int w) {
  if (p < w) return triangle_size(p) + i;
  return triangle_size(w) + static_cast<long long>(p - w) * w + i;
}

inline int first_of(const int *map, int j) { return chol_is_first(map, j) ? j : map[j]; }

// Column f + i of the matrix into column i of the panel, rows at positions
// from i on; the assembled column is left in work at the rows' positions.
template <typename Load>
void assemble_columns(int f, int c, int w, const int *rows, double *panel, double *work, Load load,
                      double *reference, bool diagonal_from_column) {
  for (int i = 0; i < w; ++i) {
    for (int p = i; p < c; ++p) work[rows[p]] = 0.0;
    load(f + i, work);
    double diagonal = work[rows[i]];
    if (diagonal_from_column) {
      panel[panel_index(i, i, w)] += diagonal;
      reference[i] = diagonal;
    } else {
      panel[panel_index(i, i, w)] += reference[i];
    }
    for (int p = i + 1; p < c; ++p) {
      double v = work[rows[p]];
      if (v != 0.0) panel[panel_index(p, i, w)] += v;
    }
  }
}

void panel_assemble(const FactorThread *r, int f, int c, int w, double *panel) {
  const FactorRecord *record = r->record;
  assemble_columns(f, c, w, r->row_list[f], panel, r->dense_work,
                   [&](int j, double *work) { record->load_column(record, j, work); },
                   r->pivots + f, record->reference_diagonal == 0);
}

// The updates of panel f, from every source on its list.
void panel_take_updates(FactorThread *r, int f, int w, double *panel) {
  for (int e = r->update_start[f]; e < r->update_start[f + 1]; ++e) {
    int g = r->update_source[e];
    int o = r->update_position[e];
    int c = r->counts[g];
    const int *rows = r->row_list[g];
    int r1 = o;
    while (r1 < c && first_of(r->panel, rows[r1]) == f) ++r1;
    if (r->done_flags) spin_wait_ready(r->done_flags + g);
    int u = r->panel[g] - g + 1;
    panel_update_from(c, u, rows, r->values + r->starts[g], o, r1, w, panel, r->pivots + g,
                      r->position_map, r->relative, r->dense_work, r->kernel);
  }
}

}  // namespace

void panel_assemble_clear(const FactorThread *r, int f, double *panel) {
  int w = r->panel[f] - f + 1;
  int c = r->counts[f];
  std::fill(panel, panel + triangle_size(w) + static_cast<long long>(c - w) * w, 0.0);
  panel_assemble(r, f, c, w, panel);
}

void factor_supernode_task(FactorThread *r, int first, int end) {
  for (int f = first; f < end; f = r->panel[f] + 1) {
    // Once the run's time is up the panels are only marked done, so that
    // no thread waits for them, and the factorization ends soon.
    if (run_time_up(r->env)) {
      if (r->done_flags) panel_done_set(r->done_flags + f);
      continue;
    }
    int w = r->panel[f] - f + 1;
    int c = r->counts[f];
    const int *rows = r->row_list[f];
    for (int p = 0; p < c; ++p) r->position_map[rows[p]] = p;
    double *panel = r->values + r->starts[f];
    panel_assemble_clear(r, f, panel);
    panel_take_updates(r, f, w, panel);
    // The reciprocal pivots, then a row buffer, in the dense work.
    panel_factor_diagonal(f, c, w, panel, r->pivots + f, r->dense_work, r->dense_work + w, r);
    if (r->done_flags) panel_done_set(r->done_flags + f);
  }
}

void panel_update_from(int c, int u, const int *rows, const double *source, int o, int r1, int w,
                       double *target, const double *pivots, const int *position_map,
                       int *relative, double *work, int variant) {
  // Source rows at positions o.. are rows of its rectangle, u entries each.
  const double *a = source + triangle_size(u) + static_cast<long long>(o - u) * u;
  int n = r1 - o;
  int m = c - r1;
  for (int p = o; p < r1; ++p) relative[p - o] = position_map[rows[p]];
  for (int p = r1; p < c; ++p) relative[p - o] = position_map[rows[p]] - w;
  double *scaled = work;
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < u; ++k)
      scaled[static_cast<long long>(j) * u + k] = a[static_cast<long long>(j) * u + k] * pivots[k];
  triangle_update(n, u, a, scaled, target, relative);
  if (m > 0)
    supernode_update_kernel(m, n, u, a + static_cast<long long>(n) * u, scaled,
                            target + triangle_size(w), w, relative + n, relative,
                            scaled + static_cast<long long>(n) * u, variant);
}

void panel_factor_diagonal(int f, int c, int w, double *panel, double *pivots, double *reciprocal,
                           double *buffer, FactorThread *record) {
  for (int i = 0; i < w; ++i) {
    double *row = panel + triangle_size(i);
    for (int j = 0; j <= i; ++j) {
      const double *lj = panel + triangle_size(j);
      double s = 0.0;
      for (int k = 0; k < j; ++k) s += buffer[k] * lj[k];
      row[j] -= s;
      if (j == i) {
        double pivot = pivot_check(f + i, row[i], pivots[i], record);
        row[i] = pivot;
        pivots[i] = pivot;
        reciprocal[i] = pivot != 0.0 ? 1.0 / pivot : 0.0;
      } else if (reciprocal[j] != 0.0) {
        buffer[j] = row[j];
        row[j] *= reciprocal[j];
      } else {
        buffer[j] = 0.0;
        row[j] = 0.0;
      }
    }
  }
  panel_rect_solve(c - w, w, panel + triangle_size(w), panel, reciprocal, buffer);
}

void panel_rect_solve(int rows, int w, double *rect, const double *triangle,
                      const double *reciprocal, double *buffer) {
  if (w == 1) {
    for (int r = 0; r < rows; ++r) rect[r] *= reciprocal[0];
    return;
  }
  if (w == 2) {
    double l10 = triangle[1], d0 = triangle[0];
    for (int r = 0; r < rows; ++r) {
      double *row = rect + 2LL * r;
      double l0 = row[0] * reciprocal[0];
      row[0] = l0;
      row[1] = (row[1] - l0 * d0 * l10) * reciprocal[1];
    }
    return;
  }
  // Two rows at a time: each entry of L's triangle serves both.  buffer
  // holds the two rows' entries times their pivots (2w doubles).
  double *b0 = buffer, *b1 = buffer + w;
  int r = 0;
  for (; r + 2 <= rows; r += 2) {
    double *x0 = rect + static_cast<long long>(r) * w, *x1 = x0 + w;
    for (int j = 0; j < w; ++j) {
      const double *lj = triangle + triangle_size(j);
      double s0 = 0.0, s1 = 0.0;
      for (int k = 0; k < j; ++k) {
        s0 += b0[k] * lj[k];
        s1 += b1[k] * lj[k];
      }
      double v0 = x0[j] - s0, v1 = x1[j] - s1;
      bool live = reciprocal[j] != 0.0;
      b0[j] = live ? v0 : 0.0;
      b1[j] = live ? v1 : 0.0;
      x0[j] = v0 * reciprocal[j];
      x1[j] = v1 * reciprocal[j];
    }
  }
  for (; r < rows; ++r) {
    double *x0 = rect + static_cast<long long>(r) * w;
    for (int j = 0; j < w; ++j) {
      const double *lj = triangle + triangle_size(j);
      double s0 = 0.0;
      for (int k = 0; k < j; ++k) s0 += b0[k] * lj[k];
      double v0 = x0[j] - s0;
      b0[j] = reciprocal[j] != 0.0 ? v0 : 0.0;
      x0[j] = v0 * reciprocal[j];
    }
  }
}

int factor_column_extract(const FactorThread *r, int j, int *rows, double *values) {
  int f = first_of(r->panel, j);
  int w = r->panel[f] - f + 1;
  int c = r->counts[f];
  int i = j - f;
  const double *panel = r->values + r->starts[f];
  const int *list = r->row_list[f];
  for (int p = i; p < c; ++p) {
    rows[p - i] = list[p];
    values[p - i] = panel[panel_index(p, i, w)];
  }
  return c - i;
}
