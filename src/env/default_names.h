// Default names "<letter><number>" for the rows, columns and other named
// objects that the caller left unnamed.
#pragma once

// Replaces *names and *store by new arrays holding the default names
// "<letter><number>" for the indices first .. end-1: a pointer array of
// max(space, end - first) slots and a store of fixed-width slots.  The number
// base comes from lp_default_name_base; *counter advances by the count.
int lp_make_default_names(int first, int end, char ***names, int space, char **store,
                          int *store_size, char letter, char **existing, int *counter);
// The number after which default names continue, stored in *counter, and the
// slot width.  0, ZLV_ERR_UNABLE_CREATE_DEFAULT_NAMES (an existing default-style name with more
// than nine digits) or ZLV_ERR_NO_MEMORY.
int lp_default_name_base(int first, int end, char letter, char **existing, int *counter,
                         int *width);
