// Stand-ins for routines that later work provides.  Until then no record of
// those subsystems can exist on a problem, so most of them have nothing to do.
#include "problem/standins.h"

#include "env/mem.h"
#include "problem/solution.h"
#include "problem/valid.h"

// ---- Problem object, later parts --------------------------------------------

// ---- Simplex records ----------------------------------------------------------


// ---- Mixed-integer data and cut sets ------------------------------------------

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
