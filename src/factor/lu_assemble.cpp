// Assembly of the solve form after a successful elimination, and the pivot
// growth test.
//
// Solve form: L by steps in the L store at the top of the row file, an
// optional row-wise copy of L, U by basis-position columns in the U column
// store and by step rows in the row file, and the step orders.
#include <cmath>
#include <cstring>

#include "env/error.h"
#include "env/mem.h"
#include "factor/lu_elim.h"
#include "zolva.h"

namespace {

// Per-step U row ranges and the inverse orders.
void put_rows_in_step_order(LuFactor *lu) {
  int m = lu->dim;
  // The ranges arrive indexed by row and leave indexed by step, so they pass through two scratch
  // arrays. With step_row = {2, 0, 1}, writing in place would put row 2's range into entry 0
  // before step 1 had read row 0's.
  int32_t *beg = lu->ucol_aux;
  int32_t *cnt = lu->iwork;
  for (int k = 0; k < m; ++k) {
    int r = lu->step_row[k];
    beg[k] = lu->urow_begin[r];
    cnt[k] = lu->urow_count[r];
  }
  for (int k = 0; k < m; ++k) {
    lu->urow_begin[k] = beg[k];
    lu->urow_count[k] = cnt[k];
    lu->urow_end[k] = beg[k] + cnt[k];
    lu->row_to_step[lu->step_row[k]] = k;
    lu->col_to_step[lu->step_col[k]] = k;
  }
}

void release_row_l(LuFactor *lu, bool ranges_too) {
  mem_free(lu->lrow_index);
  mem_free(lu->lrow_value);
  lu->lrow_capacity = 0;
  if (ranges_too) {
    mem_free(lu->lrow_begin);
    mem_free(lu->lrow_end);
  }
}

// Transposes L from steps to pivot rows by a counting sort. It needs row_to_step, so
// put_rows_in_step_order must have run. The result is 0 also when the copy is given up; no_row_l
// records that case.
int build_row_l(LuFactor *lu, int64_t fill) {
  int m = lu->dim;
  // Fill of about 30 percent of the basis entries rules the copy out: with basis_nnz 1000, fill
  // 299 still builds it and fill 300 does not.
  if (fill >= static_cast<int64_t>(std::trunc(0.3 * lu->basis_nnz))) {
    lu->no_row_l = 1;
    release_row_l(lu, true);
    return 0;
  }
  // L fills the slots above l_top up to the end of the file: capacity 100 and l_top 89 give 10
  // entries, in slots 90 to 99.
  int nl = lu->rowfile_capacity - 1 - lu->l_top;
  if (!lu->lrow_begin) lu->lrow_begin = mem_alloc_n<int32_t>(m);
  if (!lu->lrow_end) lu->lrow_end = mem_alloc_n<int32_t>(m);
  if (!lu->lrow_begin || !lu->lrow_end) return ZLV_ERR_NO_MEMORY;
  if (nl == 0) {
    release_row_l(lu, false);
    for (int k = 0; k < m; ++k) lu->lrow_begin[k] = lu->lrow_end[k] = 0;
    return 0;
  }
  if (!lu->lrow_index || !lu->lrow_value || lu->lrow_capacity < nl) {
    release_row_l(lu, false);
    lu->lrow_index = mem_alloc_n<int32_t>(nl);
    lu->lrow_value = mem_alloc_n<double>(nl);
    if (!lu->lrow_index || !lu->lrow_value) {
      release_row_l(lu, false);
      return ZLV_ERR_NO_MEMORY;
    }
    lu->lrow_capacity = nl;
  }
  // Count per pivot row, lay out, then distribute from the last step down.
  int32_t *pos = lu->lrow_end;
  // The end array first holds counts, then write cursors. Once a row's last entry is placed, its
  // cursor is the row's end, so no further pass has to set it.
  for (int k = 0; k < m; ++k) pos[k] = 0;
  for (int k = 0; k < m; ++k)
    for (int s = lu->l_begin[k]; s < lu->l_end[k]; ++s) pos[lu->row_to_step[lu->l_index[s]]]++;
  int p = 0;
  for (int k = 0; k < m; ++k) {
    lu->lrow_begin[k] = p;
    p += pos[k];
    pos[k] = lu->lrow_begin[k];
  }
  for (int k = m - 1; k >= 0; --k) {
    for (int s = lu->l_begin[k]; s < lu->l_end[k]; ++s) {
      int t = lu->row_to_step[lu->l_index[s]];
      int q = pos[t]++;
      lu->lrow_index[q] = k;
      lu->lrow_value[q] = lu->l_value[s];
    }
  }
  return 0;
}

int build_u_columns(LuFactor *lu, int64_t fill, int upd_limit_b) {
  int m = lu->dim;
  int64_t nl = lu->rowfile_capacity - 1 - lu->l_top;
  // Off-diagonal entries of U: the factor entries less the m pivots and the L entries, for example
  // 1000 + 200 - 100 - 300 = 800.
  int64_t nu = static_cast<int64_t>(lu->basis_nnz) + fill - m - nl;
  int64_t ceiling = nu + lu->u_update_slack;
  if (ceiling > kLuRowFileLimit) ceiling = kLuRowFileLimit;
  int64_t wanted = nu + upd_limit_b;
  if (wanted > kLuRowFileLimit) wanted = kLuRowFileLimit;
  lu->u_empty_lead = 0;
  if (wanted <= 0) {
    mem_free(lu->ucol_index);
    mem_free(lu->ucol_value);
    lu->ucol_capacity = 0;
    lu->ucol_limit = static_cast<int32_t>(ceiling);
    for (int j = 0; j < m; ++j) lu->ucol_begin[j] = lu->ucol_end[j] = 0;
    lu->ucol_used = 0;
    return 0;
  }
  // Arrays that are large enough stay, and ucol_limit with them. The capacity is raised only after
  // both arrays have grown, so a failure on the second leaves the old, smaller figure in force.
  if (!lu->ucol_index || !lu->ucol_value || lu->ucol_capacity < wanted) {
    int32_t *ni = lu->ucol_index ? mem_realloc_n(lu->ucol_index, wanted)
                                 : mem_alloc_n<int32_t>(wanted);
    if (!ni) return ZLV_ERR_NO_MEMORY;
    lu->ucol_index = ni;
    double *nv = lu->ucol_value ? mem_realloc_n(lu->ucol_value, wanted)
                                : mem_alloc_n<double>(wanted);
    if (!nv) return ZLV_ERR_NO_MEMORY;
    lu->ucol_value = nv;
    lu->ucol_capacity = static_cast<int32_t>(wanted);
    lu->ucol_limit = static_cast<int32_t>(ceiling);
  }
  // Count per basis position, lay the columns out, distribute by step.
  int32_t *pos = lu->ucol_end;
  for (int j = 0; j < m; ++j) pos[j] = 0;
  for (int k = 0; k < m; ++k)
    for (int s = lu->urow_begin[k]; s < lu->urow_end[k]; ++s) pos[lu->rowfile_index[s]]++;
  int p = 0;
  for (int j = 0; j < m; ++j) {
    lu->ucol_begin[j] = p;
    p += pos[j];
    pos[j] = lu->ucol_begin[j];
  }
  // Ascending steps here mean that each column lists its entries by ascending step; ucol_index
  // holds steps, not row numbers.
  for (int k = 0; k < m; ++k) {
    for (int s = lu->urow_begin[k]; s < lu->urow_end[k]; ++s) {
      int q = pos[lu->rowfile_index[s]]++;
      lu->ucol_index[q] = k;
      lu->ucol_value[q] = lu->rowfile_value[s];
    }
  }
  lu->ucol_used = p;
  int lead = 0;
  while (lead < m) {
    int j = lu->step_col[lead];
    if (lu->ucol_end[j] != lu->ucol_begin[j]) break;
    ++lead;
  }
  lu->u_empty_lead = lead;
  return 0;
}

}  // namespace

// Rewrites the U rows from the column store, which must be complete: the first loop wipes U's old
// copy below the L store. urow_count must already be indexed by step.
void lu_urows_rebuild(LuFactor *lu) {
  int m = lu->dim;
  int top = lu->l_top;
  for (int s = 0; s <= top; ++s) lu->rowfile_index[s] = -1;
  int64_t total = 0;
  for (int k = 0; k < m; ++k) total += 2 * static_cast<int64_t>(lu->urow_count[k]) + 1;
  // Each row gets its count plus one as spare slots if that fits for all of them. Counts 3 and 2
  // need 7 + 5 = 12 slots and start at 0 and 7; without the room they are packed at 0 and 3.
  bool room = total <= top;
  int p = 0;
  for (int k = 0; k < m; ++k) {
    lu->urow_begin[k] = p;
    lu->urow_end[k] = p;
    p += lu->urow_count[k] + (room ? lu->urow_count[k] + 1 : 0);
  }
  for (int j = 0; j < m; ++j) {
    for (int q = lu->ucol_begin[j]; q < lu->ucol_end[j]; ++q) {
      int s = lu->urow_end[lu->ucol_index[q]]++;
      lu->rowfile_index[s] = j;
      lu->rowfile_value[s] = lu->ucol_value[q];
    }
  }
  // Last slot in use by the rows and their room.
  lu->urow_used = p - 1 < top ? p - 1 : top;
}

// The order of the calls matters: the step order feeds both builders, and the row rebuild reads
// the columns after they are filled.
int lu_assemble(LuElim *e) {
  LuFactor *lu = e->lu;
  int m = lu->dim;
  int64_t fill = e->fill;
  lu->factor_nnz = static_cast<int32_t>(lu->basis_nnz + fill);
  lu->cur_nnz = lu->factor_nnz - m;
  lu->cum_nnz = lu->factor_nnz;
  lu->avg_cost = 1e75;

  put_rows_in_step_order(lu);
  int rc = build_row_l(lu, fill);
  if (rc) return rc;
  rc = build_u_columns(lu, fill, e->sizing->upd_limit_b);
  if (rc) return rc;
  lu_urows_rebuild(lu);
  if (lu_upd_resize_entries(&lu->update_file, e->sizing->upd_limit_a)) return ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < m; ++k) {
    lu->pos_to_step[k] = k;
    lu->step_to_pos[k] = k;
  }
  lu->first_changed_pos = m;
  return 0;
}

// Both extremes start at 1, so the ratio is at least 1 and no steps give 1. Reciprocals 0.25 and 8
// give 32; a single 0.25 gives 4.
double lu_pivot_ratio(const LuFactor *lu, int nsteps) {
  double big = 1.0, small = 1.0;
  for (int k = 0; k < nsteps; ++k) {
    double v = std::fabs(lu->inv_pivot[k]);
    if (v > big) big = v;
    if (v < small) small = v;
  }
  return big / small;
}

// The larger the ratio q, the higher the threshold u at which it still counts as too large: q =
// 5e10 fails at u = 0.15 but passes at 0.25. At 0.99999, the cap in markowitz_raise, no q fails,
// so raising the threshold cannot go on for ever.
int lu_growth_too_large(double q, double u) {
  return (q > 1e9 && u < 0.1) || (q > 1e10 && u < 0.2) || (q > 1e11 && u < 0.3) ||
         (q > 1e12 && u < 0.5) || (q > 1e13 && u < 0.9999899999);
}
