// Error codes, their texts and the error report.
//
// A routine that fails without printing returns the positive code; one that
// has printed a message (the code's text used as a format) returns the
// negated code.  error_report prints positive codes and makes every status
// non-negative, so each failure is printed exactly once.
#pragma once
#include "env/env.h"

struct ErrorEntry {
  int32_t code;
  const char *text;
};

// The table of codes and texts, ended by an entry with code 0.
extern const ErrorEntry kErrorTable[];

// Fills an index of kErrorIndexSlots slots over kErrorTable (open addressing
// with double hashing; -1 marks an empty slot).
void error_index_build(int32_t *index);
// Position of the code in kErrorTable, or -1.
int error_index_find(int code, const int32_t *index);

// Ends an exported function: prints a positive status on the error channel
// (unless it must stay silent) and makes *status non-negative.
void error_report(Environment *env, int *status);
// Convenience for "report and return".
inline int error_return(Environment *env, int status) {
  error_report(env, &status);
  return status;
}
// The composed text of a code in the environment's message buffer, used as
// the format of ZLVmsg with the text's own arguments.
char *error_format(Environment *env, int code);

// Longest composed text ("ZOLVA Error %5d: " + text + ".\n") with its zero.
constexpr int kErrorTextSize = 187;

// Internal statuses that the optimizers exchange among themselves; they never
// reach the caller as errors and have no text in the table.
constexpr int kStatusDenseNoMemory = 2000;     // dense LU kernel out of memory: retry without it
constexpr int kStatusSingularRepaired = 2002;  // singular basis repaired by slack columns
constexpr int kStatusNumericalTrouble = 2003;  // pivot refused: raise threshold, refactor, retry
constexpr int kStatusPivotGrowth = 2009;       // pivots spread too far: raise threshold, refactor
constexpr int kStatusNodeNoMemory = 2052;      // node storage out of memory: becomes a MIP status
