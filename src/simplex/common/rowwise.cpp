// Row-wise copies of the nonbasic part of the matrix: the plain copy, the
// copy partitioned into column blocks, and the upkeep of the column cache.
//
// Working columns: structural and range columns 0 .. ncols_rng - 1, then the
// slack columns up to ncols_next (one entry each: slackrow / slackcoef).  A
// structural or range column takes part when the SimplexState does not mark
// it fixed (2); it is in a copy while it is not basic.  Entries of a column at
// its upper bound are stored negated; a slack stores its coefficient.
#include <climits>
#include <cstdint>
#include <cstring>

#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/workvec.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/rowwise.h"
#include "simplex/common/rowwise_snapshot.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

// Where each column entry sits in a copy.  Entry k of column j has the
// number first[j] + k; at[e] is the position entry e was last put at and
// of[p] the entry at position p.  at[e] holds only while it lies inside
// its row's used part and of[] points back to e, so a column that left the
// copy needs no clearing and a fresh layout none either.
struct RowwiseMap {
  int *first;    // [columns + 1]
  int *at;       // [first[columns]]
  int *of;       // [capacity]
  int columns;   // columns the numbers were laid out for
  int entries;   // first[columns]
  int capacity;  // positions of the copy
};

// The column states a copy's rows hold (RowwiseStateView; a fixed
// column and one with room only both stand for "out") and the matrix the
// rows were laid over.
struct RowwiseTrack {
  MatrixKey matrix;
  unsigned char *state;  // [matrix.ncols_next]
  int *changed;          // [matrix.ncols_next] scratch of a repair
};

namespace {

// A repair is declined once the entries it would move pass this fraction
// of the entries a fresh layout walks.
constexpr int64_t kRepairDivisor = 2;

// Full pricing norms: the dual pricing mode whose partitioned copy carries
// one double per part and row.
constexpr int kDualPricingFullNorms = 3;

// The rows of one plain copy or of one part of the partitioned copy.  Row i
// may grow up to the next row's begin; the last row up to `last_limit`.
// The map, when there is one, is the whole copy's; `touch`, when set, is
// the kept copy whose rows a write marks.
struct RowSet {
  int *beg;
  int *end;
  int *ind;
  double *val;
  int nrows;
  int last_limit;
  RowwiseMap *map;
  RowwiseSnapshot *touch;
};

inline int row_limit(const RowSet &rs, int i) {
  return i + 1 < rs.nrows ? rs.beg[i + 1] : rs.last_limit;
}

RowSet plain_rows(const Problem *lp) {
  RowwiseCopy *rc = lp->rowwise;
  return RowSet{rc->row_beg,      rc->row_end, rc->ind, rc->val, lp->data->nrows, rc->capacity,
                rc->map,          rowwise_snapshot_tracking(lp)};
}

inline void mark_row(const RowSet &rs, int i) {
  if (rs.touch) rowwise_snapshot_touch(rs.touch, i);
}

RowSet part_rows(PartitionedRowwiseCopy *pc, int h, int m) {
  const int limit = h + 1 < pc->parts && m > 0 ? pc->row_beg[h + 1][0] : pc->capacity;
  return RowSet{pc->row_beg[h], pc->row_end[h], pc->ind, pc->val, m, limit, pc->map, nullptr};
}

inline bool is_fixed(const Problem *lp, int j) {
  return j < lp->data->ncols_rng && lp->splx->colmark[j] == kMarkFixed;
}

// A column the update routines act on: inside the column count, not fixed.
// Columns a starting basis added for a run (from ncols_slk on) never take
// part: once out of the basis they stay out.
inline bool updatable(const Problem *lp, int j) {
  return lp && lp->data && lp->splx && lp->solution && lp->solution->cstat && j >= 0 &&
         j < lp->data->ncols_slk && !is_fixed(lp, j);
}

// Sign of column j's entries in a copy.
inline double column_sign(const Problem *lp, int j) {
  return j < lp->data->ncols_rng && lp->solution->cstat[j] == COL_AT_UPPER ? -1.0 : 1.0;
}

// Entries of a column as counted by the copies (a slack counts 1).
inline int column_entries(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  return j < d->ncols_rng ? d->colend[j] - d->matbeg[j] : 1;
}

// The map's first entry number of column j, or -1 without a map.
inline int map_first(const RowSet &rs, int j) {
  return rs.map && j < rs.map->columns ? rs.map->first[j] : -1;
}

void rows_append_column(const RowSet &rs, const Problem *lp, int j) {
  ColumnView cv;
  colview_get(lp, j, &cv);
  const double sign = column_sign(lp, j);
  const int e0 = map_first(rs, j);
  for (int k = 0; k < cv.count; ++k) {
    const int i = cv.rows[k];
    const int p = rs.end[i];
    if (p >= row_limit(rs, i)) continue;  // no room: the column is already there
    mark_row(rs, i);
    rs.ind[p] = j;
    rs.val[p] = sign * cv.values[k];
    rs.end[i] = p + 1;
    if (e0 >= 0) {
      rs.map->at[e0 + k] = p;
      rs.map->of[p] = e0 + k;
    }
  }
}

// The slot of column j's entry k (number e0 + k) in row i, or -1: read
// from the map, else searched for.
inline int row_slot(const RowSet &rs, int i, int j, int e0, int k) {
  const int e = rs.end[i];
  if (e0 >= 0) {
    const int p = rs.map->at[e0 + k];
    return p >= rs.beg[i] && p < e && rs.map->of[p] == e0 + k ? p : -1;
  }
  for (int p = rs.beg[i]; p < e; ++p)
    if (rs.ind[p] == j) return p;
  return -1;
}

void rows_remove_column(const RowSet &rs, const Problem *lp, int j) {
  ColumnView cv;
  colview_get(lp, j, &cv);
  const int e0 = map_first(rs, j);
  for (int k = 0; k < cv.count; ++k) {
    const int i = cv.rows[k];
    const int p = row_slot(rs, i, j, e0, k);
    if (p < 0) continue;
    mark_row(rs, i);
    const int last = rs.end[i] - 1;
    rs.ind[p] = rs.ind[last];
    rs.val[p] = rs.val[last];
    if (e0 >= 0) {
      // The row's last entry moves into the freed slot.
      const int moved = rs.map->of[last];
      rs.map->of[p] = moved;
      rs.map->at[moved] = p;
    }
    rs.end[i] = last;
  }
}

void rows_negate_column(const RowSet &rs, const Problem *lp, int j) {
  ColumnView cv;
  colview_get(lp, j, &cv);
  const int e0 = map_first(rs, j);
  for (int k = 0; k < cv.count; ++k) {
    const int p = row_slot(rs, cv.rows[k], j, e0, k);
    if (p < 0) continue;
    mark_row(rs, cv.rows[k]);
    rs.val[p] = -rs.val[p];
  }
}

// Negates in every row the entries of marked columns, a row's scan ending
// once `listed` entries were negated in it.
void rows_negate_marked(const RowSet &rs, const int *marks, int listed) {
  for (int i = 0; i < rs.nrows; ++i) {
    int done = 0;
    const int e = rs.end[i];
    for (int p = rs.beg[i]; p < e; ++p) {
      if (!marks[rs.ind[p]]) continue;
      if (done == 0) mark_row(rs, i);
      rs.val[p] = -rs.val[p];
      if (++done == listed) break;
    }
  }
}

// Counts entries per row over the columns first .. last - 1 into `count`
// (which the caller zeroed): every entry of a structural or range column,
// fixed or not, and one for every slack, basic or not.
void count_rows(const Problem *lp, int first, int last, int *count) {
  for (int j = first; j < last; ++j) {
    ColumnView cv;
    colview_get(lp, j, &cv);
    for (int k = 0; k < cv.count; ++k) ++count[cv.rows[k]];
  }
}

// Turns the counts in `end` into begins laid from `start` on; every end
// starts at its begin.  Returns the position after the last row.
int lay_rows(int *beg, int *end, int m, int start) {
  int pos = start;
  for (int i = 0; i < m; ++i) {
    beg[i] = pos;
    pos += end[i];
    end[i] = beg[i];
  }
  return pos;
}

// Appends every nonbasic column of first .. last - 1 that takes part (not
// fixed, not a column added for the run).
void fill_rows(const RowSet &rs, const Problem *lp, int first, int last) {
  const int *cstat = lp->solution->cstat;
  if (last > lp->data->ncols_slk) last = lp->data->ncols_slk;
  for (int j = first; j < last; ++j) {
    if (is_fixed(lp, j) || cstat[j] == COL_BASIC) continue;
    rows_append_column(rs, lp, j);
  }
}

// What a build needs: a problem with its simplex state and column statuses.
bool ready_for_build(const Problem *lp) {
  return lp_is_valid(lp) && lp->splx && lp->splx->colmark && lp->solution &&
         lp->solution->cstat && lp->data->ncols_next >= lp->data->ncols_rng;
}

// Entries a copy must hold: the SimplexState's nonzero count, or the counted
// total of every column when that is larger (fixed columns keep their room;
// slacks may have been added after the count was taken).
int64_t needed_entries(const Problem *lp) {
  const ProblemData *d = lp->data;
  int64_t total = d->ncols_next - d->ncols_rng;
  for (int j = 0; j < d->ncols_rng; ++j) total += column_entries(lp, j);
  const int64_t n = lp->splx->bound_count_a;
  return n > total ? n : total;
}

// The part holding column j (boundaries scanned in order).
inline int part_of(const PartitionedRowwiseCopy *pc, int j) {
  int h = 0;
  while (h + 1 < pc->parts && pc->bounds[h + 1] <= j) ++h;
  return h;
}

inline bool plain_live(const Problem *lp) { return lp->rowwise && lp->rowwise->valid; }
inline bool part_live(const Problem *lp) { return lp->rowwise_part && lp->rowwise_part->valid; }
inline bool cache_live(const Problem *lp) {
  return lp->pivrow_cache && lp->pivrow_cache->valid;
}

// ---- Column states of a copy ---------------------------------------------------

inline bool in_copy(int state) { return state == kRowwisePlus || state == kRowwiseNegated; }

void track_free(RowwiseTrack **t) {
  if (!*t) return;
  mem_free((*t)->state);
  mem_free((*t)->changed);
  mem_free(*t);
}

// Records every column's state as rows just filled hold it.  Without memory
// the copy goes on untracked (its next build lays it out afresh).
void track_fill(RowwiseTrack **t, const Problem *lp) {
  const int n = lp->data->ncols_next;
  if (*t && (*t)->matrix.ncols_next != n) track_free(t);
  if (!*t) {
    auto *r = mem_calloc_n<RowwiseTrack>(1);
    if (!r) return;
    r->state = mem_alloc_n<unsigned char>(static_cast<size_t>(n) + 1);
    r->changed = mem_alloc_n<int>(static_cast<size_t>(n) + 1);
    if (!r->state || !r->changed) {
      track_free(&r);
      return;
    }
    *t = r;
  }
  RowwiseTrack *r = *t;
  r->matrix = lp_matrix_key(lp);
  const RowwiseStateView state = rowwise_state_view(lp);
  for (int j = 0; j < n; ++j) r->state[j] = static_cast<unsigned char>(state(j));
}

enum class Move { kAppend, kRemove, kNegate };

// Column j's state after a pivot update moved it in a copy.
void track_move(RowwiseTrack *t, const Problem *lp, int j, Move move) {
  if (!t || j >= t->matrix.ncols_next) return;
  unsigned char &s = t->state[j];
  switch (move) {
    case Move::kAppend:
      s = column_sign(lp, j) < 0.0 ? kRowwiseNegated : kRowwisePlus;
      break;
    case Move::kRemove:
      s = kRowwiseRoomOnly;
      break;
    case Move::kNegate:
      if (in_copy(s)) s = s == kRowwisePlus ? kRowwiseNegated : kRowwisePlus;
      break;
  }
}

// Brings the rows of a stale copy, laid over the same matrix and with its
// entry map, up to the columns' present states: a column that left is
// removed, one that came in appended, one whose bound changed negated.  The
// rows then hold the entries a fresh layout would (within a row perhaps in
// another order).  Declines (false, nothing changed) when more entries
// would move than `budget`.  rows_of(j) gives the rows holding column j.
template <typename RowsOf>
bool repair_rows(const Problem *lp, RowwiseTrack *t, const RowwiseMap *map, int64_t budget,
                 RowsOf rows_of) {
  if (!t || !map || !lp_matrix_key_holds(t->matrix, lp)) return false;
  const int n = lp->data->ncols_next;
  int64_t moved = 0;
  int count = 0;
  const RowwiseStateView state = rowwise_state_view(lp);
  for (int j = 0; j < n; ++j) {
    const int now = state(j);
    const int then = t->state[j];
    if (in_copy(now) == in_copy(then) && (!in_copy(now) || now == then)) continue;
    t->changed[count++] = j;
    moved += column_entries(lp, j);
    if (moved > budget) return false;
  }
  for (int k = 0; k < count; ++k) {
    const int j = t->changed[k];
    const int now = state(j);
    const RowSet rs = rows_of(j);
    if (!in_copy(now)) {
      rows_remove_column(rs, lp, j);
    } else if (!in_copy(t->state[j])) {
      rows_append_column(rs, lp, j);
    } else {
      rows_negate_column(rs, lp, j);
    }
    t->state[j] = static_cast<unsigned char>(now);
  }
  return true;
}

// ---- Entry map ---------------------------------------------------------------

void map_free(RowwiseMap **map) {
  if (!*map) return;
  mem_free((*map)->first);
  mem_free((*map)->at);
  mem_free((*map)->of);
  mem_free(*map);
}

// Readies the map of a copy about to be laid out afresh over `capacity`
// positions: entry numbers for every column of the problem.  Without
// memory the copy goes on without one.
void map_prepare(RowwiseMap **map, const Problem *lp, int capacity) {
  const int n = lp->data->ncols_next;
  int64_t entries = 0;
  for (int j = 0; j < n; ++j) entries += column_entries(lp, j);
  RowwiseMap *r = *map;
  if (entries > INT_MAX ||
      (r && (r->columns != n || r->entries != entries || r->capacity != capacity))) {
    map_free(map);
    r = nullptr;
  }
  if (entries > INT_MAX) return;
  if (!r) {
    r = mem_calloc_n<RowwiseMap>(1);
    if (!r) return;
    r->first = mem_alloc_n<int>(static_cast<size_t>(n) + 1);
    r->at = mem_alloc_n<int>(static_cast<size_t>(entries) + 1);
    r->of = mem_alloc_n<int>(static_cast<size_t>(capacity) + 1);
    r->columns = n;
    r->entries = static_cast<int>(entries);
    r->capacity = capacity;
    if (!r->first || !r->at || !r->of) {
      map_free(&r);
      return;
    }
    *map = r;
  }
  int e = 0;
  for (int j = 0; j < n; ++j) {
    r->first[j] = e;
    e += column_entries(lp, j);
  }
  r->first[n] = e;
}

// ---- Column cache upkeep ---------------------------------------------------

// Store position of slot s of bucket len.
inline int64_t cache_slot_pos(const PivotRowCache *c, int len, int s) {
  return c->bucket_first[len] + static_cast<int64_t>(s - c->bucket_slot_lo[len]) * len;
}

// The cache holds structural and range columns only.
inline bool cache_column(const Problem *lp, int j) { return j < lp->data->ncols_rng; }

void cache_add(Problem *lp, int j) {
  PivotRowCache *c = lp->pivrow_cache;
  const int len = column_entries(lp, j);
  if (len >= c->max_len) {
    c->overflow[c->overflow_count++] = j;
    return;
  }
  if (c->bucket_first[len] < 0) return;
  const int s = c->bucket_slot_hi[len]++;
  const int64_t pos = c->bucket_next[len];
  c->bucket_next[len] += len;
  ColumnView cv;
  colview_get(lp, j, &cv);
  const double sign = column_sign(lp, j);
  for (int k = 0; k < len; ++k) {
    c->rows[pos + k] = cv.rows[k];
    c->vals[pos + k] = sign * cv.values[k];
  }
  c->slot_of[j] = s;
  c->column_of[s] = j;
}

void cache_remove(Problem *lp, int j) {
  PivotRowCache *c = lp->pivrow_cache;
  const int len = column_entries(lp, j);
  if (len >= c->max_len) {
    for (int k = 0; k < c->overflow_count; ++k) {
      if (c->overflow[k] != j) continue;
      c->overflow[k] = c->overflow[--c->overflow_count];
      break;
    }
    return;
  }
  const int s = c->slot_of[j];
  if (s < 0 || c->bucket_first[len] < 0) return;
  const int last = --c->bucket_slot_hi[len];
  c->bucket_next[len] -= len;
  if (s != last) {
    const int64_t to = cache_slot_pos(c, len, s);
    const int64_t from = cache_slot_pos(c, len, last);
    for (int k = 0; k < len; ++k) {
      c->rows[to + k] = c->rows[from + k];
      c->vals[to + k] = c->vals[from + k];
    }
    const int moved = c->column_of[last];
    c->column_of[s] = moved;
    c->slot_of[moved] = s;
  }
  c->slot_of[j] = -1;
}

void cache_negate(Problem *lp, int j) {
  PivotRowCache *c = lp->pivrow_cache;
  const int len = column_entries(lp, j);
  if (len >= c->max_len || c->bucket_first[len] < 0) return;  // overflow columns are read from the matrix
  const int s = c->slot_of[j];
  if (s < 0) return;
  const int64_t pos = cache_slot_pos(c, len, s);
  for (int k = 0; k < len; ++k) c->vals[pos + k] = -c->vals[pos + k];
}

// Empties the dual state's pivot-row vector when either copy goes away.
void clear_dual_pivot_row(Problem *lp) {
  if (lp->dual) pvec_clear(&lp->dual->pivot_row);
}

}  // namespace

// ---- Plain copy -------------------------------------------------------------

int rowwise_copy_alloc(Problem *lp, int capacity) {
  rowwise_snapshot_untrack(lp);
  if (lp->rowwise) {
    map_free(&lp->rowwise->map);
    track_free(&lp->rowwise->track);
  }
  mem_free(lp->rowwise);
  const int m = lp->data->nrows;
  if (capacity < 0) return ZLV_ERR_NO_MEMORY;
  // Header, values, row begins and ends, column indices.
  const double bytes = kRowwiseHeaderBytes + 8.0 * capacity + 4.0 * capacity + 8.0 * m;
  if (bytes > kRowwiseMaxBytes) return ZLV_ERR_NO_MEMORY;
  unsigned char *block = static_cast<unsigned char *>(mem_alloc(static_cast<size_t>(bytes)));
  if (!block) return ZLV_ERR_NO_MEMORY;
  static_assert(sizeof(RowwiseCopy) <= kRowwiseHeaderBytes);
  auto *rc = reinterpret_cast<RowwiseCopy *>(block);
  size_t at = kRowwiseHeaderBytes;
  rc->val = reinterpret_cast<double *>(block + at);
  at += 8 * static_cast<size_t>(capacity);
  rc->row_beg = reinterpret_cast<int *>(block + at);
  at += 4 * static_cast<size_t>(m);
  rc->row_end = reinterpret_cast<int *>(block + at);
  at += 4 * static_cast<size_t>(m);
  rc->ind = reinterpret_cast<int *>(block + at);
  rc->valid = 0;
  rc->capacity = capacity;
  rc->map = nullptr;
  rc->track = nullptr;
  lp->rowwise = rc;
  return 0;
}

int build_rowwise_copy(Problem *lp) {
  if (!ready_for_build(lp)) return ZLV_ERR_NO_PROBLEM;
  if (lp->rowwise && lp->rowwise->valid) return 0;
  if (rowwise_snapshot_restore(lp)) {
    // The kept rows came without their positions: this copy searches (and
    // is laid out afresh when it goes stale).
    map_free(&lp->rowwise->map);
    track_free(&lp->rowwise->track);
    return 0;
  }
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int64_t need = needed_entries(lp);
  if (need > INT_MAX) {
    free_rowwise_copy(lp);
    return ZLV_ERR_NO_MEMORY;
  }
  if (lp->rowwise && lp->rowwise->capacity >= need) {
    RowwiseCopy *rc = lp->rowwise;
    if (repair_rows(lp, rc->track, rc->map, need / kRepairDivisor,
                    [lp](int) { return plain_rows(lp); })) {
      rc->valid = 1;
      rowwise_snapshot_take(lp);
      return 0;
    }
  }
  if (!lp->rowwise || lp->rowwise->capacity < need) {
    const int status = rowwise_copy_alloc(lp, static_cast<int>(need));
    if (status != 0) {
      free_rowwise_copy(lp);
      return status;
    }
  }
  RowwiseCopy *rc = lp->rowwise;
  rowwise_snapshot_untrack(lp);
  map_prepare(&rc->map, lp, rc->capacity);
  std::memset(rc->row_end, 0, sizeof(int) * static_cast<size_t>(m));
  count_rows(lp, 0, d->ncols_next, rc->row_end);
  lay_rows(rc->row_beg, rc->row_end, m, 0);
  fill_rows(plain_rows(lp), lp, 0, d->ncols_next);
  track_fill(&rc->track, lp);
  rc->valid = 1;
  rowwise_snapshot_take(lp);
  return 0;
}

RowwiseStateView rowwise_state_view(const Problem *lp) {
  const ProblemData *d = lp->data;
  return {lp->splx->colmark, lp->solution->cstat, d->ncols_rng, d->ncols_slk};
}

// ---- Partitioned copy ---------------------------------------------------------

int partitioned_part_count(int columns, int rows, int64_t entries, int threads) {
  int64_t by_ratio = columns / (50 * static_cast<int64_t>(rows) + 50);
  if (by_ratio > kPartitionedMaxBlocks) by_ratio = kPartitionedMaxBlocks;
  int blocks = static_cast<int>(by_ratio);
  const int64_t by_entries =
      (entries + kPartitionedEntriesPerBlock - 1) / kPartitionedEntriesPerBlock;
  if (by_entries > blocks) blocks = static_cast<int>(by_entries);
  if (threads < 1) threads = 1;
  const int parts = (blocks + threads - 1) / threads * threads;
  return parts < threads ? threads : parts;
}

int partitioned_copy_alloc(Problem *lp, int capacity, int threads, int parts,
                           int dual_pricing_mode) {
  free_partitioned_rowwise_copy(lp);
  if (capacity < 0 || parts < 1) return ZLV_ERR_NO_MEMORY;
  const int m = lp->data->nrows;
  const bool norms = dual_pricing_mode == kDualPricingFullNorms;
  const size_t P = static_cast<size_t>(parts);
  const size_t cap = static_cast<size_t>(capacity);
  const size_t pm = P * static_cast<size_t>(m);
  // Doubles first, then pointers, then ints, so that nothing needs padding.
  const double bytes = 8.0 * capacity + (norms ? 8.0 * parts * m + 8.0 * parts : 0.0) +
                       16.0 * parts + 4.0 * (parts + 1) + 8.0 * parts * m + 4.0 * parts +
                       4.0 * capacity;
  if (bytes > kPartitionedMaxBytes) return ZLV_ERR_NO_MEMORY;
  auto *pc = mem_calloc_n<PartitionedRowwiseCopy>(1);
  unsigned char *block = static_cast<unsigned char *>(mem_alloc(static_cast<size_t>(bytes)));
  if (!pc || !block) {
    mem_free(pc);
    mem_free(block);
    return ZLV_ERR_NO_MEMORY;
  }
  size_t at = 0;
  pc->val = reinterpret_cast<double *>(block + at);
  at += 8 * cap;
  double *row_values = nullptr;
  if (norms) {
    row_values = reinterpret_cast<double *>(block + at);
    std::memset(row_values, 0, 8 * pm);
    at += 8 * pm;
  }
  pc->row_beg = reinterpret_cast<int **>(block + at);
  at += sizeof(int *) * P;
  pc->row_end = reinterpret_cast<int **>(block + at);
  at += sizeof(int *) * P;
  if (norms) {
    pc->part_row_values = reinterpret_cast<double **>(block + at);
    at += sizeof(double *) * P;
    for (int h = 0; h < parts; ++h) pc->part_row_values[h] = row_values + static_cast<size_t>(h) * m;
  }
  pc->bounds = reinterpret_cast<int *>(block + at);
  at += 4 * (P + 1);
  int *beg = reinterpret_cast<int *>(block + at);
  at += 4 * pm;
  int *end = reinterpret_cast<int *>(block + at);
  at += 4 * pm;
  for (int h = 0; h < parts; ++h) {
    pc->row_beg[h] = beg + static_cast<size_t>(h) * m;
    pc->row_end[h] = end + static_cast<size_t>(h) * m;
  }
  pc->part_scratch = reinterpret_cast<int *>(block + at);
  at += 4 * P;
  pc->ind = reinterpret_cast<int *>(block + at);
  pc->block = block;
  pc->valid = 0;
  pc->capacity = capacity;
  pc->threads = threads;
  pc->parts = parts;
  lp->rowwise_part = pc;
  return 0;
}

int build_partitioned_rowwise_copy(Environment *env, Problem *lp) {
  if (!ready_for_build(lp)) return ZLV_ERR_NO_PROBLEM;
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int ncols_rng = d->ncols_rng;
  const int ncols = d->ncols_next;
  const int64_t need = needed_entries(lp);
  if (need > INT_MAX) {
    free_partitioned_rowwise_copy(lp);
    return ZLV_ERR_NO_MEMORY;
  }
  const int threads = thread_count(env_is_valid(env) ? run_general(env)->threads : 1, 0);
  const int parts = partitioned_part_count(ncols_rng, m, need, threads);
  const int mode = lp->dual ? lp->dual->pricing_mode : 0;
  const bool norms = mode == kDualPricingFullNorms;

  PartitionedRowwiseCopy *pc = lp->rowwise_part;
  if (pc && pc->capacity >= need && pc->parts == parts &&
      (pc->part_row_values != nullptr) == norms) {
    if (pc->valid) return 0;
    pc->threads = threads;
    if (repair_rows(lp, pc->track, pc->map, need / kRepairDivisor,
                    [pc, m](int j) { return part_rows(pc, part_of(pc, j), m); })) {
      if (lp->dual && lp->dual->pivot_row.whole.index) {
        const int status = pvec_partition(&lp->dual->pivot_row, parts, pc->bounds, env);
        if (status != 0) {
          free_partitioned_rowwise_copy(lp);
          return status;
        }
      }
      pc->valid = 1;
      return 0;
    }
  } else {
    const int status = partitioned_copy_alloc(lp, static_cast<int>(need), threads, parts, mode);
    if (status != 0) {
      free_partitioned_rowwise_copy(lp);
      return status;
    }
    pc = lp->rowwise_part;
  }

  // Target part size, at least the longest column.
  int64_t target = need / parts + 1;
  for (int j = 0; j < ncols_rng; ++j) {
    if (!is_fixed(lp, j) && column_entries(lp, j) > target) target = column_entries(lp, j);
  }
  // Boundaries: close a part once its columns reach the target.
  int h = 0;
  int64_t sum = 0;
  pc->bounds[0] = 0;
  for (int j = 0; j < ncols; ++j) {
    if (is_fixed(lp, j)) continue;
    sum += column_entries(lp, j);
    if (sum >= target && h + 1 < parts) {
      pc->bounds[++h] = j + 1;
      sum = 0;
    }
  }
  for (int k = h + 1; k <= parts; ++k) pc->bounds[k] = ncols;

  if (lp->dual && lp->dual->pivot_row.whole.index) {
    const int status = pvec_partition(&lp->dual->pivot_row, parts, pc->bounds, env);
    if (status != 0) {
      free_partitioned_rowwise_copy(lp);
      return status;
    }
  }

  map_prepare(&pc->map, lp, pc->capacity);
  int pos = 0;
  for (int k = 0; k < parts; ++k) {
    std::memset(pc->row_end[k], 0, sizeof(int) * static_cast<size_t>(m));
    count_rows(lp, pc->bounds[k], pc->bounds[k + 1], pc->row_end[k]);
    pos = lay_rows(pc->row_beg[k], pc->row_end[k], m, pos);
  }
  for (int k = 0; k < parts; ++k) {
    fill_rows(part_rows(pc, k, m), lp, pc->bounds[k], pc->bounds[k + 1]);
  }
  track_fill(&pc->track, lp);
  pc->valid = 1;
  return 0;
}

// ---- Updates at a pivot ----------------------------------------------------------

namespace {

// One column's change made in every live copy: the plain copy, the column's
// part of the partitioned copy and the column cache.
template <auto RowsChange, auto CacheChange, Move kMove>
void change_column(Problem *lp, int j) {
  if (!updatable(lp, j)) return;
  const int m = lp->data->nrows;
  if (plain_live(lp)) {
    RowsChange(plain_rows(lp), lp, j);
    track_move(lp->rowwise->track, lp, j, kMove);
  }
  if (part_live(lp)) {
    PartitionedRowwiseCopy *pc = lp->rowwise_part;
    RowsChange(part_rows(pc, part_of(pc, j), m), lp, j);
    track_move(pc->track, lp, j, kMove);
  }
  if (cache_live(lp) && cache_column(lp, j)) CacheChange(lp, j);
}

}  // namespace

void rowwise_copy_add_column(Problem *lp, int j) {
  change_column<rows_append_column, cache_add, Move::kAppend>(lp, j);
}

void rowwise_copy_remove_column(Problem *lp, int j) {
  change_column<rows_remove_column, cache_remove, Move::kRemove>(lp, j);
}

void rowwise_copy_negate_column(Problem *lp, int j) {
  change_column<rows_negate_column, cache_negate, Move::kNegate>(lp, j);
}

void rowwise_copy_negate_columns(Problem *lp, int count, const int *columns, int *marks) {
  if (!lp || !lp->data || count <= 0) return;
  const int m = lp->data->nrows;
  int64_t entries = 0;
  for (int k = 0; k < count; ++k) {
    if (updatable(lp, columns[k])) entries += column_entries(lp, columns[k]);
  }
  if (entries <= 1.5 * m) {
    for (int k = 0; k < count; ++k) rowwise_copy_negate_column(lp, columns[k]);
    return;
  }
  // Sweep the rows once, negating the marked columns' entries.  Every valid
  // copy is swept (normally only one exists) and the cache slots follow, so
  // no structure keeps the old signs.
  int listed = 0;
  for (int k = 0; k < count; ++k) {
    const int j = columns[k];
    if (!updatable(lp, j) || marks[j]) continue;
    marks[j] = 1;
    ++listed;
  }
  if (plain_live(lp)) rows_negate_marked(plain_rows(lp), marks, listed);
  if (part_live(lp)) {
    PartitionedRowwiseCopy *pc = lp->rowwise_part;
    for (int h = 0; h < pc->parts; ++h) pc->part_scratch[h] = 0;
    for (int k = 0; k < count; ++k) {
      const int j = columns[k];
      if (updatable(lp, j) && marks[j] == 1) {
        ++pc->part_scratch[part_of(pc, j)];
        marks[j] = 2;  // counted once
      }
    }
    for (int h = 0; h < pc->parts; ++h) {
      if (pc->part_scratch[h] > 0) rows_negate_marked(part_rows(pc, h, m), marks, pc->part_scratch[h]);
    }
  }
  // The cache keeps its own slots; negate them column by column.  The
  // states the swept copies keep follow here, once per marked column.
  for (int k = 0; k < count; ++k) {
    const int j = columns[k];
    if (!updatable(lp, j) || !marks[j]) continue;
    if (cache_live(lp) && cache_column(lp, j)) cache_negate(lp, j);
    if (plain_live(lp)) track_move(lp->rowwise->track, lp, j, Move::kNegate);
    if (part_live(lp)) track_move(lp->rowwise_part->track, lp, j, Move::kNegate);
    marks[j] = 0;
  }
}

// ---- Free and mark stale -------------------------------------------------------------

void free_rowwise_copy(Problem *lp) {
  if (!lp || !lp->rowwise) return;
  rowwise_snapshot_untrack(lp);
  map_free(&lp->rowwise->map);
  track_free(&lp->rowwise->track);
  mem_free(lp->rowwise);
  clear_dual_pivot_row(lp);
}

void free_partitioned_rowwise_copy(Problem *lp) {
  if (!lp || !lp->rowwise_part) return;
  map_free(&lp->rowwise_part->map);
  track_free(&lp->rowwise_part->track);
  mem_free(lp->rowwise_part->block);
  mem_free(lp->rowwise_part);
  clear_dual_pivot_row(lp);
}

void free_pivot_row_cache(Problem *lp) {
  if (!lp || !lp->pivrow_cache) return;
  PivotRowCache *c = lp->pivrow_cache;
  mem_free(c->bucket_first);
  mem_free(c->bucket_next);
  mem_free(c->bucket_slot_lo);
  mem_free(c->bucket_slot_hi);
  mem_free(c->rows);
  mem_free(c->vals);
  mem_free(c->overflow);
  mem_free(c->slot_of);
  mem_free(c->column_of);
  mem_free(lp->pivrow_cache);
}

void mark_rowwise_copy_stale(Problem *lp) {
  if (lp && lp->rowwise) lp->rowwise->valid = 0;
}

void mark_partitioned_copy_stale(Problem *lp) {
  if (lp && lp->rowwise_part) lp->rowwise_part->valid = 0;
}

void mark_pivot_row_cache_stale(Problem *lp) {
  if (lp && lp->pivrow_cache) lp->pivrow_cache->valid = 0;
}
