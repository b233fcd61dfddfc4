// Reading the QMATRIX and QUADOBJ sections and turning their triplets into
// columns.
#include "files/mps_qsection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/nametab.h"
#include "files/mps_field.h"
#include "zolva.h"

namespace {

constexpr int kNameWarnings = 20;  // unknown names reported one by one

// Grows the triplet arrays to the next capacity (1.2 times plus 2, capped);
// 0, 1001 or 1012.
int grow(QTriplets *t) {
  // The status stays positive because nothing has been printed for it.
  if (t->cap >= kQTripletCap) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  // The plus 2 keeps a small store growing when the factor is lost to truncation: a capacity of 1
  // becomes 3, and 4 becomes 6.
  const long next = std::min<long>(static_cast<long>(t->cap * 1.2) + 2, kQTripletCap);
  const size_t n = static_cast<size_t>(next);
  if (!mem_grow_n(&t->row, n) || !mem_grow_n(&t->col, n) || !mem_grow_n(&t->val, n))
    return ZLV_ERR_NO_MEMORY;
  // The capacity rises only after all three arrays have grown, so it never promises room that one
  // of them lacks.
  t->cap = static_cast<int>(next);
  return 0;
}

int add(QTriplets *t, int row, int col, double value) {
  // Room is made before the write, so a failed growth leaves the count and the stored triplets as
  // they were.
  if (t->count == t->cap) {
    const int st = grow(t);
    if (st) return st;
  }
  t->row[t->count] = row;
  t->col[t->count] = col;
  t->val[t->count++] = value;
  return 0;
}

// The column of a name, or -1 after the warning (counted in *warnings).
int lookup(Environment *env, const NameTable *cols, const char *name, int line, int *warnings) {
  const int j = name[0] ? nametab_find(cols, name) : -1;
  // The counter goes up only for an unknown name and runs on past the limit, so that
  // mps_read_qsection can report the rest: 23 unknown names print 20 warnings and then a count of
  // 3.
  if (j < 0 && ++*warnings <= kNameWarnings)
    ZLVmsg(env->warning_channel, "Warning, line %d:  '%s' is not a variable.\n", line, name);
  return j;
}

// One data line: a row name, a column name and a number field.
struct QLine {
  char first[kMpsNameMax + 1];
  char second[kMpsNameMax + 1];
  char number[kMpsShortMax + 1];
};

// A silent test, so that cut_line can try both readings of a line without a warning for the one it
// drops. An empty number field passes, since the section reads it as 0.
bool line_meant(const NameTable *cols, const QLine &q, const unsigned char *classes) {
  return nametab_find(cols, q.first) >= 0 && nametab_find(cols, q.second) >= 0 &&
         (q.number[0] == '\0' || mps_number_ok(q.number, classes));
}

// Cuts a data line by its white-space separated fields or, when that
// reading cannot be meant and the line fits the fixed columns (names with
// blanks inside, as old fixed-column files have them), by its columns.
void cut_line(Environment *env, MpsLineReader *rd, const NameTable *cols, QLine *q) {
  const int line = rd->line_number;
  const char *pos = mps_get_name_field(env, rd->line, q->first, rd->classes, line, &rd->truncations);
  pos = mps_get_name_field(env, pos, q->second, rd->classes, line, &rd->truncations);
  pos = mps_get_short_field(env, pos, q->number, rd->classes, line, &rd->truncations);
  const bool fields_meant = mps_is_blank(pos) && line_meant(cols, *q, rd->classes);
  // The cut by fields stands when the line does not fit the columns, or when all its names are
  // known, nothing is left over and no fixed field has a blank inside. A blank inside sends even a
  // meant reading on to the columns.
  if (!mps_is_fixed_aligned(rd->line) || (fields_meant && !mps_fixed_blank_inside(rd->line)))
    return;
  // The second cut goes into its own buffer, so when it is not meant either, *q still holds the
  // fields and the warnings name those.
  QLine fixed;
  mps_fixed_field(rd->line, 2, fixed.first);
  mps_fixed_field(rd->line, 3, fixed.second);
  mps_fixed_field(rd->line, 4, fixed.number);
  if (std::strlen(fixed.number) <= kMpsShortMax && line_meant(cols, fixed, rd->classes)) *q = fixed;
}

}  // namespace

void qtriplets_free(QTriplets *t) {
  mem_free(t->row);
  mem_free(t->col);
  mem_free(t->val);
  t->count = t->cap = 0;
}

bool mps_is_qmatrix_line(const char *line) { return text_starts_with_nocase("QMATRIX", line); }
bool mps_is_quadobj_line(const char *line) { return text_starts_with_nocase("QUADOBJ", line); }

int mps_read_qsection(Environment *env, MpsLineReader *rd, const NameTable *cols,
                      bool lower_triangle, int start_cap, QTriplets *t, int *empty_numeric) {
  // At least one entry is allocated even when start_cap is zero or negative. The capacity is set
  // outright below, so t should come in empty.
  const size_t cap = static_cast<size_t>(std::max(start_cap, 1));
  if (!mem_grow_n(&t->row, cap) || !mem_grow_n(&t->col, cap) || !mem_grow_n(&t->val, cap))
    return ZLV_ERR_NO_MEMORY;
  t->cap = static_cast<int>(cap);
  int warnings = 0;
  int st = 0;
  QLine q;
  while (!st && mps_next_data_line(rd)) {
    const int line = rd->line_number;
    cut_line(env, rd, cols, &q);
    if (mps_is_blank(q.first)) continue;  // an empty line
    const int row = lookup(env, cols, q.first, line, &warnings);
    // The second name is not looked up once the first is unknown, so a line costs at most one
    // warning.
    if (row < 0) continue;
    const int col = lookup(env, cols, q.second, line, &warnings);
    if (col < 0) continue;
    double value = 0.0;
    // The zero is still stored as a triplet, so such a line takes part in the test for repeated
    // pairs.
    if (q.number[0] == '\0') {
      *empty_numeric = 1;
    } else {
      st = mps_parse_number(env, q.number, rd->classes, line, &value);
      // Q refuses what is not a number whatever the conversion lets through.
      if (!st && !std::isfinite(value)) {
        ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_BAD_NUMBER), line, q.number);
        // The negated code tells the caller that the message is already out.
        st = -ZLV_ERR_BAD_NUMBER;
      }
      if (st) break;
    }
    st = add(t, row, col, value);
    // In a lower triangle, "x y 3" gives (x, y, 3) and (y, x, 3), while a diagonal entry is stored
    // once. If the file also lists "y x", both pairs are there twice and qtriplets_to_columns
    // refuses them.
    if (!st && lower_triangle && row != col) st = add(t, col, row, value);
  }
  if (warnings > kNameWarnings)
    ZLVmsg(env->warning_channel, "%d QMATRIX warnings not printed.\n", warnings - kNameWarnings);
  return st;
}

int qtriplets_to_columns(Environment *env, const QTriplets *t, int ncols, int colspace, int extra,
                         const NameTable *names, int **beg_p, int **cnt_p, int **ind_p,
                         double **val_p, int *space_p) {
  // Summed in long and held to the limit, so the size fits the int handed back in *space_p.
  const long space = static_cast<long>(t->count) + std::max(extra, 0);
  if (space > kQTripletCap) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  const size_t cols = static_cast<size_t>(std::max({colspace, ncols, 1}));
  int *beg = mem_calloc_n<int>(cols);
  int *cnt = mem_calloc_n<int>(cols);
  int *ind = mem_calloc_n<int>(static_cast<size_t>(space));
  double *val = mem_calloc_n<double>(static_cast<size_t>(space));
  int st = beg && cnt && ind && val ? 0 : ZLV_ERR_NO_MEMORY;
  if (!st) {
    // A counting sort by column: cnt first holds the sizes, and running sums turn them into
    // begins. Sizes 2, 0, 1 give begins 0, 2, 2, and columns past the last used one begin at the
    // end with no entries.
    for (int k = 0; k < t->count; ++k) ++cnt[t->col[k]];
    for (size_t j = 1; j < cols; ++j) beg[j] = beg[j - 1] + cnt[j - 1];
    // cnt starts again from zero as the fill position of each column, and holds the column's size
    // again once all triplets are placed.
    std::fill(cnt, cnt + cols, 0);
    for (int k = 0; k < t->count; ++k) {
      const int j = t->col[k];
      const int p = beg[j] + cnt[j]++;
      ind[p] = t->row[k];
      val[p] = t->val[k];
    }
    // Once a column is sorted by row, equal rows are neighbours, so comparing each entry with the
    // one before finds every repeat. The first one found ends the search.
    for (int j = 0; j < ncols && !st; ++j) {
      mps_sort_by_index(cnt[j], ind + beg[j], val + beg[j]);
      for (int p = beg[j] + 1; p < beg[j] + cnt[j] && !st; ++p) {
        if (ind[p] != ind[p - 1]) continue;
        ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_DUPLICATE_PAIR),
               nametab_name(names, j), nametab_name(names, ind[p]));
        st = -ZLV_ERR_DUPLICATE_PAIR;
      }
    }
  }
  // The caller's pointers are written only on success, so they never refer to the arrays released
  // here.
  if (st) {
    mem_free(beg);
    mem_free(cnt);
    mem_free(ind);
    mem_free(val);
    return st;
  }
  *beg_p = beg;
  *cnt_p = cnt;
  *ind_p = ind;
  *val_p = val;
  *space_p = static_cast<int>(space);
  return 0;
}
