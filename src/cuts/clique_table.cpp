// The clique table record: creation and release, adding cliques and
// literals, deletion, the rebuild that sorts the cliques and makes the
// occurrence lists exact, and the fixings read straight off the table.
#include "cuts/clique_table.h"

#include <algorithm>
#include <cstring>

#include "env/mem.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

// The per-clique arrays grow by half on overflow.
constexpr double kCliqueGrowth = 1.5;
// A column bound above this keeps a plain literal, one below the other a
// complement literal, when the table is rebuilt.
constexpr double kFixedAtZero = 0.9;
constexpr double kFixedAtOne = 0.1;

// Each array is stored back as soon as it has grown and the capacity is raised last, so a failure
// halfway leaves the record valid at its old capacity. Sizes truncate: 100, 150, 225, 337.
int grow_cliques(CliqueTable *t) {
  const int capacity = static_cast<int>(t->capacity * kCliqueGrowth);
  const size_t c = static_cast<size_t>(capacity);
  int *lengths = mem_realloc_n(t->lengths, c);
  if (!lengths) return ZLV_ERR_NO_MEMORY;
  t->lengths = lengths;
  int *kinds = mem_realloc_n(t->kinds, c);
  if (!kinds) return ZLV_ERR_NO_MEMORY;
  t->kinds = kinds;
  int **members = mem_realloc_n(t->members, c);
  if (!members) return ZLV_ERR_NO_MEMORY;
  t->members = members;
  t->capacity = capacity;
  return 0;
}

// Frees the per-column lists but not the arrays that hold them, and leaves the counts alone;
// fill_lists resets those itself.
void free_lists(CliqueTable *t) {
  for (int side = 0; side < 2; ++side) {
    if (!t->occ_list[side]) continue;
    for (int j = 0; j < t->columns; ++j) mem_free(t->occ_list[side][j]);
    std::fill(t->occ_room[side], t->occ_room[side] + t->columns, 0);
  }
}

// Only a literal fixed at 0 goes, since it adds nothing to the clique's sum; one fixed at 1 stays.
// With lb = ub = 1, the plain literal is kept (1 > 0.9) and the complement dropped (1 is not below
// 0.1).
bool keeps_literal(int literal, const double *lb, const double *ub) {
  const int j = clique_literal_column(literal);
  return literal > 0 ? (!ub || ub[j] > kFixedAtZero) : (!lb || lb[j] < kFixedAtOne);
}

// Step 2 and 3 of the rebuild: fixed literals out, empty cliques out.
void compact_cliques(CliqueTable *t, const double *lb, const double *ub) {
  int kept = 0;
  for (int c = 0; c < t->count; ++c) {
    int *m = t->members[c];
    int len = 0;
    for (int k = 0; k < t->lengths[c]; ++k)
      if (keeps_literal(m[k], lb, ub)) m[len++] = m[k];
    if (len == 0) {
      // A deleted clique has length 0 and so ends here too, which is how its slot gets reclaimed.
      mem_free(t->members[c]);
      continue;
    }
    std::sort(m, m + len);
    // kept never passes c, so moving a clique down overwrites only slots already handled. Clique
    // numbers change here: if clique 1 of 0..3 is empty, 2 becomes 1 and 3 becomes 2.
    t->members[kept] = m;
    t->lengths[kept] = len;
    t->kinds[kept++] = t->kinds[c];
  }
  // The slots past the new count may still point to arrays that moved down; clearing them leaves
  // each array with one owner.
  for (int c = kept; c < t->count; ++c) t->members[c] = nullptr;
  t->count = kept;
}

// Step 5: exact-size lists filled in clique order.
int fill_lists(CliqueTable *t) {
  free_lists(t);
  for (int side = 0; side < 2; ++side)
    std::fill(t->occ_count[side], t->occ_count[side] + t->columns, 0);
  for (int c = 0; c < t->count; ++c)
    for (int k = 0; k < t->lengths[c]; ++k) {
      const int lit = t->members[c][k];
      ++t->occ_count[lit > 0][clique_literal_column(lit)];
    }
  for (int side = 0; side < 2; ++side)
    for (int j = 0; j < t->columns; ++j) {
      const int n = t->occ_count[side][j];
      if (n == 0) continue;
      t->occ_list[side][j] = mem_alloc_n<int>(static_cast<size_t>(n));
      if (!t->occ_list[side][j]) return ZLV_ERR_NO_MEMORY;
      t->occ_room[side][j] = n;
      // The count has served as the list size and now restarts as the fill position; the loop
      // below brings it back to n.
      t->occ_count[side][j] = 0;
    }
  for (int c = 0; c < t->count; ++c)
    for (int k = 0; k < t->lengths[c]; ++k) {
      const int lit = t->members[c][k];
      const int side = lit > 0, j = clique_literal_column(lit);
      t->occ_list[side][j][t->occ_count[side][j]++] = c;
    }
  return 0;
}

}  // namespace

// Only one bound is touched, so fixing both literals of a column leaves lb 1 above ub 0 and the
// conflict stays visible in the bounds.
void clique_fix_literal_false(int literal, double *lb, double *ub) {
  const int j = clique_literal_column(literal);
  if (literal > 0)
    ub[j] = 0.0;
  else
    lb[j] = 1.0;
}

// The record starts zeroed, so a partly built one can go to cliquetable_free: its count is 0 and
// its occurrence lists are null.
int cliquetable_create(CliqueTable **table, int n) {
  *table = nullptr;
  CliqueTable *t = mem_calloc_n<CliqueTable>(1);
  if (!t) return ZLV_ERR_NO_MEMORY;
  t->capacity = kCliqueInitialCapacity;
  t->columns = n;
  const size_t c = kCliqueInitialCapacity;
  t->lengths = mem_calloc_n<int>(c);
  t->kinds = mem_calloc_n<int>(c);
  t->members = mem_calloc_n<int *>(c);
  t->occ_count[0] = mem_calloc_n<int>(static_cast<size_t>(n));
  t->occ_count[1] = mem_calloc_n<int>(static_cast<size_t>(n));
  if (!t->lengths || !t->kinds || !t->members || !t->occ_count[0] || !t->occ_count[1]) {
    cliquetable_free(&t);
    return ZLV_ERR_NO_MEMORY;
  }
  *table = t;
  return 0;
}

void cliquetable_free(CliqueTable **table) {
  CliqueTable *t = *table;
  if (!t) return;
  for (int c = 0; c < t->count; ++c) mem_free(t->members[c]);
  // The inner lists must go before the arrays that point to them, which the loop below frees.
  free_lists(t);
  for (int side = 0; side < 2; ++side) {
    mem_free(t->occ_list[side]);
    mem_free(t->occ_room[side]);
    mem_free(t->occ_count[side]);
  }
  mem_free(t->lengths);
  mem_free(t->kinds);
  mem_free(t->members);
  mem_free(t);
  *table = nullptr;
}

int cliquetable_member_count(const CliqueTable *table) { return table ? table->total_members : 0; }

int cliquetable_add(CliqueTable *t, int length, const int *literals, int kind, int *index) {
  if (t->count + 1 > t->capacity) {
    const int st = grow_cliques(t);
    if (st) return st;
  }
  // At least one entry is requested, so a clique of length 0 still gets an array of its own.
  int *m = mem_alloc_n<int>(static_cast<size_t>(std::max(length, 1)));
  if (!m) return ZLV_ERR_NO_MEMORY;
  if (length > 0) std::memcpy(m, literals, sizeof(int) * static_cast<size_t>(length));
  const int c = t->count;
  t->members[c] = m;
  t->lengths[c] = length;
  t->kinds[c] = kind;
  ++t->kind_counts[kind];
  t->count = c + 1;
  t->total_members += length;
  if (index) *index = c;
  for (int k = 0; k < length; ++k) {
    const int st = cliquetable_add_occurrence(t, literals[k], c);
    if (st) return st;
  }
  return 0;
}

// Doubling keeps repeated additions cheap: a list of 3 made exact by a rebuild gets room for 6 on
// the next addition, and an empty one gets room for 1.
int cliquetable_add_occurrence(CliqueTable *t, int literal, int clique) {
  const int side = literal > 0, j = clique_literal_column(literal);
  int &n = t->occ_count[side][j];
  if (t->occ_list[side]) {
    int &room = t->occ_room[side][j];
    if (n + 1 > room) {
      const int grown = std::max(2 * room, n + 1);
      if (!mem_grow_n(&t->occ_list[side][j], static_cast<size_t>(grown))) return ZLV_ERR_NO_MEMORY;
      room = grown;
    }
    t->occ_list[side][j][n] = clique;
  }
  ++n;
  return 0;
}

// A missing or emptied clique is skipped and still answers 0. The literal goes at the end, so the
// ascending order is lost and kind_counts is out of date until the next rebuild. The member array
// may move, so a pointer to it must be read again afterwards.
int cliquetable_append_literal(CliqueTable *t, int clique, int literal) {
  if (clique < 0 || clique >= t->count || !t->members[clique] || t->lengths[clique] <= 0)
    return 0;
  const int len = t->lengths[clique];
  if (!mem_grow_n(&t->members[clique], static_cast<size_t>(len + 1))) return ZLV_ERR_NO_MEMORY;
  t->members[clique][len] = literal;
  t->lengths[clique] = len + 1;
  t->kinds[clique] = 4;
  ++t->total_members;
  return cliquetable_add_occurrence(t, literal, clique);
}

// The slot stays, so the numbers of the other cliques hold. Occurrence lists still name the
// clique, but walking it finds length 0.
void cliquetable_delete(CliqueTable *t, int clique) {
  if (clique < 0 || clique >= t->count || t->lengths[clique] <= 0) return;
  mem_free(t->members[clique]);
  t->total_members -= t->lengths[clique];
  t->lengths[clique] = 0;
}

int cliquetable_rebuild(CliqueTable *t, const double *lb, const double *ub) {
  for (int side = 0; side < 2; ++side)
    if (!t->occ_list[side]) {
      t->occ_list[side] = mem_calloc_n<int *>(static_cast<size_t>(t->columns));
      t->occ_room[side] = mem_calloc_n<int>(static_cast<size_t>(t->columns));
      if (!t->occ_list[side] || !t->occ_room[side]) {
        mem_free(t->occ_list[side]);
        mem_free(t->occ_room[side]);
        return ZLV_ERR_NO_MEMORY;
      }
    }
  // Compaction renumbers the cliques, so it must come before the lists are filled; clique numbers
  // held from before the rebuild are no longer usable.
  compact_cliques(t, lb, ub);
  const int st = fill_lists(t);
  t->total_members = 0;
  std::fill(t->kind_counts, t->kind_counts + kCliqueKinds, 0);
  for (int c = 0; c < t->count; ++c) {
    t->total_members += t->lengths[c];
    ++t->kind_counts[t->kinds[c]];
  }
  return st;
}

double clique_lp_value(int length, const int *literals, const double *x) {
  // For literals {+1, -2} at x = (0.7, 0.4) the result is -1 + 0.7 + 0.6 = 0.3, a violated clique.
  double sum = -1.0;
  for (int k = 0; k < length; ++k) {
    const int lit = literals[k];
    sum += lit > 0 ? x[lit - 1] : 1.0 - x[-lit - 1];
  }
  return sum;
}

// last[j] holds the latest clique in which column j was seen, so meeting c there again means both
// of its literals are in c. In {-3, +3, +5} column 2 repeats, and +5 gets ub[4] = 0. The stamps
// start at -1 because 0 is a real clique number.
int cliquetable_fix_complement_pairs(Environment *, SearchState *state, CliqueTable *t) {
  int *last = mem_alloc_n<int>(static_cast<size_t>(t->columns));
  if (!last) return ZLV_ERR_NO_MEMORY;
  std::fill(last, last + t->columns, -1);
  bool found = false;
  for (int c = 0; c < t->count; ++c) {
    const int *m = t->members[c];
    int pair = -1;
    for (int k = 0; k < t->lengths[c] && pair < 0; ++k) {
      const int j = clique_literal_column(m[k]);
      if (last[j] == c) pair = j;
      last[j] = c;
    }
    if (pair < 0) continue;
    // A second pair in the same clique has both its literals fixed to 0, leaving lb above ub; that
    // is correct, as two pairs would sum to 2.
    for (int k = 0; k < t->lengths[c]; ++k)
      if (clique_literal_column(m[k]) != pair)
        clique_fix_literal_false(m[k], state->global_lb, state->global_ub);
    cliquetable_delete(t, c);
    found = true;
  }
  mem_free(last);
  // Rebuilding over the tightened bounds also takes the newly fixed literals out of the other
  // cliques.
  return found ? cliquetable_rebuild(t, state->global_lb, state->global_ub) : 0;
}

// With literal +2 and clique {-4, +2, +5}, this sets lb[3] = 1 and ub[4] = 0. The literal's own
// column is not fixed here, and the fixings are not followed into further cliques. Without lists
// it fixes nothing and answers 0.
int cliquetable_fix_neighbours(const CliqueTable *t, int literal, double *lb, double *ub) {
  const CliqueOccurrences occ = cliquetable_occurrences(t, literal);
  for (int k = 0; k < occ.count; ++k) {
    const int c = occ.list[k];
    for (int i = 0; i < t->lengths[c]; ++i)
      if (t->members[c][i] != literal) clique_fix_literal_false(t->members[c][i], lb, ub);
  }
  return occ.count;
}

int cliquetable_drop_fixed_columns(CliqueTable *t, const int *marks) {
  for (int c = 0; c < t->count; ++c) {
    if (t->lengths[c] <= 0) continue;
    int *m = t->members[c];
    int len = 0;
    for (int k = 0; k < t->lengths[c]; ++k)
      if (marks[clique_literal_column(m[k])] != 1) m[len++] = m[k];
    // A single literal is at most 1 anyway, so the clique says nothing more. The length is still
    // the old one here, so cliquetable_delete subtracts the dropped literals too: 3 members with 1
    // kept lowers the total by 3.
    if (len <= 1) {
      cliquetable_delete(t, c);
      continue;
    }
    t->total_members -= t->lengths[c] - len;
    t->lengths[c] = len;
  }
  for (int j = 0; j < t->columns; ++j) {
    if (marks[j] != 1) continue;
    for (int side = 0; side < 2; ++side) {
      if (t->occ_list[side]) {
        mem_free(t->occ_list[side][j]);
        t->occ_room[side][j] = 0;
      }
      // Counts exist even before the first rebuild, so they are cleared whether or not there are
      // lists.
      t->occ_count[side][j] = 0;
    }
  }
  return 0;
}
