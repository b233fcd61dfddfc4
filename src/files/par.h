// PAR files (set-partitioning problems) and the SAV writers of a perturbed
// problem (par_read.cpp, par_write.cpp).
#pragma once

struct Environment;
struct FileModel;

// Reads a PAR file into the model (no room beyond the file's counts); the
// objective sense is 1 even on failure.  0 or a status, negated when
// printed; on failure the model holds no arrays.
int par_model_read(Environment *env, const char *filename, FileModel *model);
