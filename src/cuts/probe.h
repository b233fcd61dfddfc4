// Probing at the root: each binary column tentatively fixed to 0 and to 1
// and propagated, and each set-packing row with all its literals false;
// what the outcomes share becomes global bounds, what they imply becomes
// two-literal cliques and implications, and on presolved copies the rows
// are tightened through their coefficients.
#pragma once

struct Environment;
struct Problem;
struct SearchState;
struct PropagationContext;
struct PropagationArrays;

// Probes the searched problem at the root; presolved is 1 when lp is a
// copy made by presolve (only then, and from level 2 on, may coefficients,
// right-hand sides and senses change).  0, ZLV_ERR_NO_MEMORY, 108 at the time limit,
// 114 when the MIP callback asks to stop, or a table or matrix status.
int probe(Environment *env, Problem *lp, SearchState *state, double work_limit, int presolved);

// Sets column's global lower (kind 'L') or upper ('U') bound to value in the
// context's arrays (the global bounds) and propagates that one change with
// the given queue; the propagation's result (1 infeasible).
int probe_fix_and_propagate(const PropagationContext *c, SearchState *state,
                            const PropagationArrays &arrays, int column, char kind, double value);

// 1 when row is a set-packing row: sense 'L', binary columns only, every
// coefficient +1 or -1 and rhs 1 - (number of -1 coefficients).
int probe_is_packing_row(const Problem *lp, const SearchState *state, int row);

// Marks (one per row, cleared first) the 'L' and 'G' rows whose maximum
// ('L') or minimum ('G') activity the new bounds reduce.
void probe_mark_changed_rows(const Problem *lp, const double *lower, const double *upper,
                             const double *new_lower, const double *new_upper, int *marks);

// Coefficient tightening for probed binary column j from the propagated
// boxes of its two branches (new_lower[b], new_upper[b]); 0, ZLV_ERR_NO_MEMORY or the
// row-wise copy's status.
int probe_tighten_coefs_binary(Environment *env, Problem *lp, SearchState *state,
                               const double *lower, const double *upper,
                               const double *const new_lower[2],
                               const double *const new_upper[2], int column);

// The bounds before a probe and the box its propagation left.
struct ProbeBoxes {
  const double *lower, *upper;
  const double *new_lower, *new_upper;
};

// Coefficient tightening for probed packing row p from the propagated box
// of its all-literals-false state; rows marked in excluded are left alone.
int probe_tighten_coefs_row(Environment *env, Problem *lp, SearchState *state,
                            const ProbeBoxes &box, int row, const int *excluded);

// Rebuilds the column-wise matrix contiguous in column order with `extra`
// free places after column's entries; 0 or ZLV_ERR_NO_MEMORY (the old arrays stay).
int matrix_reserve_column(Problem *lp, int column, int extra);

// Adds delta_coef to entry (row, column), inserting it in row order when
// absent (room must be reserved) and removing it when it falls below 1e-6
// in magnitude, and delta_rhs to the row's right-hand side.
void matrix_add_to_coef(Problem *lp, int row, int column, double delta_coef, double delta_rhs);

// Installs probing and implied-integer detection in the search's table.
void cuts_probe_register();
