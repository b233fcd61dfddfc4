// The tests a model writer makes before it opens its file (see
// write_check.h): the caller's arrays of a loaded problem against what its
// load takes (before anything reads them), and every number of the problem
// against what the file's reader takes, then its codes
// (write_check_codes.cpp) and the sign of a diagonal Q.
//
// Numbers are taken in the caller's units, as the writers write them: a
// scaled problem's stored values differ from them by powers of two, which
// can carry a value across the limit of the text files.
#include "files/write_check.h"

#include <cmath>
#include <string>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "files/write_common.h"
#include "files/write_services.h"
#include "problem/caller_rows.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// The MPS and LP readers refuse an exponent above 37: no number of this
// magnitude or more reads back from a text file.
constexpr double kTextLargest = 1e38;
// Rim vectors of type 1 (free rows) keep their entries in the matrix arrays.
constexpr int kRimFreeRow = 1;

// What the file takes of a number.
struct Limits {
  double largest;   // magnitudes from this one up are refused
  bool non_finite;  // NaN and infinity are refused
};

Limits limits_of(WriteFile file) {
  switch (file) {
    case WriteFile::kMps:
    case WriteFile::kQp:
    case WriteFile::kSos:
      return {kTextLargest, true};
    case WriteFile::kLp:
      return {kTextLargest, false};
    case WriteFile::kSav:
      break;
  }
  return {HUGE_VAL, true};
}

// The first entry found that the file cannot hold, and where it is.
struct Finding {
  const char *what = nullptr;
  double value = 0.0;
  int col = -1, row = -1;
  const char *group = nullptr;  // "SOS set", "user cut", ...: set numbers one of them
  int set = -1;
};

struct Scan {
  const ProblemData *d;
  Limits limits;
  Finding found;
  // Notes v as the finding when the file cannot hold it and nothing was
  // found before; true when a finding exists.
  bool test(double v, const char *what, int col, int row, const char *group = nullptr,
            int set = -1) {
    if (found.what) return true;
    const bool bad = std::isfinite(v) ? std::fabs(v) >= limits.largest : limits.non_finite;
    if (bad) found = Finding{what, v, col, row, group, set};
    return bad;
  }
};

double col_scale(const ProblemData *d, int j) { return d->colscale ? d->colscale[j] : 1.0; }

void scan_columns(Scan &s) {
  const ProblemData *d = s.d;
  for (int j = 0; j < d->ncols; ++j) {
    if (s.test(write_obj(d, j), "objective coefficient", j, -1)) return;
    // Infinite bounds have words of their own; a finite one (a lower bound
    // of 1e38 or an upper bound of -1e38 are finite) is a number.
    if (!write_lower_infinite(d, j) && s.test(write_lower(d, j), "lower bound", j, -1)) return;
    if (!write_upper_infinite(d, j) && s.test(write_upper(d, j), "upper bound", j, -1)) return;
    for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p)
      if (s.test(write_coef(d, p, j), "coefficient", j, d->matind[p])) return;
  }
}

void scan_rows(Scan &s) {
  const ProblemData *d = s.d;
  for (int i = 0; i < d->nrows; ++i) {
    if (s.test(write_rhs(d, i), "right-hand side", -1, i)) return;
    if (d->rngval && s.test(d->rngval[i], "range value", -1, i)) return;
  }
  for (int k = 0; k < d->nrims; ++k) {
    const double *value = d->rimtype[k] == kRimFreeRow ? d->matval : d->rimmatval;
    for (int p = d->rimbeg[k]; p < d->rimbeg[k] + d->rimcnt[k]; ++p)
      if (s.test(value[p], "entry", -1, -1, "rim vector", k)) return;
  }
}

// offdiagonal: what the file writes of an entry off the diagonal, as a
// multiple of it (the LP file writes Q as [ ... ] / 2, where the term of
// x * y holds q_xy + q_yx).
void scan_q(Scan &s, const Problem *lp, double offdiagonal) {
  const ProblemData *d = s.d;
  QView q{};
  qp_view(lp, &q);
  if (q.nonzeros == 0) return;
  for (int j = 0; j < d->ncols; ++j) {
    if (!q.general) {
      const double v = j < q.nonzeros ? q.value[j] * col_scale(d, j) * col_scale(d, j) : 0.0;
      if (s.test(v, "quadratic coefficient", j, -1)) return;
      continue;
    }
    for (int p = q.begin[j]; p < q.begin[j] + q.count[j]; ++p) {
      const int i = q.index[p];
      // The entry's place is named by its column alone (its row is a column too).
      const double v = q.value[p] * col_scale(d, i) * col_scale(d, j);
      const bool doubled = i != j && offdiagonal != 1.0;
      if (s.test(i == j ? v : offdiagonal * v,
                 doubled ? "off-diagonal quadratic coefficient as written (doubled)"
                         : "quadratic coefficient",
                 j, -1))
        return;
    }
  }
}

void scan_sos(Scan &s, const SosView &sos) {
  for (int k = 0; k < sos.count; ++k)
    for (int p = sos.begin[k]; p < sos.begin[k + 1]; ++p)
      if (s.test(sos.weight[p], "weight", sos.index[p], -1, "SOS set", k)) return;
}

void scan_cuts(Scan &s, const CutSet *set, const char *group) {
  CutRows rows{};
  cutset_rows(set, &rows);
  for (int i = 0; i < rows.rows; ++i) {
    if (s.test(rows.rhs[i], "right-hand side", -1, -1, group, i)) return;
    for (int p = rows.begin[i]; p < rows.begin[i + 1]; ++p)
      if (s.test(rows.value[p], "coefficient", rows.index[p], -1, group, i)) return;
  }
}

// " of column 'x' in row 'c'", " of column 'x' in SOS set 3", ... for the
// message.
std::string place(Environment *env, const ProblemData *d, const Finding &f) {
  std::string where;
  if (f.col >= 0)
    where += std::string(" of column '") + column_name(env, d->colname, d->ncols, f.col) + "'";
  const char *joint = f.col >= 0 ? " in " : " of ";
  if (f.row >= 0)
    where += joint + std::string("row '") + row_name(env, d->rowname, d->nrows, f.row) + "'";
  if (f.group) where += joint + std::string(f.group) + " " + std::to_string(f.set + 1);
  return where;
}

int report_number(Environment *env, const ProblemData *d, const Finding &f, const char *filename) {
  ZLVmsg(env->error_channel, "%s",
         error_format(env, ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION));
  const std::string where = place(env, d, f);
  if (std::isfinite(f.value)) {
    ZLVmsg(env->error_channel,
           "The %s%s is %g, beyond the numbers the file holds (below 1e38); '%s' is not "
           "written.\n",
           f.what, where.c_str(), f.value, filename);
  } else {
    ZLVmsg(env->error_channel, "The %s%s is not a finite number; '%s' is not written.\n", f.what,
           where.c_str(), filename);
  }
  return -ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION;
}

}  // namespace

bool write_text_number_readable(double v) { return std::isfinite(v) && std::fabs(v) < kTextLargest; }

int write_check_caller_arrays(Environment *env, Problem *lp, const char *filename) {
  const int st = lp_check_caller_arrays(env, lp);
  if (st) {
    ZLVmsg(env->error_channel,
           "The caller's arrays of the problem hold what its load refuses; '%s' is not written.\n",
           filename);
    return st;
  }
  return lp_follow_caller_rows(env, lp);
}

int write_check_model(Environment *env, Problem *lp, const char *filename, WriteFile file,
                      const Problem *cut_owner) {
  const ProblemData *d = lp->data;
  const ProblemData *cuts = (cut_owner ? cut_owner : lp)->data;
  Scan s{d, limits_of(file), {}};
  SosView sos{};
  mip_sos_view(lp, &sos);
  // The QP file holds Q alone, the SOS file the sets alone.
  const bool model = file != WriteFile::kQp && file != WriteFile::kSos;
  if (file == WriteFile::kQp) sos = SosView{};
  if (model) scan_columns(s);
  if (model) scan_rows(s);
  if (file != WriteFile::kSos) scan_q(s, lp, file == WriteFile::kLp ? 2.0 : 1.0);
  scan_sos(s, sos);
  if (file == WriteFile::kLp || file == WriteFile::kSav) {
    scan_cuts(s, cuts->usercuts, "user cut");
    scan_cuts(s, cuts->lazycons, "lazy constraint");
  }
  if (s.found.what) return report_number(env, d, s.found, filename);
  const int st = write_check_codes(env, lp, filename, file, cut_owner);
  if (st) return st;
  if (file != WriteFile::kSos && qp_check_problem_signs(lp) != 0) {
    ZLVmsg(env->error_channel, "%s", error_format(env, ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE));
    ZLVmsg(env->error_channel,
           "A diagonal value of Q has the wrong sign for the objective sense; '%s' is not "
           "written.\n",
           filename);
    return -ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE;
  }
  return 0;
}
