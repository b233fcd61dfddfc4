// The LP-file sections other than the rows: the objective line with its
// quadratic part, the bound lines, the type sections and the SOS section.
//
// Bound lines, for a column with unscaled bounds L and U (every column,
// range columns included, in index order):
//   L = 0, U infinite      no line (unless the column is integer or binary)
//   both infinite          "      x Free"
//   binary, U infinite     " 0 <= x <= Inf"
//   U infinite             "      x >= L"
//   L infinite             " -Inf <= x <= U"
//   L = U                  "      x = L"
//   otherwise              " L <= x <= U"
#include <cmath>
#include <cstring>

#include "env/env.h"
#include "files/lp_write.h"
#include "files/write_common.h"
#include "files/write_services.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Room for one piece: a term, or a bound line of two numbers and a name.
constexpr int kPieceSize = 400;
// A quadratic term must leave room for the closing " ]" on its line.
constexpr int kQuadLineWidth = 77;

// A signed number: "-" and the magnitude, or the magnitude.
int signed_number(char *buffer, double value, int *status) {
  int len = 0;
  if (value < 0.0) buffer[len++] = '-';
  return len + lpfile_format_number(buffer + len, value, status);
}

// The lower end of a two-sided bound line: " L" or "-L".
int lower_end(char *buffer, double value, int *status) {
  buffer[0] = value < 0.0 ? '-' : ' ';
  return 1 + lpfile_format_number(buffer + 1, value, status);
}

// One bound line into buffer (empty when the column needs none).
int bound_line(char *buffer, const ProblemData *d, int j, const char *name, int *status) {
  const char type = d->ctype && j < d->ncols ? d->ctype[j] : 'C';
  const bool lo_inf = write_lower_infinite(d, j);
  const bool up_inf = write_upper_infinite(d, j);
  const double lo = write_lower(d, j);
  const double up = write_upper(d, j);
  const bool integer = type == 'I' || type == 'B';
  int len = 0;
  if (!lo_inf && lo == 0.0 && up_inf && !integer) {
    buffer[0] = '\0';
    return 0;
  }
  if (lo_inf && up_inf) return std::sprintf(buffer, "      %.255s Free", name);
  if (type == 'B' && up_inf) {
    len = lower_end(buffer, lo, status);
    return len + std::sprintf(buffer + len, " <= %.255s <= Inf", name);
  }
  if (up_inf) {
    len = std::sprintf(buffer, "      %.255s >= ", name);
    return len + signed_number(buffer + len, lo, status);
  }
  if (lo_inf) {
    len = std::sprintf(buffer, " -Inf <= %.255s <= ", name);
    return len + signed_number(buffer + len, up, status);
  }
  if (lo == up) {
    len = std::sprintf(buffer, "      %.255s = ", name);
    return len + signed_number(buffer + len, lo, status);
  }
  len = lower_end(buffer, lo, status);
  len += std::sprintf(buffer + len, " <= %.255s <= ", name);
  return len + signed_number(buffer + len, up, status);
}

bool has_types(const ProblemData *d) {
  for (int j = 0; d->ctype && j < d->ncols; ++j)
    if (d->ctype[j] != 'C') return true;
  return false;
}

// One type section: the title, then the columns whose type is in the set,
// " name " each, wrapped before column 79.  Nothing without such columns.
void write_type_section(ZLVchannel channel, const ProblemData *d, const char *title,
                        const char *types, char **colnames) {
  LpLine line{channel, {}, 0};
  char piece[kPieceSize];
  bool titled = false;
  for (int j = 0; j < d->ncols; ++j) {
    if (!std::strchr(types, d->ctype[j])) continue;
    if (!titled) {
      ZLVmsg(channel, "%s\n", title);
      titled = true;
    }
    const int len = std::snprintf(piece, sizeof piece, " %.255s ", colnames[j]);
    if (line.length > 0 && line.length + len > kLpLineWidth) lpline_flush(&line, 0);
    lpline_append(&line, piece, len);
  }
  if (titled) lpline_flush(&line, 0);
}

// Appends an objective piece, starting a new line when it would pass width.
void append_objective_piece(LpLine *line, const char *piece, int len, int width) {
  if (line->length + len > width) lpline_flush(line, 0);
  lpline_append(line, piece, len);
}

}  // namespace

int lp_objective_label(char *buffer, const char *objname) {
  if (!objname) return std::sprintf(buffer, " obj:");
  const char c = objname[0];
  const bool numeric = (c >= '0' && c <= '9') || c == '.';
  return std::sprintf(buffer, numeric ? " c%.255s:" : " %.255s:", objname);
}

int lp_write_objective(const Problem *lp, ZLVchannel channel, const LpNames *names) {
  const ProblemData *d = lp->data;
  ZLVmsgstr(channel, d->objsen == 1 ? "Minimize\n" : "Maximize\n");
  LpLine line{channel, {}, 0};
  line.length = lp_objective_label(line.text, names->objname);
  char piece[kPieceSize];
  int first = 0;
  int status = 0;
  for (int j = 0; j < d->ncols; ++j) {
    const double c = write_obj(d, j);
    if (c == 0.0 && d->matcnt[j] > 0) continue;
    const int len = lpfile_format_term(piece, c, names->cols.name[j], &first, &status);
    append_objective_piece(&line, piece, len, kLpLineWidth);
  }
  QView q{};
  qp_view(lp, &q);
  if (q.nonzeros > 0) {
    const int st = lpfile_write_quad(lp, &line, &q, names->cols.name, first);
    if (st) status = st;
  }
  lpline_flush(&line, 0);
  return status;
}

int lpfile_write_quad(const Problem *lp, LpLine *line, const QView *q, char **colnames,
                      int linear_written) {
  const ProblemData *d = lp->data;
  const double *s = d->colscale;
  char piece[kPieceSize];
  int status = 0;
  if (linear_written) append_objective_piece(line, " +", 2, kLpLineWidth);
  append_objective_piece(line, " [", 2, kLpLineWidth);
  int first = 0;
  for (int k = 0; k < d->ncols; ++k) {
    if (!q->general) {  // separable: value[k] is column k's diagonal entry
      if (k >= q->nonzeros || q->value[k] == 0.0) continue;
      const double c = s ? q->value[k] * s[k] * s[k] : q->value[k];
      int len = lpfile_format_term(piece, c, colnames[k], &first, &status);
      len += std::sprintf(piece + len, " ^2");
      append_objective_piece(line, piece, len, kQuadLineWidth);
      continue;
    }
    for (int p = q->begin[k]; p < q->begin[k] + q->count[k]; ++p) {
      const int j = q->index[p];
      if (j < k) continue;
      const double c = s ? q->value[p] * s[k] * s[j] : q->value[p];
      int len = lpfile_format_term(piece, j == k ? c : 2.0 * c, colnames[k], &first, &status);
      if (j == k) {
        len += std::sprintf(piece + len, " ^2");
      } else {
        int fresh = 0;
        len += std::sprintf(piece + len, " *");
        len += lpfile_format_term(piece + len, 1.0, colnames[j], &fresh, &status);
      }
      append_objective_piece(line, piece, len, kQuadLineWidth);
    }
  }
  append_objective_piece(line, " ]", 2, kLpLineWidth);
  return status;
}

int lp_write_bounds_and_types(const Problem *lp, ZLVchannel channel, const LpNames *names) {
  const ProblemData *d = lp->data;
  const bool types = has_types(d);
  int status = 0;
  // The range columns count: a ranged row of a problem without columns of
  // its own still needs its range column's bounds.
  if (d->ncols_rng > 0 && (types || d->ncols_rng > d->ncols || write_has_general_bounds(d))) {
    ZLVmsgstr(channel, "Bounds\n");
    char line[kPieceSize];
    for (int j = 0; j < d->ncols_rng; ++j)
      if (bound_line(line, d, j, names->cols.name[j], &status) > 0) ZLVmsg(channel, "%s\n", line);
  }
  if (!types) return status;
  if (!lp_is_mip(lp)) return ZLV_ERR_NOT_MIP;
  write_type_section(channel, d, "Binaries", "B", names->cols.name);
  write_type_section(channel, d, "Generals", "IN", names->cols.name);
  write_type_section(channel, d, "Semi-Continuous", "SN", names->cols.name);
  return status;
}

int lpfile_write_sos(ZLVchannel channel, const SosView *sos, char **colnames) {
  // A set line starts with " S1 :: " (7 characters); continuation lines are
  // indented to the same column.
  constexpr int kSetIndent = 7;
  ZLVmsgstr(channel, "SOS\n");
  LpLine line{channel, {}, 0};
  char weight[kPieceSize];
  char piece[kPieceSize];
  int status = 0;
  for (int k = 0; k < sos->count; ++k) {
    line.length = std::sprintf(line.text, " S%c :: ", sos->type[k]);
    for (int p = sos->begin[k]; p < sos->begin[k + 1]; ++p) {
      signed_number(weight, sos->weight[p], &status);
      const int len =
          std::snprintf(piece, sizeof piece, "  %.255s : %s ", colnames[sos->index[p]], weight);
      if (line.length + len > kLpLineWidth) lpline_flush(&line, kSetIndent);
      lpline_append(&line, piece, len);
    }
    lpline_flush(&line, 0);
  }
  return status;
}
