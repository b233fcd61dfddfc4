// What a model file can hold of a problem, tested before the file is
// opened: a writer either writes a file its reader takes back as the
// problem written, or writes nothing.
#pragma once

struct Environment;
struct Problem;

// The model files and what their readers take of a number: the MPS file
// no NaN or infinity (it has no word for them) and no magnitude of 1e38 or
// more (its reader refuses an exponent above 37); the LP file no such
// magnitude (a NaN or infinite value is written as "?" and the write ends
// with ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION, as it always did); the SAV file any
// finite number; the QP file, which holds Q alone, and the SOS file, which
// holds the SOS sets alone, what the MPS file does.
enum class WriteFile { kMps, kLp, kSav, kQp, kSos };

// The first value of the problem, in the caller's units, that the file
// could not hold: an objective coefficient, a finite bound (infinite bounds
// have words of their own), a matrix coefficient, a right-hand side, a
// range value, an entry of Q, the weight of an SOS member and, for the
// files that hold cut sets (LP, SAV), a right-hand side or coefficient of a
// user cut or lazy constraint; then a negative SOS priority, which every
// reader refuses; then a diagonal Q of the wrong sign for the objective
// sense, which every reader refuses too (a change of a coefficient or of
// the sense may leave one).  0, or the negated code after a message naming
// the entry and the file: ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION for a number,
// ZLV_ERR_NEGATIVE_PRIORITY, ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE.
int write_check_model(Environment *env, Problem *lp, const char *filename, WriteFile file);
