#include "files/mps_field.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/sort.h"
#include "files/decimal.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr int kExponentLimit = 37;
// Exponents are read up to this magnitude; beyond it every value is out of
// range or zero whatever its digits (a line holds fewer than 510 of them).
constexpr long kExponentSaturation = 100000;
constexpr double kLargestNumber = 1e38;  // the first value beyond a mantissa times 10^37
constexpr int kBoundWarnLimit = 5;

inline bool is_space(unsigned char c) { return mps_is_space(c); }

inline const char *skip_space(const char *pos) {
  while (*pos && is_space(static_cast<unsigned char>(*pos))) ++pos;
  return pos;
}

}  // namespace

const char *mps_get_field(Environment *env, const char *pos, char *out,
                          const unsigned char *table, int line_number, int *truncations,
                          int limit) {
  pos = skip_space(pos);
  int k = 0;
  while (k < limit && (table[static_cast<unsigned char>(*pos)] & kMpsClassName)) out[k++] = *pos++;
  out[k] = '\0';
  if (table[static_cast<unsigned char>(*pos)] & kMpsClassName) {
    while (table[static_cast<unsigned char>(*pos)] & kMpsClassName) ++pos;
    if (*truncations < kMpsWarnLimit)
      ZLVmsg(env->warning_channel, "Warning, line %d:  '%.255s' truncated.\n", line_number, out);
    ++*truncations;
  }
  return pos;
}

namespace {

int name_compare(const char *a, const char *b) {
  return std::strcmp(a, b);  // strcmp compares as unsigned char
}

}  // namespace

void mps_char_classes_init(unsigned char *table) {
  std::memset(table, 0, 256);
  for (const char *p = "dDeE"; *p; ++p) table[static_cast<unsigned char>(*p)] |= kMpsClassExponent;
  for (int c = '0'; c <= '9'; ++c) table[c] |= kMpsClassDigit;
  table[static_cast<unsigned char>('*')] |= kMpsClassComment;
  for (int c = 0; c < 256; ++c)
    if (std::iscntrl(c) && !std::isspace(c)) table[c] |= kMpsClassComment;
  for (int c = 33; c <= 126; ++c) table[c] |= kMpsClassName;
  for (int c = 128; c <= 254; ++c) table[c] |= kMpsClassName;
  for (const char *p = "NELGnelg"; *p; ++p) table[static_cast<unsigned char>(*p)] |= kMpsClassSense;
}

namespace {

// A NUL byte inside a line would end the line's text where it stands, and a
// field after it would read as empty (a number as 0).  The line reader puts
// this byte in its place: a control byte, which no name or number holds and
// which is no white space, so that the field holding it is refused as
// such a field is.
constexpr char kNulStandIn = '\x1a';
constexpr char kUnreadByte = '\n';  // fills the buffer before a read: anything but NUL

// Replaces the NUL bytes that fgets read into buffer (filled with
// kUnreadByte before the read) by kNulStandIn: the text read ends at the
// last NUL of the buffer, the one fgets put after it.
void replace_nul_bytes(char *buffer) {
  const size_t len = std::strlen(buffer);
  if (len > 0 && buffer[len - 1] == '\n') return;  // whole up to its newline
  size_t end = kMpsLineSize - 1;
  while (end > len && buffer[end] != '\0') --end;
  for (size_t p = len; p < end; ++p)
    if (buffer[p] == '\0') buffer[p] = kNulStandIn;
}

// Whether the line just read into buffer was cut: the buffer is full
// without a newline and the file goes on with more than a newline.
bool line_was_cut(FILE *file, const char *buffer) {
  const size_t len = std::strlen(buffer);
  if (len + 1 < static_cast<size_t>(kMpsLineSize) || buffer[len - 1] == '\n') return false;
  const int next = std::fgetc(file);
  if (next == EOF) return false;
  std::ungetc(next, file);
  return next != '\n';
}

}  // namespace

int mps_read_line(FILE *file, char *buffer, const unsigned char *table, int *line_number,
                  int *cut_line) {
  for (;;) {
    std::memset(buffer, kUnreadByte, kMpsLineSize);
    if (!std::fgets(buffer, kMpsLineSize, file)) {
      buffer[0] = '\0';
      return 0;
    }
    replace_nul_bytes(buffer);
    ++*line_number;
    if (cut_line && !*cut_line && line_was_cut(file, buffer)) *cut_line = *line_number;
    if (!(table[static_cast<unsigned char>(buffer[0])] & kMpsClassComment)) return 1;
  }
}

int mps_next_line(MpsLineReader *rd) {
  return mps_read_line(rd->file, rd->line, rd->classes, &rd->line_number, &rd->cut_line);
}

int mps_next_data_line(MpsLineReader *rd) {
  if (!mps_next_line(rd)) return 0;
  return is_space(static_cast<unsigned char>(rd->line[0])) ? 1 : 0;
}

int mps_refuse_cut_line(Environment *env, int cut_line) {
  if (!cut_line) return 0;
  ZLVmsg(env->error_channel,
         "Line %d: Longer than %d characters; a field cut at the end of a read would be read "
         "cut.\n",
         cut_line, kMpsLineSize - 1);
  return -ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS;
}

int mps_refuse_cut_line(Environment *env, const MpsLineReader *rd) {
  return mps_refuse_cut_line(env, rd->cut_line);
}

int mps_is_blank(const char *text) { return *skip_space(text) == '\0'; }

const char *mps_get_name_field(Environment *env, const char *pos, char *out,
                               const unsigned char *table, int line_number, int *truncations) {
  return mps_get_field(env, pos, out, table, line_number, truncations, kMpsNameMax);
}

const char *mps_get_short_field(Environment *, const char *pos, char *out, const unsigned char *,
                                int, int *) {
  // A number or keyword runs to the next white space: a byte that no name
  // holds (a control byte, a NUL read from the file) stays in the field and
  // makes it no number, where ending the field there would leave the number
  // after it unread.  A line is shorter than the field's room, so nothing
  // is cut.
  pos = skip_space(pos);
  int k = 0;
  while (k < kMpsShortMax && *pos && !is_space(static_cast<unsigned char>(*pos))) out[k++] = *pos++;
  out[k] = '\0';
  return pos;
}

const char *mps_get_type_field(Environment *env, const char *pos, char *out,
                               const unsigned char *table, int line_number, int *truncations) {
  return mps_get_field(env, pos, out, table, line_number, truncations, kMpsTypeMax);
}

int mps_get_sense(const char *pos, const unsigned char *table, char *letter, const char **after) {
  pos = skip_space(pos);
  const unsigned char c = static_cast<unsigned char>(*pos);
  if (!(table[c] & kMpsClassSense)) return 0;
  *letter = static_cast<char>(std::toupper(c));
  *after = pos + 1;
  return 1;
}

namespace {

// First and last column (0-based) of the six fixed fields.
constexpr int kFixedField[6][2] = {{1, 2}, {4, 11}, {14, 21}, {24, 35}, {39, 46}, {49, 60}};

// Columns past the last field's end lie in no field.
constexpr int kFixedWidth = kFixedField[5][1] + 1;

// The columns before kFixedWidth that lie in no field.
struct FixedGaps {
  int count = 0;
  int at[kFixedWidth] = {};
  constexpr FixedGaps() {
    for (int p = 0; p < kFixedWidth; ++p) {
      bool inside = false;
      for (const auto &f : kFixedField) inside = inside || (p >= f[0] && p <= f[1]);
      if (!inside) at[count++] = p;
    }
  }
};
constexpr FixedGaps kFixedGaps;

}  // namespace

int mps_is_fixed_aligned(const char *line) {
  const size_t len = std::strlen(line);
  if (std::memchr(line, '\t', len)) return 0;
  // Only the gaps between the fields and the bytes after the last one must
  // be white space.
  for (int g = 0; g < kFixedGaps.count && static_cast<size_t>(kFixedGaps.at[g]) < len; ++g) {
    if (!is_space(static_cast<unsigned char>(line[kFixedGaps.at[g]]))) return 0;
  }
  for (size_t p = kFixedWidth; p < len; ++p) {
    if (!is_space(static_cast<unsigned char>(line[p]))) return 0;
  }
  return 1;
}

void mps_fixed_field(const char *line, int k, char *out) {
  mps_column_text(line, kFixedField[k - 1][0], kFixedField[k - 1][1], out);
}

void mps_column_text(const char *line, int first, int last, char *out) {
  int len = 0;
  while (len < first && line[len]) ++len;
  int n = 0;
  if (len == first) {
    for (int p = first; (last < 0 || p <= last) && line[p]; ++p) out[n++] = line[p];
  }
  while (n > 0 && is_space(static_cast<unsigned char>(out[n - 1]))) --n;
  out[n] = '\0';
  int lead = 0;
  while (lead < n && is_space(static_cast<unsigned char>(out[lead]))) ++lead;
  if (lead > 0) std::memmove(out, out + lead, static_cast<size_t>(n - lead + 1));
}

int mps_names_hold_blank(int count, char *const *names) {
  for (int k = 0; k < count; ++k)
    if (names[k] && std::strchr(names[k], ' ')) return 1;
  return 0;
}

int mps_fixed_blank_inside(const char *line) {
  // Field by field, as mps_fixed_field cuts them: a blank between the
  // field's first and last byte that are not white space.
  const int len = static_cast<int>(std::strlen(line));
  for (const auto &f : kFixedField) {
    if (len <= f[0]) return 0;  // the line ends before this field
    int first = f[0];
    int last = (len - 1 < f[1] ? len - 1 : f[1]);
    while (first <= last && is_space(static_cast<unsigned char>(line[first]))) ++first;
    while (last > first && is_space(static_cast<unsigned char>(line[last]))) --last;
    const int inside = last - first - 1;
    if (inside > 0 && std::memchr(line + first + 1, ' ', static_cast<size_t>(inside))) return 1;
  }
  return 0;
}

const char *mps_get_pairs(Environment *env, MpsLineReader *rd, const char *pos, int *count) {
  pos = mps_get_name_field(env, pos, rd->name[0], rd->classes, rd->line_number, &rd->truncations);
  pos = mps_get_short_field(env, pos, rd->field[0], rd->classes, rd->line_number,
                            &rd->truncations);
  rd->name[1][0] = '\0';
  rd->field[1][0] = '\0';
  *count = 1;
  if (!mps_is_blank(pos)) {
    pos = mps_get_name_field(env, pos, rd->name[1], rd->classes, rd->line_number,
                             &rd->truncations);
    pos = mps_get_short_field(env, pos, rd->field[1], rd->classes, rd->line_number,
                              &rd->truncations);
    *count = 2;
  }
  return pos;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The MPS-style readers take D and d for exponents too.
constexpr const char *kMpsExponentLetters = "dDeE";

int convert_number(const char *field, const unsigned char *, double *value) {
  return decimal_convert(field, kMpsExponentLetters, value);
}

}  // namespace

int decimal_convert(const char *text, const char *exponent_letters, double *value) {
  *value = 0.0;
  if (text[0] == '\0') return 0;
  if ((text[0] == '+' || text[0] == '-') && text[1] == '\0') {
    *value = text[0] == '+' ? 1.0 : -1.0;
    return 0;
  }
  DecimalParts parts;
  const char *p = text;
  if (*p == '+' || *p == '-') parts.negative = *p++ == '-';
  parts.whole = p;
  while (is_digit(*p)) ++p;
  parts.whole_length = static_cast<size_t>(p - parts.whole);
  if (*p == '.') {
    parts.fraction = ++p;
    while (is_digit(*p)) ++p;
    parts.fraction_length = static_cast<size_t>(p - parts.fraction);
  }
  if (*p && std::strchr(exponent_letters, *p)) {
    ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    long e = 0;
    while (is_digit(*p)) {
      // Saturate: any exponent this far out is out of range alike.
      if (e <= kExponentSaturation) e = e * 10 + (*p - '0');
      ++p;
    }
    if (e > kExponentLimit && !negative) return ZLV_ERR_EXPONENT_RANGE;
    parts.exponent = negative ? -e : e;
  }
  if (*p != '\0') return ZLV_ERR_BAD_NUMBER;
  const double v = decimal_nearest(parts);
  // A value no exponent up to the limit can write (long digit strings,
  // large mantissas before an exponent, infinity) is out of range alike:
  // the writers could not give it back in a form this reader takes.
  if (!(std::fabs(v) < kLargestNumber)) return ZLV_ERR_EXPONENT_RANGE;
  *value = v;
  return 0;
}

int mps_parse_number(Environment *env, const char *field, const unsigned char *table,
                     int line_number, double *value) {
  const int s = convert_number(field, table, value);
  if (s) {
    ZLVmsg(env->error_channel, error_format(env, s), line_number, field);
    return -s;
  }
  return 0;
}

int mps_number_ok(const char *field, const unsigned char *table) {
  double value = 0.0;
  return mps_number_value(field, table, &value);
}

int mps_number_value(const char *field, const unsigned char *table, double *value) {
  return convert_number(field, table, value) == 0;
}

void mps_sort_names(int n, char **names, int *index) {
  shell_sort(
      n, [&](int a, int b) { return name_compare(names[index[a]], names[index[b]]) < 0; },
      [&](int a, int b) {
        const int t = index[a];
        index[a] = index[b];
        index[b] = t;
      });
}

int mps_find_name(Environment *env, char **names, const char *name, const int *index, int n) {
  if (!name) return -1;
  int lo = 0;
  int hi = n - 1;
  const int h = env->last_hit;
  if (h >= 0 && h <= n - 1) {
    const int c = name_compare(name, names[index[h]]);
    if (c == 0) {
      env->last_hit = h + 1;
      return index[h];
    }
    if (c > 0) lo = h + 1;
    else hi = h - 1;
  }
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = name_compare(name, names[index[mid]]);
    if (c == 0) {
      env->last_hit = mid + 1;
      return index[mid];
    }
    if (c > 0) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

void mps_sort_by_index(int n, int *keys, double *values) { shell_sort_pairs(n, keys, values); }

int mps_report_error(Environment *env, int code, const char *name, int line_number) {
  switch (code) {
    case ZLV_ERR_NOT_ROW_NAME:
    case ZLV_ERR_NOT_COLUMN_NAME:
    case ZLV_ERR_NOT_RHS_NAME:
    case ZLV_ERR_NOT_BOUND_NAME:
    case ZLV_ERR_NOT_RANGE_NAME:
    case ZLV_ERR_REPEATED_REVISION:
      ZLVmsg(env->error_channel, error_format(env, code), line_number, name ? name : "");
      break;
    case ZLV_ERR_FX_BOUND_ILLEGAL:
    case ZLV_ERR_FR_BOUND_ILLEGAL:
    case ZLV_ERR_BV_BOUND_ILLEGAL:
    case ZLV_ERR_REPEATED_UPPER_BOUND:
    case ZLV_ERR_REPEATED_LOWER_BOUND:
    case ZLV_ERR_REVISION_CONTROL_INDICATOR_MISSING:
      ZLVmsg(env->error_channel, error_format(env, code), line_number);
      break;
    default:
      break;
  }
  return -code;
}

void mps_check_bound_set(Environment *env, int n, double *lb, const double *ub,
                         const unsigned char *flags, const char *set_name, char **colnames) {
  const char *set = set_name ? set_name : " ";
  int free_count = 0;
  int minus_count = 0;
  int fixed_count = 0;
  for (int j = 0; j < n; ++j) {
    const bool has_lower = flags[j] & 0x01;
    const bool has_upper = flags[j] & 0x02;
    if (lb[j] < -1e17 && !has_upper) {
      if (free_count++ < kBoundWarnLimit)
        ZLVmsg(env->warning_channel, "Warning:  Column '%.255s' in bound '%.255s' is Free.\n",
               colnames[j], set);
    } else if (!has_lower && ub[j] < 0.0) {
      lb[j] = -ZLV_INFBOUND;
      if (minus_count++ < kBoundWarnLimit) {
        ZLVmsg(env->warning_channel, "Warning:  Lower bound on column '%.255s' in bound '%.255s'\n",
               colnames[j], set);
        ZLVmsg(env->warning_channel, "          changed to minus infinity.\n");
      }
    } else if (!has_lower && ub[j] == 0.0) {
      if (fixed_count++ < kBoundWarnLimit)
        ZLVmsg(env->warning_channel, "Warning:  Column '%.255s' in bound '%.255s' is Fixed.\n",
               colnames[j], set);
    }
  }
  if (free_count > kBoundWarnLimit)
    ZLVmsg(env->warning_channel, "%d Column-free warnings not printed.\n",
           free_count - kBoundWarnLimit);
  if (minus_count > kBoundWarnLimit)
    ZLVmsg(env->warning_channel, "%d Minus-infinity warnings not printed.\n",
           minus_count - kBoundWarnLimit);
  if (fixed_count > kBoundWarnLimit)
    ZLVmsg(env->warning_channel, "%d Column-fixed warnings not printed.\n",
           fixed_count - kBoundWarnLimit);
}

int mps_pad_name(const char *src, int width, char *dst) {
  int k = 0;
  for (; k < width && src[k]; ++k) dst[k] = src[k];
  for (; k < width; ++k) dst[k] = ' ';
  dst[width] = '\0';
  return width;
}

int mps_max_width(int count, char **strings) {
  int width = 0;
  if (strings) {
    for (int i = 0; i < count; ++i) {
      const int len = strings[i] ? static_cast<int>(std::strlen(strings[i])) : 0;
      if (len > width) width = len;
    }
  } else {
    int digits = 1;
    for (int c = count; c >= 10; c /= 10) ++digits;
    width = digits + 1;
  }
  return width < 8 ? 8 : width;
}

void mps_max_name_widths(const Problem *lp, int *col_width, int *row_width) {
  const ProblemData *d = lp->data;
  *col_width = mps_max_width(d->ncols, d->colname);
  *row_width = mps_max_width(d->nrows, d->rowname);
}
