// The substitutions with the factor L·D·Lᵀ: L·y = w, y / d (0 for a zero
// pivot), Lᵀ·x = y.
//
// With several threads both substitutions run as the workspace's tasks.
// Forwards, a task of several panels (a subtree) pushes each panel's
// contributions into the rows of its own range; a single-panel task pulls
// the contributions of every source on its update list once the source's
// done flag is set.  Backwards the tasks go from the root down: a task's
// last panel waits for the panels its rows below lie in, and its earlier
// panels need no wait, since every row below them outside the task also
// lies below the task's last panel.  A small factor's substitutions run on
// the calling thread alone (kSolveParallelNonzeros).
#include <algorithm>

#include "chol/chol_factor.h"
#include "chol/chol_outofcore.h"
#include "chol/chol_solve.h"
#include "chol/chol_workspace.h"
#include "env/platform.h"

namespace {

inline long long triangle_size(long long w) { return w * (w + 1) / 2; }
inline int first_of(const int *map, int j) { return chol_is_first(map, j) ? j : map[j]; }

// Row p (at or below the triangle) of a panel of width w.
inline const double *panel_row(const double *panel, int p, int w) {
  if (p < w) return panel + triangle_size(p);
  return panel + triangle_size(w) + static_cast<long long>(p - w) * w;
}

inline double dot(const double *a, const double *x, int w) {
  double s = 0.0;
  for (int i = 0; i < w; ++i) s += a[i] * x[i];
  return s;
}

// y_(f+j) -= Σ_(i<j) L[j][i]·y_(f+i): the unit lower triangle of a panel.
void forward_triangle(const double *panel, int w, double *yf) {
  for (int j = 1; j < w; ++j) yf[j] -= dot(panel + triangle_size(j), yf, j);
}

void wait_done(const FactorThread *r, int panel) {
  if (r->done_flags) spin_wait_ready(r->done_flags + panel);
}

void set_done(const FactorThread *r, int panel) {
  if (r->done_flags) panel_done_set(r->done_flags + panel);
}

void clear_done(const FactorThread *r) {
  if (r->done_flags) std::fill(r->done_flags, r->done_flags + r->dimension, 0);
}

// Gives every record the task kind, the vector and one shared counter,
// then runs the substitution on one thread or on all.
int solve_run(CholFactor *f, int kind, double *vector) {
  FactorWorkspace *ws = f->workspace;
  FactorThread *r0 = ws->record;
  clear_done(r0);
  int counter = kind == TASK_BACKWARD ? r0->task_count - 1 : 0;
  for (int i = 0; i < ws->count; ++i) {
    FactorThread *r = ws->record + i;
    r->task_kind = kind;
    r->solve_vector = vector;
    r->task_counter = &counter;
  }
  if (r0->store) return outofcore_solve_range(r0, kind, 0, f->dimension, vector);
  if (ws->count == 1 || !r0->task_start || r0->task_count <= 1 ||
      r0->nonzeros < ws->solve_parallel_floor) {
    return kind == TASK_FORWARD ? solve_forward_range(r0, 0, f->dimension, vector)
                                : solve_backward_range(r0, 0, f->dimension, vector);
  }
  run_parallel(ws);
  return 0;
}

}  // namespace

void solve_forward_panel(const FactorThread *r, int f, int end, double *y) {
  int w = r->panel[f] - f + 1;
  int c = r->counts[f];
  const int *rows = r->row_list[f];
  const double *panel = r->values + r->starts[f];
  double *yf = y + f;
  forward_triangle(panel, w, yf);
  const double *rect = panel + triangle_size(w);
  int p = w;
  if (w == 1) {
    double y0 = yf[0];
    for (; p < c && rows[p] < end; ++p) y[rows[p]] -= rect[p - 1] * y0;
    return;
  }
  if (w == 2) {
    double y0 = yf[0], y1 = yf[1];
    for (; p < c && rows[p] < end; ++p) {
      const double *l = rect + 2LL * (p - 2);
      y[rows[p]] -= l[0] * y0 + l[1] * y1;
    }
    return;
  }
  // Four rows at a time share each load of y.
  for (; p + 4 <= c && rows[p + 3] < end; p += 4) {
    const double *l0 = rect + static_cast<long long>(p - w) * w;
    const double *l1 = l0 + w, *l2 = l1 + w, *l3 = l2 + w;
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    for (int i = 0; i < w; ++i) {
      double v = yf[i];
      s0 += l0[i] * v;
      s1 += l1[i] * v;
      s2 += l2[i] * v;
      s3 += l3[i] * v;
    }
    y[rows[p]] -= s0;
    y[rows[p + 1]] -= s1;
    y[rows[p + 2]] -= s2;
    y[rows[p + 3]] -= s3;
  }
  for (; p < c && rows[p] < end; ++p) y[rows[p]] -= dot(rect + static_cast<long long>(p - w) * w, yf, w);
}

void solve_forward_panel_wait(const FactorThread *r, int f, double *y) {
  for (int e = r->update_start[f]; e < r->update_start[f + 1]; ++e) {
    int g = r->update_source[e];
    int o = r->update_position[e];
    int u = r->panel[g] - g + 1;
    int c = r->counts[g];
    const int *rows = r->row_list[g];
    const double *source = r->values + r->starts[g];
    wait_done(r, g);
    const double *yg = y + g;
    for (int p = o; p < c && first_of(r->panel, rows[p]) == f; ++p)
      y[rows[p]] -= dot(panel_row(source, p, u), yg, u);
  }
  int w = r->panel[f] - f + 1;
  forward_triangle(r->values + r->starts[f], w, y + f);
}

int solve_forward_range(FactorThread *r, int first, int end, double *y) {
  if (r->store) return outofcore_solve_range(r, TASK_FORWARD, first, end, y);
  bool single = r->panel[first] + 1 == end;
  for (int f = first; f < end; f = r->panel[f] + 1) {
    if (single) solve_forward_panel_wait(r, f, y);
    else solve_forward_panel(r, f, end, y);
    set_done(r, f);
  }
  return 0;
}

namespace {

// The rows p0..p1-1 below a panel pulled into its columns (acc: w doubles).
void backward_accumulate(const double *panel, int w, const int *rows, int p0, int p1,
                         const double *x, double *acc) {
  for (int p = p0; p < p1; ++p) {
    const double *l = panel_row(panel, p, w);
    double v = x[rows[p]];
    if (v == 0.0) continue;
    for (int i = 0; i < w; ++i) acc[i] += l[i] * v;
  }
}

// x_(f+i) -= acc_i, then the unit upper triangle Lᵀ from the last column
// to the first; a column with pivot 0 gets 0.
void backward_triangle(const double *panel, int w, const double *acc, double *xf) {
  for (int i = w - 1; i >= 0; --i) {
    double s = xf[i] - acc[i];
    for (int j = i + 1; j < w; ++j) s -= panel[triangle_size(j) + i] * xf[j];
    xf[i] = panel[triangle_size(i) + i] != 0.0 ? s : 0.0;
  }
}

}  // namespace

void solve_backward_panel(const FactorThread *r, int f, double *x, double *acc) {
  int w = r->panel[f] - f + 1;
  const double *panel = r->values + r->starts[f];
  std::fill(acc, acc + w, 0.0);
  backward_accumulate(panel, w, r->row_list[f], w, r->counts[f], x, acc);
  backward_triangle(panel, w, acc, x + f);
}

void solve_backward_panel_wait(const FactorThread *r, int f, double *x, double *acc) {
  int w = r->panel[f] - f + 1;
  int c = r->counts[f];
  const int *rows = r->row_list[f];
  const double *panel = r->values + r->starts[f];
  std::fill(acc, acc + w, 0.0);
  // Runs of rows in one panel, from the bottom up.
  for (int p1 = c; p1 > w;) {
    int g = first_of(r->panel, rows[p1 - 1]);
    int p0 = p1 - 1;
    while (p0 > w && rows[p0 - 1] >= g) --p0;
    wait_done(r, g);
    backward_accumulate(panel, w, rows, p0, p1, x, acc);
    p1 = p0;
  }
  backward_triangle(panel, w, acc, x + f);
}

int solve_backward_range(FactorThread *r, int first, int end, double *x) {
  if (r->store) return outofcore_solve_range(r, TASK_BACKWARD, first, end, x);
  double *acc = r->dense_work;
  int f = first_of(r->panel, end - 1);
  solve_backward_panel_wait(r, f, x, acc);
  set_done(r, f);
  while (f > first) {
    f = first_of(r->panel, f - 1);
    solve_backward_panel(r, f, x, acc);
    set_done(r, f);
  }
  return 0;
}

int solve_with_factor(CholFactor *f, double *x, const double *w) {
  int n = f->dimension;
  double *y = f->workspace->record[0].dense_work;
  std::copy(w, w + n, y);
  int status = solve_run(f, TASK_FORWARD, y);
  if (status) return status;
  for (int i = 0; i < n; ++i) y[i] = f->pivots[i] != 0.0 ? y[i] / f->pivots[i] : 0.0;
  std::copy(y, y + n, x);
  return solve_run(f, TASK_BACKWARD, x);
}
