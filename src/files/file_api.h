// The choice of a model file's format, by type word, suffix or first byte.
#pragma once

struct Environment;
struct Problem;

enum FileFormat { FORMAT_LP = 1, FORMAT_MPS = 2, FORMAT_PAR = 3, FORMAT_SAV = 4 };

// Sets *format from the type word when given, else from the file name's
// suffix, else from the first byte of the file (opened and closed here).
// 0, ZLV_ERR_BAD_FILETYPE for no format, or the file opening's status (-ZLV_ERR_FILE_READ_OPEN when
// printed).
int file_choose_format(Environment *env, const char *name, const char *type, int *format);
// Completes the column values of a basis file that gave values: a nonbasic
// column at a bound takes that bound (unscaled, as the caller sees it); a
// status naming an infinite bound moves to the finite one, or to free (value
// 0) when both are infinite.  Basic and free columns keep their values.
void complete_basis_values(const Problem *lp, int *cstat, double *x);
