// Pieces of the LP parsers: numbers, senses, names and terms, the row store
// the rows go into, and the sorted per-column lists of quadratic terms.
//
// A number is an optional sign, digits, an optional point and digits, and
// an optional exponent (E or e, an optional sign, digits); either digit run
// may be empty, a lone sign means 1 with that sign and an empty text 0.  A
// name starts with a name-start character and runs to the next delimiter.
#include <algorithm>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/nametab.h"
#include "files/lp_read.h"
#include "files/mps_field.h"
#include "problem/cutset.h"
#include "zolva.h"

namespace {

constexpr const char *kLpExponentLetters = "Ee";
constexpr int kRowStep = 4000;       // row capacity grows by doubling below, by this above
constexpr int kRowCap = 8203124;
constexpr int kNzStep = 60000;
constexpr int kNzCap = 262499999;
constexpr int kNameBytesPerRow = 17;  // initial name pool per row of a store
constexpr int kQuadStep = 60000;
constexpr int kQuadHeadStep = 12000;
constexpr int kQuadCap = 262499999;

}  // namespace

// ---- Numbers, senses, names, terms ------------------------------------------

int lpfile_parse_number(LpReader *rd, const char *text, double *value) {
  // An exponent needs a mantissa digit before it and a number character after it.
  const char *p = text + ((lp_class(rd, text[0]) & kLpSign) ? 1 : 0);
  bool digits = false;
  for (; lp_class(rd, *p) & kLpDigit; ++p) digits = true;
  if (*p == '.')
    for (++p; lp_class(rd, *p) & kLpDigit; ++p) digits = true;
  if (lp_class(rd, *p) & kLpExponent) {
    if (!digits)
      return lpfile_error(rd, ZLV_ERR_EXPONENT_FORM, rd->line_number, text, "started");
    if (!(lp_class(rd, p[1]) & kLpNumber))
      return lpfile_error(rd, ZLV_ERR_EXPONENT_FORM, rd->line_number, text, "ended");
  }
  const int st = decimal_convert(text, kLpExponentLetters, value);
  return st ? lpfile_error(rd, st, rd->line_number, text) : 0;
}

int lpfile_parse_number_run(LpReader *rd, const char *s, int n, double *value) {
  char text[kLpLineSize];
  std::memcpy(text, s, static_cast<size_t>(n));
  text[n] = '\0';
  return lpfile_parse_number(rd, text, value);
}

int lpfile_parse_sense(const char *s, char *letter) {
  if (s[0] == '=' && s[1] == '<') return *letter = 'L', 2;
  if (s[0] == '=' && s[1] == '>') return *letter = 'G', 2;
  if (s[0] == '=') return *letter = 'E', 1;
  if (s[0] == '<') return *letter = 'L', s[1] == '=' ? 2 : 1;
  if (s[0] == '>') return *letter = 'G', s[1] == '=' ? 2 : 1;
  return 0;
}

int lpfile_parse_name(LpReader *rd, const char *s, int *col) {
  if (lp_class(rd, s[0]) & kLpDelimiter) {
    lpfile_error(rd, ZLV_ERR_EXPECTED_IDENTIFIER_FOUND, rd->line_number, s[0]);
    return -1;
  }
  int n = 0;
  for (; !(lp_class(rd, s[n]) & kLpDelimiter); ++n)
    if (n < kLpNameMax) rd->name[n] = s[n];
  const int kept = n < kLpNameMax ? n : kLpNameMax;
  rd->name[kept] = '\0';
  // 'e', 'E12' and the like read as exponents.
  if (lpfile_reads_as_exponent(&rd->classes, rd->name, kept)) {
    lpfile_error(rd, ZLV_ERR_NOT_VALID_IDENTIFIER, rd->line_number, rd->name);
    return -1;
  }
  if (n > kLpNameMax && lpfile_warning_due(rd, LPW_TRUNCATED))
    ZLVmsg(rd->env->warning_channel, "Warning, line %d: '%s' truncated.\n", rd->line_number,
           rd->name);
  int st = 0;
  *col = nametab_find_or_add(rd->cols, rd->name, &st);
  if (*col < 0) {
    rd->status = st ? st : ZLV_ERR_NO_MEMORY;
    return -1;
  }
  return n;
}

int lpfile_coefficient_run(const LpReader *rd, const char *s) {
  int q = 0;
  while (lp_class(rd, s[q]) & kLpNumber) ++q;
  // Blanks are gone, so a name may follow its coefficient directly.  Where
  // the number ends at an exponent letter that cannot start an exponent (no
  // mantissa digit before it, or no digit after it and its sign), or at an
  // exponent letter after a complete exponent, that letter starts the name:
  // '3ex', '-E.P', '0.51EE1', '9e-05EH'.  A letter that ends the line stays
  // in the run and is reported with it; other leftovers ('3+') too.
  auto digit = [rd](char c) { return (lp_class(rd, c) & kLpDigit) != 0; };
  int k = (lp_class(rd, s[0]) & kLpSign) ? 1 : 0;
  bool mantissa = false;
  for (; digit(s[k]); ++k) mantissa = true;
  if (s[k] == '.')
    for (++k; digit(s[k]); ++k) mantissa = true;
  if (k < q && (lp_class(rd, s[k]) & kLpExponent)) {
    const int d = (lp_class(rd, s[k + 1]) & kLpSign) ? k + 2 : k + 1;
    if (mantissa && digit(s[d]))
      for (k = d; digit(s[k]);) ++k;
    else
      return s[k + 1] != '\0' ? k : q;
  }
  if (k < q && (lp_class(rd, s[k]) & kLpExponent) && s[k + 1] != '\0') return k;
  return q;
}

int lpfile_parse_term(LpReader *rd, const char *s, int *used, double *coef, int *col) {
  const int c = lp_class(rd, s[0]);
  int q = 0;
  *coef = 1.0;
  if (!(c & kLpNameStart)) {
    if (!(c & kLpNumber)) {
      lpfile_error(rd, ZLV_ERR_EXPECTED_NUMBER_FOUND, rd->line_number, s[0]);
      return -1;
    }
    q = lpfile_coefficient_run(rd, s);
    if (lpfile_parse_number_run(rd, s, q, coef)) return -1;
    if (s[q] == '\0') {
      *used = q;
      return LP_TERM_COEFFICIENT;
    }
    if (!(lp_class(rd, s[q]) & kLpNameStart)) {
      lpfile_error(rd, ZLV_ERR_EXPECTED_IDENTIFIER_FOUND, rd->line_number, s[q]);
      return -1;
    }
  }
  const int n = lpfile_parse_name(rd, s + q, col);
  if (n < 0) return -1;
  *used = q + n;
  return LP_TERM_FULL;
}

void lpfile_warn_missing_name(LpReader *rd, const char *name, int any_number_start) {
  if (!lpfile_warning_due(rd, LPW_NAME)) return;
  const int first = lp_class(rd, name[0]);
  const bool exponent_like =
      lpfile_reads_as_exponent(&rd->classes, name, name[0] && name[1] ? 2 : 1);
  if (exponent_like || (any_number_start && (first & kLpNumber)))
    ZLVmsg(rd->env->warning_channel, "Line %d: '%.255s' not valid identifier.\n",
           rd->line_number, name);
  else
    ZLVmsg(rd->env->warning_channel, "Line %d: Name '%.255s' does not exist.\n",
           rd->line_number, name);
}

// ---- Row store -------------------------------------------------------------

int lpfile_rowstore_create(LpRowStore *s, int rows, int nonzeros) {
  *s = LpRowStore{};
  s->rowcap = rows;
  s->nzcap = nonzeros;
  s->beg = mem_alloc_n<int>(static_cast<size_t>(rows) + 1);
  s->ind = mem_alloc_n<int>(static_cast<size_t>(nonzeros > 0 ? nonzeros : 1));
  s->val = mem_alloc_n<double>(static_cast<size_t>(nonzeros > 0 ? nonzeros : 1));
  s->sense = mem_alloc_n<char>(static_cast<size_t>(rows > 0 ? rows : 1));
  s->rhs = mem_alloc_n<double>(static_cast<size_t>(rows > 0 ? rows : 1));
  if (!s->beg || !s->ind || !s->val || !s->sense || !s->rhs) return ZLV_ERR_NO_MEMORY;
  s->beg[0] = 0;
  int st = 0;
  s->names = nametab_create(rows, kNameBytesPerRow * rows, 'c', 0, &st);
  if (st) return st;
  nametab_set_grow_mode(s->names, 0);
  nametab_set_name_growth(s->names, kRowStep);
  nametab_set_pool_growth(s->names, kNameBytesPerRow * kRowStep);
  return 0;
}

void lpfile_rowstore_clear(LpRowStore *s) {
  s->nrows = 0;
  s->nnz = 0;
  s->beg[0] = 0;
  nametab_clear(s->names);
}

void lpfile_rowstore_free(LpRowStore *s) {
  mem_free(s->beg);
  mem_free(s->ind);
  mem_free(s->val);
  mem_free(s->sense);
  mem_free(s->rhs);
  nametab_free(&s->names);
  *s = LpRowStore{};
}

int lpfile_rowstore_room_row(LpRowStore *s) {
  return mps_make_room(s->nrows, &s->rowcap, kRowStep, kRowCap, [s](int next) {
    return mps_resize(s->beg, next + 1) && mps_resize(s->sense, next) && mps_resize(s->rhs, next);
  });
}

int lpfile_rowstore_add(LpRowStore *s, int col, double value) {
  const int st = mps_make_room(s->nnz, &s->nzcap, kNzStep, kNzCap, [s](int next) {
    return mps_resize(s->ind, next) && mps_resize(s->val, next);
  });
  if (st) return st;
  s->ind[s->nnz] = col;
  s->val[s->nnz] = value;
  ++s->nnz;
  return 0;
}

namespace {

// A column named twice in a row becomes one entry of the summed
// coefficients, as in a constraint row; the entry stays when the sum is 0
// (a cut row keeps every column it names).
int merge_row_repeats(LpRowStore *s) {
  int top = -1;
  for (int k = 0; k < s->nnz; ++k) top = std::max(top, s->ind[k]);
  if (top < 0) return 0;
  int *pos = mem_alloc_n<int>(static_cast<size_t>(top) + 1);
  if (!pos) return ZLV_ERR_NO_MEMORY;
  std::fill(pos, pos + top + 1, -1);
  int next = 0;
  for (int i = 0; i < s->nrows; ++i) {
    const int begin = s->beg[i], end = s->beg[i + 1], start = next;
    s->beg[i] = start;
    for (int k = begin; k < end; ++k) {
      const int j = s->ind[k];
      if (pos[j] >= start) {
        s->val[pos[j]] += s->val[k];
        continue;
      }
      pos[j] = next;
      s->ind[next] = j;
      s->val[next++] = s->val[k];
    }
  }
  s->beg[s->nrows] = next;
  s->nnz = next;
  mem_free(pos);
  return 0;
}

}  // namespace

int lpfile_rowstore_to_cutset(LpRowStore *s, CutSet **set) {
  int st = merge_row_repeats(s);
  if (st) return st;
  st = cutset_create(set);
  if (st) return st;
  CutSet *c = *set;
  c->rows = s->nrows;
  c->nonzeros = s->nnz;
  c->rhs = s->rhs;
  c->sense = s->sense;
  c->beg = s->beg;
  c->ind = s->ind;
  c->val = s->val;
  s->rhs = nullptr;
  s->sense = nullptr;
  s->beg = nullptr;
  s->ind = nullptr;
  s->val = nullptr;
  lpfile_rowstore_free(s);
  return 0;
}

// ---- Quadratic term lists ----------------------------------------------------

int lpfile_quad_insert(LpQuadLists *q, int col, int other, double value) {
  if (col >= q->nheads) {
    // Columns met since the last insertion get empty lists.
    if (col >= q->headcap) {
      int next = q->headcap;
      while (next <= col) {
        const int st = mps_grow_capacity(next, kQuadHeadStep, kQuadCap, &next);
        if (st) return st;
      }
      if (!mps_resize(q->head, next)) return ZLV_ERR_NO_MEMORY;
      q->headcap = next;
    }
    for (int j = q->nheads; j <= col; ++j) q->head[j] = -1;
    q->nheads = col + 1;
  }
  const int st = mps_make_room(q->count, &q->cap, kQuadStep, kQuadCap, [q](int next) {
    return mps_resize(q->other, next) && mps_resize(q->value, next) && mps_resize(q->next, next);
  });
  if (st) return st;
  int *link = &q->head[col];
  while (*link >= 0 && q->other[*link] < other) link = &q->next[*link];
  if (*link >= 0 && q->other[*link] == other) {
    q->value[*link] += value;
    return 0;
  }
  const int t = q->count++;
  q->other[t] = other;
  q->value[t] = value;
  q->next[t] = *link;
  *link = t;
  return 0;
}

void lpfile_quad_free(LpQuadLists *q) {
  mem_free(q->head);
  mem_free(q->other);
  mem_free(q->value);
  mem_free(q->next);
  mem_free(q->stage_col);
  mem_free(q->stage_other);
  mem_free(q->stage_value);
  *q = LpQuadLists{};
}
