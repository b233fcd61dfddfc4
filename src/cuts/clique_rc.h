// Reduced costs of nonbasic binaries strengthened through the clique table.
#pragma once

struct Problem;
struct CliqueTable;

// When binary i sits at a bound with objective loss (the reduced cost read
// in minimization form) l_i of at least max(0.01 gap, 1e-10), a clique
// literal that is 0 at another binary j's bound means that moving j off its
// bound moves i off its own, so j's loss grows by l_i (once per pair, from
// the losses as they were).  Only for an optimal node LP with basis
// statuses and an existing table.  d: the node LP's reduced costs, changed
// in place; copy_out (may be null) receives them as they were; marks: one
// int per column, handed in and back zero.  0 or ZLV_ERR_NO_MEMORY.
int clique_reduced_costs(Problem *nodelp, const CliqueTable *cliques, double *d, double gap,
                         const char *ctype, double *copy_out, int *marks);
