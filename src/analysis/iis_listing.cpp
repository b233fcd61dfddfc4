// The IIS of a problem as an LP-format listing: read back as a model, it is
// the infeasible subsystem itself.
//
//   \Problem name: <name>
//   Minimize
//   subject to
//   \Rows in the IIS:          each row as the LP writer writes it; a
//                              ranged row with only the side that takes part
//   \Sum of equality rows ...  a comment, when two or more equality rows
//   \Columns in the IIS:
//   Bounds                     the bound of each IIS column that takes part,
//                              then every other column of the IIS rows free
//   End
//
// Rows are fetched one at a time through the problem API, so values are in
// the caller's units and no copy of the matrix is needed.  Lines wrap before
// column 79.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/iis.h"
#include "env/env.h"
#include "files/lp_write.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Values at most this far from zero are written as 0; column sums below it
// drop out of the sum of equality rows.
constexpr double kListingZero = 1e-10;
// A bound from this magnitude on is infinite.
constexpr double kListingInfinity = 1e20;

// One row of the problem as the API gives it.
struct RowView {
  std::vector<int> ind;
  std::vector<double> val;
};

struct Listing {
  Environment *env = nullptr;
  Problem *lp = nullptr;
  ZLVchannel channel = nullptr;
  const IisRecord *iis = nullptr;
  const char *partial = "";
  LpNames names{};
  int width = 0;   // label width of the rows written here
  // ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION when a number has no written form
  int status = 0;
  RowView row;
  std::vector<double> eqsum;  // per column, coefficients of the 'E' rows
  std::vector<char> inrow;    // per column, a nonzero in some IIS row
  double eqrhs = 0.0;
  int eqrows = 0;
};

int fetch_row(Listing *l, int i) {
  int nz = 0, beg = 0, surplus = 0;
  const int n = ZLVgetnumcols(l->env, l->lp);
  l->row.ind.resize(n > 0 ? n : 1);
  l->row.val.resize(n > 0 ? n : 1);
  const int st =
      ZLVgetrows(l->env, l->lp, &nz, &beg, l->row.ind.data(), l->row.val.data(), n, &surplus, i, i);
  l->row.ind.resize(nz);
  l->row.val.resize(nz);
  return iis_handed_on(st);
}

// A value as the listing writes it: 0 near zero, else a sign and the LP
// writer's number.
int format_value(char *buffer, double v, int *status) {
  if (std::fabs(v) <= kListingZero) return std::sprintf(buffer, "0");
  int len = 0;
  if (v < 0.0) buffer[len++] = '-';
  return len + lpfile_format_number(buffer + len, std::fabs(v), status);
}

// Appends a piece, starting a continuation line first when it would pass
// column 79 and the line already holds a term.
void append_wrapped(LpLine *line, const char *piece, int len, bool *has_term, const char *cont) {
  if (*has_term && line->length + len > kLpLineWidth) {
    lpline_flush(line, 0);
    lpline_append(line, cont, static_cast<int>(std::strlen(cont)));
  }
  lpline_append(line, piece, len);
  *has_term = true;
}

// A ranged row with the one side its status names.
int write_ranged_row(Listing *l, int i, int stat) {
  double rhs = 0.0, rng = 0.0;
  int st = iis_handed_on(ZLVgetrhs(l->env, l->lp, &rhs, i, i));
  if (!st) st = iis_handed_on(ZLVgetrngval(l->env, l->lp, &rng, i, i));
  if (!st) st = fetch_row(l, i);
  if (st) return st;
  LpLine line{l->channel, {}, 0};
  line.length = std::snprintf(line.text, sizeof line.text, " %.255s:", l->names.rows.name[i]);
  while (line.length < l->width) line.text[line.length++] = ' ';
  const std::string indent(static_cast<size_t>(l->width), ' ');
  char piece[kLpTermSize];
  int first = 0;
  bool has_term = false;
  for (size_t p = 0; p < l->row.ind.size(); ++p) {
    const int len = lpfile_format_term(piece, l->row.val[p], l->names.cols.name[l->row.ind[p]],
                                       &first, &l->status);
    append_wrapped(&line, piece, len, &has_term, indent.c_str());
  }
  const char *side = stat == 2 ? " <= " : stat == 0 ? " >= " : "  = ";
  double v = rhs;
  if ((stat == 2 && rng > 0.0) || (stat == 0 && rng < 0.0)) v = rhs + rng;
  int len = std::sprintf(piece, "%s", side);
  len += format_value(piece + len, v, &l->status);
  append_wrapped(&line, piece, len, &has_term, indent.c_str());
  lpline_flush(&line, 0);
  return 0;
}

int write_rows(Listing *l) {
  ZLVmsg(l->channel, "\\Rows in the%s IIS:\n", l->partial);
  std::vector<char> sense(1);
  for (int k = 0; k < l->iis->nrows; ++k) {
    const int i = l->iis->rowind[k];
    int st = iis_handed_on(ZLVgetsense(l->env, l->lp, sense.data(), i, i));
    if (st) return st;
    st = sense[0] == 'R' ? write_ranged_row(l, i, l->iis->rowstat[k])
                         : lpfile_write_named_rows(l->lp, l->channel, i, i, l->names);
    if (st) return st;
  }
  return 0;
}

// Marks the columns of the IIS rows and sums the equality rows.
int sum_rows(Listing *l) {
  char sense = 0;
  double rhs = 0.0;
  for (int k = 0; k < l->iis->nrows; ++k) {
    const int i = l->iis->rowind[k];
    int st = fetch_row(l, i);
    if (!st) st = iis_handed_on(ZLVgetsense(l->env, l->lp, &sense, i, i));
    if (!st) st = iis_handed_on(ZLVgetrhs(l->env, l->lp, &rhs, i, i));
    if (st) return st;
    for (int col : l->row.ind) l->inrow[col] = 1;
    if (sense != 'E') continue;
    for (size_t p = 0; p < l->row.ind.size(); ++p) l->eqsum[l->row.ind[p]] += l->row.val[p];
    l->eqrhs += rhs;
    ++l->eqrows;
  }
  return 0;
}

// The sum of two or more equality rows, as a comment.
void write_equality_sum(Listing *l) {
  if (l->eqrows < 2) return;
  ZLVmsg(l->channel, "\\Sum of equality rows in the%s IIS:\n\\", l->partial);
  LpLine line{l->channel, {}, 0};
  lpline_append(&line, " ", 1);
  char piece[kLpTermSize];
  int first = 0;
  bool has_term = false;
  for (size_t j = 0; j < l->eqsum.size(); ++j) {
    if (std::fabs(l->eqsum[j]) < kListingZero) continue;
    const int len =
        lpfile_format_term(piece, l->eqsum[j], l->names.cols.name[j], &first, &l->status);
    append_wrapped(&line, piece, len, &has_term, "\\ ");
  }
  int len = std::sprintf(piece, "  = ");
  len += format_value(piece + len, l->eqrhs, &l->status);
  append_wrapped(&line, piece, len, &has_term, "\\ ");
  lpline_flush(&line, 0);
}

// A bound: its sign and magnitude, or an infinity (which the LP reader
// reads back).
int format_bound(char *buffer, double v, int *status) {
  if (v <= -kListingInfinity) return std::sprintf(buffer, "-inf");
  if (v >= kListingInfinity) return std::sprintf(buffer, "+inf");
  int len = 0;
  if (v < -kListingZero) buffer[len++] = '-';
  if (std::fabs(v) <= kListingZero) return len + std::sprintf(buffer + len, "0");
  return len + lpfile_format_number(buffer + len, std::fabs(v), status);
}

int write_bounds(Listing *l) {
  const IisRecord *r = l->iis;
  if (r->ncols == 0) {
    ZLVmsg(l->channel, "\\Columns in the%s IIS:\n\\None.\n", l->partial);
    ZLVmsgstr(l->channel, "Bounds\n");
  } else {
    ZLVmsg(l->channel, "\\Columns in the%s IIS:\n", l->partial);
    ZLVmsgstr(l->channel, "Bounds\n");
  }
  char value[64];
  for (int k = 0; k < r->ncols; ++k) {
    const int j = r->colind[k], stat = r->colstat[k];
    double bound = 0.0;
    const int st = iis_handed_on(stat == 0 ? ZLVgetlb(l->env, l->lp, &bound, j, j)
                                           : ZLVgetub(l->env, l->lp, &bound, j, j));
    if (st) return st;
    format_bound(value, bound, &l->status);
    const char *side = stat == 0 ? " >= " : stat == 1 ? " = " : " <= ";
    ZLVmsg(l->channel, " %.255s%s%s\n", l->names.cols.name[j], side, value);
  }
  return 0;
}

// Every other column of the IIS rows, declared free.  The walk goes over
// the gaps between consecutive IIS columns; the two end markers of the
// column list close the last gap.
void write_free_columns(Listing *l) {
  const IisRecord *r = l->iis;
  bool titled = false;
  int j = 0;
  for (int k = 0; k <= r->ncols; ++k) {
    for (; j < r->colind[k]; ++j) {
      if (!l->inrow[j]) continue;
      if (!titled) ZLVmsg(l->channel, "\\Non-IIS columns intersecting%s IIS rows:\n", l->partial);
      titled = true;
      ZLVmsg(l->channel, " %.255s Free\n", l->names.cols.name[j]);
    }
    j = r->colind[k] + 1;
  }
}

int label_width(const Listing &l) {
  int w = 0;
  if (!l.names.rows_default) {
    for (int k = 0; k < l.iis->nrows; ++k) {
      const int len = static_cast<int>(std::strlen(l.names.rows.name[l.iis->rowind[k]])) + 2;
      if (len > w) w = len;
    }
  } else {
    const int m = l.lp->data->nrows;
    w = static_cast<int>(std::log10(m > 1 ? m : 1)) + 4;
  }
  return w < kLpLabelMax ? w : kLpLabelMax;
}

int write_listing(Listing *l) {
  const ProblemData *d = l->lp->data;
  const int n = d->ncols;
  l->eqsum.assign(n, 0.0);
  l->inrow.assign(n, 0);
  l->width = label_width(*l);
  if (d->name && d->name[0]) ZLVmsg(l->channel, "\\Problem name: %s\n\n", d->name);
  ZLVmsgstr(l->channel, "Minimize\n");
  ZLVmsgstr(l->channel, "subject to\n");
  int st = write_rows(l);
  if (!st) st = sum_rows(l);
  if (st) return st;
  write_equality_sum(l);
  st = write_bounds(l);
  if (st) return st;
  write_free_columns(l);
  ZLVmsgstr(l->channel, "End\n");
  return l->status;
}

}  // namespace

int iis_write_listing(Environment *env, Problem *lp, ZLVchannel channel) {
  Listing l;
  l.env = env;
  l.lp = lp;
  l.channel = channel;
  l.iis = lp->iis;
  l.partial = lp->iis->iisstat == 1 ? "" : " (partial)";
  int st = lp_names_init(env, lp, 1, &l.names);
  if (!st) st = write_listing(&l);
  lp_names_free(&l.names);
  return st;
}
