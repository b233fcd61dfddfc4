// The search tree: creation and settings, insertion and selection, pruning
// and the best bound over the open nodes.
#include "search/tree.h"

double tree_memory_bytes(double megabytes) {
  return megabytes >= kTreeUnlimitedMemory ? megabytes : megabytes * 1048576.0;
}
