// CutSet: rows a problem carries beside its constraint matrix, the user cuts
// or the lazy constraints.  Row i holds the coefficients at positions
// beg[i] .. beg[i+1]-1, the last row those up to nonzeros - 1.
#pragma once

struct CutSet {
  int rows;
  int nonzeros;
  double *rhs;    // rows entries
  char *sense;    // rows entries: 'L', 'G' or 'E'
  int *beg;       // rows entries (at least)
  int *ind;       // nonzeros entries: column indices
  double *val;    // nonzeros entries
};

// Allocates an empty set into *set_p; 0 or ZLV_ERR_NO_MEMORY.
int cutset_create(CutSet **set_p);
// Frees the set's arrays and the record and clears the pointer.
void cutset_free(CutSet **set_p);
// Rows held by a set, 0 for none.
int cutset_row_count(const CutSet *set);
