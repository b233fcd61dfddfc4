// Decimal number texts: the one conversion from decimal text to double that
// every text reader uses (the MPS-style fields, the LP lexer, the NET lexer),
// and the digit count with which a writer's text reads back exactly.
//
// The conversion gives the double nearest to the decimal value, ties to
// even, however many digits the text has (std::from_chars does this, and
// fast), so a value written with 17 significant digits reads back to itself.
// Each reader cuts a number into its parts by its own syntax (exponent
// letters, signs, what may be empty) and decides what it refuses; the value
// is decided here alone.
#pragma once
#include <cstddef>

// A decimal number cut into its parts: its sign, the digits before and after
// the point (either run may be empty; a run of length 0 needs no pointer) and
// the value of its exponent.
struct DecimalParts {
  bool negative = false;
  const char *whole = nullptr;
  size_t whole_length = 0;
  const char *fraction = nullptr;
  size_t fraction_length = 0;
  long exponent = 0;
};

// The double nearest to the number, subnormal values included.  A magnitude
// below half the smallest subnormal reads as zero, one beyond the largest
// double as infinity, each with the number's sign.
double decimal_nearest(const DecimalParts &parts);

// The fewest significant digits, from min_digits up to 17, with which the
// runtime's "%.*e" text of value reads back to value (17 when none does, as
// for a value that is not finite).
int decimal_exact_digits(double value, int min_digits);
