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

// Whether the MPS and LP readers take v back from a text file: a finite
// number of magnitude below 1e38 (they refuse an exponent above 37).
bool write_text_number_readable(double v);

// A problem loaded over the caller's arrays (ZLVloadlp and its siblings)
// reads them as they stand when it is written: what its load refuses there
// (lp_check_caller_arrays: a sense other than L, G, E and R, a row index out
// of range, a NULL or repeated name, ...) no file holds as the same
// problem, and a writer may not even read it safely.  Every writer of a
// file that holds the model or its names makes this test first; then the
// range columns and slacks, which the LP and SAV files hold, are brought in
// line with the senses and range values of the arrays (lp_follow_caller_rows),
// as the optimizers bring them.  0, or the status after a line naming the
// file (negated when the code's own text was printed too), or the status of
// lp_follow_caller_rows (ZLV_ERR_NO_SPACE: no room for the range columns).
int write_check_caller_arrays(Environment *env, Problem *lp, const char *filename);

// The first value of the problem, in the caller's units, that the file
// could not hold: an objective coefficient, a finite bound (infinite bounds
// have words of their own), a matrix coefficient, a right-hand side, a
// range value, an entry of Q (off the diagonal doubled for the LP file,
// whose objective holds q_xy + q_yx as the term of x * y), the weight of
// an SOS member and, for the files that hold cut sets (LP, SAV), a
// right-hand side or coefficient of a user cut or lazy constraint; then the
// codes of write_check_codes; then a diagonal Q of the wrong sign for the
// objective sense, which every reader refuses too (a change of a
// coefficient or of the sense may leave one).  0, or the negated code after
// a message naming the entry and the file:
// ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION for a number, a code
// of write_check_codes, ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE.  The cut sets
// are cut_owner's when given (a relaxed or fixed view, whose derived LP lp
// is), else lp's.
int write_check_model(Environment *env, Problem *lp, const char *filename, WriteFile file,
                      const Problem *cut_owner = nullptr);

// The codes of the problem that the file holds and its reader refuses (or
// takes back as another), which the setters store unchecked while the data
// check is off: an objective sense other than 1 and -1 (every file but the
// SOS file; the MPS and QP files would hold the objective and Q multiplied
// by it) ZLV_ERR_BAD_ARGUMENT, a column type other than C, I, B, S and N
// (MPS, LP, SAV) ZLV_ERR_ILLEGAL_CTYPE, an SOS type other than 1 and 2 (all
// but the QP file) ZLV_ERR_ILLEGAL_SOSTYPE, a negative SOS priority
// ZLV_ERR_NEGATIVE_PRIORITY and, where the priorities are text (MPS, SOS),
// one above kMpsPriorityLimit ZLV_ERR_MAGNITUDE_EXCEEDS_INTEGER_LIMIT, a
// priority other than 0 in the LP file, which has no place for priorities,
// ZLV_ERR_BAD_FILETYPE, and a
// cut row's sense other than L, G and E (LP, SAV) ZLV_ERR_ILLEGAL_SENSE.
// 0, or the negated code after a message naming the entry and the file.
// The cut sets are cut_owner's when given, as for write_check_model.
int write_check_codes(Environment *env, Problem *lp, const char *filename, WriteFile file,
                      const Problem *cut_owner = nullptr);
