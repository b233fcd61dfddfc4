// The column-type array of a problem's data: its creation, and the count of
// non-continuous columns with the problem type that follows from it.
#pragma once

struct Environment;
struct Problem;

// Creates the column-type array (all 'C', range columns included) with
// column-space capacity; 0 or ZLV_ERR_NO_MEMORY.
int mip_alloc_ctype(Environment *env, Problem *lp);
// Counts the non-continuous columns and sets the problem type to MIP (1)
// when column types exist, else LP (0).
void update_mip_column_count(Problem *lp);
