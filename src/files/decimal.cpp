// Decimal number texts: the correctly rounded conversion of a number cut into
// its parts, and the digit count of a text that reads back exactly.
//
// The parts are laid out once more as the text std::from_chars reads (a
// minus sign, digits, a point, digits, "e" and the exponent), whatever syntax
// the reader took them from, and converted there in one step: no digit is
// dropped and nothing is summed digit by digit, which is what loses the last
// place.
#include "files/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace {

// Exponents are clamped to this magnitude beyond the number of digits: a
// number whose exponent lies further out is far outside the range of doubles
// whatever its digits, and the clamp keeps the exponent's text short.
constexpr long kExponentClamp = 1000000;
// Characters besides the digits: sign, a leading 0, the point, "e", the
// exponent's sign and digits (at most 19), the terminating zero.
constexpr size_t kTextOverhead = 32;
constexpr size_t kLocalText = 128;
// Significant digits that every double needs at most to read back.
constexpr int kMostDigits = 17;

// The decimal exponent of the number's leading non-zero digit (for a number
// whose digits are all zero, one that reads as zero).
long leading_exponent(const DecimalParts &p) {
  size_t k = 0;
  while (k < p.whole_length && p.whole[k] == '0') ++k;
  if (k < p.whole_length) return p.exponent + static_cast<long>(p.whole_length - k) - 1;
  size_t z = 0;
  while (z < p.fraction_length && p.fraction[z] == '0') ++z;
  if (z == p.fraction_length) return -1;
  return p.exponent - static_cast<long>(z) - 1;
}

}  // namespace

double decimal_nearest(const DecimalParts &p) {
  const long clamp = kExponentClamp + static_cast<long>(p.whole_length + p.fraction_length);
  const long e = p.exponent < -clamp ? -clamp : p.exponent > clamp ? clamp : p.exponent;
  const size_t size = p.whole_length + p.fraction_length + kTextOverhead;
  char local[kLocalText];
  std::string heap;
  char *text = local;
  if (size > sizeof local) {
    heap.resize(size);
    text = heap.data();
  }
  size_t n = 0;
  if (p.negative) text[n++] = '-';
  if (p.whole_length == 0) text[n++] = '0';
  if (p.whole_length > 0) std::memcpy(text + n, p.whole, p.whole_length);
  n += p.whole_length;
  if (p.fraction_length > 0) {
    text[n++] = '.';
    std::memcpy(text + n, p.fraction, p.fraction_length);
    n += p.fraction_length;
  }
  if (e != 0) n += static_cast<size_t>(std::snprintf(text + n, size - n, "e%ld", e));
  double value = 0.0;
  const std::from_chars_result r = std::from_chars(text, text + n, value);
  if (r.ec == std::errc()) return value;
  // Out of range (the value is left alone): below the smallest subnormal or
  // beyond the largest double.
  value = leading_exponent(p) < 0 ? 0.0 : std::numeric_limits<double>::infinity();
  return p.negative ? -value : value;
}

int decimal_exact_digits(double value, int min_digits) {
  if (!std::isfinite(value)) return kMostDigits;
  char text[48];
  for (int digits = min_digits < 1 ? 1 : min_digits; digits < kMostDigits; ++digits) {
    const int n = std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    double back = 0.0;
    const std::from_chars_result r = std::from_chars(text, text + n, back);
    if (r.ec == std::errc() && back == value) return digits;
  }
  return kMostDigits;
}
