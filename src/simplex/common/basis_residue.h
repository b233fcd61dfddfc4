// The solves of a final basis that the basis inverse and the ranges read
// (basis_residue.cpp): w = B^-1 v with every real entry, however small, and
// the judgment of its entries as rounding residue of the solve; the
// threshold of rounding residue the ranges share.
#pragma once
#include <cmath>
#include <cstdint>

#include "env/workvec.h"

struct Problem;

// The share of its terms to which a row of the solves holds when an entry of
// the solved vector is judged rounding residue (ResidueJudge), and the share
// of the terms of a product alpha = e_p^T B^-1 a_j at which it is residue
// of the sum.  The rows of an LU solve hold to a few hundred times the
// spacing of doubles (2.2e-16) of their terms; a real entry, however small,
// carries a row to far more than this share.
constexpr double kRangeResidueShare = 1e-12;
// The share for the basic values B^-1 (b - N x_N): a right-hand side made of
// the data's own terms, whose rows a real value carries beyond the few
// spacings of doubles (2.2e-16) that rounding leaves (an artificial of
// -2.6e-23 in a row of terms 3.7e-8, 7e-16 of them, is rounding; a slack of
// 762.65 in a row of 2.2e15, 1.7e-13, is real; so is a value of 1e-14 of its
// row, which a share of 1e-14 took for rounding and left a range no width).
constexpr double kBasicResidueShare = 1e-15;
// Whether v is rounding residue beside terms of total size `terms`.
inline bool ranging_is_residue_of(double v, double terms, double share) {
  return !(std::fabs(v) > share * terms);
}

// The judgment of the entries of a solved vector w = B^-1 v of the final
// basis as rounding residue (see ranging_residue.cpp): B row-wise, the
// largest magnitude of each of its rows and columns; per row, while a vector
// is judged, the residual of B w = v and the size of its terms.  Arrays by
// row and by position are zero between vectors.
struct ResidueJudge {
  Problem *lp = nullptr;
  const int *head = nullptr;
  double *col_max = nullptr;     // [m] by position: largest magnitude of B's column
  double *row_max = nullptr;     // [m] by row: largest magnitude of B's row
  double *terms = nullptr;       // [m] by row: |v_i| + sum_k |B_ik w_k|
  double *residual = nullptr;    // [m] by row: (B w - v)_i, entries judged residue left out
  double *largest = nullptr;     // [m] by row: the largest term of a candidate in a failing row
  int32_t *owner = nullptr;      // [m] by row: its position
  int32_t *rows = nullptr;       // [m] the rows touched
  uint8_t *touched = nullptr;    // [m] by row
  uint8_t *residue = nullptr;    // [m] by position: judged residue
  int32_t *list = nullptr;       // [m] the positions judged residue
  double *lifted = nullptr;      // [m] the values of a right-hand side lifted for its solve
  double *v_dense = nullptr;     // [m] by row: v scattered while a judgment measures rows
  int32_t *fix_rows = nullptr;   // [m] the residual of a refining solve: its rows
  double *fix_vals = nullptr;    // [m] and values
  WorkVector fix{};              // the refining solve's result
  int32_t *row_beg = nullptr;    // [m + 1] B row-wise (at the first full judgment): row i
                                 // holds [row_beg[i], row_beg[i + 1])
  int32_t *row_pos = nullptr;    //         the basis position of each entry
  double *row_val = nullptr;     //         and its value
  int row_count = 0, residue_count = 0;
  const WorkVector *w = nullptr;  // the vector judged and its right-hand side v
  ColumnView v{};
  int32_t unit_row = 0;  // v of a unit right-hand side sign e_i
  double unit_value = 0.0;
  double share = kRangeResidueShare;  // a row holds to this share of its terms
  double size = -1.0;  // |v| + sum_k |B_k|max |w_k| (no row's terms exceed it), or -1
                       // until the vector's first question
  bool judged = false;
  bool norms_built = false;  // col_max and row_max filled
  bool rows_built = false;   // the row-wise copy filled
  ResidueJudge() = default;
  ResidueJudge(const ResidueJudge &) = delete;
  ResidueJudge &operator=(const ResidueJudge &) = delete;
  ~ResidueJudge();
};

// The factor's solves drop magnitudes up to 1e-13 as the noise of the
// simplex's vectors; the ranges need every real entry however small (data
// of 1e-11 make entries of 1e-12 that end ranges), and leave the noise to
// the residue judgment.  So they solve for lift v, with v's largest entry
// lifted to 2^kRangeLiftExponent, which moves that drop 1e-43 below v's
// size, and take the lift out again (both powers of two: exact).  A lift of
// 2^40 (1e-25) dropped an entry of 3.7e-15 of a v of 8.9e10, and with it the
// end of a range; entries of B^-1 up to 1e270 still solve without overflow.
constexpr int kRangeLiftExponent = 100;
// The power of two that lifts a vector whose largest magnitude is `largest`
// (at most 2^1000); 1 for a largest of 0, NaN or infinity.
double ranging_lift(double largest);
// w = B^-1 v solved lifted (w cleared first).  Does not begin the judgment.
void residue_judge_solve(ResidueJudge *rj, const ColumnView &v, WorkVector *w);
// w = B^-1 v solved as residue_judge_solve does, then, while a row of
// B w = v misses by more than kRangeResidueShare of its terms (an entry
// dropped however far below v, for rounding keeps every row far closer),
// its residual solved and added.  A pass over the basic columns of w's
// pattern: for the calls that hand out one vector, not for the ranges'
// many.  Does not begin the judgment.
void residue_judge_solve_refined(ResidueJudge *rj, const ColumnView &v, WorkVector *w);
// Whether entry k of the vector begun may be wrong beyond rounding: a row
// where its basic column is large misses by more than the judge's share of
// its terms and by more than a small share of the vector or of the entry's
// own term there (the factor's threshold pivots leave such misses), or, for
// an entry small beside the vector, a row of a neighbouring column that
// meets it misses.  Reads about as many row entries as the solve had; for
// the entries that end a range.  False for k < 0 or a zero entry.
bool residue_judge_entry_misses(ResidueJudge *rj, int k);
// Refines the vector begun, w = B^-1 v, as residue_judge_solve_refined does,
// and begins judging it again.
void residue_judge_refine(ResidueJudge *rj, WorkVector *w);
// Allocates the judge of lp's final basis; 0 or ZLV_ERR_NO_MEMORY.  The
// norms and the row-wise copy of B are filled when first needed.
int residue_judge_init(Problem *lp, ResidueJudge *rj);
// Fills col_max and row_max (once).
void residue_judge_norms(ResidueJudge *rj);
// Starts judging w = B^-1 v; w and v must stay until the next begin or end.
void residue_judge_begin(ResidueJudge *rj, const WorkVector *w, const ColumnView &v);
// Whether entry k of the vector begun is rounding residue (a zero is).
bool residue_judge_is_residue(ResidueJudge *rj, int k);
// Whether entry k of value wk is real by its size alone: its largest term
// exceeds twice the judge's share of the vector's size.
bool judge_real_by_size(const ResidueJudge &rj, int k, double wk);
// Clears the per-vector arrays.
void residue_judge_end(ResidueJudge *rj);
