// The Solution and SimplexState records of a problem, and the small free,
// clear and mark routines through which model changes act on the records
// that the problem object owns directly.
#pragma once
#include <cstdint>

#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "problem/problem.h"

// Method kinds of a Solution.
constexpr int kMethodPrimal = 1;
constexpr int kMethodDual = 2;
constexpr int kMethodBarrier = 4;

// Column statuses.
enum ColumnStatus : int {
  COL_AT_LOWER = 0,
  COL_BASIC = 1,
  COL_AT_UPPER = 2,
  COL_FREE = 3,  // free or superbasic
};

// Sizes: m rows, colspace, N' = colspace + 3m internal column slots.
// Every array lies in the single allocation `block`:
//   simplex kinds (1, 2, 6, 7, 8): pi, dsb map, psb map, dj, x_b, cost_b,
//     lb_b, ub_b, head, cstat, lbkind_b, ubkind_b; x and slack stay null.
//   barrier kind (4): x, slack, pi, dj.
struct Solution {
  void *block;
  int valid;        // values describe the current model
  int has_basis;    // statuses and head are present
  int method;
  int baritcnt;
  int itcnt;
  int phase1cnt;
  int crossppush;
  int crosspexch;
  int crossdpush;
  int crossdexch;
  int rayvar;       // internal index of the diverging variable, -1 when none
  double objval;
  double infeas[4];  // primal and dual infeasibility, unscaled and scaled
  int *cstat;       // [N'] ColumnStatus
  double *x;        // [colspace] barrier only
  double *slack;    // [m] barrier only
  double *pi;       // [m]
  double *dj;       // [N'] simplex, [colspace] barrier
  int *head;        // [m] basic variable of each basis position
  double *cost_b;   // [m]
  double *x_b;      // [m]
  double *lb_b;     // [m]
  double *ub_b;     // [m]
  int *lbkind_b;    // [m]
  int *ubkind_b;    // [m]
  int further0;     // five further words; `extra` is owned and freed here
  void *extra;
  int further2;
  int further3;
  int further4;
  SparseBuffer psb;  // primal superbasics (internal indices); map colspace + 2m
  SparseBuffer dsb;  // dual superbasics over basis positions; map m
};

struct SimplexState {
  int listlen;          // length L of the six list arrays
  int *colmark;         // [N] 0 normal, 2 fixed, 32 dropped by repair, 33 rejected
  int bounds_done;
  int bound_count_a;    // bound-classification counts
  int bound_count_b;
  double *work;         // [m]
  int itlim;
  int run_word;         // cleared at every initialization
  double timelim;
  double objlim;
  int phase_count_a;
  int phase_count_b;
  int fixed_done;
  int fixed_cap;
  int nfixed;
  int *fixed_ind;       // fixed-column save area
  double *fixed_lb;
  double *fixed_ub;
  double *fixed_x;
  int after_fixed_a;    // 0 at every initialization
  int after_fixed_b;
  WorkVector rowvec;    // dimension m
  int after_rowvec_a;   // -1 at every initialization
  int after_rowvec_b;
  int after_rowvec_c;
  int *listint_a;
  int *listint_b;
  double *listdbl_a;
  double *listdbl_b;
  double *listdbl_c;
  double *listdbl_d;
  int refactor_cnt;
  double markowitz;
  int last_ph1_it;
  double pivot_tol;
  int repair_lim;
  int repair_cnt;
  int size_level;
  // --- added for run set-up and the ratio-test workspace ---
  // (nfixed is the fixed count of the bound classification; fixed_done is the
  // removed flag of the fixed-column store.)
  double fixed_offset;  // objective offset of the fixed columns taken out of the run
  int fixed_listed;     // columns held by the fixed-column store (fixed_ind ...)
  int fixed_rhs_len;    // entries of fixed_x, the saved right-hand side
  double *fixed_at;     // the bound each listed column is solved at: fixed_lb or fixed_ub
  int plain_pivot;      // set: the ratio tests score every candidate like a slack
  // --- added for perturbation and stall control ---
  int tol_reset_request;  // set: the end of the run drops the adapted working tolerances
  double run_start;       // elapsed seconds at the start of the run; its time limit counts from here
  // --- near-fixed columns a run entry freed (splx_turn_fixed_columns) ---
  int *held_free;       // columns whose bounds lie closer than kFixedBoundGap, classified boxed
  int held_free_count;  // until the run entry ends; a classification keeps them unmarked
  int held_free_cap;
};

inline bool method_is_simplex(int method) {
  return method == 1 || method == 2 || method == 6 || method == 7 || method == 8;
}

// The values of the structural columns of lp's Solution in the caller's
// units, as ZLVgetx returns them, into x (ncols entries).  0, or
// ZLV_ERR_NO_SOLUTION without values to read (ZLV_ERR_NULL_POINTER when the
// Solution lacks its basis arrays).
int lp_solution_x(const Problem *lp, double *x);

// Allocation.
int lp_solution_init(Problem *lp, int method);
int lp_solution_alloc_arrays(Problem *lp, int method);
int lp_simplex_state_init(Problem *lp, int listlen, double markowitz);

// Free, clear and mark routines: nothing when the problem or record is absent.
void lp_free_bound_kinds(Problem *lp);
void lp_free_iis(Problem *lp);
void lp_free_slack_list(Problem *lp);
void lp_drop_scale_factors(Problem *lp);
void lp_free_solution(Problem *lp);
void lp_solution_invalidate(Problem *lp);
void lp_solution_drop_basis(Problem *lp);
void lp_free_start(Problem *lp);
void lp_free_protected(Problem *lp);
void lp_clear_status(Problem *lp);
void lp_simplex_state_free(Problem *lp);
void lp_simplex_state_clear1(Problem *lp);
void lp_simplex_state_clear2(Problem *lp);
