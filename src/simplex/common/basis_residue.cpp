// The rounding residue of the ranging solves.
//
// A solve w = B^-1 v leaves entries where exact arithmetic has zeros (a free
// column whose basic copy makes B^-1 a = e_k exactly left 2.3e-13 at another
// position); a ratio with one is a division by nothing, not a limit.  Its
// size alone does not tell it from a real entry: data of 1e-11 make real
// entries of that size.  What tells it is the equations the entry was solved
// from: row i of B w = v reads
//   sum_k B_ik w_k = v_i,   with the terms |v_i| and |B_ik w_k|,
// and a residue is an entry whose rows hold with it set to zero, to
// kRangeResidueShare of their terms.  Residues come in company (two of
// 1.1e-16 filled a row of their own, each needed to cancel the other), so
// the candidates are set to zero together; in each row that then fails, the
// candidate with the largest term there is real after all, until every row
// holds.
//
// The factor's solves drop magnitudes up to 1e-13 as the noise of the
// simplex's vectors.  A lift makes that drop small beside v, not beside
// every entry of w (v of entries 8.9e-8 and 8.9e10 solved to an entry of
// 3.7e-15 that a lift of 2^40 dropped).  What shows a dropped entry is
// again the rows: with it gone, its rows miss by its terms; their residual,
// solved lifted by its own size, brings it back
// (residue_judge_solve_refined).
//
// The full judgment passes over the basic columns of the solve's pattern, so
// it runs only for a vector with an entry that could be residue at all: one
// whose largest term |B_ik w_k| exceeds twice kRangeResidueShare of the sum
// of the vector's terms is real in its largest row, for every row holds to
// far less than that share of this sum.
#include <algorithm>
#include <cmath>

#include "simplex/common/basis_residue.h"
#include "env/mem.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "zolva.h"

namespace {

// Rounds of refinement of a solve at most: one brings back what a solve
// dropped, a second what the first dropped of its own residual.
constexpr int kRefineRounds = 2;
// Judging whether an entry that ends a range may be wrong beyond rounding
// (residue_judge_entry_misses).  The rows read are those where the entry's
// column has an entry of at least kLargeEntryShare of its largest.  Such a
// row misses when it misses by more than the judge's share of its terms and
// by more than kVectorMissShare of the vector's size (which rounding in the
// rows of an ill-conditioned basis passes only now and then) or
// kEntryMissShare of the entry's own term there (that much of the entry may
// be wrong).  A threshold pivot of the factor left an entry 7.9e-8 off: its
// row of terms 3.4e6 missed by 0.13 where the entry's term was 1.7e6.  An
// entry whose term is below kSmallTermShare of the vector's size is also
// judged by its neighbours' rows.
constexpr double kLargeEntryShare = 0.1;
constexpr double kVectorMissShare = 1e-13;
constexpr double kEntryMissShare = 1e-9;
constexpr double kSmallTermShare = 1e-3;
// The row entries a check reads: the first rows at most kCheckWorkFactor
// times the entries of the solve and its right-hand side (a check costs
// about what the solve did; a dense row of B beside a short solve is
// left out), the neighbours' rows twice what the first read, each beyond
// kNearWorkFloor (a first row of 3 entries still reaches the rows of a
// 5 x 4 basis).
constexpr long kCheckWorkFactor = 4;
constexpr long kNearWorkFloor = 64;

// The basic column at position k (structural, range, slack or artificial).
ColumnView basic_column(const ResidueJudge &rj, int k) {
  ColumnView cv;
  colview_get(rj.lp, rj.head[k], &cv);
  return cv;
}

void touch_row(ResidueJudge *rj, int i) {
  if (rj->touched[i]) return;
  rj->touched[i] = 1;
  rj->rows[rj->row_count++] = i;
}

// Adds sign times the terms of w_k's column to its rows' residuals.
void add_column(ResidueJudge *rj, int k, double sign) {
  const double wk = rj->w->values[k];
  const ColumnView cv = basic_column(*rj, k);
  for (int e = 0; e < cv.count; ++e) {
    rj->residual[cv.rows[e]] += sign * (cv.values[e] * wk);
  }
}

// Whether row i holds to the judge's share of its terms.
bool row_holds(const ResidueJudge &rj, int i) {
  return std::fabs(rj.residual[i]) <= rj.share * rj.terms[i];
}

// One round of taking back: in every row that fails with the candidates
// set to zero, the candidate with the largest term there is real after all
// and is put back.  False when every row holds.
bool put_back_round(ResidueJudge *rj) {
  const WorkVector &w = *rj->w;
  bool any = false;
  // largest[i] > 0 marks a failing row with its owner.
  for (int t = 0; t < rj->residue_count; ++t) {
    const int k = rj->list[t];
    const ColumnView cv = basic_column(*rj, k);
    for (int e = 0; e < cv.count; ++e) {
      const int i = cv.rows[e];
      if (row_holds(*rj, i)) continue;
      const double size = std::fabs(cv.values[e] * w.values[k]);
      if (size > rj->largest[i]) {
        rj->largest[i] = size;
        rj->owner[i] = k;
        any = true;
      }
    }
  }
  if (!any) return false;
  for (int t = 0; t < rj->residue_count; ++t) {
    const int k = rj->list[t];
    const ColumnView cv = basic_column(*rj, k);
    bool owns = false;
    for (int e = 0; e < cv.count; ++e) {
      const int i = cv.rows[e];
      owns = owns || (rj->largest[i] > 0.0 && rj->owner[i] == k);
    }
    if (!owns) continue;
    rj->residue[k] = 0;
    add_column(rj, k, 1.0);
    rj->list[t--] = rj->list[--rj->residue_count];
  }
  for (int t = 0; t < rj->row_count; ++t) rj->largest[rj->rows[t]] = 0.0;
  return true;
}

// The row-wise copy of B, filled through the owner array as the next free
// slot of each row; false when its arrays cannot be had.
bool build_rows(ResidueJudge *rj) {
  const int m = rj->lp->data->nrows;
  rj->row_beg = mem_calloc_n<int32_t>(static_cast<size_t>(m) + 1);
  if (!rj->row_beg) return false;
  for (int k = 0; k < m; ++k) {
    const ColumnView cv = basic_column(*rj, k);
    for (int e = 0; e < cv.count; ++e) ++rj->row_beg[cv.rows[e] + 1];
  }
  for (int i = 0; i < m; ++i) rj->row_beg[i + 1] += rj->row_beg[i];
  const size_t nnz = static_cast<size_t>(rj->row_beg[m]);
  rj->row_pos = mem_alloc_n<int32_t>(nnz);
  rj->row_val = mem_alloc_n<double>(nnz);
  if (!rj->row_pos || !rj->row_val) return false;
  for (int i = 0; i < m; ++i) rj->owner[i] = rj->row_beg[i];
  for (int k = 0; k < m; ++k) {
    const ColumnView cv = basic_column(*rj, k);
    for (int e = 0; e < cv.count; ++e) {
      const int slot = rj->owner[cv.rows[e]]++;
      rj->row_pos[slot] = k;
      rj->row_val[slot] = cv.values[e];
    }
  }
  rj->rows_built = true;
  return true;
}

// Row i's residual (B w - v)_i of the vector begun, with v scattered into
// v_dense, and the size of its terms, from the row-wise copy of B; nothing
// of the judgment's own arrays written.
double row_residual(const ResidueJudge &rj, int i, double *terms) {
  const double *w = rj.w->values;
  double sum = -rj.v_dense[i];
  *terms = std::fabs(rj.v_dense[i]);
  for (int e = rj.row_beg[i]; e < rj.row_beg[i + 1]; ++e) {
    const double t = rj.row_val[e] * w[rj.row_pos[e]];
    sum += t;
    *terms += std::fabs(t);
  }
  return sum;
}

// Row i's residual and terms into the judgment's arrays.
void measure_row(ResidueJudge *rj, int i) { rj->residual[i] = row_residual(*rj, i, &rj->terms[i]); }

// The full judgment of the vector begun: marks its residue positions.  Only
// the rows of the candidates (entries not real by size alone) are measured.
void judge_all(ResidueJudge *rj) {
  const WorkVector &w = *rj->w;
  rj->judged = true;
  // Without room for the rows every entry stays real: a range may end
  // short, never past its basis.
  rj->residue_count = 0;
  if (!rj->rows_built && (rj->row_beg || !build_rows(rj))) return;
  for (int q = 0; q < w.count; ++q) {
    const int k = w.index[q];
    if (w.values[k] == 0.0 || judge_real_by_size(*rj, k, w.values[k])) continue;
    rj->residue[k] = 1;
    rj->list[rj->residue_count++] = k;
  }
  for (int e = 0; e < rj->v.count; ++e) rj->v_dense[rj->v.rows[e]] = rj->v.values[e];
  for (int t = 0; t < rj->residue_count; ++t) {
    const ColumnView cv = basic_column(*rj, rj->list[t]);
    for (int e = 0; e < cv.count; ++e) {
      const int i = cv.rows[e];
      if (rj->touched[i]) continue;
      touch_row(rj, i);
      measure_row(rj, i);
    }
  }
  for (int e = 0; e < rj->v.count; ++e) rj->v_dense[rj->v.rows[e]] = 0.0;
  // The candidates set to zero together, then the rows that fail without
  // them take back what they need.
  for (int t = 0; t < rj->residue_count; ++t) add_column(rj, rj->list[t], -1.0);
  while (rj->residue_count > 0 && put_back_round(rj)) {
  }
}

// w = B^-1 v by the factor, v lifted by a power of two and w brought back.
void lifted_solve(Problem *lp, const ColumnView &v, double *scratch, WorkVector *w) {
  double largest = 0.0;
  for (int e = 0; e < v.count; ++e) largest = std::fmax(largest, std::fabs(v.values[e]));
  const double lift = ranging_lift(largest);
  for (int e = 0; e < v.count; ++e) scratch[e] = lift * v.values[e];
  const ColumnView lifted{v.count, v.rows, scratch};
  lu_ftran_sparse(lp->lu, &lifted, w);
  if (w->count < 0) vec_index_nonzeros(w);
  const double drop = 1.0 / lift;
  for (int q = 0; q < w->count; ++q) w->values[w->index[q]] *= drop;
}

// The residual v - B w and the terms of every row that v or w reaches; the
// count of rows that miss by more than kRangeResidueShare of their terms.
int measure_residual(ResidueJudge *rj, const ColumnView &v, const WorkVector &w) {
  for (int e = 0; e < v.count; ++e) {
    const int i = v.rows[e];
    touch_row(rj, i);
    rj->residual[i] += v.values[e];
    rj->terms[i] += std::fabs(v.values[e]);
  }
  for (int q = 0; q < w.count; ++q) {
    const int k = w.index[q];
    const double wk = w.values[k];
    if (wk == 0.0) continue;
    const ColumnView cv = basic_column(*rj, k);
    for (int e = 0; e < cv.count; ++e) {
      const int i = cv.rows[e];
      const double t = cv.values[e] * wk;
      touch_row(rj, i);
      rj->residual[i] -= t;
      rj->terms[i] += std::fabs(t);
    }
  }
  int missing = 0;
  for (int t = 0; t < rj->row_count; ++t) missing += row_holds(*rj, rj->rows[t]) ? 0 : 1;
  return missing;
}

// Clears the rows measured.
void clear_rows(ResidueJudge *rj) {
  for (int t = 0; t < rj->row_count; ++t) {
    const int i = rj->rows[t];
    rj->touched[i] = 0;
    rj->terms[i] = 0.0;
    rj->residual[i] = 0.0;
  }
  rj->row_count = 0;
}

// Adds the refining solve's result to w, listing its new positions (the
// residue marks serve as the list's marks and are cleared again).
void add_fix(ResidueJudge *rj, WorkVector *w) {
  const WorkVector &f = rj->fix;
  for (int q = 0; q < w->count; ++q) rj->residue[w->index[q]] = 1;
  for (int q = 0; q < f.count; ++q) {
    const int k = f.index[q];
    if (f.values[k] == 0.0) continue;
    if (!rj->residue[k]) {
      rj->residue[k] = 1;
      w->index[w->count++] = k;
    }
    w->values[k] += f.values[k];
  }
  for (int q = 0; q < w->count; ++q) rj->residue[w->index[q]] = 0;
}

// Rounds of refinement of w = B^-1 v: while a row of B w = v misses, its
// residual solved and added.
void refine_rounds(ResidueJudge *rj, const ColumnView &v, WorkVector *w) {
  for (int round = 0; round < kRefineRounds; ++round) {
    if (measure_residual(rj, v, *w) == 0) break;
    int count = 0;
    for (int t = 0; t < rj->row_count; ++t) {
      const int i = rj->rows[t];
      if (rj->residual[i] == 0.0) continue;
      rj->fix_rows[count] = i;
      rj->fix_vals[count++] = rj->residual[i];
    }
    clear_rows(rj);
    lifted_solve(rj->lp, ColumnView{count, rj->fix_rows, rj->fix_vals}, rj->lifted, &rj->fix);
    add_fix(rj, w);
    vec_clear(&rj->fix);
  }
  clear_rows(rj);
}

// The size of the vector begun, taken at its first question.
double judge_size(ResidueJudge *rj) {
  if (rj->size >= 0.0) return rj->size;
  residue_judge_norms(rj);
  double size = 0.0;
  for (int e = 0; e < rj->v.count; ++e) size += std::fabs(rj->v.values[e]);
  for (int q = 0; q < rj->w->count; ++q) {
    const int p = rj->w->index[q];
    size += rj->col_max[p] * std::fabs(rj->w->values[p]);
  }
  rj->size = size;
  return size;
}

// The rows read while an entry is checked (residue_judge_entry_misses),
// each once, and the row entries read.
struct EntryCheck {
  ResidueJudge *rj;
  double noise;  // kVectorMissShare of the vector's size
  long work = 0;
  // Whether row i misses beyond rounding and by more than `bound`; false
  // for a row read before.
  bool row_misses(int i, double bound) {
    if (rj->touched[i]) return false;
    touch_row(rj, i);
    work += rj->row_beg[i + 1] - rj->row_beg[i];
    double terms = 0.0;
    const double r = std::fabs(row_residual(*rj, i, &terms));
    return r > rj->share * terms && r > bound;
  }
};

// Whether a row where entry k's column has a large entry misses beyond
// rounding or by more than kEntryMissShare of the entry's term there: the
// rows that show an error of the entry most (within the check's budget).
bool own_rows_miss(EntryCheck *check, int k) {
  const ResidueJudge &rj = *check->rj;
  const double wk = rj.w->values[k];
  const ColumnView cv = basic_column(rj, k);
  const double large = kLargeEntryShare * rj.col_max[k];
  const long budget = kCheckWorkFactor * (rj.w->count + rj.v.count) + kNearWorkFloor;
  for (int e = 0; e < cv.count; ++e) {
    const int i = cv.rows[e];
    if (std::fabs(cv.values[e]) < large) continue;
    if (check->work + rj.row_beg[i + 1] - rj.row_beg[i] > budget) continue;
    const double own = std::fabs(cv.values[e] * wk);
    if (check->row_misses(i, std::fmin(check->noise, kEntryMissShare * own))) return true;
  }
  return false;
}

// Through each such row where entry k's term is small beside the vector,
// whether a row of a column that meets it with an entry not real by its
// size misses by more than kEntryMissShare of k's term, carried into the
// row by the ratio of the two entries of that column: an entry lost by the
// solve (an exact 0 where 3.8e-16 belongs, times 1.8e9 in the row of an
// entry of 1.3e-2) leaves the entry beside it wrong in rows that hold, and
// shows in its own.  Reads about twice as many row entries as the first
// rows.
bool near_rows_miss(EntryCheck *check, int k) {
  const ResidueJudge &rj = *check->rj;
  const WorkVector &w = *rj.w;
  const ColumnView cv = basic_column(rj, k);
  const double large = kLargeEntryShare * rj.col_max[k];
  const double small = kSmallTermShare * rj.size;
  const long budget = 2 * check->work + kNearWorkFloor;
  for (int e = 0; e < cv.count && check->work < budget; ++e) {
    const int i = cv.rows[e];
    const double own = std::fabs(cv.values[e] * w.values[k]);
    if (std::fabs(cv.values[e]) < large || own >= small) continue;
    for (int f = rj.row_beg[i]; f < rj.row_beg[i + 1] && check->work < budget; ++f) {
      const int p = rj.row_pos[f];
      ++check->work;
      if (p == k || judge_real_by_size(rj, p, w.values[p])) continue;
      const double reach = kEntryMissShare * own / std::fabs(rj.row_val[f]);
      const ColumnView near = basic_column(rj, p);
      check->work += near.count;
      for (int g = 0; g < near.count; ++g) {
        if (check->row_misses(near.rows[g], reach * std::fabs(near.values[g]))) return true;
      }
    }
  }
  return false;
}

}  // namespace

double ranging_lift(double largest) {
  // An infinite entry (which a load takes with the data check off) leaves
  // nothing to lift to; a tiny one is lifted no further than 2^1000, so the
  // lift itself stays finite.
  if (!(largest > 0.0) || !std::isfinite(largest)) return 1.0;
  const int exponent = kRangeLiftExponent - static_cast<int>(std::logb(largest));
  return std::ldexp(1.0, std::min(exponent, 1000));
}

void residue_judge_solve(ResidueJudge *rj, const ColumnView &v, WorkVector *w) {
  residue_judge_end(rj);
  lifted_solve(rj->lp, v, rj->lifted, w);
}

void residue_judge_solve_refined(ResidueJudge *rj, const ColumnView &v, WorkVector *w) {
  residue_judge_solve(rj, v, w);
  refine_rounds(rj, v, w);
}

bool residue_judge_entry_misses(ResidueJudge *rj, int k) {
  const double wk = k < 0 ? 0.0 : rj->w->values[k];
  if (wk == 0.0) return false;
  // Without room for the rows the entry stands as solved.
  if (!rj->rows_built && (rj->row_beg || !build_rows(rj))) return false;
  EntryCheck check{rj, kVectorMissShare * judge_size(rj)};
  const ColumnView &v = rj->v;
  for (int e = 0; e < v.count; ++e) rj->v_dense[v.rows[e]] = v.values[e];
  clear_rows(rj);
  const bool misses = own_rows_miss(&check, k) || near_rows_miss(&check, k);
  clear_rows(rj);
  for (int e = 0; e < v.count; ++e) rj->v_dense[v.rows[e]] = 0.0;
  return misses;
}

void residue_judge_refine(ResidueJudge *rj, WorkVector *w) {
  const ColumnView v = rj->v;
  residue_judge_end(rj);
  refine_rounds(rj, v, w);
  residue_judge_begin(rj, w, v);
}

bool judge_real_by_size(const ResidueJudge &rj, int k, double wk) {
  return rj.col_max[k] * std::fabs(wk) > 2.0 * rj.share * rj.size;
}

ResidueJudge::~ResidueJudge() {
  mem_free(col_max);
  mem_free(row_max);
  mem_free(terms);
  mem_free(largest);
  mem_free(owner);
  mem_free(residual);
  mem_free(rows);
  mem_free(touched);
  mem_free(residue);
  mem_free(list);
  mem_free(lifted);
  mem_free(v_dense);
  mem_free(row_beg);
  mem_free(row_pos);
  mem_free(row_val);
  mem_free(fix_rows);
  mem_free(fix_vals);
  vec_free(&fix);
}

void residue_judge_norms(ResidueJudge *rj) {
  if (rj->norms_built) return;
  const int m = rj->lp->data->nrows;
  for (int k = 0; k < m; ++k) {
    const ColumnView cv = basic_column(*rj, k);
    double big = 0.0;
    for (int e = 0; e < cv.count; ++e) {
      const int i = cv.rows[e];
      const double a = std::fabs(cv.values[e]);
      if (a > big) big = a;
      if (a > rj->row_max[i]) rj->row_max[i] = a;
    }
    rj->col_max[k] = big;
  }
  rj->norms_built = true;
}

int residue_judge_init(Problem *lp, ResidueJudge *rj) {
  const int m = lp->data->nrows;
  const size_t mm = static_cast<size_t>(m);
  rj->lp = lp;
  rj->head = lp->solution->head;
  rj->col_max = mem_alloc_n<double>(mm);
  rj->row_max = mem_calloc_n<double>(mm);
  rj->terms = mem_calloc_n<double>(mm);
  rj->residual = mem_calloc_n<double>(mm);
  rj->largest = mem_calloc_n<double>(mm);
  rj->owner = mem_alloc_n<int32_t>(mm);
  rj->rows = mem_alloc_n<int32_t>(mm);
  rj->touched = mem_calloc_n<uint8_t>(mm);
  rj->residue = mem_calloc_n<uint8_t>(mm);
  rj->list = mem_alloc_n<int32_t>(mm);
  rj->lifted = mem_alloc_n<double>(mm);
  rj->v_dense = mem_calloc_n<double>(mm);
  rj->fix_rows = mem_alloc_n<int32_t>(mm);
  rj->fix_vals = mem_alloc_n<double>(mm);
  if (vec_create(&rj->fix, m) != 0) return ZLV_ERR_NO_MEMORY;
  const bool all = rj->fix_rows && rj->fix_vals && rj->col_max && rj->row_max && rj->terms && rj->residual && rj->largest &&
                   rj->owner && rj->rows && rj->touched && rj->residue && rj->list &&
                   rj->lifted && rj->v_dense;
  return all ? 0 : ZLV_ERR_NO_MEMORY;
}

void residue_judge_begin(ResidueJudge *rj, const WorkVector *w, const ColumnView &v) {
  residue_judge_end(rj);
  rj->w = w;
  rj->v = v;
}

bool residue_judge_is_residue(ResidueJudge *rj, int k) {
  const double wk = rj->w->values[k];
  if (wk == 0.0) return true;
  judge_size(rj);
  if (judge_real_by_size(*rj, k, wk)) return false;
  if (!rj->judged) judge_all(rj);
  return rj->residue[k] != 0;
}

void residue_judge_end(ResidueJudge *rj) {
  clear_rows(rj);
  for (int t = 0; t < rj->residue_count; ++t) rj->residue[rj->list[t]] = 0;
  rj->residue_count = 0;
  rj->judged = false;
  rj->size = -1.0;
}
