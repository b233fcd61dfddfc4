// Number text, pair lines, bound lines and the QMATRIX section of the MPS
// writers.
//
// Number text: a number field holds 12 characters, and every value keeps as
// many significant digits as fit in them beside its sign, correctly rounded.
// Fixed notation is used for decimal exponents from -3 up to the one whose
// integer part still leaves room for a point (10, or 9 after a minus sign),
// else exponential notation: the mantissa, "E", the exponent's sign and its
// digits; a whole number of 12 digits (11 after a minus sign) that the
// exponential form would cut stands in fixed notation too.  Trailing zeros of
// the digits are left out.  For each layout the digits that fit are counted
// from the value's decimal exponent, and the value is rounded to that many
// by the runtime's "%.*E"; when the rounding carries into one more digit of
// the exponent and the text no longer fits, one digit less is tried.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "env/mem.h"
#include "files/mps_write.h"
#include "files/write_common.h"
#include "files/write_services.h"
#include "zolva.h"

namespace {

// Significant digits that every double needs at most.
constexpr int kMostDigits = 17;
// Fixed notation from this decimal exponent on (down to 0.001).
constexpr int kMpsFixedMinExp = -3;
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

// A magnitude rounded to some significant digits: the digits without their
// trailing zeros and the decimal exponent of the first one.
struct RoundedDigits {
  char digit[kMostDigits];
  int count;
  int exponent;
};

RoundedDigits round_digits(double magnitude, int significant) {
  char text[kMpsNumberSize * 2];
  std::snprintf(text, sizeof text, "%.*E", significant - 1, magnitude);
  RoundedDigits r{};
  r.digit[0] = text[0];
  std::memcpy(r.digit + 1, text + 2, static_cast<size_t>(significant - 1));
  r.exponent = std::atoi(std::strchr(text, 'E') + 1);
  if (r.exponent > kMpsMaxReadExponent && magnitude < kMpsExponentLimit) {
    // Rounded up to 1E+38, which the readers refuse: the largest digits
    // below it instead.
    std::memset(r.digit, '9', static_cast<size_t>(significant));
    r.exponent = kMpsMaxReadExponent;
  }
  r.count = significant;
  while (r.count > 1 && r.digit[r.count - 1] == '0') --r.count;
  return r;
}

int fixed_length(const RoundedDigits &r) {
  if (r.exponent < 0) return 1 - r.exponent + r.count;  // "0." zeros digits
  return r.count <= r.exponent + 1 ? r.exponent + 1 : r.count + 1;
}

int exponential_length(const RoundedDigits &r) {
  return r.count + (r.count > 1 ? 1 : 0) + 2 + digit_count(std::abs(r.exponent));
}

// The digits that a layout could hold at most for the decimal exponent,
// with room characters beside the sign.
int most_digits(int exponent, int room) {
  const int in_exponential = room - 3 - digit_count(std::abs(exponent));
  int in_fixed = 0;
  if (exponent >= kMpsFixedMinExp && exponent < 0) in_fixed = room - 1 + exponent;
  if (exponent >= 0 && exponent < room) in_fixed = exponent + 1 == room ? room : room - 1;
  const int most = in_fixed > in_exponential ? in_fixed : in_exponential;
  return most < 1 ? 1 : most > kMostDigits ? kMostDigits : most;
}

enum class Layout { kNone, kFixed, kExponential };

Layout choose_layout(const RoundedDigits &r, int room) {
  const bool fixed_fits = fixed_length(r) <= room;
  if (fixed_fits && r.exponent >= kMpsFixedMinExp && r.exponent <= room - 2) return Layout::kFixed;
  if (exponential_length(r) <= room) return Layout::kExponential;
  if (fixed_fits && r.exponent >= 0) return Layout::kFixed;
  return Layout::kNone;
}

int put_fixed(const RoundedDigits &r, char *out) {
  int len = 0;
  if (r.exponent >= 0) {
    for (int k = 0; k <= r.exponent; ++k) out[len++] = k < r.count ? r.digit[k] : '0';
    if (r.count > r.exponent + 1) {
      out[len++] = '.';
      for (int k = r.exponent + 1; k < r.count; ++k) out[len++] = r.digit[k];
    }
  } else {
    out[len++] = '0';
    out[len++] = '.';
    for (int k = 0; k < -r.exponent - 1; ++k) out[len++] = '0';
    for (int k = 0; k < r.count; ++k) out[len++] = r.digit[k];
  }
  out[len] = '\0';
  return len;
}

int put_exponential(const RoundedDigits &r, char *out) {
  int len = 0;
  out[len++] = r.digit[0];
  if (r.count > 1) {
    out[len++] = '.';
    for (int k = 1; k < r.count; ++k) out[len++] = r.digit[k];
  }
  return len + std::sprintf(out + len, "E%c%d", r.exponent < 0 ? '-' : '+', std::abs(r.exponent));
}

}  // namespace

int format_mps_number(double value, char *out) {
  if (value == 0.0) {
    std::strcpy(out, "0");
    return 1;
  }
  const bool negative = value < 0.0;
  const double magnitude = std::fabs(value);
  int len = 0;
  if (negative) out[len++] = '-';
  if (!std::isfinite(value)) {  // the runtime's text
    return len + std::snprintf(out + len, kMpsNumberSize - len, "%.*E", 1, magnitude);
  }
  const int room = kMpsNumberWidth - len;
  const int exponent = round_digits(magnitude, kMostDigits).exponent;
  for (int significant = most_digits(exponent, room); significant >= 1; --significant) {
    const RoundedDigits r = round_digits(magnitude, significant);
    const Layout layout = choose_layout(r, room);
    if (layout == Layout::kFixed) return len + put_fixed(r, out + len);
    if (layout == Layout::kExponential) return len + put_exponential(r, out + len);
  }
  // Not reached: one digit always fits with an exponent of up to 3 digits.
  return len + put_exponential(round_digits(magnitude, 1), out + len);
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
