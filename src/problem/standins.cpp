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

// ---- Quadratic data and barrier -------------------------------------------------

// Frees the quadratic data and clears the slot.
void qp_free(Problem *) {}
// Copies the quadratic objective to a clone.
int qp_clone(Environment *, Problem *, Problem *) { return 0; }
// Resizes the per-column (and entry) arrays of the quadratic data.
int qp_grow_columns(Problem *, int, int) { return 0; }
// Extends the quadratic data to new_count columns (zero diagonals, empty columns).
void qp_append_columns(Problem *, int) {}
// Removes columns first..last from the quadratic data, renumbering later ones.
void qp_delete_column_range(Problem *, int, int) {}
// Removes the columns flagged -1 from the quadratic data.
void qp_delete_columns_marked(Problem *, const int *, const int *) {}
// Problem type 5 while quadratic data exist, else 0.
void qp_set_probtype(Problem *lp) { lp->probtype = lp->qp ? ZLV_PROB_QP : ZLV_PROB_LP; }
// Marks the range columns first..end-1 in the quadratic data (index -1, value 0.0).
void qp_clear_range_columns(Problem *, int, int) {}

