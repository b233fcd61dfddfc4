// The controlling binary of each column for the flow separators: a binary
// p with x_p = 0 => x_j <= 0, so that x_j <= u_j x_p.
#pragma once

struct SearchState;

// partner[j] for the structural columns 0 .. n-1: the controlling binary of
// column j from the search's implication table when j's lower bound is 0,
// else -1 (all -1 without a table).
void flow_partners(const SearchState *state, int n, const double *lb, int *partner);
