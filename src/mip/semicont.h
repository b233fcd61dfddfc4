// The reformulation of semi-continuous ('S') and semi-integer ('N') columns
// for the search: each such column j with bounds [l, u] gets a binary
// indicator z and the rows x_j - l z >= 0 and x_j - u z <= 0, and becomes a
// continuous (integer) column in [0, u].  The record remembers what to undo.
// semicont_transform and semicont_untransform are declared in mip/mip.h,
// semicont_free in mip/mip_services.h.
#pragma once

struct SemicontRecord {
  int count;          // reformulated columns
  int *columns;       // ascending
  double *lower;      // each column's lower bound before, unscaled
  int first_row;      // row count before; -1 while none was added
  int last_row;
  int first_col;      // column count before; -1 while none was added
  int last_col;
  // The MIP start as the caller gave it: its entry count and values, put
  // back when the search leaves the start as the reformulation made it
  // (start_count -1 when there was no start to keep).
  int start_count;
  double *start_values;
};
