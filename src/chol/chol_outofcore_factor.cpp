// The numeric factorization of a factor kept in files.  The panels are taken
// from column 0 on in pieces that fit the working storage, as planned:
//
// - a subtree that fits (its root has mode 1) is factored in memory exactly
//   as in core, every panel written to the factor files; its root then
//   hands on one packed update matrix: for every panel its rows below the
//   root reach, the sum of the subtree's updates of that panel, written to
//   the update files;
// - panels of mode 2 are factored in runs that fit the working storage.
//   Every panel of the run is assembled first; then each source outside the
//   run is read once (its rows from the first one in the run, or the blocks
//   of its update matrix) and applied to every panel of the run it reaches;
//   then the run's panels are factored in order, each taking the updates of
//   the run's earlier panels.
//
// The sources outside a run are applied in ascending order, and every
// update list is ascending, so each panel takes its updates in the same
// order as in core: a panel that no update matrix reaches is the in-core
// panel to the last bit.  An update matrix sums its subtree's updates
// before they reach the target, which rounds differently from subtracting
// them one by one.
#include <algorithm>

#include "chol/chol_factor.h"
#include "chol/chol_outofcore.h"
#include "chol/chol_panel.h"
#include "chol/chol_workspace.h"
#include "env/mem.h"
#include "env/run_options.h"
#include "zolva.h"

namespace {

inline int first_of(const int *map, int j) { return chol_is_first(map, j) ? j : map[j]; }

inline int width_of(const FactorThread *r, int f) { return r->panel[f] - f + 1; }

// Storage of a panel of width w whose list holds c rows.
inline int64_t packed_size(int64_t c, int64_t w) { return c * w - (w * w - w) / 2; }

double *resident_panel(const FactorThread *r, int f) {
  const OutOfCoreStore *s = r->store;
  return s->working + (r->starts[f] - r->starts[s->resident_first]);
}

void map_rows(FactorThread *r, const int *rows, int count) {
  for (int p = 0; p < count; ++p) r->position_map[rows[p]] = p;
}

// One past the rows of the list, from position o, that are columns of panel t.
int rows_in_panel(const FactorThread *r, const int *rows, int count, int o, int t) {
  int end = o;
  while (end < count && first_of(r->panel, rows[end]) == t) ++end;
  return end;
}

// Source g, whose storage is at source, onto the target of width w at
// target; its rows from position o on, those up to r1 columns of the target.
// The position map must hold the target's rows.
void update_from(FactorThread *r, int g, const double *source, int o, int r1, int w,
                 double *target) {
  panel_update_from(r->counts[g], width_of(r, g), r->row_list[g], source, o, r1, w, target,
                    r->pivots + g, r->position_map, r->relative, r->dense_work, r->kernel);
}

// Factors panel h in working storage and writes it to the factor files.
int factor_and_write(FactorThread *r, int h) {
  double *panel = resident_panel(r, h);
  int w = width_of(r, h);
  panel_factor_diagonal(h, r->counts[h], w, panel, r->pivots + h, r->dense_work,
                        r->dense_work + w, r);
  return outofcore_write_panel(r, panel, h);
}

// Updates of panel h from the sources on its list from column first on,
// all resident.
void take_resident_updates(FactorThread *r, int h, int first) {
  int w = width_of(r, h);
  double *target = resident_panel(r, h);
  map_rows(r, r->row_list[h], r->counts[h]);
  for (int e = r->update_start[h]; e < r->update_start[h + 1]; ++e) {
    int g = r->update_source[e];
    if (g < first) continue;
    int o = r->update_position[e];
    int r1 = rows_in_panel(r, r->row_list[g], r->counts[g], o, h);
    update_from(r, g, resident_panel(r, g), o, r1, w, target);
  }
}

// A mode-2 source outside the run, read from the files from position v:
// applied to every panel of the run its rows reach.
int apply_panel_source(FactorThread *r, int g, int v, int end) {
  int status = 0;
  const double *tail = outofcore_panel_data(r, g, v, 0, &status);
  if (!tail) return status;
  // The panel's base as the update routine addresses it; the tail is never
  // longer than a panel, and the update buffer follows at least that much
  // working storage, so the base lies inside the working storage.
  const double *base = tail - outofcore_row_offset(v, width_of(r, g));
  const int *rows = r->row_list[g];
  int c = r->counts[g];
  for (int j = v; j < c && rows[j] < end;) {
    int t = first_of(r->panel, rows[j]);
    int r1 = rows_in_panel(r, rows, c, j, t);
    map_rows(r, r->row_list[t], r->counts[t]);
    update_from(r, g, base, j, r1, width_of(r, t), resident_panel(r, t));
    j = r1;
  }
  return 0;
}

// A mode-1 source outside the run: the blocks of its update matrix for the
// panels of the run, read one at a time and added in.
int apply_update_matrix(FactorThread *r, int g, int v, int end) {
  const int *rows = r->row_list[g];
  int c = r->counts[g];
  int u = width_of(r, g);
  int64_t c2 = c - u;
  for (int j = v; j < c && rows[j] < end;) {
    int t = first_of(r->panel, rows[j]);
    int r1 = rows_in_panel(r, rows, c, j, t);
    int d = r1 - j;
    int64_t k = j - u;  // the matrix's columns before this block
    int64_t offset = r->store->update_offsets[g] + k * c2 - k * (k - 1) / 2;
    int status = 0;
    const double *block = outofcore_read_update(r, offset, packed_size(c - j, d), &status);
    if (!block) return status;
    map_rows(r, r->row_list[t], r->counts[t]);
    update_scatter_add(c - j, d, rows + j, block, width_of(r, t), resident_panel(r, t),
                       r->relative, r->position_map);
    j = r1;
  }
  return 0;
}

// The sources of the run's panels that lie before it, each once (the
// applied marks) with the position of its first row in the run, ascending
// by source.  Sources of mode 0 reach the run through their subtree's
// update matrix.
int run_sources(FactorThread *r, int first, int end, int64_t *keys) {
  OutOfCoreStore *s = r->store;
  int count = 0;
  for (int h = first; h < end; h = r->panel[h] + 1) {
    for (int e = r->update_start[h]; e < r->update_start[h + 1]; ++e) {
      int g = r->update_source[e];
      if (g >= first || s->modes[g] == 0 || s->applied[g] == first) continue;
      s->applied[g] = first;
      keys[count++] = static_cast<int64_t>(g) << 32 | r->update_position[e];
    }
  }
  std::sort(keys, keys + count);
  return count;
}

// Sum of the subtree's updates of the rows of root P below it, block by
// block (one per target panel), written to the update files from *write.
int write_update_matrix(FactorThread *r, int first, int end, int P, int64_t *write) {
  OutOfCoreStore *s = r->store;
  const int *rows = r->row_list[P];
  int c = r->counts[P];
  s->update_offsets[P] = *write;
  for (int j = width_of(r, P); j < c;) {
    int t = first_of(r->panel, rows[j]);
    int r1 = rows_in_panel(r, rows, c, j, t);
    int d = r1 - j;
    int64_t size = packed_size(c - j, d);
    std::fill(s->update_buffer, s->update_buffer + size, 0.0);
    map_rows(r, rows + j, c - j);
    for (int e = r->update_start[t]; e < r->update_start[t + 1]; ++e) {
      int g = r->update_source[e];
      if (g < first || g >= end) continue;
      int o = r->update_position[e];
      int g1 = rows_in_panel(r, r->row_list[g], r->counts[g], o, t);
      update_from(r, g, resident_panel(r, g), o, g1, d, s->update_buffer);
    }
    int status = outofcore_write_update(r, s->update_buffer, *write, size);
    if (status) return status;
    *write += size;
    j = r1;
  }
  return 0;
}

int64_t range_storage(const FactorThread *r, int first, int end) {
  return r->starts[end] - r->starts[first];
}

}  // namespace

void update_scatter_add(int rows, int columns, const int *row_index, const double *block, int w,
                        double *target, int *relative, const int *position_map) {
  for (int i = 0; i < rows; ++i) relative[i] = position_map[row_index[i]];
  const double *in = block;
  for (int i = 0; i < columns; ++i) {
    double *row = target + outofcore_row_offset(relative[i], w);
    for (int k = 0; k <= i; ++k) row[relative[k]] += *in++;
  }
  double *rect = target + outofcore_row_offset(w, w);
  for (int i = columns; i < rows; ++i) {
    double *row = rect + static_cast<int64_t>(relative[i] - w) * w;
    for (int k = 0; k < columns; ++k) row[relative[k]] += *in++;
  }
}

int outofcore_write_panel(FactorThread *r, const double *data, int f) {
  return outofcore_write(r->store, OOC_FACTOR_SET, r->starts[f], outofcore_panel_storage(r, f),
                         data);
}

int outofcore_write_update(FactorThread *r, const double *block, int64_t offset, int64_t count) {
  return outofcore_write(r->store, OOC_UPDATE_SET, offset, count, block);
}

const double *outofcore_read_update(FactorThread *r, int64_t offset, int64_t count, int *status) {
  OutOfCoreStore *s = r->store;
  int st = outofcore_read(s, OOC_UPDATE_SET, offset, count, s->update_buffer);
  if (st) {
    *status = st;
    return nullptr;
  }
  return s->update_buffer;
}

int outofcore_factor_run_mode2(FactorThread *r, int first, int end, int64_t *keys) {
  OutOfCoreStore *s = r->store;
  if (range_storage(r, first, end) > s->area) return ZLV_ERR_NO_MEMORY;
  s->resident_first = first;
  s->resident_end = end;
  for (int h = first; h < end; h = r->panel[h] + 1) panel_assemble_clear(r, h, resident_panel(r, h));
  int count = run_sources(r, first, end, keys);
  for (int i = 0; i < count; ++i) {
    int g = static_cast<int>(keys[i] >> 32);
    int v = static_cast<int>(keys[i] & 0xffffffff);
    int status = s->modes[g] == 2 ? apply_panel_source(r, g, v, end)
                                  : apply_update_matrix(r, g, v, end);
    if (status) return status;
  }
  for (int h = first; h < end; h = r->panel[h] + 1) {
    if (run_time_up(r->env)) return kRunTimeUp;
    take_resident_updates(r, h, first);
    int status = factor_and_write(r, h);
    if (status) return status;
  }
  return 0;
}

int outofcore_factor_subtree(FactorThread *r, int first, int end, int64_t *write) {
  OutOfCoreStore *s = r->store;
  if (range_storage(r, first, end) > s->area) return ZLV_ERR_NO_MEMORY;
  s->resident_first = first;
  s->resident_end = end;
  for (int h = first; h < end; h = r->panel[h] + 1) {
    if (run_time_up(r->env)) return kRunTimeUp;
    panel_assemble_clear(r, h, resident_panel(r, h));
    take_resident_updates(r, h, first);
    int status = factor_and_write(r, h);
    if (status) return status;
  }
  int root = first_of(r->panel, end - 1);
  if (s->modes[root] != 1) return 0;
  return write_update_matrix(r, first, end, root, write);
}

int outofcore_numeric_factor(FactorWorkspace *ws) {
  FactorThread *r = ws->record;
  OutOfCoreStore *s = r->store;
  int n = r->dimension;
  // The working storage is about to be overwritten.
  s->resident_first = s->resident_end = -1;
  // A source is marked with the first column of the run that applied it;
  // runs start at distinct columns, so the marks are cleared once.
  std::fill(s->applied, s->applied + n + 1, -1);
  // At most one source per panel in a run.
  int64_t *keys = mem_alloc_n<int64_t>(static_cast<size_t>(n) + 1);
  if (!keys) return ZLV_ERR_NO_MEMORY;
  int64_t write = 0;
  int status = 0;
  for (int col = 0; col < n && !status;) {
    // Like the factorization in memory, stop between pieces of work once
    // the run's time is up: the factor is then left unfinished.
    if (run_time_up(r->env)) {
      status = kRunTimeUp;
      break;
    }
    int end = col;
    if (s->modes[col] == 2) {
      end = outofcore_panel_run(r, s->area, col, 1, 0, nullptr);
      status = outofcore_factor_run_mode2(r, col, end, keys);
    } else {
      // The subtree up to its root; the plan makes it the whole subtree.
      int p = col;
      do {
        p = end;
        end = r->panel[p] + 1;
      } while (end < n && s->modes[p] != 1);
      status = outofcore_factor_subtree(r, col, end, &write);
    }
    col = end;
  }
  s->resident_first = s->resident_end = -1;
  mem_free(keys);
  return status;
}
