// Rows of large and tiny entries: their rounding, magnified through the
// small entries, can carry a proof (of infeasibility, of a side no pivot
// reaches) past the tolerances.  The search takes extra care only on
// problems that hold such a row, so that others keep their speed.
#pragma once

struct Problem;

// A row whose entries span more than this factor is wide (MIPLIB 3's rows
// span at most 1e6 but for one model).
constexpr double kWideRowSpan = 1e7;

// Whether some row of lp (or, with columns, some row or column) spans more
// than kWideRowSpan, in the caller's units (a scaled problem stores
// a / (r_i s_j): its entries are taken times their column factor s_j, and
// the row's own factor r_i cancels in a row's span; columns are measured on
// an unscaled problem only).  One pass over the matrix.
bool problem_has_wide_row(const Problem *lp, bool columns = false);
