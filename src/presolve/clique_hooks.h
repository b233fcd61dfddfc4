// The clique-table routines that the clique pass of a MIP presolve uses as
// its work structure.  The table belongs to the cut subsystem, which
// registers its routines at start-up; unregistered, create hands back no
// table and the clique pass does nothing.
#pragma once

struct CliqueTable;

struct PresolveCliqueHooks {
  // An empty table over n columns into *table (null: no table); 0 or ZLV_ERR_NO_MEMORY.
  int (*create)(CliqueTable **table, int n);
  void (*free)(CliqueTable **table);
  // Appends a clique of the kind; *index its place; 0 or ZLV_ERR_NO_MEMORY.
  int (*add)(CliqueTable *table, int length, const int *literals, int kind, int *index);
  // Drops literals fixed by the bounds and rebuilds the occurrence lists.
  int (*rebuild)(CliqueTable *table, const double *lb, const double *ub);
  // Extends the cliques within the work limit; may fix columns in lb, ub.
  int (*extend)(CliqueTable *table, double *lb, double *ub, double work_limit, int *changed);
  // The members of clique c (their count in *length).
  const int *(*members)(const CliqueTable *table, int c, int *length);
};

// Installs the routines (all of them).
void pre_clique_hooks_register(const PresolveCliqueHooks &hooks);
const PresolveCliqueHooks &pre_clique_hooks();
