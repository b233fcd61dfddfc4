// ZLVdualwrite: the linear-programming dual of a problem, written as an MPS
// file (always a minimization), with the objective shift of the fixed
// columns handed back.
//
// For the primal min (or max, k = 1 instead of -1) c x subject to rows a_i x
// (sense, b_i), bounds l <= x <= u, with the range columns of ranged rows
// among the columns, the dual has
//   one row per column j that is not fixed: sense 'G' when l_j is 0, else
//     'E'; right-hand side k c_j;
//   one column per primal row i: the entries a_ij of the non-fixed columns
//     and objective b_i - sum over fixed j of a_ij l_j, both negated for a
//     'G' row; free for 'E' and 'R' rows, else bounds 0 and infinity;
//   one column "l<j+1>" per non-fixed column with a finite nonzero lower
//     bound (entry -1 in row j, objective -l_j) and one column "u<j+1>" per
//     non-fixed column with a finite upper bound (entry 1, objective u_j).
// The fixed columns (both bounds finite and equal) are left out; their part
// of the objective, k times the sum of c_j l_j, is the objective shift.
// Solved, the dual's optimum plus the shift is -z for a minimization with
// optimum z and z for a maximization.
#include <cstring>
#include <initializer_list>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "files/mps_write.h"
#include "files/name_fields.h"
#include "files/write_check.h"
#include "files/write_common.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

extern "C" int ZLVdualwrite(ZLVenv env, ZLVlp lp, const char *filename, double *objshift);

namespace {

// Limits of the dual's size, those of any problem's names.
constexpr double kMaxDualColumns = 524999999.0;
constexpr double kMaxNameBytes = 2099999999.0;
// Bytes counted per generated name in the size estimate.
constexpr int kGeneratedNameBytes = 17;
constexpr char kBoundSetName[] = "BOUND";

// The dual problem, column-wise.
struct Dual {
  int nrows;   // non-fixed primal columns
  int ncols;   // primal rows + lower-bound columns + upper-bound columns
  int *rowof;  // [ncols_rng] dual row of a primal column, -1 when fixed
  int *beg;    // [ncols + 1]
  int *ind;
  double *val;
  double *obj;              // [ncols]
  unsigned char *free_col;  // [ncols]
  double *rhs;              // [nrows]
  char *sense;              // [nrows]
  double shift;
  WriteNames rownames;  // dual rows
  char **colnames;      // [ncols]: primal row names, then the l and u names
  WriteNames prim_rows;
  char *bound_names;  // store of the l and u names
  const char *objrow;  // name of the objective row (see choose_objrow)
  char made_objrow[kMadeObjectiveRoom];
};

bool is_fixed(const ProblemData *d, int j) {
  return !write_lower_infinite(d, j) && !write_upper_infinite(d, j) &&
         write_lower(d, j) == write_upper(d, j);
}

bool has_lower_column(const ProblemData *d, int j) {
  return !write_lower_infinite(d, j) && write_lower(d, j) != 0.0;
}

void dual_free(Dual *x) {
  mem_free(x->rowof);
  mem_free(x->beg);
  mem_free(x->ind);
  mem_free(x->val);
  mem_free(x->obj);
  mem_free(x->free_col);
  mem_free(x->rhs);
  mem_free(x->sense);
  mem_free(x->colnames);
  mem_free(x->bound_names);
  write_names_free(&x->rownames);
  write_names_free(&x->prim_rows);
}

// Counts the dual's rows and columns and numbers the dual rows.
int size_dual(const ProblemData *d, Dual *x, int *nlower, int *nupper) {
  x->rowof = mem_alloc_n<int>(static_cast<size_t>(d->ncols_rng));
  if (!x->rowof) return ZLV_ERR_NO_MEMORY;
  *nlower = *nupper = 0;
  x->nrows = 0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    x->rowof[j] = is_fixed(d, j) ? -1 : x->nrows++;
    if (x->rowof[j] < 0) continue;
    if (has_lower_column(d, j)) ++*nlower;
    if (!write_upper_infinite(d, j)) ++*nupper;
  }
  const double ncols = static_cast<double>(d->nrows) + *nlower + *nupper;
  if (ncols > kMaxDualColumns) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  x->ncols = static_cast<int>(ncols);
  return 0;
}

// The entries of the dual: the transposed matrix of the non-fixed columns,
// then the bound columns.
int build_dual(const ProblemData *d, Dual *x, int nlower) {
  const int m = d->nrows;
  const size_t nc = static_cast<size_t>(x->ncols);
  x->beg = mem_calloc_n<int>(nc + 1);
  x->obj = mem_calloc_n<double>(nc);
  x->free_col = mem_calloc_n<unsigned char>(nc);
  x->rhs = mem_alloc_n<double>(static_cast<size_t>(x->nrows));
  x->sense = mem_alloc_n<char>(static_cast<size_t>(x->nrows));
  if (!x->beg || !x->obj || !x->free_col || !x->rhs || !x->sense) return ZLV_ERR_NO_MEMORY;
  const double k = d->objsen == 1 ? -1.0 : 1.0;
  for (int i = 0; i < m; ++i) x->obj[i] = write_rhs(d, i);
  for (int j = 0; j < d->ncols_rng; ++j) {
    const int r = x->rowof[j];
    const int end = d->matbeg[j] + d->matcnt[j];
    if (r < 0) {
      const double l = write_lower(d, j);
      if (j < d->ncols) x->shift += k * write_obj(d, j) * l;
      for (int p = d->matbeg[j]; p < end; ++p) x->obj[d->matind[p]] -= write_coef(d, p, j) * l;
      continue;
    }
    x->rhs[r] = j < d->ncols ? k * write_obj(d, j) : 0.0;
    x->sense[r] = !write_lower_infinite(d, j) && write_lower(d, j) == 0.0 ? 'G' : 'E';
    for (int p = d->matbeg[j]; p < end; ++p) ++x->beg[d->matind[p] + 1];
  }
  int lo = m;
  int up = m + nlower;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (x->rowof[j] < 0) continue;
    if (has_lower_column(d, j)) x->beg[++lo] = 1;
    if (!write_upper_infinite(d, j)) x->beg[++up] = 1;
  }
  for (size_t c = 0; c < nc; ++c) x->beg[c + 1] += x->beg[c];
  x->ind = mem_alloc_n<int>(static_cast<size_t>(x->beg[nc]));
  x->val = mem_alloc_n<double>(static_cast<size_t>(x->beg[nc]));
  int *fill = mem_alloc_n<int>(nc);
  if (!x->ind || !x->val || !fill) {
    mem_free(fill);
    return ZLV_ERR_NO_MEMORY;
  }
  std::memcpy(fill, x->beg, sizeof(int) * nc);
  for (int j = 0; j < d->ncols_rng; ++j) {
    const int r = x->rowof[j];
    if (r < 0) continue;
    for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
      const int q = fill[d->matind[p]]++;
      x->ind[q] = r;
      x->val[q] = write_coef(d, p, j);
    }
  }
  lo = m;
  up = m + nlower;
  for (int j = 0; j < d->ncols_rng; ++j) {
    const int r = x->rowof[j];
    if (r < 0) continue;
    if (has_lower_column(d, j)) {
      x->ind[fill[lo]] = r;
      x->val[fill[lo]++] = -1.0;
      x->obj[lo++] = -write_lower(d, j);
    }
    if (!write_upper_infinite(d, j)) {
      x->ind[fill[up]] = r;
      x->val[fill[up]++] = 1.0;
      x->obj[up++] = write_upper(d, j);
    }
  }
  mem_free(fill);
  for (int i = 0; i < m; ++i) {
    const char s = d->sense[i];
    x->free_col[i] = s == 'E' || s == 'R';
    if (s != 'G') continue;
    x->obj[i] = -x->obj[i];
    for (int q = x->beg[i]; q < x->beg[i + 1]; ++q) x->val[q] = -x->val[q];
  }
  return 0;
}

// Names of the dual's rows and columns, with the notices of generated ones.
int name_dual(Environment *env, const ProblemData *d, Dual *x, int nlower) {
  const bool own_rows = d->colname && d->ncols_rng == d->ncols;
  if (!own_rows) ZLVmsgstr(env->warning_channel, "Default row names x1, x2 ... being created.\n");
  if (!d->rowname)
    ZLVmsgstr(env->warning_channel, "Default variable names c1, c2 ... being created.\n");
  double bytes = 0.0;
  for (int i = 0; d->rowname && i < d->nrows; ++i) bytes += std::strlen(d->rowname[i]) + 1.0;
  bytes += kGeneratedNameBytes * (static_cast<double>(x->ncols) - d->nrows);
  if (!own_rows || !d->rowname) bytes += kGeneratedNameBytes * static_cast<double>(x->nrows);
  if (bytes > kMaxNameBytes) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  int st = 0;
  if (own_rows) {
    // The names of the columns that are not fixed.
    x->rownames.count = x->nrows;
    x->rownames.made = mem_alloc_n<char *>(static_cast<size_t>(x->nrows));
    if (!x->rownames.made) return ZLV_ERR_NO_MEMORY;
    for (int j = 0; j < d->ncols; ++j)
      if (x->rowof[j] >= 0) x->rownames.made[x->rowof[j]] = d->colname[j];
    x->rownames.name = x->rownames.made;
  } else {
    st = write_names_init(&x->rownames, x->nrows, nullptr, 'x');
  }
  if (!st) st = write_names_init(&x->prim_rows, d->nrows, d->rowname, 'c');
  const int nbound = x->ncols - d->nrows;
  x->colnames = mem_alloc_n<char *>(static_cast<size_t>(x->ncols));
  x->bound_names = mem_alloc_n<char>(static_cast<size_t>(nbound) * kGeneratedNameBytes + 1);
  if (!st && (!x->colnames || !x->bound_names)) st = ZLV_ERR_NO_MEMORY;
  if (st) return st;
  for (int i = 0; i < d->nrows; ++i) x->colnames[i] = x->prim_rows.name[i];
  char *at = x->bound_names;
  int lo = d->nrows;
  int up = d->nrows + nlower;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (x->rowof[j] < 0) continue;
    if (has_lower_column(d, j)) {
      x->colnames[lo++] = at;
      at += std::sprintf(at, "l%d", j + 1) + 1;
    }
    if (!write_upper_infinite(d, j)) {
      x->colnames[up++] = at;
      at += std::sprintf(at, "u%d", j + 1) + 1;
    }
  }
  return 0;
}

int name_width(const Dual *x, const char *objrow, const char *rhsset) {
  int w = kMpsFixedNameWidth;
  auto take = [&w](const char *s) {
    const int len = static_cast<int>(std::strlen(s));
    if (len > w) w = len;
  };
  take(objrow);
  take(rhsset);
  for (int r = 0; r < x->nrows; ++r) take(x->rownames.name[r]);
  for (int c = 0; c < x->ncols; ++c) take(x->colnames[c]);
  return w;
}

// The dual's objective row is named by the primal's RHS set (or "rhs"), its
// RHS set by the primal's objective.  The objective row stands among the
// dual's rows, which carry the primal's column names: when one of them has
// its name, it takes the first of "rhs", "rhs1", ... that none has, so that
// the file reads back.  0 or ZLV_ERR_NO_MEMORY.
int choose_objrow(Environment *env, const ProblemData *d, Dual *x) {
  const WriteNames &rows = x->rownames;
  const int st = objective_name_apart(
      d->rhsname, "rhs", rows.count, [&rows](int r) -> const char * { return rows.name[r]; },
      x->made_objrow, &x->objrow);
  if (!st && x->objrow == x->made_objrow && d->rhsname && d->rhsname[0])
    warn_objective_renamed(env, d->rhsname, x->objrow, nullptr);
  return st;
}

const char *dual_rhsset(const ProblemData *d) {
  return d->objname && d->objname[0] ? d->objname : "obj";
}

void write_dual(FILE *f, const ProblemData *d, const Dual *x) {
  const char *objrow = x->objrow;
  const char *rhsset = dual_rhsset(d);
  const char *name = d->name ? d->name : "";
  if (x->shift != 0.0)
    std::fprintf(f, "NAME          %.255s.dual (objshift = %18.10e)\n", name, x->shift);
  else
    std::fprintf(f, "NAME          %.255s.dual\n", name);
  std::fprintf(f, "ROWS\n N  %.255s\n", objrow);
  for (int r = 0; r < x->nrows; ++r)
    std::fprintf(f, " %c  %.255s\n", x->sense[r], x->rownames.name[r]);
  MpsPairs pairs{};
  mps_pairs_init(&pairs, f, name_width(x, objrow, rhsset));
  std::fputs("COLUMNS\n", f);
  bool any_free = false;
  for (int c = 0; c < x->ncols; ++c) {
    if (x->obj[c] != 0.0 || x->beg[c] == x->beg[c + 1])
      mps_pair(&pairs, x->colnames[c], objrow, x->obj[c]);
    for (int q = x->beg[c]; q < x->beg[c + 1]; ++q)
      mps_pair(&pairs, x->colnames[c], x->rownames.name[x->ind[q]], x->val[q]);
    mps_pairs_end(&pairs);
    any_free = any_free || x->free_col[c];
  }
  std::fputs("RHS\n", f);
  for (int r = 0; r < x->nrows; ++r)
    if (x->rhs[r] != 0.0) mps_pair(&pairs, rhsset, x->rownames.name[r], x->rhs[r]);
  mps_pairs_end(&pairs);
  if (any_free) {
    std::fputs("BOUNDS\n", f);
    for (int c = 0; c < x->ncols; ++c)
      if (x->free_col[c] && (x->obj[c] != 0.0 || x->beg[c] < x->beg[c + 1]))
        mps_bound_line(&pairs, "FR", kBoundSetName, x->colnames[c], nullptr);
  }
  std::fputs("ENDATA\n", f);
}

// The dual's rows carry the primal's column names and its columns the row
// names: refuses the first name the file cannot hold.  0 or -ZLV_ERR_NOT_VALID_IDENTIFIER
// (printed).
int check_dual_names(Environment *env, const ProblemData *d, const Dual *x) {
  char *sets[2] = {};
  int nsets = 0;
  for (char *given : {d->rhsname, d->objname})
    if (given && given[0]) sets[nsets++] = given;
  // The primal's columns are the dual's rows, and its rows the dual's
  // columns, whose bound lines a leading '$' would hide.
  const int reserved = kMpsNoMarkerWord | kMpsNoDollar;
  const MpsNameList lists[] = {{"Column", x->nrows, x->rownames.name, reserved},
                               {"Row", d->nrows, x->colnames, reserved},
                               {"RHS or objective", nsets, sets, reserved}};
  const char *blank = nullptr;
  return mps_check_names(env, lists, 3, name_width(x, x->objrow, dual_rhsset(d)), &blank);
}

// The first number of the dual that its MPS reader would refuse (a NaN, an
// infinity, a magnitude of 1e38 or more: the primal's data, or a sum of
// them for the objective of a row with fixed columns).  0 or
// -ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION (printed).
int check_dual_numbers(Environment *env, const Dual *x, const char *filename) {
  auto refuse = [&](const char *what, const char *name, double v) {
    ZLVmsg(env->error_channel, "%s",
           error_format(env, ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION));
    ZLVmsg(env->error_channel,
           "The %s of '%.255s' in the dual is %g, which the MPS file does not hold; '%s' is not "
           "written.\n",
           what, name, v, filename);
    return -ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION;
  };
  for (int r = 0; r < x->nrows; ++r)
    if (!write_text_number_readable(x->rhs[r]))
      return refuse("right-hand side", x->rownames.name[r], x->rhs[r]);
  for (int c = 0; c < x->ncols; ++c) {
    if (!write_text_number_readable(x->obj[c]))
      return refuse("objective coefficient", x->colnames[c], x->obj[c]);
    for (int q = x->beg[c]; q < x->beg[c + 1]; ++q)
      if (!write_text_number_readable(x->val[q]))
        return refuse("coefficient", x->colnames[c], x->val[q]);
  }
  return 0;
}

int dual_write(Environment *env, Problem *lp, const char *filename, double *objshift) {
  int st = write_enter(env, &lp);
  if (!st && lp_is_mip(lp)) st = ZLV_ERR_NOT_FOR_MIP;
  if (!st && lp_is_qp(lp)) st = ZLV_ERR_NOT_FOR_QP;
  if (!st && (!filename || !*filename)) st = ZLV_ERR_NO_FILENAME;
  if (st) return st;
  // The dual is built from the caller's arrays of a loaded problem, and
  // from the objective sense, which the setters store unchecked.
  st = write_check_caller_arrays(env, lp, filename);
  if (!st) st = write_check_codes(env, lp, filename, WriteFile::kMps);
  if (st) return st;
  const ProblemData *d = lp->data;
  Dual x{};
  int nlower = 0;
  int nupper = 0;
  st = size_dual(d, &x, &nlower, &nupper);
  if (!st) st = build_dual(d, &x, nlower);
  if (!st) st = name_dual(env, d, &x, nlower);
  if (!st) st = choose_objrow(env, d, &x);
  if (!st) st = check_dual_names(env, d, &x);
  if (!st) st = check_dual_numbers(env, &x, filename);
  FILE *f = nullptr;
  if (!st) st = write_open(env, filename, &f);
  if (!st) {
    write_dual(f, d, &x);
    if (objshift) *objshift = x.shift;
  }
  file_close(filename, &f);
  dual_free(&x);
  return st;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVdualwrite(ZLVenv env, ZLVlp lp, const char *filename, double *objshift) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  return error_return(env, dual_write(env, lp, filename, objshift));
}

}  // extern "C"
