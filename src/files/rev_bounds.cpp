// The BOUNDS section of a revise file.  The active bound vector is the
// problem's column bounds (known by its bound name; every name when it has
// none); an extra bound vector is a pair of rim vectors with its name, the
// lower bounds (type 4, nonzero ones only) followed by the upper bounds
// (type 5, finite ones only).
//
// Every group (consecutive data lines with one vector name) starts from
// lower bound 0 and upper bound infinity for every column and applies its
// lines by the bound-type table.  So a MODIFY group sets both bounds of each
// column it names: a side it does not give goes back to its default (an UP
// line on a column with lower bound 5 leaves it with lower bound 0).
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "env/channel.h"
#include "env/error.h"
#include "files/rev.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;
// A BV bound must lie this close to 1.
constexpr double kBinaryTol = 1e-10;
// Bounds a bound line gave, as the bound-set check of the MPS readers wants
// them.
constexpr unsigned char kGotLower = 0x01;
constexpr unsigned char kGotUpper = 0x02;

// Designations of a group's vector besides the lower rim's index.
constexpr int kActive = -1;
constexpr int kNewVector = -3;

// One bound type: which sides it sets, the code when a side it needs is
// already set, and the column type it gives on the active vector.
struct BoundType {
  const char *code;
  unsigned char sets;     // kGotLower / kGotUpper
  unsigned char refuses;  // sides that must not be set yet
  int refused_code;
  char ctype;
};
constexpr BoundType kBoundTypes[] = {
    {"UP", kGotUpper, kGotUpper, ZLV_ERR_REPEATED_UPPER_BOUND, 'C'},
    {"LO", kGotLower, kGotLower, ZLV_ERR_REPEATED_LOWER_BOUND, 'C'},
    {"FX", kGotLower | kGotUpper, kGotLower | kGotUpper, ZLV_ERR_FX_BOUND_ILLEGAL, 'C'},
    {"FR", kGotLower | kGotUpper, kGotLower | kGotUpper, ZLV_ERR_FR_BOUND_ILLEGAL, 'C'},
    {"MI", kGotLower, kGotLower, ZLV_ERR_REPEATED_LOWER_BOUND, 'C'},
    {"PL", kGotUpper, kGotUpper, ZLV_ERR_REPEATED_UPPER_BOUND, 'C'},
    {"BV", kGotLower | kGotUpper, kGotLower | kGotUpper, ZLV_ERR_BV_BOUND_ILLEGAL, 'B'},
    {"UI", kGotUpper, kGotUpper, ZLV_ERR_REPEATED_UPPER_BOUND, 'I'},
    {"LI", kGotLower, kGotLower, ZLV_ERR_REPEATED_LOWER_BOUND, 'I'},
};

const BoundType *find_type(const char *field) {
  char code[3] = {static_cast<char>(std::toupper(static_cast<unsigned char>(field[0]))),
                  static_cast<char>(std::toupper(static_cast<unsigned char>(field[1]))), '\0'};
  if (field[0] == '\0' || field[1] == '\0' || field[2] != '\0') return nullptr;
  for (const BoundType &t : kBoundTypes) {
    if (std::strcmp(t.code, code) == 0) return &t;
  }
  return nullptr;
}

// One bound group: the bounds of every column, the sides given, the column
// type letters, and the columns it names in first-seen order.
struct BoundGroup {
  std::string name;
  int rim = kNewVector;
  int line = 0;
  std::vector<double> lo, up;
  std::vector<unsigned char> got;
  std::vector<char> ctype;
  std::vector<int> touched;
  std::vector<int> lower_ind, upper_ind;  // a new vector's entries
  std::vector<double> lower_val, upper_val;
};

struct BoundEdits {
  const char *active_name;
  std::vector<char> remove, revised;  // per rim vector (lower rims)
  char active_revised = 0;
  std::vector<BoundGroup> added;
  BoundGroup open;
  RevMode open_mode = RevMode::kNone;
  int new_entries = 0;
  int entry_limit = 0, vector_limit = 0;
};

void start_group(BoundGroup *g, int n) {
  g->lo.assign(static_cast<size_t>(n), 0.0);
  g->up.assign(static_cast<size_t>(n), kInf);
  g->got.assign(static_cast<size_t>(n), 0);
  g->ctype.assign(static_cast<size_t>(n), 'C');
  g->touched.clear();
}

// The entries of a bound pair from a group: nonzero lower bounds, upper
// bounds below infinity, of the columns the group names (in column order).
void group_entries(const BoundGroup &g, std::vector<int> *li, std::vector<double> *lv,
                   std::vector<int> *ui, std::vector<double> *uv) {
  std::vector<int> cols = g.touched;
  std::sort(cols.begin(), cols.end());
  for (int j : cols) {
    const double lo = g.lo[static_cast<size_t>(j)], up = g.up[static_cast<size_t>(j)];
    if (lo != 0.0) li->push_back(j), lv->push_back(lo);
    if (up < kInf) ui->push_back(j), uv->push_back(up);
  }
}

// The active bounds: each named column takes both bounds of the group and,
// when the problem has column types, the type its lines give.
int modify_active(RevReader *r, const BoundGroup &g) {
  std::vector<int> idx;
  std::vector<char> lu;
  std::vector<double> bd;
  for (int j : g.touched) {
    idx.push_back(j), lu.push_back('L'), bd.push_back(g.lo[static_cast<size_t>(j)]);
    idx.push_back(j), lu.push_back('U'), bd.push_back(g.up[static_cast<size_t>(j)]);
  }
  const int st = -ZLVchgbds(r->env, r->lp, static_cast<int>(idx.size()), idx.data(), lu.data(), bd.data());
  if (st != 0) return st;
  if (char *ctype = r->lp->data->ctype) {
    for (int j : g.touched) ctype[j] = g.ctype[static_cast<size_t>(j)];
  }
  return 0;
}

// An extra bound pair: the columns the group names take its bounds, the
// others keep theirs.
int modify_extra(RevReader *r, const BoundGroup &g) {
  const ProblemData *d = r->lp->data;
  std::vector<char> named(static_cast<size_t>(d->ncols), 0);
  for (int j : g.touched) named[static_cast<size_t>(j)] = 1;
  std::vector<int> li, ui;
  std::vector<double> lv, uv;
  group_entries(g, &li, &lv, &ui, &uv);
  // The upper partner follows its lower vector.
  const bool has_upper = g.rim + 1 < d->nrims && d->rimtype[g.rim + 1] == kRimUpper;
  for (int side = 0; side < (has_upper ? 2 : 1); ++side) {
    const int k = g.rim + side;
    std::vector<int> &ind = side == 0 ? li : ui;
    std::vector<double> &val = side == 0 ? lv : uv;
    for (int p = d->rimbeg[k]; p < d->rimbeg[k] + d->rimcnt[k]; ++p) {
      const int j = d->rimmatind[p];
      if (j >= 0 && j < d->ncols && named[static_cast<size_t>(j)]) continue;
      ind.push_back(j);
      val.push_back(d->rimmatval[p]);
    }
    mps_sort_by_index(static_cast<int>(ind.size()), ind.data(), val.data());
    const int st = rev_set_rim_entries(r, k, ind, val);
    if (st != 0) return st;
  }
  return 0;
}

int close_group(RevReader *r, BoundEdits *e, RevCounts *c) {
  const RevMode mode = e->open_mode;
  e->open_mode = RevMode::kNone;
  if (mode == RevMode::kNone || mode == RevMode::kDelete) return 0;
  BoundGroup &g = e->open;
  const ProblemData *d = r->lp->data;
  mps_check_bound_set(r->env, d->ncols, g.lo.data(), g.up.data(), g.got.data(), g.name.c_str(),
                      d->colname);
  if (mode == RevMode::kModify) {
    const int st = g.rim == kActive ? modify_active(r, g) : modify_extra(r, g);
    if (st == 0) ++c->modified;
    return st;
  }
  group_entries(g, &g.lower_ind, &g.lower_val, &g.upper_ind, &g.upper_val);
  e->new_entries += static_cast<int>(g.lower_ind.size() + g.upper_ind.size());
  if (e->new_entries > e->entry_limit) {
    ZLVmsg(r->env->error_channel, error_format(r->env, ZLV_ERR_MORE_COEFFICIENTS_EXTRA_BOUND_PROCESSING),
           e->entry_limit, g.name.c_str());
    return -ZLV_ERR_MORE_COEFFICIENTS_EXTRA_BOUND_PROCESSING;
  }
  g.lo.clear(), g.up.clear(), g.got.clear(), g.ctype.clear();
  e->added.push_back(std::move(g));
  return 0;
}

int mark_removed(RevReader *r, BoundEdits *e, const char *name) {
  const int k = rev_find_rim(r->lp->data, name, e->active_name, kRimLower);
  if (k == kActive) return rev_line_error(r, ZLV_ERR_DELETION_ACTIVE_BOUND_ILLEGAL);
  if (k < 0) return mps_report_error(r->env, ZLV_ERR_NOT_BOUND_NAME, name, r->rd->line_number);
  char &m = e->revised[static_cast<size_t>(k)];
  if (m) return mps_report_error(r->env, ZLV_ERR_REPEATED_REVISION, name, r->rd->line_number);
  m = 1;
  e->remove[static_cast<size_t>(k)] = 1;
  const ProblemData *d = r->lp->data;
  if (k + 1 < d->nrims && d->rimtype[k + 1] == kRimUpper) e->remove[static_cast<size_t>(k) + 1] = 1;
  return 0;
}

int open_group(RevReader *r, BoundEdits *e, RevMode mode, const char *name) {
  const ProblemData *d = r->lp->data;
  e->open = BoundGroup{};
  e->open.name = name;
  e->open.line = r->rd->line_number;
  if (mode == RevMode::kModify) {
    const int k = rev_find_rim(d, name, e->active_name, kRimLower);
    if (k < kActive) return mps_report_error(r->env, ZLV_ERR_NOT_BOUND_NAME, name, r->rd->line_number);
    char &done = k == kActive ? e->active_revised : e->revised[static_cast<size_t>(k)];
    if (done) return mps_report_error(r->env, ZLV_ERR_REPEATED_REVISION, name, r->rd->line_number);
    done = 1;
    e->open.rim = k;
  } else if (2 * static_cast<int>(e->added.size() + 1) > e->vector_limit) {
    return rev_line_error(r, ZLV_ERR_MORE_NEW_EXTRA_RIM_VECTORS, e->vector_limit);
  }
  start_group(&e->open, d->ncols);
  e->open_mode = mode;
  return 0;
}

// Applies one bound line (type field[0], column name[3], number field[1])
// to the open group.
int bound_line(RevReader *r, BoundEdits *e) {
  MpsLineReader *rd = r->rd;
  if (rd->name[3][0] == '$') return 0;
  if (rd->field[0][0] == '\0') return rev_line_error(r, ZLV_ERR_BOUND_TYPE_MISSING);
  const BoundType *t = find_type(rd->field[0]);
  if (!t) return rev_line_error(r, ZLV_ERR_UNRECOGNIZED_BOUND_TYPE, rd->field[0]);
  const int j = rev_find_col(r, rd->name[3]);
  if (j < 0) return mps_report_error(r->env, ZLV_ERR_NOT_COLUMN_NAME, rd->name[3], rd->line_number);
  double v = 0.0;
  int st = mps_parse_number(r->env, rd->field[1], rd->classes, rd->line_number, &v);
  if (st != 0) return st;
  BoundGroup &g = e->open;
  const size_t c = static_cast<size_t>(j);
  if (g.got[c] & t->refuses) {
    return mps_report_error(r->env, t->refused_code, nullptr, rd->line_number);
  }
  switch (t->code[0] == 'U' || t->code[0] == 'L' ? 'V' : t->code[0]) {
    case 'V':  // UP, UI, LO, LI: the number on one side
      (t->sets == kGotUpper ? g.up[c] : g.lo[c]) = v;
      break;
    case 'F':
      if (t->code[1] == 'X') {
        g.lo[c] = g.up[c] = v;
      } else {
        g.lo[c] = -kInf;
        g.up[c] = kInf;
      }
      break;
    case 'M':
      g.lo[c] = -kInf;
      break;
    case 'P':
      g.up[c] = kInf;
      break;
    default:  // BV: 0 and the number, which must be 1
      if (rd->field[1][0] == '\0') v = 1.0;
      if (std::fabs(v - 1.0) > kBinaryTol) return rev_line_error(r, ZLV_ERR_NON_ONE_BOUND_BINARY_VARIABLE);
      g.lo[c] = 0.0;
      g.up[c] = v;
      break;
  }
  if (!g.got[c]) g.touched.push_back(j);
  g.got[c] |= t->sets;
  g.ctype[c] = t->ctype;
  return 0;
}

int data_line(RevReader *r, BoundEdits *e, RevMode mode, RevCounts *c) {
  MpsLineReader *rd = r->rd;
  // Fields start at the second character of the line.
  const char *pos = rd->line[0] ? rd->line + 1 : rd->line;
  if (mode == RevMode::kDelete) {
    rev_name_field(r, pos, rd->name[2]);
    return mark_removed(r, e, rd->name[2]);
  }
  if (mode == RevMode::kNone) return 0;
  pos = mps_get_type_field(r->env, pos, rd->field[0], rd->classes, rd->line_number, &rd->truncations);
  pos = rev_name_field(r, pos, rd->name[2]);
  pos = rev_name_field(r, pos, rd->name[3]);
  mps_get_short_field(r->env, pos, rd->field[1], rd->classes, rd->line_number, &rd->truncations);
  int st = 0;
  if (e->open_mode != mode || e->open.name != rd->name[2]) {
    st = close_group(r, e, c);
    if (st == 0) st = open_group(r, e, mode, rd->name[2]);
  }
  if (st == 0 && mode == RevMode::kModify) ++c->values_modified;
  if (st == 0) st = bound_line(r, e);
  return st;
}

int parse(RevReader *r, BoundEdits *e, RevCounts *c) {
  const int st = rev_section_lines(r, [r, e, c](RevLine kind, RevMode mode, const char *rest) {
    if (kind != RevLine::kCommand) return data_line(r, e, mode, c);
    return rev_vector_command(
        r, mode, rest, [r, e, c] { return close_group(r, e, c); },
        [r, e](const char *name) { return mark_removed(r, e, name); });
  });
  return st == 0 ? close_group(r, e, c) : st;
}

// Removed pairs go, new pairs are appended (a name that repeats is ZLV_ERR_LINE_NAME_REPEATS).
int finish(RevReader *r, BoundEdits *e, RevCounts *c) {
  ProblemData *d = r->lp->data;
  int removed = 0;
  for (size_t k = 0; k < e->remove.size(); ++k) removed += e->remove[k] && d->rimtype[k] == kRimLower;
  if (removed > 0) {
    c->values_deleted += rev_remove_rims(d, e->remove);
    c->deleted += removed;
  }
  if (e->added.empty()) return 0;
  int st = rev_rim_name_room(r, 2 * static_cast<int>(e->added.size()));
  std::vector<std::string> earlier;
  for (size_t a = 0; st == 0 && a < e->added.size(); ++a) {
    const BoundGroup &g = e->added[a];
    st = rev_check_new_name(r, g.name, e->active_name, kRimLower, earlier, g.line, "Bound");
    earlier.push_back(g.name);
    if (st == 0) st = rev_add_rim(r, kRimLower, g.name.c_str(), g.lower_ind, g.lower_val);
    if (st == 0) st = rev_add_rim(r, kRimUpper, g.name.c_str(), g.upper_ind, g.upper_val);
    if (st == 0) {
      ++c->added;
      c->values_added += static_cast<int>(g.lower_ind.size() + g.upper_ind.size());
    }
  }
  return st;
}

}  // namespace

int rev_bounds_section(RevReader *r, RevCounts *c) {
  ProblemData *d = r->lp->data;
  BoundEdits e;
  e.active_name = d->bndname;
  e.remove.assign(static_cast<size_t>(d->nrims) + 1, 0);
  e.revised.assign(static_cast<size_t>(d->nrims) + 1, 0);
  const int64_t free_vectors = static_cast<int64_t>(d->rimspace) - d->nrims;
  const int64_t free_entries = static_cast<int64_t>(d->rimnzspace) - rev_rim_entries(d);
  e.vector_limit = static_cast<int>(std::clamp<int64_t>(2 * free_vectors, 0, INT_MAX));
  e.entry_limit = static_cast<int>(std::clamp<int64_t>(2 * free_entries + 1, 0, INT_MAX));
  int st = parse(r, &e, c);
  if (st == 0) st = finish(r, &e, c);
  lp_update_simple_flag(r->lp);
  return st;
}
