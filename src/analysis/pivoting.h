// What the exports of the hand-driven pivoting API share: their entry checks
// and the translation of the workers' internal statuses for the caller.
//
// Variable indices as the caller gives and receives them: a structural
// column j (0 <= j < n) or -1 - i for the logical of row i; 2100000000 for a
// variable not given, or none.
#pragma once

struct Environment;
struct Problem;

// Environment (1002), problem after following a derived problem to its
// parent (1009), a required output given (1004), then the merge of pending
// changes; nothing printed.
int pivoting_enter(Environment *env, Problem **lp_p, bool output_given = true);
// The caller's status of a worker result: numerical trouble (2003) is an
// illegal pivot (1267), a singular new basis (2002) 1256.
int pivoting_status(int status);
// Prints "Variable list empty." on the warning channel.
void pivoting_empty_list(Environment *env);
