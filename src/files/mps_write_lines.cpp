// Number text, pair lines, bound lines and the QMATRIX section of the MPS
// writers.
//
// Number text: the value is rounded to 11 significant digits (10 for a
// negative value, whose minus sign takes one of the 12 characters) by the
// runtime's "%.10E" ("%.9E"); the digits are then laid out in fixed
// notation when the decimal exponent allows it within the 12 characters,
// else as a mantissa cut to fit, "E", the exponent's sign and its digits.
// The exponent is read from the text after the letter, so two- and
// three-digit exponent renderings of the runtime work alike.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "env/mem.h"
#include "files/mps_write.h"
#include "files/write_common.h"
#include "files/write_services.h"
#include "zolva.h"

namespace {

// Significant digits and characters of a non-negative value; a negative
// value has one less of each (its sign takes a character).
constexpr int kMpsDigits = 11;
// Fixed notation for decimal exponents from -3 up to the digit count - 1.
constexpr int kMpsFixedMinExp = -3;
// A negative value in fixed notation below 1 keeps at most this many
// characters after its minus sign.
constexpr int kMpsNegativeFractionRoom = 10;
// Both readers refuse exponents above 37: see format_mps_number.
constexpr int kMpsMaxReadExponent = 37;
constexpr double kMpsExponentLimit = 1e38;
// Characters of a name written in a field.
constexpr int kMpsNameMax = 255;

int digit_count(int v) {
  int n = 1;
  for (; v >= 10; v /= 10) ++n;
  return n;
}

// Writes the name padded with blanks to the width (both at most 255).
void put_name(FILE *file, const char *name, int width) {
  const int w = width < kMpsNameMax ? width : kMpsNameMax;
  std::fprintf(file, "%-*.*s", w, w, name);
}

}  // namespace

int format_mps_number(double value, char *out) {
  if (value == 0.0) {
    std::strcpy(out, "0");
    return 1;
  }
  const bool negative = value < 0.0;
  const int sig = negative ? kMpsDigits - 1 : kMpsDigits;
  const int room = sig + 1;  // characters after the sign
  char text[kMpsNumberSize * 2];
  std::snprintf(text, sizeof text, "%.*E", sig - 1, std::fabs(value));
  const char *e = std::strchr(text, 'E');
  int len = 0;
  if (negative) out[len++] = '-';
  if (!e) {  // infinite or not a number: the runtime's text
    return len + std::sprintf(out + len, "%.*s", kMpsNumberWidth - len, text);
  }
  char digits[kMpsDigits + 1];
  digits[0] = text[0];
  std::memcpy(digits + 1, text + 2, static_cast<size_t>(sig - 1));
  int exponent = std::atoi(e + 1);
  if (exponent > kMpsMaxReadExponent && std::fabs(value) < kMpsExponentLimit) {
    std::memset(digits, '9', static_cast<size_t>(sig));
    exponent = kMpsMaxReadExponent;
  }
  int ndig = sig;
  while (ndig > 1 && digits[ndig - 1] == '0') --ndig;
  if (exponent >= 0 && exponent <= sig - 1) {
    for (int k = 0; k <= exponent; ++k) out[len++] = digits[k];
    if (ndig > exponent + 1) {
      out[len++] = '.';
      for (int k = exponent + 1; k < ndig; ++k) out[len++] = digits[k];
    }
  } else if (exponent < 0 && exponent >= kMpsFixedMinExp) {
    const int limit = len + (negative ? kMpsNegativeFractionRoom : room);
    out[len++] = '0';
    out[len++] = '.';
    for (int k = 0; k < -exponent - 1; ++k) out[len++] = '0';
    for (int k = 0; k < ndig && len < limit; ++k) out[len++] = digits[k];
    while (out[len - 1] == '0') --len;  // a cut may leave zeros at the end
  } else {
    const int mag = std::abs(exponent);
    const int limit = len + room - 2 - digit_count(mag);
    out[len++] = digits[0];
    if (ndig > 1) {
      out[len++] = '.';
      for (int k = 1; k < ndig && len < limit; ++k) out[len++] = digits[k];
      while (out[len - 1] == '0') --len;
      if (out[len - 1] == '.') --len;
    }
    len += std::sprintf(out + len, "E%c%d", exponent < 0 ? '-' : '+', mag);
    return len;
  }
  out[len] = '\0';
  return len;
}

void mps_pairs_init(MpsPairs *pairs, FILE *file, int width) {
  pairs->file = file;
  pairs->width = width;
  pairs->open = 0;
}

void mps_pair(MpsPairs *pairs, const char *first, const char *row, double value) {
  char number[kMpsNumberSize];
  format_mps_number(value, number);
  FILE *f = pairs->file;
  if (pairs->open) {
    std::fputs("   ", f);
    put_name(f, row, pairs->width);
    std::fprintf(f, "  %12s\n", number);
    pairs->open = 0;
    return;
  }
  std::fputs("    ", f);
  put_name(f, first, pairs->width);
  std::fputs("  ", f);
  put_name(f, row, pairs->width);
  std::fprintf(f, "  %12s", number);
  if (pairs->width <= kMpsTwoPairWidth)
    pairs->open = 1;
  else
    std::fputc('\n', f);
}

void mps_pairs_end(MpsPairs *pairs) {
  if (pairs->open) std::fputc('\n', pairs->file);
  pairs->open = 0;
}

void mps_bound_line(const MpsPairs *pairs, const char *type, const char *set, const char *column,
                    const double *value) {
  FILE *f = pairs->file;
  std::fprintf(f, " %s ", type);
  put_name(f, set, pairs->width);
  std::fputs("  ", f);
  if (!value) {
    std::fprintf(f, "%.255s\n", column);
    return;
  }
  put_name(f, column, pairs->width);
  char number[kMpsNumberSize];
  format_mps_number(*value, number);
  std::fprintf(f, "  %12s\n", number);
}

int mps_write_qmatrix(FILE *file, int ncols, char **colnames, const double *colscale, int objsen,
                      int width, const QView *q) {
  WriteNames names{};
  const int st = write_names_init(&names, ncols, colnames, 'x');
  if (st) return st;
  MpsPairs pairs{};
  mps_pairs_init(&pairs, file, width);
  std::fputs("QMATRIX\n", file);
  for (int k = 0; k < ncols; ++k) {
    const double sk = colscale ? colscale[k] : 1.0;
    if (!q->general) {  // separable: value[k] is column k's diagonal entry
      if (k < q->nonzeros && q->value[k] != 0.0)
        mps_pair(&pairs, names.name[k], names.name[k], objsen * q->value[k] * sk * sk);
      mps_pairs_end(&pairs);
      continue;
    }
    for (int p = q->begin[k]; p < q->begin[k] + q->count[k]; ++p) {
      const int j = q->index[p];
      const double sj = colscale ? colscale[j] : 1.0;
      mps_pair(&pairs, names.name[k], names.name[j], objsen * q->value[p] * sk * sj);
      mps_pairs_end(&pairs);
    }
  }
  write_names_free(&names);
  return 0;
}
