// Stand-ins for routines of the problem and simplex subsystems that the
// shared data structures call.  Each is replaced by the real routine later.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "env/mem.h"
#include "env/nametab.h"
#include "env/workvec.h"
#include "zolva.h"

// Stand-in: the pivot row through the row-wise copies.  The real one fills
// the parts from the partitioned or the single row-wise copy with
// pivot_row_sparse; until those copies exist no problem has one, and the
// routine computes nothing and returns 0.
int pvec_pivot_row(Environment *, Problem *, const PackedVector *, PartitionedVector *) {
  return 0;
}
