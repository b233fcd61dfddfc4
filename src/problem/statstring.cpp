// Texts of the solution statuses.
#include <cstring>

#include "zolva.h"

namespace {

// Translates a solution status code into its English text. The lookup walks a fixed table of code
// and text pairs from the front and stops at the closing entry, so no separate length is kept. A
// match is copied into the caller's buffer and that buffer is returned; an unmatched code copies a
// general text instead and returns null. The environment argument is unnamed and unused, and
// nothing but the buffer is written, so calls share no changing state.
struct StatusText {
  // Zero is reserved for the closing entry, so a status with that value could not be given a text
  // here.
  int code;
  // A string literal, null just in the closing entry; the scan ends before that entry could match,
  // so strcpy gets a real string.
  const char *text;
};

// Every status with its text, ended by code 0.  The longest text has 47
// characters, so a buffer of 48 bytes holds every answer.
const StatusText kStatusTexts[] = {
    {ZLV_STAT_OPTIMAL, "optimal"},
    {ZLV_STAT_INFEASIBLE, "infeasible"},
    {ZLV_STAT_UNBOUNDED, "unbounded"},
    {ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED, "objective limit exceeded"},
    {ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE, "iteration limit exceeded, feasible"},
    {ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE, "iteration limit exceeded, infeasible"},
    {ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE, "time limit exceeded, feasible"},
    {ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE, "time limit exceeded, infeasible"},
    {ZLV_STAT_NON_OPTIMAL_FEASIBLE, "non-optimal, feasible"},
    {ZLV_STAT_NON_OPTIMAL_INFEASIBLE, "non-optimal, infeasible"},
    {ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES, "optimal with unscaled infeasibilities"},
    {ZLV_STAT_ABORTED_FEASIBLE, "aborted, feasible"},
    {ZLV_STAT_ABORTED_INFEASIBLE, "aborted, infeasible"},
    {ZLV_STAT_ABORTED_DUAL_INFEASIBLE, "aborted, dual infeasible"},
    {ZLV_STAT_ABORTED_PRIMAL_INFEASIBLE, "aborted, primal infeasible"},
    {ZLV_STAT_ABORTED_PRIMAL_DUAL_INFEASIBLE, "aborted, primal-dual infeasible"},
    {ZLV_STAT_ABORTED_PRIMAL_AND_DUAL_FEASIBLE, "aborted, primal and dual feasible"},
    {ZLV_STAT_ABORTED_CROSSOVER, "aborted crossover"},
    {ZLV_STAT_UNBOUNDED_OR_INFEASIBLE, "unbounded or infeasible"},
    {ZLV_STAT_USER_PIVOT_USED, "user pivot used"},
    {ZLV_STAT_PRIMAL_INFEASIBLE, "primal infeasible"},
    {ZLV_STAT_DUAL_INFEASIBLE, "dual infeasible"},
    {ZLV_STAT_PRIMAL_DUAL_INFEASIBLE, "primal-dual infeasible"},
    {ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED, "primal objective limit exceeded"},
    {ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED, "dual objective limit exceeded"},
    {ZLV_STAT_OPTIMAL_FACE_UNBOUNDED, "optimal face unbounded"},
    {ZLV_STAT_NONOPTIMAL_FEASIBLE, "nonoptimal, feasible"},
    {ZLV_STAT_NONOPTIMAL_PRIMAL_INFEASIBLE, "nonoptimal, primal infeasible"},
    {ZLV_STAT_NONOPTIMAL_DUAL_INFEASIBLE, "nonoptimal, dual infeasible"},
    {ZLV_STAT_NONOPTIMAL_PRIMAL_DUAL_INFEASIBLE, "nonoptimal, primal-dual infeasible"},
    {ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED, "numerical errors encountered"},
    {ZLV_STAT_INCONSISTENT_CONSTRAINTS, "inconsistent constraints"},
    {ZLV_STAT_INTEGER_OPTIMAL_SOLUTION, "integer optimal solution"},
    {ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE, "integer optimal, tolerance"},
    {ZLV_STAT_INTEGER_INFEASIBLE, "integer infeasible"},
    {ZLV_STAT_SOLUTION_LIMIT_EXCEEDED_INTEGER_FEASIBLE, "solution limit exceeded, integer feasible"},
    {ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE, "node limit exceeded, integer feasible"},
    {ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION, "node limit exceeded, no integer solution"},
    {ZLV_STAT_TIME_LIMIT_EXCEEDED_INTEGER_FEASIBLE, "time limit exceeded, integer feasible"},
    {ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION, "time limit exceeded, no integer solution"},
    {ZLV_STAT_ERROR_TERMINATION_INTEGER_FEASIBLE, "error termination, integer feasible"},
    {ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION, "error termination, no integer solution"},
    {ZLV_STAT_MEMORY_LIMIT_EXCEEDED_INTEGER_FEASIBLE, "memory limit exceeded, integer feasible"},
    {ZLV_STAT_MEMORY_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION, "memory limit exceeded, no integer solution"},
    {ZLV_STAT_ABORTED_INTEGER_FEASIBLE, "aborted, integer feasible"},
    {ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION, "aborted, no integer solution"},
    {ZLV_STAT_INTEGER_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES, "integer optimal with unscaled infeasibilities"},
    {ZLV_STAT_ERROR_TERMINATION_INTEGER_FEASIBLE_NO_TREE, "error termination, integer feasible, no tree"},
    {ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION_NO_TREE, "error termination, no integer solution, no tree"},
    {0, nullptr},
};

// Takes 21 bytes with its terminator, so a buffer sized for the table texts holds it too.
const char kUnknownStatus[] = "Unknown status value";

}  // namespace

// A null buffer receives nothing; the result is then null as well.
ZLV_EXPORT char *ZLVgetstatstring(ZLVenv, int code, char *buffer) {
  // The end test runs before the comparison, so asking for code 0 leaves the loop and gets the
  // unknown text.
  for (const StatusText *e = kStatusTexts; e->code != 0; ++e) {
    if (e->code != code) continue;
    // strcpy is given no size, so the buffer must have room for the text and its terminator:
    // "optimal" writes 8 bytes.
    if (buffer) std::strcpy(buffer, e->text);
    return buffer;
  }
  if (buffer) std::strcpy(buffer, kUnknownStatus);
  // Null marks an unknown code even though the buffer was filled, so a caller can test the result
  // and still print the text. When the buffer is null, known and unknown codes give the same
  // result.
  return nullptr;
}
