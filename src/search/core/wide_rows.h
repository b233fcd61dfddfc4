// Wide rows: rows whose nonzero entries span more than kWideRowSpan.  Their
// rounding, magnified through the small entries, can carry a proof past the
// tolerances, so the search takes a second look at what it concluded on a
// problem that has them.
#pragma once

struct Environment;
struct Problem;

// A row whose entries span more than this factor is wide (MIPLIB 3's rows
// span at most 1e6 but for one model).
constexpr double kWideRowSpan = 1e7;

// Whether some row of lp is wide; one pass over its matrix, unscaled first.
bool search_has_wide_row(Environment *env, Problem *lp);
