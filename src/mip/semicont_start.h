// The priority order and the MIP start of a problem whose semi-continuous
// and semi-integer columns are rewritten with indicators: extending both to
// the indicators, and giving the caller's start back afterwards.
#pragma once

struct Environment;
struct Problem;
struct SemicontRecord;

// With an order in force (order indicator on): each indicator gets its
// column's priority (0 when unlisted) and direction ('N').  0 or ZLV_ERR_NO_MEMORY.
int semicont_extend_order(Environment *env, Problem *lp, const SemicontRecord *r);
// With a start in force (start indicator on): the start values of 'S'
// columns are set aside (1e20, ignored by start processing), and each
// indicator gets 1 when its column's start value reaches the lower bound
// (less the feasibility tolerance) or is missing, else 0.  The caller's
// start is kept in the record.  0 or ZLV_ERR_NO_MEMORY.
int semicont_extend_start(Environment *env, Problem *lp, SemicontRecord *r);
// The start after the search: the caller's start when the search left the
// extended one as it was; a start remade from the incumbent has its
// indicator entries of 'S' columns turned into entries of those columns at
// their incumbent values, and those of semi-integer columns dropped.
void semicont_restore_start(Problem *lp, const SemicontRecord *r);
