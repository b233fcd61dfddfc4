// Installing a model read from a file into a problem, all or nothing.
#pragma once

struct Environment;
struct Problem;
struct FileModel;

// Drops the parts of a model read in the given format that are not
// installed: the column types and SOS sets of a model without integer data
// (a SAV file without Q keeps its all-'C' types), and the quadratic part of
// a model with column types (with a warning).
void file_model_trim(Environment *env, int format, FileModel *m);

// Installs the model as the problem's whole content, named name: every part
// goes into a scratch problem first, and only when all of them went in does
// that content replace the problem's (whose old content is then freed).  On
// failure the problem is exactly as it was.  The model's arrays that the
// install takes over are cleared in it.  0 or the status of the failing
// step (negated when it was printed).
int file_model_install(Environment *env, Problem *lp, int format, FileModel *m, const char *name);
