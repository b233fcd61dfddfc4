// Keeping the factor in temporary files when its values do not fit in the
// working memory.  The record sits inside every CholFactor; while the factor
// lives in memory it stays in its empty state and nothing reads it.
#pragma once
#include <cstdio>

struct FactorThread;
struct FactorWorkspace;

// Doubles per temporary file unless a single panel is larger.
constexpr int kOutOfCoreBlock = 134217728;

struct OutOfCoreStore {
  int area;               // doubles of working storage for resident panels
  int working_size;       // doubles of working storage
  char *directory;        // the temporary directory
  FILE **files;           // nf + nu open files, the factor files first
  int factor_files;       // nf
  int update_files;       // nu
  int block;              // doubles per file
  int *modes;             // per panel, at its first column: 0, 1 or 2
  double *working;        // working storage
  double *update_buffer;  // working + area
  int *update_offsets;    // per panel with mode 1
  int *applied;           // n + 1
  int resident_first;     // columns of the panels in working storage, -1 when none
  int resident_end;
  double factor_size;     // doubles in the factor files
  double update_size;     // doubles in the update files
};

// The empty state: everything zero, the default block, nothing resident.
void outofcore_init(OutOfCoreStore *store);
// Frees the store's memory and returns it to the empty state.
void outofcore_release(OutOfCoreStore *store);
// Sizes the working storage, plans the panels and opens the files for the
// factor of record 0; 0, 1001 or the file errors.
int outofcore_setup(FactorThread *record, OutOfCoreStore *store);
// Closes and deletes the temporary files and their directory.
void outofcore_remove_files(OutOfCoreStore *store);
// The numeric factorization with the panels in files; 0 or 1801-1803, 1001.
int outofcore_numeric_factor(FactorWorkspace *workspace);
// One substitution (kind 1 forward, 2 backward) over columns first..end-1
// of vector with the panels read from the files; 0 or 1802.
int outofcore_solve_range(FactorThread *record, int kind, int first, int end, double *vector);
