// Greedy clique extension and removal of dominated cliques.
//
// A clique list is an int array whose first a entries are the literals of
// a clique, followed by candidate literals: literals that share a clique
// with the first one.  The greedy walk keeps, position by position, only the
// candidates that conflict with every literal before them, so each literal
// it adds conflicts with the whole clique.  A marks array of 2n entries
// (clique_mark_slot) is -1 between uses and handed back so.  work grows by
// the length of every occurrence list and clique scanned.
#pragma once

struct Environment;
struct CliqueTable;

// At most this many literals are added to one clique by one extension.
constexpr int kCliqueExtendMost = 20;
// Cliques of this many literals or more are not extended at the root.
constexpr int kCliqueExtendLongest = 100;
// Candidates whose LP value is at most this are not gathered, and a list
// whose value falls below it is not grown.
constexpr double kCliqueValueMin = 0.1;

// Grows the clique in list[0 .. *length - 1] (list has room for 2n + *length
// entries).  x (LP values) may be null; with shuffle set the candidates are
// put in random order with env's generator.
void clique_extend_list(Environment *env, const CliqueTable *table, int *list, int *length,
                        int shuffle, const double *x, int *marks, double *work);
// The three steps of clique_extend_list.
void clique_gather_candidates(const CliqueTable *table, int *list, int *length, const double *x,
                              int *marks, double *work);
void clique_filter_candidates(const CliqueTable *table, int i, int *length, int *list, int *marks,
                              double *work);
void clique_greedy_extend(const CliqueTable *table, int *list, int a, int *length, int *marks,
                          double *work);

// Scratch of the extension and domination passes over one table: the clique
// list and marks above, a counter per clique (all 0 between uses) and the
// list of cliques whose counter was touched.
struct CliqueScratch {
  int *list;
  int *marks;
  int *counters;
  int *touched;
};
// 0 or ZLV_ERR_NO_MEMORY (nothing held on failure).
int clique_scratch_create(const CliqueTable *table, CliqueScratch *s);
void clique_scratch_free(CliqueScratch *s);

// Extends clique c; *extended 1 when it grew (a set-partitioning clique is
// left as it is and the literals it would take are fixed to 0 in lb, ub).
// 0 or ZLV_ERR_NO_MEMORY.
int cliquetable_extend_one(CliqueTable *table, double *lb, double *ub, int clique,
                           CliqueScratch *s, int *extended, double *work);
// Whether an extension pass stops before its next clique: at the work
// limit while nothing grew, at 5 times the limit in any case.
bool clique_extend_work_spent(double work, double work_limit, int extended);
// Extends the cliques present at the start while work allows (the limit,
// or 5 times it once a clique grew); the caller rebuilds.  0 or ZLV_ERR_NO_MEMORY.
int cliquetable_extend(CliqueTable *table, double *lb, double *ub, double work_limit,
                       int *extended);
// Deletes the cliques lying inside clique c; c itself when it lies inside
// a set-partitioning clique (whose complement in c is then fixed to 0).
void cliquetable_remove_dominated_by(CliqueTable *table, double *lb, double *ub, int clique,
                                     CliqueScratch *s, int *deleted);
// Partition clique p lies inside clique o: o's literals outside p are fixed
// to 0 (nothing when they are equally long).
void cliquetable_fix_outside(const CliqueTable *table, double *lb, double *ub, int p, int o,
                             int *marks);
// The domination pass over every clique while work stays below the limit;
// *deleted the cliques deleted.  0 or ZLV_ERR_NO_MEMORY.
int cliquetable_remove_dominated(CliqueTable *table, double *lb, double *ub, double work_limit,
                                 int *deleted);
