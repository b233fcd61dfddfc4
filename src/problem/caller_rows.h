// A problem loaded over the caller's arrays (ZLVloadlp and its siblings)
// works in those arrays, and the caller may change them between two calls:
// a row's sense or range value then says another constraint than the
// internal columns that the library built for it.  Those columns stand for
// the rows as follows:
//   'R'  a range column (one entry -1.0 in the row) with bounds [0, r] for a
//        range value r > 0, [r, 0] otherwise (lp_range_column_bounds)
//   'L'  a slack of coefficient +1.0, 'G' one of -1.0 (slackrow/slackcoef)
//   'E'  neither
// The calls that work from the whole model (the optimizers, presolve, the
// model writers) bring them in line with the arrays first, so that every one
// of them reads the same problem: the one the arrays hold.
#pragma once

struct Environment;
struct Problem;

// Rebuilds the range columns and slacks of a problem over the caller's arrays
// where they stand for other senses or range values than the arrays hold, as
// ZLVchgsense would have (the start follows each row whose sense changed;
// the solution, factor and what else a change of senses makes wrong are
// dropped); the caller's bounds stay as written.  The bound kinds follow the
// bounds the caller wrote likewise (an infinite one read as infinite whatever
// its value).  Nothing changes when they agree, nor for a problem the library
// owns.  The arrays must hold what a load takes (lp_check_caller_model).  0,
// ZLV_ERR_NO_SPACE (nothing changed) when the range columns do not fit the
// column or nonzero space, or ZLV_ERR_NO_MEMORY.
int lp_follow_caller_rows(Environment *env, Problem *lp);

// What a call that works from the whole model of a problem makes sure of
// first, where the problem is loaded over the caller's arrays: that it can
// read them (lp_check_caller_model: a status, negated when printed) and
// that its internal columns stand for the rows they hold
// (lp_follow_caller_rows).  0 for every problem the library owns.
int lp_take_caller_arrays(Environment *env, Problem *lp);
