// The MPS reader's set sections: RHS, RANGES and BOUNDS (the first set of
// each is the model's, later sets are checked and, in rim mode, kept as rim
// vectors), the end of the file and the rim vectors of later sets.
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/nametab.h"
#include "env/param.h"
#include "env/run_options.h"
#include "files/mps_qsection.h"
#include "files/mps_read.h"
#include "zolva.h"

namespace {

constexpr int kObjWarnLimit = 5;
constexpr int kScWarnLimit = 5;
constexpr unsigned char kGotLower = 0x01;
constexpr unsigned char kGotUpper = 0x02;
constexpr double kIntTol = 1e-10;

int print_line_error(Environment *env, int code, int line_number) {
  ZLVmsg(env->error_channel, error_format(env, code), line_number);
  return -code;
}


int starts(const MpsState *st, const char *keyword) {
  return text_starts_with_nocase(keyword, st->rd->line);
}

// The end of the model: an ENDATA line, or the end of the file (the line
// buffer is empty there).  A file that simply ends is a model without its
// ENDATA line, wherever after COLUMNS it ends: the tail warns that ENDATA is
// missing, instead of an unrecognized section being reported for the end.
int at_model_end(const MpsState *st) { return starts(st, "ENDATA") || st->rd->line[0] == '\0'; }

// The quadratic objective: Q whole (QMATRIX) or its lower triangle (QUADOBJ).
bool at_q_section(const MpsState *st) {
  return mps_is_qmatrix_line(st->rd->line) || mps_is_quadobj_line(st->rd->line);
}

// A range value of the first RANGES set on row i.  1 when the rest of the
// line is to be skipped (free row), else 0 or an error status.
int apply_range(MpsState *st, int i, double r, const char *row) {
  switch (st->sense[i]) {
    case 'G':
      st->rng[i] = std::fabs(r);
      break;
    case 'L':
      st->rng[i] = -std::fabs(r);
      break;
    case 'E':
      st->rng[i] = r;
      break;
    case 'N':
      ZLVmsg(st->env->warning_channel, "Warning:  %s '%.255s' value for free row '%.255s' ignored.\n",
             "RANGES", st->rngname, row);
      return 1;
    default:  // 'R': ranged already
      ZLVmsg(st->env->error_channel, error_format(st->env, ZLV_ERR_REPEATED_ROW_IN), "RANGES",
             st->rngname, row);
      return -ZLV_ERR_REPEATED_ROW_IN;
  }
  st->sense[i] = 'R';
  return 0;
}

// The pairs of one RHS or RANGES line.
int set_pairs(MpsState *st, int section, int count, bool first_set, int *obj_warnings) {
  Environment *env = st->env;
  MpsLineReader *rd = st->rd;
  const char *word = section == MPS_SET_RHS ? "RHS" : "RANGES";
  for (int p = 0; p < count; ++p) {
    const char *row = rd->name[p];
    if (row[0] == '$') break;
    double value = 0.0;
    int i = -1;
    int s = mps_pair(st, p, &value, &i);
    if (s) return s;
    if (i < 0) {
      if (section == MPS_SET_RANGES)
        ZLVmsg(env->warning_channel, "Warning, objective coefficient in %s section ignored.\n",
               word);
      else if ((*obj_warnings)++ < kObjWarnLimit)
        ZLVmsg(env->warning_channel, "Warning, line %d:  OBJ coefficient in %s section ignored.\n",
               rd->line_number, word);
      continue;
    }
    if (first_set) {
      if (section == MPS_SET_RHS) {
        st->rhs[i] = value;
      } else {
        s = apply_range(st, i, value, row);
        if (s == 1) break;
        if (s) return s;
      }
    } else if (st->req->rim_mode) {
      s = mps_rim_add(st, i, value);
      if (s) return s;
    }
  }
  return 0;
}

// One RHS or RANGES section; the current line is its section line.
int read_set_section(MpsState *st, int section) {
  Environment *env = st->env;
  MpsLineReader *rd = st->rd;
  const char *word = section == MPS_SET_RHS ? "RHS" : "RANGES";
  char *first_name = section == MPS_SET_RHS ? st->rhsname : st->rngname;
  char current[kMpsNameMax + 1] = "";
  int nsets = 0;
  int obj_warnings = 0;
  bool rim_open = false;
  st->section_rim0 = st->nrim;
  st->fixed = 0;
  while (mps_next_data_line(rd)) {
    if (mps_is_blank(rd->line)) continue;
    int count = 0;
    mps_cut_pairs_line(st, rd->name[2], &count, 1);  // by columns the set name may be blank
    int s = 0;
    if (nsets == 0) {
      std::strcpy(first_name, rd->name[2]);
      std::strcpy(current, rd->name[2]);
      ZLVmsg(env->results_channel, "Selected %-10s name:  %.255s\n",
             section == MPS_SET_RHS ? "RHS" : "range", first_name);
      nsets = 1;
    } else if (std::strcmp(rd->name[2], current) != 0) {
      if (std::strcmp(rd->name[2], first_name) == 0) {
        ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_LINE_NAME_REPEATS), rd->line_number,
               word, rd->name[2]);
        return -ZLV_ERR_LINE_NAME_REPEATS;
      }
      if (rim_open) s = mps_rim_end(st, word, current);
      rim_open = false;
      if (!s && st->req->rim_mode) {
        s = mps_rim_check_repeat(st, word, rd->name[2]);
        if (!s) s = mps_rim_begin(st, section == MPS_SET_RHS ? 2 : 3, rd->name[2]);
        rim_open = true;
      }
      if (s) return s;
      std::strcpy(current, rd->name[2]);
      ++nsets;
    }
    s = set_pairs(st, section, count, nsets == 1, &obj_warnings);
    if (s) return s;
  }
  if (rim_open) {
    int s = mps_rim_end(st, word, current);
    if (s) return s;
  }
  if (obj_warnings > kObjWarnLimit)
    ZLVmsg(env->warning_channel, "%d OBJ warnings not printed.\n", obj_warnings - kObjWarnLimit);
  return 0;
}

// Every column still of type 'B' is binary.
void settle_binary(MpsState *st) {
  for (int j = 0; j < st->ncols; ++j)
    if (st->ctype[j] == 'B') st->ub[j] = 1.0;
}

void warn_fractional(MpsState *st, double v, int j) {
  const double frac = v - std::floor(v);
  if (frac > kIntTol && frac < 0.9999999999)
    ZLVmsg(st->env->warning_channel,
           "Warning:  Non-integral bound value %g for integer column '%.255s'.\n", v,
           nametab_name(st->cols, j));
}

// The first set's bounds are the columns'; decide the integer columns.
void settle_integers(MpsState *st) {
  const unsigned char *f = st->set_flags;
  for (int j = 0; j < st->ncols; ++j) {
    char &t = st->ctype[j];
    if (t == 'C' || t == 'S') continue;
    const double lo = st->lb[j];
    const double up = st->ub[j];
    if (f[j] & kGotUpper) warn_fractional(st, up, j);
    if (f[j] & kGotLower) warn_fractional(st, lo, j);
    if (t != 'N') {
      const bool up_is_one = std::fabs(up - 1.0) <= kIntTol;
      if ((f[j] & kGotUpper) && !up_is_one) t = 'I';
      if ((f[j] & kGotUpper) && up_is_one && lo == 0.0) t = 'B';
      if ((f[j] & kGotLower) && lo != 0.0) t = 'I';
      // A column without any bound in the set stays binary.
      if (f[j] && !up_is_one) t = 'I';
    }
    if (t == 'B') st->ub[j] = 1.0;
  }
}

// The end of one bound set: warnings, semi-continuous lower bounds, then
// the first set settles the columns and a later one becomes rim vectors.
int end_bound_set(MpsState *st, bool first_set, const char *name) {
  Environment *env = st->env;
  double *lo = first_set ? st->lb : st->set_lb;
  double *up = first_set ? st->ub : st->set_ub;
  const unsigned char *f = st->set_flags;
  mps_check_bound_set(env, st->ncols, lo, up, f, name, st->cols->names);
  for (int j = 0; j < st->ncols; ++j) {
    if (st->ctype[j] != 'S' || (f[j] & kGotLower) || std::fabs(up[j]) <= kIntTol) continue;
    lo[j] = 1.0;
    if (st->sc_warnings++ < kScWarnLimit)
      ZLVmsg(env->warning_channel,
             "Warning:  Lower bound of 1.0 assumed for semi-continuous column \n"
             "          '%.255s' in bound '%.255s'\n",
             nametab_name(st->cols, j), name);
  }
  if (first_set) {
    settle_integers(st);
    return 0;
  }
  if (!st->req->rim_mode) return 0;
  int s = mps_rim_begin(st, 4, name);
  for (int j = 0; j < st->ncols && !s; ++j)
    if (lo[j] != 0.0) s = mps_rim_add(st, j, lo[j]);
  if (!s) s = mps_rim_end(st, "BOUNDS", name);
  if (!s) s = mps_rim_begin(st, 5, name);
  for (int j = 0; j < st->ncols && !s; ++j)
    if (up[j] < 1e17) s = mps_rim_add(st, j, up[j]);
  if (!s) s = mps_rim_end(st, "BOUNDS", name);
  return s;
}

// Applies one bound line to column j of the current set.
int apply_bound(MpsState *st, const char *type, int j, double v, bool first_set) {
  Environment *env = st->env;
  const int line = st->rd->line_number;
  double &lo = first_set ? st->lb[j] : st->set_lb[j];
  double &up = first_set ? st->ub[j] : st->set_ub[j];
  unsigned char &f = st->set_flags[j];
  char &t = st->ctype[j];
  char code[3] = {static_cast<char>(std::toupper(static_cast<unsigned char>(type[0]))),
                  static_cast<char>(std::toupper(static_cast<unsigned char>(type[1]))), '\0'};
  if (!std::strcmp(code, "UP") || !std::strcmp(code, "UI") || !std::strcmp(code, "SC")) {
    if (f & kGotUpper) return mps_report_error(env, ZLV_ERR_REPEATED_UPPER_BOUND, nullptr, line);
    up = v;
    f |= kGotUpper;
    if (first_set && code[0] == 'U' && code[1] == 'I') t = 'I';
    if (first_set && code[0] == 'S') t = (t == 'I' || t == 'B') ? 'N' : 'S';
  } else if (!std::strcmp(code, "LO") || !std::strcmp(code, "LI") || !std::strcmp(code, "MI")) {
    if (f & kGotLower) return mps_report_error(env, ZLV_ERR_REPEATED_LOWER_BOUND, nullptr, line);
    lo = code[0] == 'M' ? -ZLV_INFBOUND : v;
    f |= kGotLower;
    if (first_set && code[1] == 'I' && code[0] == 'L') t = t == 'S' ? 'N' : 'I';
  } else if (!std::strcmp(code, "PL")) {
    if (f & kGotUpper) return mps_report_error(env, ZLV_ERR_REPEATED_UPPER_BOUND, nullptr, line);
    up = ZLV_INFBOUND;
    f |= kGotUpper;
  } else if (!std::strcmp(code, "FX") || !std::strcmp(code, "FR") || !std::strcmp(code, "BV")) {
    if (f) {
      const int err = code[1] == 'X' ? ZLV_ERR_FX_BOUND_ILLEGAL
                      : code[1] == 'R' ? ZLV_ERR_FR_BOUND_ILLEGAL
                                       : ZLV_ERR_BV_BOUND_ILLEGAL;
      return mps_report_error(env, err, nullptr, line);
    }
    if (code[1] == 'X') {
      lo = up = v;
    } else if (code[1] == 'R') {
      lo = -ZLV_INFBOUND;
      up = ZLV_INFBOUND;
    } else {
      lo = 0.0;
      up = 1.0;
      if (first_set) t = 'B';
    }
    f = kGotLower | kGotUpper;
  } else {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_UNRECOGNIZED_BOUND_TYPE), line, type);
    return -ZLV_ERR_UNRECOGNIZED_BOUND_TYPE;
  }
  return 0;
}

// Starts a bound set: nothing given yet, bounds 0 and infinity.
int start_bound_set(MpsState *st, bool first_set) {
  const int n = st->ncols;
  std::memset(st->set_flags, 0, static_cast<size_t>(n));
  if (first_set) return 0;
  if (!st->set_lb) {
    st->set_lb = mem_alloc_n<double>(static_cast<size_t>(n));
    st->set_ub = mem_alloc_n<double>(static_cast<size_t>(n));
    if (!st->set_lb || !st->set_ub) return ZLV_ERR_NO_MEMORY;
  }
  for (int j = 0; j < n; ++j) {
    st->set_lb[j] = 0.0;
    st->set_ub[j] = ZLV_INFBOUND;
  }
  return 0;
}

bool known_bound_type(const char *type) {
  if (!type[0] || !type[1] || type[2]) return false;
  for (const char *t : {"UP", "UI", "LO", "LI", "FX", "FR", "MI", "PL", "BV", "SC"})
    if (text_starts_with_nocase(t, type)) return true;
  return false;
}

bool column_named(const MpsState *st, int j, const char *name) {
  const char *have = nametab_name(st->cols, j);
  return have && std::strcmp(have, name) == 0;
}

// The column a bound line names, or -1.  Bound lines mostly come in the
// columns' order, a column's bounds together, so the column of the last
// bound line and the one after it are tried before the name table.  (Only
// where a name repeats could the table give another column; such a file is
// refused when it is assembled.)
int bound_column(MpsState *st, const char *name) {
  const int last = st->bound_col;
  int j = -1;
  if (last >= 0 && column_named(st, last, name)) {
    j = last;
  } else if (column_named(st, last + 1, name)) {
    j = last + 1;
  } else {
    j = nametab_find(st->cols, name);
  }
  if (j >= 0) st->bound_col = j;
  return j;
}

// Whether the bound line cut into rd->field[0] (type), rd->name[3] (column)
// and rd->field[1] (value) can be meant.  Prints nothing.
bool bound_fields_valid(MpsState *st) {
  const MpsLineReader *rd = st->rd;
  if (rd->name[3][0] == '$') return true;  // the line is skipped
  return known_bound_type(rd->field[0]) && bound_column(st, rd->name[3]) >= 0 &&
         mps_number_ok(rd->field[1], rd->classes);
}

// The bound line by fields: type, set, column, value; the position after them.
const char *bound_fields_free(MpsState *st, int *truncations) {
  Environment *env = st->env;
  MpsLineReader *rd = st->rd;
  const int line = rd->line_number;
  const char *pos = mps_get_type_field(env, rd->line, rd->field[0], rd->classes, line, truncations);
  pos = mps_get_name_field(env, pos, rd->name[2], rd->classes, line, truncations);
  pos = mps_get_name_field(env, pos, rd->name[3], rd->classes, line, truncations);
  return mps_get_short_field(env, pos, rd->field[1], rd->classes, line, truncations);
}

// Cuts a bound line into type, set, column and value, by fields or, when
// that reading cannot be meant and the fixed columns' can, by columns (see
// mps_read.h).
void cut_bound_line(MpsState *st) {
  MpsLineReader *rd = st->rd;
  if (!mps_is_fixed_aligned(rd->line)) {
    bound_fields_free(st, &rd->truncations);
    return;
  }
  // Once the file reads by columns, the cut by fields is only the fallback
  // and is not tried first.
  if (!st->fixed) {
    int quiet = kMpsWarnLimit;  // a trial reading warns about nothing
    const char *end = bound_fields_free(st, &quiet);
    const bool free_ok = bound_fields_valid(st) && (rd->name[3][0] == '$' || mps_is_blank(end));
    if (free_ok && !mps_fixed_blank_inside(rd->line)) {
      // Nothing was cut: the trial's fields are the reading by fields itself.
      if (quiet != kMpsWarnLimit) bound_fields_free(st, &rd->truncations);
      return;
    }
  }
  char *rest = rd->name[0];
  mps_fixed_field(rd->line, 5, rest);
  bool fixed_ok = rest[0] == '\0';
  mps_fixed_field(rd->line, 6, rest);
  fixed_ok = fixed_ok && rest[0] == '\0';
  mps_fixed_field(rd->line, 1, rd->field[0]);
  mps_fixed_field(rd->line, 2, rd->name[2]);
  mps_fixed_field(rd->line, 3, rd->name[3]);
  mps_fixed_field(rd->line, 4, rd->field[1]);
  if (fixed_ok && bound_fields_valid(st)) {
    st->fixed = 1;
    return;
  }
  bound_fields_free(st, &rd->truncations);
}

int read_bound_lines(MpsState *st, int *nsets_out) {
  Environment *env = st->env;
  MpsLineReader *rd = st->rd;
  char *type = rd->field[0];
  char *set = rd->name[2];
  char *column = rd->name[3];
  char current[kMpsNameMax + 1] = "";
  int nsets = 0;
  int s = 0;
  st->fixed = 0;
  while (!s && mps_next_data_line(rd)) {
    if (mps_is_blank(rd->line)) continue;
    const int line = rd->line_number;
    cut_bound_line(st);
    if (column[0] == '$') continue;
    double value = 0.0;
    s = mps_read_number(st, rd->field[1], &value);
    if (s) break;
    if (type[0] == '\0') return print_line_error(env, ZLV_ERR_BOUND_TYPE_MISSING, line);
    const int j = bound_column(st, column);
    if (j < 0) return mps_report_error(env, ZLV_ERR_NOT_COLUMN_NAME, column, line);
    if (nsets == 0) {
      std::strcpy(st->bndname, set);
      std::strcpy(current, set);
      ZLVmsg(env->results_channel, "Selected %-10s name:  %.255s\n", "bound", st->bndname);
      nsets = 1;
      s = start_bound_set(st, true);
    } else if (std::strcmp(set, current) != 0) {
      if (std::strcmp(set, st->bndname) == 0) {
        ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_LINE_NAME_REPEATS), line, "BOUNDS",
               set);
        return -ZLV_ERR_LINE_NAME_REPEATS;
      }
      s = end_bound_set(st, nsets == 1, current);
      if (!s && st->req->rim_mode) s = mps_rim_check_repeat(st, "BOUNDS", set);
      if (!s) s = start_bound_set(st, false);
      std::strcpy(current, set);
      ++nsets;
    }
    if (!s) s = apply_bound(st, type, j, value, nsets == 1);
  }
  if (!s && nsets > 0) s = end_bound_set(st, nsets == 1, current);
  *nsets_out = nsets;
  return s;
}

int rim_start_capacity(int param, long long extra, int cap, int *out) {
  long long c = param < 1 ? 1 : param;
  if (extra > c) c = extra;
  if (c > cap) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  *out = static_cast<int>(c);
  return 0;
}

}  // namespace

int mps_read_rhs_ranges(MpsState *st) {
  Environment *env = st->env;
  int s = 0;
  if (starts(st, "RHS")) {
    s = read_set_section(st, MPS_SET_RHS);
    if (s) return s;
  } else {
    ZLVmsg(env->warning_channel, "Warning, line %d:  %s section missing or ", st->rd->line_number,
           "RHS");
    ZLVmsg(env->warning_channel, "out of order.\n");
  }
  if (!starts(st, "RANGES") && !starts(st, "BOUNDS") && !at_q_section(st) && !at_model_end(st))
    return print_line_error(env, ZLV_ERR_EXPECT_RANGES_BOUNDS, st->rd->line_number);
  if (starts(st, "RANGES")) s = read_set_section(st, MPS_SET_RANGES);
  return s;
}

int mps_read_bounds(MpsState *st) {
  Environment *env = st->env;
  if (!starts(st, "BOUNDS")) {
    if (!at_q_section(st) && !at_model_end(st))
      return print_line_error(env, ZLV_ERR_EXPECT_QMATRIX, st->rd->line_number);
    settle_binary(st);
    return 0;
  }
  st->set_flags = mem_calloc_n<unsigned char>(static_cast<size_t>(st->ncols));
  if (!st->set_flags) return ZLV_ERR_NO_MEMORY;
  st->section_rim0 = st->nrim;
  int nsets = 0;
  int s = read_bound_lines(st, &nsets);
  if (s) return s;
  if (nsets == 0) settle_binary(st);
  if (nsets > 1) {
    ZLVmsg(env->warning_channel, "Warning:  More than one bound set specified. ");
    ZLVmsg(env->warning_channel, "Only the first set is used.\n");
  }
  if (st->sc_warnings > kScWarnLimit)
    ZLVmsg(env->warning_channel, "%d semi-continuous bound warnings not printed.\n",
           st->sc_warnings - kScWarnLimit);
  if (starts(st, "RANGES"))
    return print_line_error(env, ZLV_ERR_RANGES_SECTION_OUT_ORDER, st->rd->line_number);
  return 0;
}

int mps_read_tail(MpsState *st) {
  Environment *env = st->env;
  MpsLineReader *rd = st->rd;
  // A section the caller did not ask for is passed over, so that what
  // follows it is still read and checked.
  auto skip_section = [rd] {
    while (mps_next_data_line(rd)) {
    }
  };
  int s = 0;
  if (starts(st, "SOS")) {
    if (st->req->want_sos) s = mps_read_sos(st);
    else skip_section();
    if (s) return s;
  }
  const bool q_section = at_q_section(st);
  if (q_section && st->req->want_q) {
    const int start = param_current_int(env, ZLV_PARAM_QP_NZ_SPACE, 0);
    s = mps_read_qsection(env, rd, st->cols, mps_is_quadobj_line(rd->line), start, &st->q,
                          &st->empty_numeric);
    if (s) return s;
  } else if (q_section) {
    skip_section();
  }
  // Any other line ends the read with an error, as an unknown section does
  // earlier in the file: reading on would drop whatever it holds and what
  // follows it.
  if (!at_model_end(st))
    return print_line_error(env, q_section ? ZLV_ERR_EXPECT_ENDATA : ZLV_ERR_EXPECT_QMATRIX,
                            rd->line_number);
  if (!starts(st, "ENDATA"))
    ZLVmsg(env->warning_channel, "Warning, line %d:  'ENDATA' missing.\n", rd->line_number);
  if (st->rhsname[0] == '\0') {
    if (nametab_find(st->cols, "rhs") < 0) {
      std::strcpy(st->rhsname, "rhs");
      ZLVmsg(env->warning_channel, "Warning:  Blank RHS name changed to 'rhs'.\n");
    } else {
      ZLVmsg(env->warning_channel, "Warning:  Blank RHS name unchanged.  Column with ");
      ZLVmsg(env->warning_channel, "name 'rhs' already exists.\n");
    }
  }
  return 0;
}

int mps_rim_begin(MpsState *st, int type, const char *name) {
  int s = 0;
  if (!st->rimnames) {
    const GeneralParamBlock *g = run_general(st->env);
    const long long extra = static_cast<long long>(st->req->extra_rims) + st->nfree;
    s = rim_start_capacity(g->read_rim_space, extra, kMpsCountCap, &st->rimcap);
    if (!s)
      s = rim_start_capacity(g->read_rim_nz_space, st->req->extra_rimnz, kMpsNzCap, &st->rimnzcap);
    if (s) return s;
    st->rimtype = mem_alloc_n<int>(static_cast<size_t>(st->rimcap));
    st->rimbeg = mem_alloc_n<int>(static_cast<size_t>(st->rimcap) + 1);
    st->rimind = mem_alloc_n<int>(static_cast<size_t>(st->rimnzcap));
    st->rimval = mem_alloc_n<double>(static_cast<size_t>(st->rimnzcap));
    if (!st->rimtype || !st->rimbeg || !st->rimind || !st->rimval) return ZLV_ERR_NO_MEMORY;
    st->rimnames = nametab_create(st->rimcap, 17 * st->rimcap, 'm', 1, &s);
    if (s) return s;
    nametab_set_name_growth(st->rimnames, kMpsRimStep);
    nametab_set_pool_growth(st->rimnames, 17 * kMpsRimStep);
  }
  s = mps_make_room(st->nrim, &st->rimcap, kMpsRimStep, kMpsCountCap, [st](int next) {
    return mps_resize(st->rimtype, next) && mps_resize(st->rimbeg, next + 1);
  });
  if (s) return s;
  s = nametab_add(st->rimnames, 1, &name);
  if (s) return s;
  st->rimtype[st->nrim] = type;
  st->rimbeg[st->nrim] = st->rimnnz;
  ++st->nrim;
  st->rimbeg[st->nrim] = st->rimnnz;
  return 0;
}

int mps_rim_add(MpsState *st, int index, double value) {
  const int s = mps_make_room(st->rimnnz, &st->rimnzcap, kMpsRimNzStep, kMpsNzCap, [st](int next) {
    return mps_resize(st->rimind, next) && mps_resize(st->rimval, next);
  });
  if (s) return s;
  st->rimind[st->rimnnz] = index;
  st->rimval[st->rimnnz] = value;
  ++st->rimnnz;
  st->rimbeg[st->nrim] = st->rimnnz;
  return 0;
}

int mps_rim_end(MpsState *st, const char *section, const char *set_name) {
  const int k = st->nrim - 1;
  const int b = st->rimbeg[k];
  const int n = st->rimnnz - b;
  mps_sort_by_index(n, st->rimind + b, st->rimval + b);
  for (int p = b + 1; p < st->rimnnz; ++p) {
    if (st->rimind[p] != st->rimind[p - 1]) continue;
    // Only RHS and RANGES sets can repeat an index: their indices are rows.
    Environment *env = st->env;
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_REPEATED_ROW_IN), section, set_name,
           nametab_name(st->rows, st->rimind[p]));
    return -ZLV_ERR_REPEATED_ROW_IN;
  }
  return 0;
}

int mps_rim_check_repeat(MpsState *st, const char *section, const char *name) {
  if (!st->rimnames) return 0;
  if (nametab_find(st->rimnames, name) < st->section_rim0) return 0;
  Environment *env = st->env;
  ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_LINE_PAIR_REPEATS), st->rd->line_number,
         section, name);
  return -ZLV_ERR_LINE_PAIR_REPEATS;
}
