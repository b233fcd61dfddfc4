// Stand-in for the nested dissection that later work provides.
#include "order/order.h"
#include "zolva.h"

// Real: divides the graph by vertex separators and marks them.  Until it
// exists every try fails: the automatic ordering then keeps minimum degree.
// Weak, so the real one takes over.
__attribute__((weak)) int nested_dissection_mark(Environment *, int, int *, int **, int *, int *,
                                                 int, OrderTimer *, double) {
  return ZLV_ERR_NO_MEMORY;
}
