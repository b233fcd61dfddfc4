// What the exports of the hand-driven pivoting API share: their entry checks
// and the translation of the workers' internal statuses for the caller.
//
// Variable indices as the caller gives and receives them: a structural
// column j (0 <= j < n) or -1 - i for the logical of row i; 2100000000 for a
// variable not given, or none.
#pragma once

struct Environment;
struct Problem;

// Environment (ZLV_ERR_NO_ENVIRONMENT), problem after following a derived problem to its
// parent (ZLV_ERR_NO_PROBLEM), a required output given (ZLV_ERR_NULL_POINTER), then the merge of
// pending changes; nothing printed.
int pivoting_enter(Environment *env, Problem **lp_p, bool output_given = true);
// The caller's status of a worker result: numerical trouble (kStatusNumericalTrouble) is an
// illegal pivot (ZLV_ERR_ILLEGAL_PIVOT), a singular new basis (kStatusSingularRepaired)
// ZLV_ERR_BASIS_SINGULAR.
int pivoting_status(int status);
// Prints "Variable list empty." on the warning channel.
void pivoting_empty_list(Environment *env);
