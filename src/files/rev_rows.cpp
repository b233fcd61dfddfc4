// The ROWS section of a revise file: rows (and free rows) deleted, senses
// changed, rows added.  The whole section is parsed first; then rows are
// deleted in runs from the last to the first, senses change in row order,
// and new rows are appended after the last row in file order (rows of sense
// 'N' as free rows, at the end of the free rows).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "env/error.h"
#include "files/rev.h"
#include "problem/cache.h"
#include "problem/freerows.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// Marks of an existing row.
constexpr char kUntouched = 0;
constexpr char kDeleted = 'D';
constexpr char kNewSense = 'M';

struct NewRow {
  char sense;
  std::string name;
  int line;
};

struct RowEdits {
  std::vector<char> mark;        // per row
  std::vector<char> sense;       // per row, with kNewSense
  std::vector<char> free_gone;   // per free row
  std::vector<NewRow> added;
  int limit = 0;                 // new rows allowed
};

int mark_deleted(RevReader *r, RowEdits *e, const char *name) {
  RevRow row{};
  if (!rev_find_row(r, name, &row)) {
    return mps_report_error(r->env, ZLV_ERR_NOT_ROW_NAME, name, r->rd->line_number);
  }
  if (row.kind == RevRowKind::kObjective) {
    return rev_line_error(r, ZLV_ERR_REVISION_OBJECTIVE_ROW_ILLEGAL);
  }
  char &m = row.kind == RevRowKind::kRow ? e->mark[static_cast<size_t>(row.index)]
                                         : e->free_gone[static_cast<size_t>(row.index)];
  if (m != kUntouched) {
    return mps_report_error(r->env, ZLV_ERR_REPEATED_REVISION, name, r->rd->line_number);
  }
  m = kDeleted;
  return 0;
}

// A data line of sense and name: the sense into *sense, the name into out.
int sense_and_name(RevReader *r, const char *pos, char *sense, char *out) {
  const char *rest = nullptr;
  if (!mps_get_sense(pos, r->rd->classes, sense, &rest)) {
    return rev_line_error(r, ZLV_ERR_NO_ROW_SENSE);
  }
  rev_name_field(r, rest, out);
  return 0;
}

int modify_line(RevReader *r, RowEdits *e, const char *pos) {
  char sense = 0;
  char *name = r->rd->name[0];
  int st = sense_and_name(r, pos, &sense, name);
  if (st != 0) return st;
  RevRow row{};
  if (!rev_find_row(r, name, &row)) {
    return mps_report_error(r->env, ZLV_ERR_NOT_ROW_NAME, name, r->rd->line_number);
  }
  if (row.kind == RevRowKind::kObjective) {
    return rev_line_error(r, ZLV_ERR_REVISION_OBJECTIVE_ROW_ILLEGAL);
  }
  if (row.kind == RevRowKind::kFreeRow || sense == 'N') {
    return rev_line_error(r, ZLV_ERR_MODIFICATION_SENSE_N_ILLEGAL);
  }
  const size_t i = static_cast<size_t>(row.index);
  if (e->mark[i] != kUntouched) {
    return mps_report_error(r->env, ZLV_ERR_REPEATED_REVISION, name, r->rd->line_number);
  }
  e->mark[i] = kNewSense;
  e->sense[i] = sense;
  return 0;
}

int add_line(RevReader *r, RowEdits *e, const char *pos) {
  char sense = 0;
  char *name = r->rd->name[0];
  const int st = sense_and_name(r, pos, &sense, name);
  if (st != 0) return st;
  if (static_cast<int>(e->added.size()) >= e->limit) {
    return rev_line_error(r, ZLV_ERR_MORE_NEW_ROWS, e->limit);
  }
  e->added.push_back({sense, name, r->rd->line_number});
  return 0;
}

// The command line's name: rows to delete, or the anchor of new rows (which
// must exist but does not decide where they go).
int command_name(RevReader *r, RowEdits *e, RevMode mode, const char *rest) {
  char *name = r->rd->name[0];
  rev_name_field(r, rest, name);
  if (!name[0]) return 0;
  if (mode == RevMode::kDelete) return mark_deleted(r, e, name);
  RevRow row{};
  if ((mode == RevMode::kBefore || mode == RevMode::kAfter) && !rev_find_row(r, name, &row)) {
    return mps_report_error(r->env, ZLV_ERR_NOT_ROW_NAME, name, r->rd->line_number);
  }
  return 0;
}

int parse(RevReader *r, RowEdits *e) {
  return rev_section_lines(r, [r, e](RevLine kind, RevMode mode, const char *rest) {
    if (kind == RevLine::kCommand) return command_name(r, e, mode, rest);
    if (mode == RevMode::kDelete) {
      rev_name_field(r, rest, r->rd->name[0]);
      return mark_deleted(r, e, r->rd->name[0]);
    }
    return mode == RevMode::kModify ? modify_line(r, e, rest) : add_line(r, e, rest);
  });
}

// The new rows' names before anything is applied: each must be given and
// differ from the objective, from every row and free row that stays, and
// from the other new rows (ZLV_ERR_NO_ROW_NAME for none, ZLV_ERR_ROW_REPEATS for a repeat).
int check_new_names(RevReader *r, const RowEdits &e) {
  std::set<std::string> taken;
  for (const NewRow &n : e.added) {
    if (n.name.empty()) {
      const int line = r->rd->line_number;
      r->rd->line_number = n.line;
      const int st = rev_line_error(r, ZLV_ERR_NO_ROW_NAME);
      r->rd->line_number = line;
      return st;
    }
    RevRow row{};
    bool repeats = !taken.insert(n.name).second;
    if (!repeats && rev_find_row(r, n.name.c_str(), &row)) {
      const size_t k = static_cast<size_t>(row.index);
      repeats = row.kind == RevRowKind::kObjective ||
                (row.kind == RevRowKind::kRow ? e.mark[k] : e.free_gone[k]) != kDeleted;
    }
    if (repeats) return rev_error(r, ZLV_ERR_ROW_REPEATS, n.name.c_str(), nullptr);
  }
  return 0;
}

int matrix_nonzeros(const ProblemData *d) {
  int nz = 0;
  for (int j = 0; j < d->ncols; ++j) nz += d->matcnt[j];
  return nz;
}

// Rows in runs of consecutive marked rows, from the last run to the first;
// then the marked free rows.
int delete_rows(RevReader *r, const RowEdits &e, RevCounts *c) {
  ProblemData *d = r->lp->data;
  const int nz_before = matrix_nonzeros(d);
  for (int i = d->nrows - 1; i >= 0;) {
    if (e.mark[static_cast<size_t>(i)] != kDeleted) {
      --i;
      continue;
    }
    const int last = i;
    while (i >= 0 && e.mark[static_cast<size_t>(i)] == kDeleted) --i;
    const int st = -ZLVdelrows(r->env, r->lp, i + 1, last);
    if (st != 0) return st;
    c->deleted += last - i;
  }
  c->values_deleted += nz_before - matrix_nonzeros(d);
  int gone = 0;
  for (char f : e.free_gone) gone += f == kDeleted;
  if (gone > 0) {
    std::vector<char> remove(static_cast<size_t>(d->nrims), 0);
    for (size_t k = 0; k < e.free_gone.size(); ++k) remove[k] = e.free_gone[k] == kDeleted;
    c->values_deleted += rev_remove_rims(d, remove);
    c->deleted += gone;
  }
  return 0;
}

// New senses in row order, by the row numbers after the deletions.
int change_senses(RevReader *r, const RowEdits &e, RevCounts *c) {
  std::vector<int> rows;
  std::vector<char> senses;
  int gone = 0;
  for (size_t i = 0; i < e.mark.size(); ++i) {
    if (e.mark[i] == kDeleted) ++gone;
    if (e.mark[i] != kNewSense) continue;
    rows.push_back(static_cast<int>(i) - gone);
    senses.push_back(e.sense[i]);
  }
  if (rows.empty()) return 0;
  c->modified += static_cast<int>(rows.size());
  return -ZLVchgsense(r->env, r->lp, static_cast<int>(rows.size()), rows.data(), senses.data());
}

// New free rows at the end of the free rows, each at its place after every
// row that exists (file order among the new rows).
int add_free_rows(RevReader *r, const RowEdits &e) {
  ProblemData *d = r->lp->data;
  int count = 0, first_line = 0;
  for (const NewRow &n : e.added) {
    if (n.sense != 'N') continue;
    if (count++ == 0) first_line = n.line;
  }
  if (count == 0) return 0;
  if (!d->rimtype || !d->rimbeg || !d->rimcnt || !d->rimind ||
      d->nrims + static_cast<int64_t>(count) > d->rimspace) {
    // Reported at the first new free row.
    const int line = r->rd->line_number;
    r->rd->line_number = first_line;
    const int st = rev_line_error(r, ZLV_ERR_MORE_EXTRA_RIM_VECTORS, d->rimspace);
    r->rd->line_number = line;
    return st;
  }
  const int st = rev_rim_name_room(r, count);
  if (st != 0) return st;
  const int base = d->nrows + d->nfreerows;
  for (size_t q = 0; q < e.added.size(); ++q) {
    if (e.added[q].sense != 'N') continue;
    lp_insert_free_row(d, d->nfreerows, base + static_cast<int>(q), e.added[q].name.c_str());
  }
  return 0;
}

int add_rows(RevReader *r, const RowEdits &e, RevCounts *c) {
  int st = add_free_rows(r, e);
  if (st != 0) return st;
  std::vector<char *> names;
  std::vector<char> senses;
  std::vector<double> rhs;
  for (const NewRow &n : e.added) {
    if (n.sense == 'N') continue;
    names.push_back(const_cast<char *>(n.name.c_str()));
    senses.push_back(n.sense);
    rhs.push_back(0.0);
  }
  c->added += static_cast<int>(e.added.size());
  if (names.empty()) return 0;
  st = -ZLVaddrows(r->env, r->lp, 0, static_cast<int>(names.size()), 0, rhs.data(), senses.data(),
                   nullptr, nullptr, nullptr, nullptr, names.data());
  if (st == 0) st = lp_flush_cache(r->env, r->lp);
  return st;
}

}  // namespace

int rev_rows_section(RevReader *r, RevCounts *c) {
  const ProblemData *d = r->lp->data;
  RowEdits e;
  e.mark.assign(static_cast<size_t>(d->nrows), kUntouched);
  e.sense.assign(static_cast<size_t>(d->nrows), 0);
  e.free_gone.assign(static_cast<size_t>(d->nfreerows), kUntouched);
  e.limit = static_cast<int>(std::min<int64_t>(INT_MAX, 2 * (static_cast<int64_t>(d->rowspace) - d->nrows)));
  int st = parse(r, &e);
  if (st == 0) st = check_new_names(r, e);
  if (st == 0) st = delete_rows(r, e, c);
  if (st == 0) st = change_senses(r, e, c);
  const bool added_rows = !e.added.empty();
  if (st == 0) st = add_rows(r, e, c);
  if (c->deleted > 0 || added_rows) rev_index_rows(r);
  return st;
}
