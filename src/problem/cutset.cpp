// Cut sets: the rows of user cuts and lazy constraints a problem holds.
#include "problem/cutset.h"

#include "env/mem.h"

// Frees a cut set with its arrays and clears the pointer.
void cutset_free(CutSet **set_p) {
  CutSet *set = *set_p;
  if (!set) return;
  mem_free(set->rhs);
  mem_free(set->sense);
  mem_free(set->beg);
  mem_free(set->ind);
  mem_free(set->val);
  mem_free(*set_p);
}
// Rows held by a cut set.
int cutset_row_count(const CutSet *set) { return set ? set->rows : 0; }
