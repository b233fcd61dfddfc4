// The RHS and RANGES sections of a revise file.  Each kind has an active
// vector (the problem's right-hand sides or range values, known by the
// problem's RHS or range name; every name when the problem has none) and
// any number of extra vectors kept as rim vectors of type 2 or 3.  DELETE
// removes extra vectors, BEFORE and AFTER add extra vectors, MODIFY changes
// entries of the active vector or of an extra one.  A group is the run of
// consecutive data lines with one vector name; MODIFY groups are applied
// when they close, removals and new vectors at the end of the section.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "env/channel.h"
#include "env/error.h"
#include "files/rev.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// What differs between the two sections.
struct VectorKind {
  int type;
  const char *word;
  int delete_active;  // deleting the active vector
  int not_a_name;     // a name that is no vector of the kind
  int too_many;       // more collected entries than the limit
};
constexpr VectorKind kRhsKind = {kRimRhs, "RHS", ZLV_ERR_DELETION_ACTIVE_RHS_ILLEGAL,
                                 ZLV_ERR_NOT_RHS_NAME, ZLV_ERR_MORE_NEW_RHS_COEFFICIENTS};
constexpr VectorKind kRangeKind = {kRimRange, "Range", ZLV_ERR_DELETION_ACTIVE_RANGE_ILLEGAL,
                                   ZLV_ERR_NOT_RANGE_NAME, ZLV_ERR_MORE_RANGE_COEFFICIENTS};

// Designations of a group's vector besides an extra vector's rim index.
constexpr int kActive = -1;
constexpr int kNewVector = -3;

struct VecGroup {
  std::string name;
  int rim = kNewVector;
  int line = 0;
  std::vector<int> rows;
  std::vector<double> values;
  std::vector<std::string> rownames;
};

struct VectorEdits {
  const VectorKind *kind;
  const char *active_name;
  std::vector<char> remove, revised;  // per rim vector
  char active_revised = 0;
  std::vector<VecGroup> added;
  VecGroup open;
  RevMode open_mode = RevMode::kNone;
  int entries = 0;
  int entry_limit = 0, vector_limit = 0;
};

// Sorts the group's entries by row; a row named twice is ZLV_ERR_REPEATED_ROW_IN.
int sort_group(RevReader *r, const VectorEdits &e, VecGroup *g) {
  std::vector<size_t> order(g->rows.size());
  for (size_t p = 0; p < order.size(); ++p) order[p] = p;
  std::stable_sort(order.begin(), order.end(), [g](size_t a, size_t b) { return g->rows[a] < g->rows[b]; });
  VecGroup sorted;
  for (size_t p : order) {
    if (!sorted.rows.empty() && sorted.rows.back() == g->rows[p]) {
      ZLVmsg(r->env->error_channel, error_format(r->env, ZLV_ERR_REPEATED_ROW_IN), e.kind->word,
             g->name.c_str(), g->rownames[p].c_str());
      return -ZLV_ERR_REPEATED_ROW_IN;
    }
    sorted.rows.push_back(g->rows[p]);
    sorted.values.push_back(g->values[p]);
    sorted.rownames.push_back(g->rownames[p]);
  }
  g->rows = std::move(sorted.rows);
  g->values = std::move(sorted.values);
  g->rownames = std::move(sorted.rownames);
  return 0;
}

// The active ranges: the listed rows become ranged rows with the values.
int modify_active_ranges(RevReader *r, const VecGroup &g) {
  if (!r->lp->data->rngval) {
    ZLVmsgstr(r->env->error_channel, error_format(r->env, ZLV_ERR_NO_ACTIVE_RANGES_LOADED_RANGE));
    return -ZLV_ERR_NO_ACTIVE_RANGES_LOADED_RANGE;
  }
  const int cnt = static_cast<int>(g.rows.size());
  int st = -ZLVchgrngval(r->env, r->lp, cnt, g.rows.data(), g.values.data());
  const std::vector<char> ranged(g.rows.size(), 'R');
  if (st == 0) st = -ZLVchgsense(r->env, r->lp, cnt, g.rows.data(), ranged.data());
  return st;
}

// An extra vector: listed rows it has get the new value, the others are
// added.
int merge_extra(RevReader *r, int k, const VecGroup &g) {
  const ProblemData *d = r->lp->data;
  std::vector<int> ind(d->rimmatind + d->rimbeg[k], d->rimmatind + d->rimbeg[k] + d->rimcnt[k]);
  std::vector<double> val(d->rimmatval + d->rimbeg[k], d->rimmatval + d->rimbeg[k] + d->rimcnt[k]);
  for (size_t p = 0; p < g.rows.size(); ++p) {
    const auto it = std::find(ind.begin(), ind.end(), g.rows[p]);
    if (it != ind.end()) {
      val[static_cast<size_t>(it - ind.begin())] = g.values[p];
    } else {
      ind.push_back(g.rows[p]);
      val.push_back(g.values[p]);
    }
  }
  mps_sort_by_index(static_cast<int>(ind.size()), ind.data(), val.data());
  return rev_set_rim_entries(r, k, ind, val);
}

int apply_modify(RevReader *r, VectorEdits *e, RevCounts *c) {
  VecGroup &g = e->open;
  int st = sort_group(r, *e, &g);
  if (st != 0) return st;
  const int cnt = static_cast<int>(g.rows.size());
  if (g.rim >= 0) {
    st = merge_extra(r, g.rim, g);
  } else if (e->kind->type == kRimRhs) {
    st = -ZLVchgrhs(r->env, r->lp, cnt, g.rows.data(), g.values.data());
  } else {
    st = modify_active_ranges(r, g);
  }
  if (st != 0) return st;
  ++c->modified;
  c->values_modified += cnt;
  return 0;
}

int close_group(RevReader *r, VectorEdits *e, RevCounts *c) {
  const RevMode mode = e->open_mode;
  e->open_mode = RevMode::kNone;
  if (mode == RevMode::kModify) return apply_modify(r, e, c);
  if (mode != RevMode::kBefore && mode != RevMode::kAfter) return 0;
  const int st = sort_group(r, *e, &e->open);
  if (st == 0) e->added.push_back(std::move(e->open));
  return st;
}

int not_a_name(RevReader *r, const VectorEdits &e, const char *name) {
  return mps_report_error(r->env, e.kind->not_a_name, name, r->rd->line_number);
}

int mark_removed(RevReader *r, VectorEdits *e, const char *name) {
  const int k = rev_find_rim(r->lp->data, name, e->active_name, e->kind->type);
  if (k == kActive) return rev_line_error(r, e->kind->delete_active);
  if (k < 0) return not_a_name(r, *e, name);
  char &m = e->revised[static_cast<size_t>(k)];
  if (m) return mps_report_error(r->env, ZLV_ERR_REPEATED_REVISION, name, r->rd->line_number);
  m = 1;
  e->remove[static_cast<size_t>(k)] = 1;
  return 0;
}

int open_group(RevReader *r, VectorEdits *e, RevMode mode, const char *name) {
  e->open = VecGroup{};
  e->open.name = name;
  e->open.line = r->rd->line_number;
  if (mode == RevMode::kModify) {
    const int k = rev_find_rim(r->lp->data, name, e->active_name, e->kind->type);
    if (k < kActive) return not_a_name(r, *e, name);
    char &done = k == kActive ? e->active_revised : e->revised[static_cast<size_t>(k)];
    if (done) return mps_report_error(r->env, ZLV_ERR_REPEATED_REVISION, name, r->rd->line_number);
    done = 1;
    e->open.rim = k;
  } else if (static_cast<int>(e->added.size()) >= e->vector_limit) {
    return rev_line_error(r, ZLV_ERR_MORE_EXTRA_RIM_VECTORS, r->lp->data->rimspace);
  }
  e->open_mode = mode;
  return 0;
}

// The pairs of a data line: rows only (the objective row and free rows are
// skipped without a word).
int read_entries(RevReader *r, VectorEdits *e, const char *pos) {
  MpsLineReader *rd = r->rd;
  int count = 0;
  rev_read_pairs(r, pos, &count);
  for (int k = 0; k < count; ++k) {
    RevRow row{};
    double v = 0.0;
    const int st = rev_pair(r, k, &row, &v);
    if (st != 0) return st;
    if (row.kind != RevRowKind::kRow) continue;
    if (++e->entries > e->entry_limit) return rev_line_error(r, e->kind->too_many, e->entry_limit);
    e->open.rows.push_back(row.index);
    e->open.values.push_back(v);
    e->open.rownames.push_back(rd->name[k]);
  }
  return 0;
}

int data_line(RevReader *r, VectorEdits *e, RevMode mode, const char *pos, RevCounts *c) {
  char *name = r->rd->name[2];
  pos = rev_name_field(r, pos, name);
  if (mode == RevMode::kDelete) return mark_removed(r, e, name);
  if (mode == RevMode::kNone) return 0;
  int st = 0;
  if (e->open_mode != mode || e->open.name != name) {
    st = close_group(r, e, c);
    if (st == 0) st = open_group(r, e, mode, name);
  }
  if (st == 0) st = read_entries(r, e, pos);
  return st;
}

int parse(RevReader *r, VectorEdits *e, RevCounts *c) {
  const int st = rev_section_lines(r, [r, e, c](RevLine kind, RevMode mode, const char *rest) {
    if (kind != RevLine::kCommand) return data_line(r, e, mode, rest, c);
    return rev_vector_command(
        r, mode, rest, [r, e, c] { return close_group(r, e, c); },
        [r, e](const char *name) { return mark_removed(r, e, name); });
  });
  return st == 0 ? close_group(r, e, c) : st;
}

// The removed vectors go, then the new ones are appended; a new name that
// already names a vector of the kind is ZLV_ERR_LINE_NAME_REPEATS.
int finish(RevReader *r, VectorEdits *e, RevCounts *c) {
  ProblemData *d = r->lp->data;
  int removed = 0;
  for (char m : e->remove) removed += m;
  if (removed > 0) {
    c->values_deleted += rev_remove_rims(d, e->remove);
    c->deleted += removed;
  }
  if (e->added.empty()) return 0;
  int st = rev_rim_name_room(r, static_cast<int>(e->added.size()));
  std::vector<std::string> earlier;
  for (size_t a = 0; st == 0 && a < e->added.size(); ++a) {
    const VecGroup &g = e->added[a];
    st = rev_check_new_name(r, g.name, e->active_name, e->kind->type, earlier, g.line, e->kind->word);
    earlier.push_back(g.name);
    if (st == 0) st = rev_add_rim(r, e->kind->type, g.name.c_str(), g.rows, g.values);
    if (st == 0) {
      ++c->added;
      c->values_added += static_cast<int>(g.rows.size());
    }
  }
  return st;
}

}  // namespace

int rev_vector_section(RevReader *r, int type, RevCounts *c) {
  ProblemData *d = r->lp->data;
  VectorEdits e;
  e.kind = type == kRimRhs ? &kRhsKind : &kRangeKind;
  e.active_name = type == kRimRhs ? d->rhsname : d->rngname;
  e.remove.assign(static_cast<size_t>(d->nrims), 0);
  e.revised.assign(static_cast<size_t>(d->nrims), 0);
  const int64_t free_vectors = static_cast<int64_t>(d->rimspace) - d->nrims;
  const int64_t free_entries = static_cast<int64_t>(d->rimnzspace) - rev_rim_entries(d);
  e.vector_limit = static_cast<int>(std::clamp<int64_t>(2 * free_vectors, 0, INT_MAX));
  e.entry_limit = static_cast<int>(std::clamp<int64_t>(d->nrows + 2 * free_entries, 0, INT_MAX));
  int st = parse(r, &e, c);
  if (st == 0) st = finish(r, &e, c);
  if (type == kRimRange) lp_update_simple_flag(r->lp);
  return st;
}
