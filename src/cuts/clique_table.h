// The clique table: sets of binary literals of which at most one can be 1
// in any integer solution, with per-literal occurrence lists so that the
// conflicts of a literal can be enumerated.
//
// A literal is an int, never 0: +(j + 1) stands for column x_j and -(j + 1)
// for its complement 1 - x_j.  A clique {l_1, ..., l_k} states
//     sum_i value(l_i) <= 1,   value(+(j+1)) = x_j,  value(-(j+1)) = 1 - x_j.
//
// Kinds say where a clique came from: 0 the first clique of a knapsack row
// whose lightest member's weight equals the capacity, 1 a set-partitioning
// row (exactly one literal is 1), 2 any other knapsack clique, 3 a
// two-literal conflict found by probing, 4 a clique that received further
// literals.
//
// The occurrence lists are absent until the first rebuild; while absent,
// additions keep only the counts.  A rebuild makes each list exactly as
// long as its count; additions after it double a full list.  After a rebuild no clique is empty, each
// clique's literals ascend (complements first), each occurrence list names
// exactly the cliques holding its literal in ascending order, and the kind
// counts and total members are exact.
#pragma once

struct Environment;
struct SearchState;

constexpr int kCliqueKinds = 5;
constexpr int kCliqueInitialCapacity = 100;

struct CliqueTable {
  int count;                      // cliques, some empty between delete and rebuild
  int capacity;                   // rows of the per-clique arrays
  int columns;                    // n
  int total_members;              // sum of the clique lengths
  int kind_counts[kCliqueKinds];
  int *lengths;                   // capacity entries
  int *kinds;
  int **members;                  // each clique's own literal array
  // Occurrences, per column: [0] of the complement literal, [1] of the plain one.
  int *occ_count[2];              // n entries each
  int **occ_list[2];              // n lists each; null until the first rebuild
  int *occ_room[2];               // entries each list has room for (with the lists)
};

// ---- Literals -----------------------------------------------------------------
inline int clique_literal_column(int literal) { return literal > 0 ? literal - 1 : -literal - 1; }
// Occurrence count and list (null before the first rebuild) of a literal.
inline int cliquetable_occ_count(const CliqueTable *t, int literal) {
  return t->occ_count[literal > 0][clique_literal_column(literal)];
}
inline const int *cliquetable_occ_list(const CliqueTable *t, int literal) {
  return t->occ_list[0] ? t->occ_list[literal > 0][clique_literal_column(literal)] : nullptr;
}
// The cliques holding a literal as one list (empty before the first rebuild).
struct CliqueOccurrences {
  const int *list;
  int count;
};
inline CliqueOccurrences cliquetable_occurrences(const CliqueTable *t, int literal) {
  const int *list = cliquetable_occ_list(t, literal);
  return {list, list ? cliquetable_occ_count(t, literal) : 0};
}
// The entry of a literal in a 2n marks array: j for +(j + 1), n + j for -(j + 1).
inline int clique_mark_slot(int literal, int n) {
  return literal > 0 ? literal - 1 : n - literal - 1;
}
// Fixes the literal to 0 in the bounds: ub := 0 for a plain literal, lb := 1
// for a complement.
void clique_fix_literal_false(int literal, double *lb, double *ub);

// ---- Record ---------------------------------------------------------------------
// An empty table of capacity 100 over n columns; 0 or ZLV_ERR_NO_MEMORY.
int cliquetable_create(CliqueTable **table, int n);
// Frees everything and clears the pointer (a null table is fine).
void cliquetable_free(CliqueTable **table);
// Sum of the clique lengths (0 for no table).
int cliquetable_member_count(const CliqueTable *table);

// ---- Changes: 0 or ZLV_ERR_NO_MEMORY ---------------------------------------------------------
// Appends a clique of the kind; *index its place.  On failure the table is
// unchanged but for occurrences recorded before the failure.
int cliquetable_add(CliqueTable *table, int length, const int *literals, int kind, int *index);
// Appends the clique to the literal's list (when the lists exist) and
// raises the literal's count.
int cliquetable_add_occurrence(CliqueTable *table, int literal, int clique);
// Appends the literal to a present, non-empty clique, which becomes kind 4.
int cliquetable_append_literal(CliqueTable *table, int clique, int literal);
// Empties a present clique; kind counts and lists wait for the next rebuild.
void cliquetable_delete(CliqueTable *table, int clique);
// Drops literals of fixed columns (lb, ub may be null), removes empty
// cliques, sorts each clique and rebuilds the occurrence lists and counts.
int cliquetable_rebuild(CliqueTable *table, const double *lb, const double *ub);

// ---- Reading and fixing -----------------------------------------------------------
// sum of the literal values minus 1 (the violation of the clique
// inequality); -1 for an empty list.
double clique_lp_value(int length, const int *literals, const double *x);
// A clique holding both x_j and 1 - x_j has its 1 on that pair: its other
// literals are fixed to 0 in the state's global bounds, the clique is
// deleted, and the table is rebuilt when anything was found.
int cliquetable_fix_complement_pairs(Environment *env, SearchState *state, CliqueTable *table);
// The literal is 1: fixes every other literal of its cliques to 0 in the
// bounds.  Answers the number of cliques scanned (needs the lists).
int cliquetable_fix_neighbours(const CliqueTable *table, int literal, double *lb, double *ub);
// Removes the literals of the columns whose mark is 1 (a clique left with
// one literal or none is emptied) and frees those columns' occurrence
// lists; the table needs a rebuild before its lists are walked again.
int cliquetable_drop_fixed_columns(CliqueTable *table, const int *marks);
