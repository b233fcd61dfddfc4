// The COLUMNS section of a revise file: columns deleted, coefficients of
// existing columns changed, new columns inserted at insertion points.
//
// MODIFY groups (consecutive lines of one column) are applied as soon as
// they close; deletions and insertions wait for the end of the section.
// Deleted columns go in runs from the last to the first.  New columns are
// appended in file order and then moved to their insertion points by one
// column permutation: a BEFORE point stands in front of its column, an AFTER
// point behind it, points ordered by their column (BEFORE ahead of AFTER),
// new columns of one point in file order.
#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "env/error.h"
#include "files/rev.h"
#include "problem/cache.h"
#include "problem/permute.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// One coefficient of a data line, by what its row name stands for.
struct Entry {
  RevRow row;
  double value;
  std::string rowname;
};

// Sort key of an entry: the objective first, then rows, then free rows.
int64_t entry_key(const Entry &e, int nrows) {
  switch (e.row.kind) {
    case RevRowKind::kObjective:
      return -1;
    case RevRowKind::kRow:
      return e.row.index;
    default:
      return static_cast<int64_t>(nrows) + e.row.index;
  }
}

struct Group {
  std::string name;
  int col = -1;     // the existing column (MODIFY)
  int point = -1;   // the insertion point (new column)
  int line = 0;     // of its first data line
  std::vector<Entry> entries;
};

struct InsertPoint {
  int anchor;  // column the point stands at
  bool after;
  int order;   // file order among the points
  int target;  // place in the numbering after the deletions
};

struct ColumnEdits {
  std::vector<char> deleted, touched;  // per column
  std::vector<InsertPoint> points;
  std::vector<Group> added;
  Group open;                          // the group being read
  RevMode open_mode = RevMode::kNone;
  int new_coefs = 0;
  int col_limit = 0, coef_limit = 0;
};

// Sorts the entries by row; a row named twice is ZLV_ERR_COL_REPEATED_ROW.
int sort_entries(RevReader *r, const std::string &column, std::vector<Entry> *entries) {
  const int m = r->lp->data->nrows;
  std::stable_sort(entries->begin(), entries->end(), [m](const Entry &a, const Entry &b) {
    return entry_key(a, m) < entry_key(b, m);
  });
  for (size_t p = 1; p < entries->size(); ++p) {
    if (entry_key((*entries)[p], m) == entry_key((*entries)[p - 1], m)) {
      return rev_error(r, ZLV_ERR_COL_REPEATED_ROW, column.c_str(), (*entries)[p].rowname.c_str());
    }
  }
  return 0;
}

// A MODIFY group: each listed coefficient changes; the others stay.
int apply_modify(RevReader *r, Group *g, RevCounts *c) {
  int st = sort_entries(r, g->name, &g->entries);
  for (size_t p = 0; st == 0 && p < g->entries.size(); ++p) {
    const Entry &e = g->entries[p];
    if (e.row.kind == RevRowKind::kFreeRow) {
      st = -ZLVchgfreecoef(r->env, r->lp, e.row.index, g->col, e.value);
    } else {
      st = -ZLVchgcoef(r->env, r->lp, e.row.index, g->col, e.value);
    }
  }
  if (st != 0) return st;
  ++c->modified;
  c->values_modified += static_cast<int>(g->entries.size());
  return 0;
}

int close_group(RevReader *r, ColumnEdits *e, RevCounts *c) {
  const RevMode mode = e->open_mode;
  e->open_mode = RevMode::kNone;
  if (mode == RevMode::kModify) return apply_modify(r, &e->open, c);
  if (mode != RevMode::kBefore && mode != RevMode::kAfter) return 0;
  const int st = sort_entries(r, e->open.name, &e->open.entries);
  if (st == 0) e->added.push_back(std::move(e->open));
  return st;
}

// The column name of a DELETE or MODIFY: it must exist and be revised once.
int revise_once(RevReader *r, ColumnEdits *e, const char *name, int *col) {
  *col = rev_find_col(r, name);
  if (*col < 0) return mps_report_error(r->env, ZLV_ERR_NOT_COLUMN_NAME, name, r->rd->line_number);
  char &t = e->touched[static_cast<size_t>(*col)];
  if (t) return mps_report_error(r->env, ZLV_ERR_REPEATED_REVISION, name, r->rd->line_number);
  t = 1;
  return 0;
}

// Starts a group for the column of a data line.
int open_group(RevReader *r, ColumnEdits *e, RevMode mode, const char *name) {
  e->open = Group{};
  e->open.name = name;
  e->open.line = r->rd->line_number;
  if (mode == RevMode::kModify) {
    const int st = revise_once(r, e, name, &e->open.col);
    if (st != 0) return st;
  } else {
    if (static_cast<int>(e->added.size()) >= e->col_limit) {
      return rev_line_error(r, ZLV_ERR_MORE_NEW_COLUMNS, e->col_limit);
    }
    e->open.point = static_cast<int>(e->points.size()) - 1;
  }
  e->open_mode = mode;
  return 0;
}

// The pairs of a data line into the open group.
int read_entries(RevReader *r, ColumnEdits *e, const char *pos) {
  MpsLineReader *rd = r->rd;
  int count = 0;
  rev_read_pairs(r, pos, &count);
  for (int k = 0; k < count; ++k) {
    Entry entry{};
    entry.rowname = rd->name[k];
    const int st = rev_pair(r, k, &entry.row, &entry.value);
    if (st != 0) return st;
    if (e->open_mode != RevMode::kModify && ++e->new_coefs > e->coef_limit) {
      return rev_line_error(r, ZLV_ERR_MORE_NEW_COEFFICIENTS, e->coef_limit);
    }
    e->open.entries.push_back(std::move(entry));
  }
  return 0;
}

int data_line(RevReader *r, ColumnEdits *e, RevMode mode, const char *pos, RevCounts *c) {
  char *name = r->rd->name[2];
  pos = rev_name_field(r, pos, name);
  if (mode == RevMode::kDelete) {
    int col = 0;
    const int st = revise_once(r, e, name, &col);
    if (st == 0) e->deleted[static_cast<size_t>(col)] = 1;
    return st;
  }
  if (mode == RevMode::kNone) return 0;
  int st = 0;
  if (e->open_mode != mode || e->open.name != name) {
    st = close_group(r, e, c);
    if (st == 0) st = open_group(r, e, mode, name);
  }
  if (st == 0) st = read_entries(r, e, pos);
  return st;
}

// A command line: a DELETE name, or the insertion point of BEFORE / AFTER
// (the named column; without a name the first or the last column).
int command_line(RevReader *r, ColumnEdits *e, RevMode mode, const char *rest, RevCounts *c) {
  int st = close_group(r, e, c);
  if (st != 0) return st;
  char *name = r->rd->name[2];
  rev_name_field(r, rest, name);
  if (mode == RevMode::kDelete && name[0]) {
    int col = 0;
    st = revise_once(r, e, name, &col);
    if (st == 0) e->deleted[static_cast<size_t>(col)] = 1;
    return st;
  }
  if (mode != RevMode::kBefore && mode != RevMode::kAfter) return 0;
  const bool after = mode == RevMode::kAfter;
  int anchor = after ? r->lp->data->ncols - 1 : 0;
  if (name[0]) {
    anchor = rev_find_col(r, name);
    if (anchor < 0) return mps_report_error(r->env, ZLV_ERR_NOT_COLUMN_NAME, name, r->rd->line_number);
  }
  e->points.push_back({anchor, after, static_cast<int>(e->points.size()), 0});
  return 0;
}

int parse(RevReader *r, ColumnEdits *e, RevCounts *c) {
  const int st = rev_section_lines(r, [r, e, c](RevLine kind, RevMode mode, const char *rest) {
    return kind == RevLine::kCommand ? command_line(r, e, mode, rest, c)
                                     : data_line(r, e, mode, rest, c);
  });
  return st == 0 ? close_group(r, e, c) : st;
}

// The new columns' names before anything is deleted or inserted: each must
// be given (ZLV_ERR_NOT_COLUMN_NAME for none) and differ from every column that stays and from
// the other new columns (ZLV_ERR_COLUMN_REPEATS).
int check_new_names(RevReader *r, const ColumnEdits &e) {
  std::set<std::string> taken;
  for (const Group &g : e.added) {
    if (g.name.empty()) return mps_report_error(r->env, ZLV_ERR_NOT_COLUMN_NAME, "", g.line);
    bool repeats = !taken.insert(g.name).second;
    if (!repeats) {
      const int j = rev_find_col(r, g.name.c_str());
      repeats = j >= 0 && !e.deleted[static_cast<size_t>(j)];
    }
    if (repeats) return rev_error(r, ZLV_ERR_COLUMN_REPEATS, g.name.c_str(), nullptr);
  }
  return 0;
}

// Deleted columns in runs from the last to the first; the deleted-values
// count adds their entries.
int delete_columns(RevReader *r, ColumnEdits *e, RevCounts *c) {
  const ProblemData *d = r->lp->data;
  int st = lp_flush_cache(r->env, r->lp);
  for (int j = 0; st == 0 && j < d->ncols; ++j) {
    if (e->deleted[static_cast<size_t>(j)]) c->values_deleted += d->matcnt[j];
  }
  for (int j = d->ncols - 1; st == 0 && j >= 0;) {
    if (!e->deleted[static_cast<size_t>(j)]) {
      --j;
      continue;
    }
    const int last = j;
    while (j >= 0 && e->deleted[static_cast<size_t>(j)]) --j;
    st = -ZLVdelcols(r->env, r->lp, j + 1, last);
    if (st == 0) c->deleted += last - j;
  }
  return st;
}

// Final place of every column after the insertions: existing columns
// (numbered after the deletions) first in to[0 .. n-1], new ones in
// to[n ..].
std::vector<int> final_places(ColumnEdits *e, int n) {
  std::vector<int> gone_before(e->deleted.size() + 1, 0);
  for (size_t j = 0; j < e->deleted.size(); ++j) gone_before[j + 1] = gone_before[j] + e->deleted[j];
  for (InsertPoint &p : e->points) {
    const int at = p.after ? p.anchor + 1 : p.anchor;
    const int clamped = std::clamp(at, 0, static_cast<int>(e->deleted.size()));
    p.target = clamped - gone_before[static_cast<size_t>(clamped)];
  }
  std::vector<int> order(e->points.size());
  for (size_t q = 0; q < order.size(); ++q) order[q] = static_cast<int>(q);
  std::stable_sort(order.begin(), order.end(), [e](int a, int b) {
    const InsertPoint &x = e->points[static_cast<size_t>(a)], &y = e->points[static_cast<size_t>(b)];
    if (x.anchor != y.anchor) return x.anchor < y.anchor;
    return !x.after && y.after;
  });
  std::vector<int> to(static_cast<size_t>(n) + e->added.size());
  int next = 0;
  size_t q = 0;
  auto place_points_at = [&](int target) {
    for (; q < order.size() && e->points[static_cast<size_t>(order[q])].target <= target; ++q) {
      for (size_t a = 0; a < e->added.size(); ++a) {
        if (e->added[a].point == order[q]) to[static_cast<size_t>(n) + a] = next++;
      }
    }
  };
  for (int j = 0; j < n; ++j) {
    place_points_at(j);
    to[static_cast<size_t>(j)] = next++;
  }
  place_points_at(INT_MAX);
  return to;
}

// Appends the new columns (objective and row entries; bounds 0 and
// infinity, type 'C'), moves every column to its final place, then files
// the free-row entries.
int insert_columns(RevReader *r, ColumnEdits *e, RevCounts *c) {
  if (e->added.empty()) return 0;
  Environment *env = r->env;
  Problem *lp = r->lp;
  std::vector<double> obj, val;
  std::vector<int> beg, ind;
  std::vector<char *> names;
  for (Group &g : e->added) {
    beg.push_back(static_cast<int>(ind.size()));
    obj.push_back(0.0);
    names.push_back(g.name.data());
    for (const Entry &x : g.entries) {
      if (x.row.kind == RevRowKind::kObjective) obj.back() = x.value;
      if (x.row.kind != RevRowKind::kRow) continue;
      ind.push_back(x.row.index);
      val.push_back(x.value);
    }
    c->values_added += static_cast<int>(g.entries.size());
  }
  const int n = lp->data->ncols;
  const int k = static_cast<int>(e->added.size());
  int st = -ZLVaddcols(env, lp, k, static_cast<int>(ind.size()), obj.data(), beg.data(),
                       ind.data(), val.data(), nullptr, nullptr, names.data());
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st != 0) return st;
  c->added += k;
  ProblemData *d = lp->data;
  StartRecord *s = lp->start;
  // A new column's primal norm: 1 plus the squares of its stored entries.
  if (start_has_pnorms(lp) && s->npnorm == n) {
    for (int j = n; j < n + k; ++j) {
      double norm = 1.0;
      for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) norm += d->matval[p] * d->matval[p];
      s->pnorm_col[j] = norm;
    }
    s->npnorm = n + k;
  }
  const std::vector<int> to = final_places(e, n);
  st = lp_permute_cols(env, lp, to.data());
  for (size_t a = 0; st == 0 && a < e->added.size(); ++a) {
    for (const Entry &x : e->added[a].entries) {
      if (x.row.kind != RevRowKind::kFreeRow) continue;
      st = -ZLVchgfreecoef(env, lp, x.row.index, to[static_cast<size_t>(n) + a], x.value);
      if (st != 0) break;
    }
  }
  lp_update_simple_flag(lp);
  return st;
}

}  // namespace

int rev_columns_section(RevReader *r, RevCounts *c) {
  const ProblemData *d = r->lp->data;
  ColumnEdits e;
  e.deleted.assign(static_cast<size_t>(d->ncols), 0);
  e.touched.assign(static_cast<size_t>(d->ncols), 0);
  int64_t used = 0;
  for (int j = 0; j < d->ncols_rng; ++j) used += d->matcnt[j];
  for (int k = 0; d->rimcnt && k < d->nfreerows; ++k) used += d->rimcnt[k];
  e.col_limit = static_cast<int>(std::min<int64_t>(INT_MAX, 2 * (static_cast<int64_t>(d->colspace) - d->ncols_rng)));
  e.coef_limit = static_cast<int>(std::min<int64_t>(INT_MAX, d->nrows + 2 * (d->nzspace - used)));
  int st = parse(r, &e, c);
  if (st == 0) st = check_new_names(r, e);
  if (st == 0) st = delete_columns(r, &e, c);
  if (st == 0) st = insert_columns(r, &e, c);
  if (c->deleted > 0 || c->added > 0) rev_index_cols(r);
  return st;
}
