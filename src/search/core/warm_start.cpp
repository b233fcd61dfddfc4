// Node warm starts: the record, its serialised form, and saving and
// restoring the node LP's steepest-edge norms.
#include "search/core/warm_start.h"

#include <algorithm>
#include <cstring>

#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/problem.h"
#include "problem/start.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Pricing choices that keep steepest-edge norms in the start.
constexpr int kDualSteepest = 2;
constexpr int kDualSteepestSlack = 3;
constexpr int kPrimalSteepest = 2;

// A part counts as present only with a positive count and both arrays, so a half-filled one is
// treated as absent when the record is sized, cloned, written or restored.
bool has_dual(const NodeWarmStart *ws) {
  return ws && ws->dual_count > 0 && ws->dual_norms && ws->dual_head;
}

// The row count is not tested here: a part with columns and zero rows is still present as long as
// its row array exists.
bool has_primal(const NodeWarmStart *ws) {
  return ws && ws->primal_col_count > 0 && ws->primal_cols && ws->primal_rows;
}

void free_dual(NodeWarmStart *ws) {
  mem_free(ws->dual_norms);
  mem_free(ws->dual_head);
  ws->dual_count = 0;
}

void free_primal(NodeWarmStart *ws) {
  mem_free(ws->primal_cols);
  mem_free(ws->primal_rows);
  ws->primal_col_count = 0;
  ws->primal_row_count = 0;
}

// Returns the position after the copied bytes, so calls chain. Copying bytewise lets doubles sit
// at unaligned offsets in the buffer, and the zero test keeps null pointers away from memcpy.
unsigned char *put(unsigned char *dst, const void *src, size_t bytes) {
  if (bytes) std::memcpy(dst, src, bytes);
  return dst + bytes;
}

const unsigned char *get(const unsigned char *src, void *dst, size_t bytes) {
  if (bytes) std::memcpy(dst, src, bytes);
  return src + bytes;
}

}  // namespace

NodeWarmStart *warmstart_create() { return mem_calloc_n<NodeWarmStart>(1); }

// warmstart_clone returns the pointer after this call and node_norms_save tests it for null, so it
// has to be null by then.
void warmstart_free(NodeWarmStart **ws) {
  if (!ws || !*ws) return;
  free_dual(*ws);
  free_primal(*ws);
  mem_free(*ws);
}

// Counts the arrays only: 12 bytes per dual entry (a double and an int) and 8 per primal norm. The
// three 4-byte counts that warmstart_serialize writes first come on top. With 10 dual entries, 5
// columns and 4 rows this gives 120 + 72 = 192, while 204 bytes are written.
size_t warmstart_data_size(const NodeWarmStart *ws) {
  size_t bytes = 0;
  if (has_dual(ws)) bytes += 12u * static_cast<size_t>(ws->dual_count);
  if (has_primal(ws))
    bytes += 8u * (static_cast<size_t>(ws->primal_col_count) +
                   static_cast<size_t>(ws->primal_row_count));
  return bytes;
}

// Arrays of the right length are reused; otherwise they are freed before the copy, so norms and
// head must not point into this record when the count changes. On failure the dual part is left
// empty and the primal part untouched.
int warmstart_set_dual(NodeWarmStart *ws, int count, const double *norms, const int *head) {
  if (count != ws->dual_count || !ws->dual_norms || !ws->dual_head) {
    free_dual(ws);
    ws->dual_norms = mem_alloc_n<double>(static_cast<size_t>(count));
    ws->dual_head = mem_alloc_n<int>(static_cast<size_t>(count));
    if (!ws->dual_norms || !ws->dual_head) {
      free_dual(ws);
      return ZLV_ERR_NO_MEMORY;
    }
    ws->dual_count = count;
  }
  if (count > 0) {
    std::memcpy(ws->dual_norms, norms, sizeof(double) * count);
    std::memcpy(ws->dual_head, head, sizeof(int) * count);
  }
  return 0;
}

// Each array is resized on its own, so a change in the number of rows alone keeps the column
// array. A failure of either drops both.
int warmstart_set_primal(NodeWarmStart *ws, int col_count, const double *col_norms,
                         int row_count, const double *row_norms) {
  if (col_count != ws->primal_col_count || !ws->primal_cols) {
    mem_free(ws->primal_cols);
    ws->primal_cols = mem_alloc_n<double>(static_cast<size_t>(col_count));
    ws->primal_col_count = col_count;
  }
  if (row_count != ws->primal_row_count || !ws->primal_rows) {
    mem_free(ws->primal_rows);
    ws->primal_rows = mem_alloc_n<double>(static_cast<size_t>(row_count));
    ws->primal_row_count = row_count;
  }
  // The counts go with the arrays: a record that lost them announces none.
  if (!ws->primal_cols || !ws->primal_rows) {
    free_primal(ws);
    return ZLV_ERR_NO_MEMORY;
  }
  if (col_count > 0) std::memcpy(ws->primal_cols, col_norms, sizeof(double) * col_count);
  if (row_count > 0) std::memcpy(ws->primal_rows, row_norms, sizeof(double) * row_count);
  return 0;
}

// Null comes back for a null source and for a failed allocation alike; a record without parts
// gives an empty record.
NodeWarmStart *warmstart_clone(const NodeWarmStart *ws) {
  if (!ws) return nullptr;
  NodeWarmStart *copy = warmstart_create();
  if (!copy) return nullptr;
  int st = 0;
  if (has_dual(ws)) st = warmstart_set_dual(copy, ws->dual_count, ws->dual_norms, ws->dual_head);
  if (!st && has_primal(ws))
    st = warmstart_set_primal(copy, ws->primal_col_count, ws->primal_cols,
                              ws->primal_row_count, ws->primal_rows);
  if (st) warmstart_free(&copy);
  return copy;
}

// Writes three counts, then dual norms, dual head, column norms and row norms, in native byte
// order, and returns the end position. A null record becomes 12 zero bytes. The order must match
// warmstart_deserialize.
unsigned char *warmstart_serialize(const NodeWarmStart *ws, unsigned char *dst) {
  // Counts of parts without arrays are written as 0, so that the counts
  // always describe exactly the data that follows.
  const int32_t d = has_dual(ws) ? ws->dual_count : 0;
  const int32_t p = has_primal(ws) ? ws->primal_col_count : 0;
  const int32_t r = has_primal(ws) ? ws->primal_row_count : 0;
  dst = put(dst, &d, 4);
  dst = put(dst, &p, 4);
  dst = put(dst, &r, 4);
  if (d > 0) {
    dst = put(dst, ws->dual_norms, 8u * static_cast<size_t>(d));
    dst = put(dst, ws->dual_head, 4u * static_cast<size_t>(d));
  }
  if (p > 0) {
    dst = put(dst, ws->primal_cols, 8u * static_cast<size_t>(p));
    dst = put(dst, ws->primal_rows, 8u * static_cast<size_t>(r));
  }
  return dst;
}

NodeWarmStart *warmstart_deserialize(const unsigned char **pos, int *status) {
  *status = 0;
  int32_t d = 0, p = 0, r = 0;
  const unsigned char *src = get(*pos, &d, 4);
  src = get(src, &p, 4);
  src = get(src, &r, 4);
  // A negative count would wrap to a huge size in the casts below.
  d = std::max(d, 0);
  p = std::max(p, 0);
  r = std::max(r, 0);
  const size_t dual_bytes = 12u * static_cast<size_t>(d);
  // Row norms are present only along with column norms. The caller's position moves past the whole
  // record before anything is allocated, so reading can go on behind it even when memory runs out.
  // For d = 3, p = 2, r = 4 it moves 12 + 36 + 48 = 96 bytes.
  const size_t primal_bytes = p > 0 ? 8u * (static_cast<size_t>(p) + r) : 0;
  *pos = src + dual_bytes + primal_bytes;
  // An empty record reads back as null with status 0; only the status tells this from a failed
  // allocation.
  if (d == 0 && p == 0) return nullptr;
  NodeWarmStart *ws = warmstart_create();
  bool ok = ws != nullptr;
  if (ok && d > 0) {
    ws->dual_norms = mem_alloc_n<double>(static_cast<size_t>(d));
    ws->dual_head = mem_alloc_n<int>(static_cast<size_t>(d));
    ok = ws->dual_norms && ws->dual_head;
    if (ok) {
      ws->dual_count = d;
      src = get(src, ws->dual_norms, 8u * static_cast<size_t>(d));
      src = get(src, ws->dual_head, 4u * static_cast<size_t>(d));
    }
  }
  if (ok && p > 0) {
    ws->primal_cols = mem_alloc_n<double>(static_cast<size_t>(p));
    ws->primal_rows = mem_alloc_n<double>(static_cast<size_t>(r));
    ok = ws->primal_cols && ws->primal_rows;
    if (ok) {
      ws->primal_col_count = p;
      ws->primal_row_count = r;
      src = get(src, ws->primal_cols, 8u * static_cast<size_t>(p));
      get(src, ws->primal_rows, 8u * static_cast<size_t>(r));
    }
  }
  if (!ok) {
    warmstart_free(&ws);
    *status = ZLV_ERR_NO_MEMORY;
  }
  return ws;
}

namespace {

// Fetches the start's dual norms into *ws (made when null); false on failure.
bool save_dual(Environment *env, Problem *nodelp, NodeWarmStart **ws) {
  if (!*ws) *ws = warmstart_create();
  if (!*ws) return false;
  int len = 0;
  // The call without arrays asks for the length. A false return from here on may leave a partly
  // filled record, which node_norms_save frees.
  if (ZLVgetdnorms(env, nodelp, nullptr, nullptr, &len) || len <= 0) return false;
  NodeWarmStart *w = *ws;
  w->dual_norms = mem_alloc_n<double>(static_cast<size_t>(len));
  w->dual_head = mem_alloc_n<int>(static_cast<size_t>(len));
  if (!w->dual_norms || !w->dual_head) return false;
  w->dual_count = len;
  return ZLVgetdnorms(env, nodelp, w->dual_norms, w->dual_head, &len) == 0;
}

// Fetches the start's primal norms (rows column norms and rows row norms).
bool save_primal(Environment *env, Problem *nodelp, int rows, NodeWarmStart **ws) {
  if (!*ws) *ws = warmstart_create();
  if (!*ws) return false;
  int len = 0;
  // The column array takes the reported length, the row array the caller's row count.
  if (ZLVgetpnorms(env, nodelp, nullptr, nullptr, &len) || len <= 0) return false;
  NodeWarmStart *w = *ws;
  w->primal_cols = mem_alloc_n<double>(static_cast<size_t>(len));
  w->primal_rows = mem_alloc_n<double>(static_cast<size_t>(rows));
  if (!w->primal_cols || !w->primal_rows) return false;
  w->primal_col_count = len;
  w->primal_row_count = rows;
  return ZLVgetpnorms(env, nodelp, w->primal_cols, w->primal_rows, &len) == 0;
}

}  // namespace

// All or nothing: the old record goes first, and if either part fails *ws ends null with no error
// reported. It also stays null when neither pricing rule calls for norms.
void node_norms_save(Environment *env, Problem *nodelp, NodeWarmStart **ws) {
  warmstart_free(ws);
  const int rows = nodelp->data->nrows;
  const int dual = run_general(env)->dual_pricing;
  if ((dual == kDualSteepest || dual == kDualSteepestSlack) && start_has_dnorms(nodelp) &&
      !save_dual(env, nodelp, ws)) {
    warmstart_free(ws);
    // Going on would let save_primal start a new record holding the primal part alone.
    return;
  }
  if (run_general(env)->primal_pricing == kPrimalSteepest && start_has_pnorms(nodelp) &&
      !save_primal(env, nodelp, rows, ws))
    warmstart_free(ws);
}

int node_norms_restore(Environment *env, Problem *nodelp, NodeWarmStart **ws) {
  NodeWarmStart *w = *ws;
  if (!w) return 0;
  const int rows = nodelp->data->nrows;
  int dual_status = 0;
  if (has_dual(w))
    dual_status = start_copy_dnorms(env, nodelp, w->dual_norms, w->dual_head,
                                    std::min(rows, w->dual_count));
  // Rows added since the save get norm 1.0: with 40 saved and 43 now, entries 40 to 42 are filled.
  // The record keeps the longer array.
  if (has_primal(w) && rows > w->primal_row_count) {
    // The result is held apart so that, on failure, the record still owns the old array and frees
    // it.
    double *grown = mem_realloc_n(w->primal_rows, static_cast<size_t>(rows));
    if (!grown) {
      warmstart_free(ws);
      return ZLV_ERR_NO_MEMORY;
    }
    std::fill(grown + w->primal_row_count, grown + rows, 1.0);
    w->primal_rows = grown;
    w->primal_row_count = rows;
  }
  // Errors of the start_copy calls are returned negated, unlike ZLV_ERR_NO_MEMORY above. A dual
  // failure leaves the primal norms uncopied.
  if (dual_status) return -dual_status;
  if (!has_primal(w)) return 0;
  return -start_copy_pnorms(env, nodelp, w->primal_cols, w->primal_rows, w->primal_col_count);
}
