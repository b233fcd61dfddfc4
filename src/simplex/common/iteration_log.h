// The detailed iteration log line shared by the primal and the dual simplex
// (display level 2): fixed fields at 1-based positions 1-9 (iteration count
// and phase mark), 10-29 (objective), 30-52 (entering variable), 53-75
// (leaving variable, or a text saying where the entering column went) and
// a newline at 76.  Names longer than their field are cut where the next
// field begins; nothing is written past the line's buffer.
#pragma once

struct Environment;
struct Problem;

// Prints the line of the last pivot (the SimplexState's entering column,
// leaving position and leaving column) on the results channel and flushes
// it.  At iteration 1 the header comes first: header_start (the
// "Iteration ... Objective" part) followed by the variable titles.
// phase1 marks the count ("sI" scaled, " I" unscaled); move, when not null,
// replaces the leaving variable.
void splx_log_detail_line(Environment *env, Problem *lp, const char *header_start, int phase1,
                          double objective, const char *move);
