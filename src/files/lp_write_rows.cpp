// Lines, numbers, terms and constraint rows of the LP-file writer.
//
// A row is written as one logical line: the label " name:" padded with
// blanks to the label width W (the longest row name plus 2, at most 32), the
// terms in ascending column order, then the sense and the right-hand side
// as one piece.  A piece that would take the line past column 79 starts a
// continuation line indented by W blanks, unless the line holds nothing
// beyond its label yet.  The constraint rows come from a row-wise copy of
// the unscaled matrix (range columns included); user cuts and lazy
// constraints are row-wise already and take the same path.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "files/decimal.h"
#include "files/lp_write.h"
#include "files/write_common.h"
#include "files/write_services.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Significant digits of a number: 15, or 16 or 17 where fewer would not read
// back to the same double; and the exponents written in plain decimal:
// within them a number reads naturally and loses no digit.
constexpr int kLpDigits = 15;
constexpr int kLpMostDigits = 17;
constexpr int kLpPlainMaxExp = 14;
constexpr int kLpPlainMinExp = -6;
// Both readers refuse exponents above 37; a value below 1e38 whose rounding
// reaches 1e+38 is written with its truncated digits instead.
constexpr int kLpMaxReadExponent = 37;
constexpr double kLpExponentLimit = 1e38;
constexpr int kLpNameMax = 255;

// The row-wise rows of one block with their names.
struct LpRowBlock {
  int count;
  const int *beg;  // count + 1 entries
  const int *ind;
  const double *val;
  const double *rhs;
  const char *sense;
  char **name;
};

int label_width(const LpRowBlock &b) {
  int width = 0;
  for (int i = 0; i < b.count; ++i) {
    const int len = static_cast<int>(std::strlen(b.name[i])) + 2;
    if (len > width) width = len;
  }
  return width < kLpLabelMax ? width : kLpLabelMax;
}

// The sense and right-hand side piece: " <= 4", "  = -2", ...
int sense_piece(char *buffer, char sense, double rhs, int *status) {
  const char *word = sense == 'L'                     ? " <= "
                     : sense == 'G'                   ? " >= "
                     : (sense == 'E' || sense == 'R') ? "  = "
                                                      : "  ? ";
  int len = static_cast<int>(std::strlen(word));
  std::memcpy(buffer, word, static_cast<size_t>(len));
  if (rhs == 0.0) {
    buffer[len++] = '0';
    buffer[len] = '\0';
    return len;
  }
  if (rhs < 0.0) buffer[len++] = '-';
  return len + lpfile_format_number(buffer + len, rhs, status);
}

// Appends a piece to a row line, continuing on a new line indented by
// width when it does not fit and the line holds more than its label.
void append_row_piece(LpLine *line, const char *piece, int len, int width) {
  if (line->length + len > kLpLineWidth && line->length > width) lpline_flush(line, width);
  lpline_append(line, piece, len);
}

int write_block(ZLVchannel channel, const LpRowBlock &b, char **colnames) {
  const int width = label_width(b);
  LpLine line{channel, {}, 0};
  char piece[kLpTermSize];
  int status = 0;
  for (int i = 0; i < b.count; ++i) {
    line.length = std::snprintf(line.text, sizeof line.text, " %.255s:", b.name[i]);
    while (line.length < width) line.text[line.length++] = ' ';
    int first = 0;
    for (int p = b.beg[i]; p < b.beg[i + 1]; ++p) {
      const int len = lpfile_format_term(piece, b.val[p], colnames[b.ind[p]], &first, &status);
      append_row_piece(&line, piece, len, width);
    }
    append_row_piece(&line, piece, sense_piece(piece, b.sense[i], b.rhs[i], &status), width);
    lpline_flush(&line, 0);
  }
  return status;
}

// Builds the row-wise copy of rows first..last (unscaled, range columns
// included, each row in ascending column order) into the block's arrays.
int build_rows(const ProblemData *d, int first, int last, int *beg, int **ind, double **val) {
  const int count = last - first + 1;
  for (int i = 0; i <= count; ++i) beg[i] = 0;
  for (int j = 0; j < d->ncols_rng; ++j)
    for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p)
      if (d->matind[p] >= first && d->matind[p] <= last) ++beg[d->matind[p] - first + 1];
  for (int i = 0; i < count; ++i) beg[i + 1] += beg[i];
  *ind = mem_alloc_n<int>(static_cast<size_t>(beg[count]));
  *val = mem_alloc_n<double>(static_cast<size_t>(beg[count]));
  int *fill = mem_alloc_n<int>(static_cast<size_t>(count));
  if (!*ind || !*val || !fill) {
    mem_free(fill);
    return ZLV_ERR_NO_MEMORY;
  }
  std::memcpy(fill, beg, sizeof(int) * static_cast<size_t>(count));
  for (int j = 0; j < d->ncols_rng; ++j) {
    for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
      const int i = d->matind[p];
      if (i < first || i > last) continue;
      const int q = fill[i - first]++;
      (*ind)[q] = j;
      (*val)[q] = write_coef(d, p, j);
    }
  }
  mem_free(fill);
  return 0;
}

}  // namespace

int lpfile_write_named_rows(const Problem *lp, ZLVchannel channel, int first, int last,
                            const LpNames &names) {
  const ProblemData *d = lp->data;
  const int count = last - first + 1;
  int st = 0;
  int *beg = mem_alloc_n<int>(static_cast<size_t>(count) + 1);
  double *rhs = mem_alloc_n<double>(static_cast<size_t>(count));
  int *ind = nullptr;
  double *val = nullptr;
  if (!beg || !rhs) st = ZLV_ERR_NO_MEMORY;
  if (!st) st = build_rows(d, first, last, beg, &ind, &val);
  if (!st) {
    for (int i = 0; i < count; ++i) rhs[i] = write_rhs(d, first + i);
    const LpRowBlock block{count, beg, ind, val, rhs, d->sense + first, names.rows.name + first};
    st = write_block(channel, block, names.cols.name);
  }
  mem_free(beg);
  mem_free(rhs);
  mem_free(ind);
  mem_free(val);
  return st;
}

namespace {

// One cut set under its title, rows named letter1, letter2, ...
int write_cut_set(ZLVchannel channel, const CutSet *set, const char *title, char letter,
                  char **colnames) {
  if (!set) return 0;
  CutRows v{};
  cutset_rows(set, &v);
  if (v.rows <= 0) return 0;
  WriteNames rows{};
  int st = write_names_init(&rows, v.rows, nullptr, letter);
  if (!st) {
    ZLVmsgstr(channel, title);
    st = write_block(channel, LpRowBlock{v.rows, v.begin, v.index, v.value, v.rhs, v.sense, rows.name},
                     colnames);
  }
  write_names_free(&rows);
  return st;
}

}  // namespace

void lpline_append(LpLine *line, const char *text, int length) {
  const int room = kLpLineSize - 1 - line->length;
  const int n = length < room ? length : room;
  std::memcpy(line->text + line->length, text, static_cast<size_t>(n));
  line->length += n;
}

void lpline_flush(LpLine *line, int indent) {
  line->text[line->length] = '\0';
  ZLVmsg(line->channel, "%s\n", line->text);
  line->length = indent;
  std::memset(line->text, ' ', static_cast<size_t>(indent));
}

int lpfile_format_number(char *buffer, double value, int *status) {
  char text[64];
  const double magnitude = std::fabs(value);
  const int significant = decimal_exact_digits(magnitude, kLpDigits);
  std::snprintf(text, sizeof text, "%.*e", significant - 1, magnitude);
  const char *e = std::strrchr(text, 'e');
  if (!e) {
    *status = ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION;
    std::strcpy(buffer, "?");
    return 1;
  }
  // The digits of the mantissa d.ddd... without the point.
  char digits[kLpMostDigits + 1];
  digits[0] = text[0];
  std::memcpy(digits + 1, text + 2, static_cast<size_t>(significant - 1));
  digits[significant] = '\0';
  int exponent = std::atoi(e + 1);
  if (exponent > kLpMaxReadExponent && magnitude < kLpExponentLimit) {
    std::memset(digits, '9', static_cast<size_t>(significant));
    exponent = kLpMaxReadExponent;
  }
  int ndig = significant;
  while (ndig > 1 && digits[ndig - 1] == '0') --ndig;
  int len = 0;
  if (exponent > kLpPlainMaxExp || exponent < kLpPlainMinExp) {
    buffer[len++] = digits[0];
    if (ndig > 1) {
      buffer[len++] = '.';
      for (int k = 1; k < ndig; ++k) buffer[len++] = digits[k];
    }
    len += std::sprintf(buffer + len, "e%c%d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return len;
  }
  if (exponent >= 0) {
    for (int k = 0; k <= exponent; ++k) buffer[len++] = k < ndig ? digits[k] : '0';
    if (ndig > exponent + 1) {
      buffer[len++] = '.';
      for (int k = exponent + 1; k < ndig; ++k) buffer[len++] = digits[k];
    }
  } else {
    buffer[len++] = '0';
    buffer[len++] = '.';
    for (int k = 0; k < -exponent - 1; ++k) buffer[len++] = '0';
    for (int k = 0; k < ndig; ++k) buffer[len++] = digits[k];
  }
  buffer[len] = '\0';
  return len;
}

int lpfile_format_term(char *buffer, double coef, const char *name, int *first, int *status) {
  int len = 0;
  if (coef < 0.0) {
    buffer[len++] = ' ';
    buffer[len++] = '-';
  } else if (*first) {
    buffer[len++] = ' ';
    buffer[len++] = '+';
  }
  *first = 1;
  // Written unless exactly 1 in magnitude (so a NaN is written): a value
  // near 1 left bare would read back as 1.
  if (std::fabs(coef) != 1.0) {
    buffer[len++] = ' ';
    len += lpfile_format_number(buffer + len, coef, status);
  }
  len += std::snprintf(buffer + len, static_cast<size_t>(kLpTermSize - len), " %.*s", kLpNameMax,
                       name);
  return len;
}

int lpfile_write_rows(Environment *env, Problem *lp, ZLVchannel channel, int first, int last) {
  const int m = lp->data->nrows;
  if (m == 0 || last < first) {
    ZLVmsgstr(channel, "There are no constraints.\n");
    return 0;
  }
  if (!check_begin_end(env, "lpfile_write_rows", first, last, 0, m)) return ZLV_ERR_INDEX_RANGE;
  LpNames names{};
  int st = lp_names_init(env, lp, 1, &names);
  if (!st) st = lpfile_write_named_rows(lp, channel, first, last, names);
  lp_names_free(&names);
  return st;
}

int lp_write_constraints(Problem *lp, const Problem *cut_owner, ZLVchannel channel,
                         const LpNames *names) {
  const ProblemData *d = lp->data;
  const ProblemData *cuts = cut_owner->data;
  int st = 0;
  if (d->nrows > 0) {
    ZLVmsgstr(channel, "Subject To\n");
    st = lpfile_write_named_rows(lp, channel, 0, d->nrows - 1, *names);
  }
  if (!st) st = write_cut_set(channel, cuts->usercuts, "User Cuts\n", 'u', names->cols.name);
  if (!st)
    st = write_cut_set(channel, cuts->lazycons, "Lazy Constraints\n", 'l', names->cols.name);
  return st;
}
