// Pricing norms kept with an open node (or the incumbent): the dual
// steepest-edge norms with their basic-variable head, and the primal
// steepest-edge norms of columns and rows, so that the simplex resumes a
// node with the weights it had when the node was left.
//
// Serialised form (little-endian, packed):
//   int32 d, int32 p, int32 r                 counts (dual, primal column, primal row)
//   d doubles, d int32                        dual norms, head        (only when d > 0)
//   p doubles, r doubles                      column norms, row norms (only when p > 0)
// A missing record serialises as three zero counts.  The counts written
// always match the arrays written, so a reader never steps past data that
// is not there.
#pragma once

#include <cstddef>

struct Environment;
struct Problem;

struct NodeWarmStart {
  int *dual_head;       // basic variable of each dual norm (j, or -1-i for row i)
  double *dual_norms;
  double *primal_cols;  // primal column norms
  double *primal_rows;  // primal row norms
  int dual_count;
  int primal_col_count;
  int primal_row_count; // node LP rows when the norms were saved
};

// Bytes of the three counts that open every serialised record.
constexpr size_t kWarmStartHeaderBytes = 12;

// An empty record, or null when memory runs out.
NodeWarmStart *warmstart_create();
// Frees the arrays and the record and clears the reference (null allowed).
void warmstart_free(NodeWarmStart **ws);
// Data bytes: 12 per dual norm when the dual arrays exist, plus 8 per primal
// column and row norm when the primal arrays exist.
size_t warmstart_data_size(const NodeWarmStart *ws);
// Stores count dual norms and their head (reallocating when the count
// changes); 0, or ZLV_ERR_NO_MEMORY with the dual part emptied.
int warmstart_set_dual(NodeWarmStart *ws, int count, const double *norms, const int *head);
// Stores the primal column and row norms (reallocating each array whose
// count changes); 0, or ZLV_ERR_NO_MEMORY with the primal part emptied.
int warmstart_set_primal(NodeWarmStart *ws, int col_count, const double *col_norms,
                         int row_count, const double *row_norms);
// A deep copy, or null when any allocation fails (or ws is null).
NodeWarmStart *warmstart_clone(const NodeWarmStart *ws);
// Writes the serialised form of ws (null: three zero counts) at dst and
// returns the position after it.
unsigned char *warmstart_serialize(const NodeWarmStart *ws, unsigned char *dst);
// Reads a serialised record at *pos and advances *pos past it.  Returns a
// new record, or null when it holds no norms (all counts zero, or only the
// row count) or an allocation fails (*status ZLV_ERR_NO_MEMORY; else 0).
NodeWarmStart *warmstart_deserialize(const unsigned char **pos, int *status);

// Saves the node LP's steepest-edge norms into *ws (the old record freed
// first) when the pricing parameters select steepest edge and the start
// holds the norms.  Failures are silent and leave *ws null.
void node_norms_save(Environment *env, Problem *nodelp, NodeWarmStart **ws);
// Copies the saved norms into the node LP (dual norms for at most its rows;
// primal row norms extended with 1.0 for rows added since).  0, ZLV_ERR_NO_MEMORY when
// the row norms cannot grow (*ws then freed), or the negated copy status.
int node_norms_restore(Environment *env, Problem *nodelp, NodeWarmStart **ws);
