// The node loop of a search on one thread.
#pragma once

struct Environment;
struct Problem;
struct Node;

// Processes nodes from *root on until the tree is exhausted (0), a limit
// stops the search (its MIP status) or an error occurs (the error code).
// cut_loop: the root cut loop has logged the root; heuristic_mode 1 in the
// sub-search of the root rounding heuristic.  On return *root holds the node
// that was current when the loop stopped (none when exhausted): the next
// ZLVmipopt resumes from it.
int sequential_search(Environment *env, Problem *orig, Problem *lp, Node **root, int cut_loop,
                      int heuristic_mode);

// Packs a node whose bounds are unpacked (kind 'F') from the search's bound
// list; nothing for a packed node.  0 or kStatusNodeNoMemory.
int search_pack_open_node(Environment *env, Problem *lp, Node *node);
