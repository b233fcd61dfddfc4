// The incumbent store of a search: the best integer solution found so far
// and the cutoff that a node must beat to stay alive, with one slot per
// thread in a threaded search.  Every objective in the store is in
// minimization form.
//
// Cutoff of a new incumbent z (A absolute and R relative objective
// difference, S objective step, E integrality tolerance):
//   d = z - A, or z - R |z| when |A| < 1e-10 < R;   d -= |1e-10 d|;
//   cutoff = z - S + S E   when S > 1 and d > z - S + E,
//            z - S + E     when 1e-10 < S <= 1 and d > z - S + E,
//            d             otherwise.
//
// The caller's cutoff parameter c is held widened by the node LPs' own
// tolerance t (the larger of the feasibility and optimality tolerances):
// c + t (1 + |c|).  An LP's point meets its rows and bounds only to t, so
// its objective, and a node bound, may miss a value it equals by about t
// relative; a solution at the caller's cutoff must not be lost to that.
// With an objective step S the search's cutoff goes no further than c
// plus the margin an incumbent's cutoff keeps above a grid point (S E, or
// E when S <= 1); solutions are admitted up to the widening.  An
// incumbent's cutoff is not widened: nodes that tie with the incumbent are
// still cut off.
#pragma once

struct Environment;
struct Problem;
struct SearchState;
struct SearchTree;
struct Node;
struct NodeWarmStart;
struct CallbackContext;
struct FinishLp;

// One solution with the basis statuses of the node LP that produced it.
struct IncumbentSlot {
  int node;              // node the solution was found at; -1 when empty
  double objective;      // 1e75 when empty
  double cutoff;         // 1e75 when empty
  double *values;        // one per column of the searched problem
  int nvalues;           // entries of values
  int ncstat;
  int *cstat;            // column basis statuses (none without a basis)
  int nrstat;
  int *rstat;            // row basis statuses
  NodeWarmStart *warm;   // owned; none when absent
};

// The nodes a thread's loop holds outside the tree (the current node and
// its children) and the loop's counter of them: a new incumbent frees those
// it cuts off.
struct IncumbentPending {
  Node **nodes[3];
  int *count;
};

struct IncumbentStore {
  IncumbentSlot own;           // the incumbent
  IncumbentSlot *threads;      // per-thread slots while two or more threads run
  IncumbentPending pending;    // the sequential loop's held nodes
  IncumbentPending *thread_pending;
  int found;                   // incumbents accepted
  int slots;                   // 1, or the thread count while thread slots exist
  double inttol;
  double step;                 // objective step, 0 for none
  double abs_diff, rel_diff;   // objective differences
  int ncols;
  double caller_cutoff;        // the caller's cutoff parameter as given
  double caller_tol;           // its widening, relative to 1 + |caller_cutoff|
  char *ctype;                 // column types of the searched problem (own copy), or null
  Problem *searched;           // the problem the store's search works on (its columns)
  // The best objective of a point that met the searched (presolved) problem
  // but was refused once mapped back to the caller's; 1e75 for none.
  double lost_to_mapping;
  SearchTree *tree;            // attached references, null until attached
  Problem *nodelp;
  SearchState *state;
  // The finishing LPs, one per thread slot (search/core/incumbent_finish.h):
  // each made on its thread's first finish, all freed at the end of the
  // search (incumbent_finish_release).
  FinishLp **finish;
  int finish_count;
  // The elapsed time (elapsed_seconds) at which the time limit of the
  // search that made the store runs out; its finishing LPs get what is left.
  double deadline;
  // The incumbent's cutoff once more, for readers without the search lock:
  // written (under the lock) whenever the incumbent or its cutoff changes,
  // read and written only through incumbent_cutoff_unlocked / _publish.
  double published_cutoff;
};

// Roundoff allowed in a comparison with the cutoff, relative to 1 + |c|:
// objectives, penalties and bounds computed in floating point miss a value
// they equal by about this much.  It stays well below the margin that puts
// an incumbent's cutoff under its objective (incumbent_cutoff_for), so
// nodes that merely tie with the incumbent are still cut off.  (The
// tolerance of the node LPs is in the caller's cutoff as the store holds
// it: see the top of this header.)
constexpr double kCutoffRoundoff = 1e-12;

// The largest value that the cutoff c keeps; the objective limit of a node
// LP, so that its solve stops only at a value the search cuts off.
inline double cutoff_limit(double c) { return c + kCutoffRoundoff * (1.0 + (c < 0 ? -c : c)); }

// Whether an objective or a node bound z lies beyond the cutoff c (both in
// minimization form): the one comparison by which the search drops nodes,
// children and branches and refuses solutions.  A value at the cutoff stays.
inline bool cutoff_excludes(double z, double c) { return z > cutoff_limit(c); }

// The caller's cutoff parameter for the problem's objective sense, in
// minimization form (ZLV_PARAM_LOWER_CUTOFF negated for a maximization,
// ZLV_PARAM_UPPER_CUTOFF otherwise).
double incumbent_caller_cutoff(Environment *env, const Problem *lp);

// Makes the store of the search state (its cutoff the user's cutoff
// parameter for the objective sense).  0 or ZLV_ERR_NO_MEMORY.
int incumbent_create(Environment *env, Problem *lp, SearchState *state);
void incumbent_free(IncumbentStore **store);
// Replaces the thread slots: none for fewer than 2 threads, else one empty
// slot per thread carrying the store's objective and cutoff.  0 or ZLV_ERR_NO_MEMORY.
int incumbent_set_threads(IncumbentStore *store, int threads);

void incumbent_attach_tree(IncumbentStore *store, SearchTree *tree);
void incumbent_attach_nodelp(IncumbentStore *store, Problem *nodelp);
void incumbent_attach_state(IncumbentStore *store, SearchState *state);
void incumbent_set_pending(IncumbentStore *store, int thread, Node **current, Node **first,
                           Node **second, int *count);
void incumbent_set_step(IncumbentStore *store, double step);

// Readers; a null store reads as empty (objective and cutoff 1e75).
double incumbent_objective(const IncumbentStore *store);
// The best objective a thread knows: the incumbent's, or its own slot's
// when that holds a better solution not merged yet.
double incumbent_objective_of_thread(const IncumbentStore *store, int thread);
double incumbent_cutoff(const IncumbentStore *store);
// The cutoff a thread knows: the incumbent's, or its own slot's when that
// holds a better solution not merged yet.
double incumbent_cutoff_of_thread(const IncumbentStore *store, int thread);
// The cutoff as the caller sees it (the MIP queries, the callbacks): the
// search's cutoff, or the caller's cutoff as given while that one binds.
double incumbent_reported_cutoff(const IncumbentStore *store);
// The cutoff as last published, safe to read while other threads hold the
// search lock (a worker's heuristic LPs take it as their objective limit).
double incumbent_cutoff_unlocked(const IncumbentStore *store);
// Publishes the incumbent's current cutoff; called wherever it changes.
void incumbent_publish_cutoff(IncumbentStore *store);
int incumbent_node(const IncumbentStore *store);
int incumbent_has_solution(const IncumbentStore *store);
int incumbent_count(const IncumbentStore *store);
int incumbent_solution_count(const IncumbentStore *store);
void incumbent_clear_count(IncumbentStore *store);

// The cutoff rule above for a new incumbent z.
double incumbent_cutoff_for(const IncumbentStore *store, double z);
// Takes the value as the caller's cutoff and lowers the cutoff to it,
// widened (or to what the incumbent allows); 1 when the cutoff changed.  An
// incumbent that the value excludes (a search resumed under a tighter
// cutoff) is dropped.
int incumbent_set_cutoff(IncumbentStore *store, double value);
// Whether a solution of objective z may become the incumbent: the caller's
// cutoff, widened, does not exclude it.  Every road that offers a solution
// asks.
int incumbent_admits(const IncumbentStore *store, double z);

// Offers the node LP's current solution on behalf of a thread, asking the
// incumbent callback first when a context is given.  *accepted 1 when it
// was taken.  0 or a negated status.  The point stored is the node LP's
// finished (search/core/incumbent_finish.h): its integer columns put at
// their integers and the LP over the continuous columns solved from the
// node LP's basis, that LP's optimum measured on the caller's problem
// (search/core/point_check.h), its objective c'x (+ the constant) in
// minimization form (incumbent_point_objective); objective, the node LP's,
// stands only for a store whose problem no longer has its columns.  A
// point whose rounding the caller's cutoff excludes is not finished.  When
// the finish gives no point that meets the problem, nothing is offered
// and *accepted becomes kOfferRefused.  *settled, when given, receives the
// objective of the point finished (the one stored when taken).
// The point offered to incumbent_update: the node LP's (or a heuristic's)
// point in nodelp, with its objective as the LP gave it.
struct OfferedPoint {
  Environment *env;
  Problem *nodelp;
  double objective;
};
int incumbent_update(IncumbentStore *store, int thread, int node, CallbackContext *context,
                     const OfferedPoint &point, int *accepted, double *settled = nullptr);
// incumbent_update's *accepted for a point whose finish gives no point
// that meets the caller's problem.
constexpr int kOfferRefused = -1;
// The objective of x (one value per column of the store) in minimization
// form: sense (c'x + constant) on the store's searched problem, which must
// have the store's columns.  Every solution the store takes carries this
// objective, and every comparison with the incumbent (the cutoff, the
// pruning, the gap) is made with it.
double incumbent_point_objective(const IncumbentStore *store, const double *x);
// Settles a point to offer (x: one value per column of the store): its
// integer columns within the integrality tolerance of an integer put at
// that integer, *objective its incumbent_point_objective; *rounded whether
// any column moved.  False, with x and *objective untouched, when the
// store's problem no longer has its columns (a point is then taken as it
// is).
bool incumbent_settle(const IncumbentStore *store, double *x, double *objective, bool *rounded);
// (incumbent_offer and incumbent_merge_threads: mip/mip_services.h.)

// ---- Routines of later components the store calls ---------------------------------
// Fixes on the global bounds the columns whose recorded reduced-cost bound
// exceeds the new cutoff.
void fix_on_new_cutoff(SearchState *state, Problem *nodelp, double cutoff);

// Copies the slot's objective, values and statuses (each output optional).
// A status space below the stored count gets the negative shortfall, the
// entries that fit, and ZLV_ERR_ARRAY_TOO_SHORT.
int incumbent_copy_out(const IncumbentSlot *slot, double *objective, double *values,
                       int *cstat_space, int *cstat, int *rstat_space, int *rstat);
// Node, objective, cutoff and objective step of src into dst.
void incumbent_copy_summary(IncumbentStore *dst, const IncumbentStore *src);

// Largest distance to the nearest integer of the incumbent's non-continuous
// values (x - floor(x + tol), mirrored above 0.5), at least 0.
double incumbent_max_infeasibility(const IncumbentStore *store, const char *ctype, double tol);
// The first binary column whose incumbent value lies outside [-tol, 1 + tol],
// or -1.
int incumbent_bad_binary(const IncumbentStore *store, const char *ctype, double tol);
// The non-continuous columns and their incumbent values; their number.
int incumbent_integer_values(const IncumbentStore *store, int *cols, double *values,
                             const char *ctype);
// Removes rows first_row..last_row and columns first_col..last_col from the
// incumbent's statuses and warm start (a negative last removes nothing of
// that kind); the values stay.
void incumbent_delete_entries(IncumbentStore *store, int first_row, int last_row, int first_col,
                              int last_col);
