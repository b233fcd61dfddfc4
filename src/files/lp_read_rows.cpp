// The objective and row parser of the LP reader.
//
// A row (or the objective) may be spread over many lines, broken between
// any two of its pieces, so the parser is a state machine whose state
// (RowParse) is carried from line to line:
//
//   label?  term (sign term)*  sense  right-hand side      a constraint
//   label?  term (sign term)*  [ quadratic terms ]?        the objective
//
// A term is an optional sign, an optional number and a column name; the sign
// belongs to the number of its term ("-x" has the coefficient -1).  Inside
// the objective's bracket a term is a name with "^2" or two names joined by
// "*"; the bracket has a state of its own (QuadState).  Column names are
// created at their first appearance.
//
// Every line is parsed as a whole or not at all: the quadratic terms of a
// line wait in a stage until the line is accepted, and interactive input
// undoes a failed line from a mark taken before it.
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/nametab.h"
#include "files/lp_read.h"
#include "zolva.h"

namespace {

enum LpRowState {
  ROW_START = 0,        // at the start of a row
  ROW_SIGN = 2,         // the last line ended with a sign
  ROW_COEF = 3,         // the last line ended with the coefficient of the next name
  ROW_AFTER_TERM = 4,   // the last line ended after a complete term (or bracket)
  ROW_RHS = 5,          // the last line ended with a sense
  ROW_DONE = 6,         // the row is complete
  ROW_FAILED = 7,
  ROW_RHS_SIGN = 9,     // the last line ended with a sense and a sign
  ROW_AFTER_LABEL = 10, // the last line ended after a label
};

enum LpQuadState {
  QUAD_CLOSED = 0,
  QUAD_OPENED = 1,  // just after "["
  QUAD_SIGN = 2,    // a sign ended the last line
  QUAD_COEF = 3,    // a number ended the last line
  QUAD_NAME = 4,    // the first name of a term: "^" or "*" must follow
  QUAD_TERM = 5,    // a complete term: a sign or "]" must follow
  QUAD_POWER = 6,   // "^": the exponent must follow
  QUAD_FAILED = 7,
  QUAD_TIMES = 8,   // "*": the second name must follow
};

constexpr int kQuadExponent = 2;  // the only power a quadratic term may have
constexpr int kStageStep = 60000;
constexpr int kStageCap = 262499999;

struct RowParse {
  LpRowStore *store;
  int objective;    // parsing the objective: no sense, brackets allowed
  int state;        // LpRowState
  char sign;        // pending sign (ROW_SIGN, ROW_RHS_SIGN, QUAD_SIGN)
  int sign_line;    // the line the pending sign stood on
  double coef;      // pending coefficient (ROW_COEF)
  int last_line;    // the last line that added to the row
  int quad;         // LpQuadState
  char bracket_sign;
  char term_sign;
  double quad_coef;
  int quad_col;     // first column of the quadratic term being read
};

// Everything a failed line of interactive input must undo.
struct LineMark {
  RowParse ps;
  int nnz;
  int nrows;
  int nnames;
  int ncols;
};

// One line being parsed.
struct RowLine {
  LpReader *rd;
  RowParse *ps;
  const char *s;

  int cls(int p) const { return lp_class(rd, s[p]); }
  bool sign_alone(int p) const { return (cls(p) & kLpSign) && s[p + 1] == '\0'; }

  template <typename... Args>
  int fail(int code, Args... args) {
    lpfile_error(rd, code, args...);
    ps->state = ROW_FAILED;
    return -1;
  }
  // The status is already set (memory, size limits).
  int fail_set() {
    ps->state = ROW_FAILED;
    return -1;
  }
  void pend_sign(char c, int state) {
    ps->sign = c;
    ps->sign_line = rd->line_number;
    ps->state = state;
  }

  int store(double coef, int col);
  int finish(const char *text, bool negate);
  int sense(int p);
  int after_term(int p);
  int term_loop(int p);
  int continue_after_term(int p);
  int open_bracket(int p, char sign);
  int first_terms(int p);
  int after_label(int p);
  int start(int p);
  int quad_line(int p);
  int quad_body(int p);
  int quad_store(int other);
  int parse();
};

int RowLine::store(double coef, int col) {
  // In a constraint row or the objective the column exists and nothing is
  // stored; a cut row keeps the term, which may be its only one.
  if (coef == 0.0 && ps->store == &rd->rows) return 0;
  const int st = lpfile_rowstore_add(ps->store, col, coef);
  if (st) {
    rd->status = st;
    return fail_set();
  }
  return 0;
}

// The right-hand side ends the row.
int RowLine::finish(const char *text, bool negate) {
  double v = 0.0;
  if (lpfile_parse_number(rd, text, &v)) return fail_set();
  LpRowStore *st = ps->store;
  st->rhs[st->nrows] = negate ? -v : v;
  ++st->nrows;
  if (nametab_count(st->names) < st->nrows) {
    const int s = nametab_add(st->names, 1, &kLpUnnamedRow);
    if (s) {
      rd->status = s;
      return fail_set();
    }
  }
  st->beg[st->nrows] = st->nnz;
  ps->state = ROW_DONE;
  return 0;
}

// A sense at p, then the right-hand side or what ends the line.
int RowLine::sense(int p) {
  if (ps->objective) return fail(ZLV_ERR_RHS_SENSE_OBJECTIVE, rd->line_number);
  char letter = 'E';
  p += lpfile_parse_sense(s + p, &letter);
  ps->store->sense[ps->store->nrows] = letter;
  if (s[p] == '\0') {
    ps->state = ROW_RHS;
    return 0;
  }
  if (sign_alone(p)) {
    pend_sign(s[p], ROW_RHS_SIGN);
    return 0;
  }
  return finish(s + p, false);
}

// After a complete term or bracket: 1 when another term starts at p, 0 when
// the line is done, -1 on an error.
int RowLine::after_term(int p) {
  const char c = s[p];
  if (c == '\0') {
    ps->state = ROW_AFTER_TERM;
    return 0;
  }
  if (cls(p) & kLpSign) {
    if (s[p + 1] != '\0') return 1;
    pend_sign(c, ROW_SIGN);
    return 0;
  }
  if (cls(p) & kLpRelational) return sense(p) < 0 ? -1 : 0;
  if (ps->objective) return fail(ZLV_ERR_EXPECTED_OPERATOR_FOUND, rd->line_number, c);
  return fail(ZLV_ERR_EXPECTED_SENSE_FOUND, rd->line_number, c);
}

// Terms from p, where a term (or, in the objective, a signed bracket) starts.
int RowLine::term_loop(int p) {
  for (;;) {
    if (ps->objective && (cls(p) & kLpSign) && s[p + 1] == '[') return open_bracket(p + 2, s[p]);
    int used = 0;
    double coef = 0.0;
    int col = -1;
    const int kind = lpfile_parse_term(rd, s + p, &used, &coef, &col);
    if (kind < 0) return fail_set();
    if (kind == LP_TERM_COEFFICIENT) {
      ps->coef = coef;
      ps->state = ROW_COEF;
      return 0;
    }
    if (store(coef, col)) return -1;
    p += used;
    const int next = after_term(p);
    if (next <= 0) return next;
  }
}

int RowLine::continue_after_term(int p) {
  const int next = after_term(p);
  return next == 1 ? term_loop(p) : next;
}

int RowLine::open_bracket(int p, char sign) {
  ps->quad = QUAD_OPENED;
  ps->bracket_sign = sign;
  ps->term_sign = '+';
  p = quad_line(p);
  if (p < 0) return -1;
  if (ps->quad != QUAD_CLOSED) return 0;  // it goes on on the next line
  return continue_after_term(p);
}

// Where the first term of the row may stand.
int RowLine::first_terms(int p) {
  if (ps->objective && s[p] == '[') return open_bracket(p + 1, '+');
  if (cls(p) & kLpRelational) return sense(p);
  return term_loop(p);
}

int RowLine::after_label(int p) {
  if (sign_alone(p)) {
    pend_sign(s[p], ROW_SIGN);
    return 0;
  }
  return first_terms(p);
}

// The first line of a row: an optional label, then the terms.
int RowLine::start(int p) {
  const int st = lpfile_rowstore_room_row(ps->store);
  if (st) {
    rd->status = st;
    return fail_set();
  }
  if (!(cls(p) & kLpNameStart)) return after_label(p);
  int q = p;
  while (!(cls(q) & kLpDelimiter)) ++q;
  if (s[q] != ':') return after_label(p);
  const int len = q - p;
  const int kept = len < kLpNameMax ? len : kLpNameMax;
  std::memcpy(rd->name, s + p, static_cast<size_t>(kept));
  rd->name[kept] = '\0';
  if (len > kLpNameMax && lpfile_warning_due(rd, LPW_TRUNCATED))
    ZLVmsg(rd->env->warning_channel, "Warning, line %d: '%s' truncated.\n", rd->line_number,
           rd->name);
  const char *label = rd->name;
  const int s2 = nametab_add(ps->store->names, 1, &label);
  if (s2) {
    rd->status = s2;
    return fail_set();
  }
  ps->state = ROW_AFTER_LABEL;
  p = q + 1;
  if (s[p] == ':') ++p;
  return s[p] == '\0' ? 0 : after_label(p);
}

// ---- The quadratic bracket ----------------------------------------------------

// Stages one quadratic term of the line (x ^ 2, x * x or x * y).
int RowLine::quad_store(int other) {
  double c = ps->quad_coef;
  ps->quad = QUAD_TERM;
  if (c == 0.0) return 0;
  if (ps->term_sign == '-') c = -c;
  if (ps->bracket_sign == '-') c = -c;
  LpQuadLists *q = &rd->quad;
  const int col = ps->quad_col;
  const int n = col == other ? 1 : 2;
  for (int k = 0; k < n; ++k) {
    const int st = mps_make_room(q->nstage, &q->stagecap, kStageStep, kStageCap, [q](int next) {
      return mps_resize(q->stage_col, next) && mps_resize(q->stage_other, next) &&
             mps_resize(q->stage_value, next);
    });
    if (st) {
      rd->status = st;
      return fail_set();
    }
    q->stage_col[q->nstage] = k == 0 ? col : other;
    q->stage_other[q->nstage] = k == 0 ? other : col;
    q->stage_value[q->nstage] = n == 1 ? c : c / 2;
    ++q->nstage;
  }
  return 0;
}

// The coefficient and first name of a term whose sign was read.
int RowLine::quad_body(int p) {
  ps->quad_coef = 1.0;
  if (!(cls(p) & kLpNameStart)) {
    if (!(cls(p) & kLpNumber)) return fail(ZLV_ERR_EXPECTED_NUMBER_FOUND, rd->line_number, s[p]);
    const int q = lpfile_coefficient_run(rd, s + p);
    if (lpfile_parse_number_run(rd, s + p, q, &ps->quad_coef)) return fail_set();
    p += q;
    if (s[p] == '\0') {
      ps->quad = QUAD_COEF;
      return p;
    }
    if (!(cls(p) & kLpNameStart))
      return fail(ZLV_ERR_EXPECTED_IDENTIFIER_FOUND, rd->line_number, s[p]);
  }
  const int n = lpfile_parse_name(rd, s + p, &ps->quad_col);
  if (n < 0) return fail_set();
  ps->quad = QUAD_NAME;
  return p + n;
}

// Bracket terms from p: the position after the closing "]" (the bracket is
// then closed and the row is after a term), the line's end while the
// bracket stays open, or -1.
int RowLine::quad_line(int p) {
  const int line = rd->line_number;
  for (;;) {
    const char c = s[p];
    const int k = cls(p);
    switch (ps->quad) {
      case QUAD_OPENED:
      case QUAD_TERM:
        if (c == '\0') return p;
        if (c == ']') {
          ps->quad = QUAD_CLOSED;
          ps->state = ROW_AFTER_TERM;
          return p + 1;
        }
        if (k & kLpSign) {
          ps->term_sign = c;
          if (s[++p] == '\0') {
            ps->sign = c;
            ps->sign_line = line;
            ps->quad = QUAD_SIGN;
            return p;
          }
        } else if (ps->quad == QUAD_TERM) {
          return fail(ZLV_ERR_EXPECTED_OPERATOR_FOUND, line, c);
        } else {
          ps->term_sign = '+';
        }
        p = quad_body(p);
        break;
      case QUAD_SIGN:  // at the start of a line
        if (k & kLpSign) return fail(ZLV_ERR_ADJACENT_SIGNS, ps->sign_line, line);
        if (k & kLpRelational) return fail(ZLV_ERR_RHS_SENSE_OBJECTIVE, line);
        if (k & kLpQuadOp) return fail(ZLV_ERR_ADJACENT_SIGN_QUAD, ps->sign_line, line);
        p = quad_body(p);
        break;
      case QUAD_COEF: {  // at the start of a line
        if (!(k & kLpNameStart)) return fail(ZLV_ERR_EXPECTED_IDENTIFIER_FIRST, line);
        const int n = lpfile_parse_name(rd, s + p, &ps->quad_col);
        if (n < 0) return fail_set();
        ps->quad = QUAD_NAME;
        p += n;
        break;
      }
      case QUAD_NAME:
        if (c == '\0') return p;
        if (c != '^' && c != '*') return fail(ZLV_ERR_EXPECTED_POWER_OR_TIMES, line);
        ps->quad = c == '^' ? QUAD_POWER : QUAD_TIMES;
        ++p;
        break;
      case QUAD_POWER: {
        if (c == '\0') return p;
        int q = c == '+' ? p + 1 : p;
        const int digits = q;
        int power = 0;
        for (; cls(q) & kLpDigit; ++q)
          if (power <= kQuadExponent) power = power * 10 + (s[q] - '0');
        if (q == digits) return fail(ZLV_ERR_EXPECTED_QUADRATIC_EXPONENT, line);
        if (power != kQuadExponent) return fail(ZLV_ERR_QUADRATIC_EXPONENT_NOT_2, line);
        p = quad_store(ps->quad_col) < 0 ? -1 : q;
        break;
      }
      case QUAD_TIMES: {
        if (c == '\0') return p;
        if (!(k & kLpNameStart)) return fail(ZLV_ERR_EXPECTED_IDENTIFIER_FOUND, line, c);
        int other = -1;
        const int n = lpfile_parse_name(rd, s + p, &other);
        if (n < 0) return fail_set();
        p = quad_store(other) < 0 ? -1 : p + n;
        break;
      }
      default:
        return -1;
    }
    if (p < 0) return -1;
  }
}

// ---- One line -------------------------------------------------------------------

int RowLine::parse() {
  ps->last_line = rd->line_number;
  const int line = rd->line_number;
  if (ps->quad != QUAD_CLOSED) {
    const int p = quad_line(0);
    if (p < 0) return -1;
    return ps->quad != QUAD_CLOSED ? 0 : continue_after_term(p);
  }
  const char c = s[0];
  const int k = cls(0);
  switch (ps->state) {
    case ROW_START:
      return start(0);
    case ROW_AFTER_LABEL:
      return after_label(0);
    case ROW_SIGN: {
      if (k & kLpSign) return fail(ZLV_ERR_ADJACENT_SIGNS, ps->sign_line, line);
      if (k & kLpRelational) {
        if (ps->objective) return fail(ZLV_ERR_RHS_SENSE_OBJECTIVE, line);
        return fail(ZLV_ERR_ADJACENT_SIGN_SENSE, ps->sign_line, line);
      }
      if (c == '[') {
        if (!ps->objective) return fail(ZLV_ERR_QUADRATIC_TERM_CONSTRAINT, line);
        return open_bracket(1, ps->sign);
      }
      if (k & kLpQuadOp) return fail(ZLV_ERR_ADJACENT_SIGN_QUAD, ps->sign_line, line);
      int used = 0;
      double coef = 0.0;
      int col = -1;
      const int kind = lpfile_parse_term(rd, s, &used, &coef, &col);
      if (kind < 0) return fail_set();
      if (ps->sign == '-') coef = -coef;
      if (kind == LP_TERM_COEFFICIENT) {
        ps->coef = coef;
        ps->state = ROW_COEF;
        return 0;
      }
      if (store(coef, col)) return -1;
      return continue_after_term(used);
    }
    case ROW_COEF: {
      if (!(k & kLpNameStart)) return fail(ZLV_ERR_EXPECTED_IDENTIFIER_FIRST, line);
      int col = -1;
      const int n = lpfile_parse_name(rd, s, &col);
      if (n < 0) return fail_set();
      if (store(ps->coef, col)) return -1;
      return continue_after_term(n);
    }
    case ROW_AFTER_TERM:
      if (sign_alone(0)) {
        pend_sign(c, ROW_SIGN);
        return 0;
      }
      if (k & kLpSign) return term_loop(0);
      if (k & kLpRelational) return sense(0);
      if (ps->objective) return fail(ZLV_ERR_EXPECTED_OPERATOR_FOUND, line, c);
      return fail(ZLV_ERR_EXPECTED_SENSE_FOUND, line, c);
    case ROW_RHS:
      if (!(k & kLpNumber)) return fail(ZLV_ERR_EXPECTED_RHS_COEFFICIENT, line);
      if (sign_alone(0)) {
        pend_sign(c, ROW_RHS_SIGN);
        return 0;
      }
      return finish(s, false);
    case ROW_RHS_SIGN:
      if (k & kLpSign) return fail(ZLV_ERR_ADJACENT_SIGNS, ps->sign_line, line);
      if (!(k & kLpNumber)) return fail(ZLV_ERR_EXPECTED_NUMBER_FIRST, line);
      return finish(s, ps->sign == '-');
    default:
      return -1;
  }
}

// Inserts the staged quadratic terms of an accepted line.
int commit_quad(LpReader *rd) {
  LpQuadLists *q = &rd->quad;
  for (int k = 0; k < q->nstage; ++k) {
    const int st = lpfile_quad_insert(q, q->stage_col[k], q->stage_other[k], q->stage_value[k]);
    if (st) {
      rd->status = st;
      return -1;
    }
  }
  q->nstage = 0;
  return 0;
}

// Parses the line in the buffer into the row; a failed line of interactive
// input is undone and asked for again.  0 to go on, -1 to end the read.
int row_line(LpReader *rd, RowParse *ps) {
  LpRowStore *st = ps->store;
  const LineMark mark{*ps, st->nnz, st->nrows, nametab_count(st->names), nametab_count(rd->cols)};
  rd->quad.nstage = 0;
  RowLine line{rd, ps, rd->line};
  if (line.parse() == 0) return commit_quad(rd);
  rd->quad.nstage = 0;
  *ps = mark.ps;
  st->nnz = mark.nnz;
  st->nrows = mark.nrows;
  nametab_truncate(st->names, mark.nnames);
  nametab_truncate(rd->cols, mark.ncols);
  return lpfile_recover(rd) ? 0 : -1;
}

RowParse fresh_row(LpRowStore *store, int objective) {
  RowParse ps{};
  ps.store = store;
  ps.objective = objective;
  ps.state = ROW_START;
  ps.quad = QUAD_CLOSED;
  return ps;
}

LpRowStore *store_of(LpReader *rd, int code) {
  if (code == LP_USER_CUTS) return &rd->cuts;
  if (code == LP_LAZY) return &rd->lazy;
  return &rd->rows;
}

bool is_row_header(int code) {
  return code == LP_SUBJECT_TO || code == LP_USER_CUTS || code == LP_LAZY;
}

// A keyword or the end of the file came before the row was complete.  A
// file read fails; interactive input drops the row.
int unfinished_row(LpReader *rd, const RowParse &ps, int row_cols) {
  lpfile_error(rd, ZLV_ERR_ROW_UNFINISHED, ps.last_line);
  if (!rd->interactive) return -1;
  LpRowStore *st = ps.store;
  st->nnz = st->beg[st->nrows];
  nametab_truncate(st->names, st->nrows);
  nametab_truncate(rd->cols, row_cols);
  rd->status = 0;
  return 0;
}

}  // namespace

int lpfile_read_objective(LpReader *rd) {
  // A file may have anything before the objective; interactive input starts with it.
  int code = rd->interactive ? lpfile_next_line(rd, kLpModeObjective, 0)
                             : lpfile_next_keyword(rd, kLpModeObjective);
  if (code == LP_ERROR) return code;
  if (code != LP_MINIMIZE && code != LP_MAXIMIZE) {
    rd->status = ZLV_ERR_MAX_MIN_MISSING;
    return LP_ERROR;
  }
  rd->objsen = code == LP_MINIMIZE ? 1 : -1;
  RowParse ps = fresh_row(&rd->rows, 1);
  if (rd->line[0] && row_line(rd, &ps)) return LP_ERROR;
  while ((code = lpfile_next_line(rd, LP_SUBJECT_TO, 0)) == LP_DATA)
    if (row_line(rd, &ps)) return LP_ERROR;
  if (code == LP_ERROR) return code;
  // A pending number or sign is dropped, an open bracket closed.
  if ((ps.state != ROW_AFTER_TERM || ps.quad != QUAD_CLOSED) && nametab_count(rd->cols) > 0)
    ZLVmsg(rd->env->warning_channel, "Warning, line %d: Objective ended unexpectedly.\n",
           ps.last_line);
  return code;
}

int lpfile_read_rows(LpReader *rd, int code) {
  // The rows go to the store of the last header before them: a section
  // may be empty ("Subject To" right before "Lazy Constraints").
  int header = code;
  while (!rd->line[0]) {
    code = lpfile_next_line(rd, LP_SUBJECT_TO, 0);
    if (is_row_header(code)) {
      header = code;
    } else if (code != LP_DATA) {
      return code;
    } else {
      break;
    }
  }
  RowParse ps = fresh_row(store_of(rd, header), 0);
  int row_cols = nametab_count(rd->cols);
  for (;;) {
    if (rd->line[0]) {
      if (row_line(rd, &ps)) return LP_ERROR;
      if (ps.state == ROW_DONE) {
        ps = fresh_row(ps.store, 0);
        row_cols = nametab_count(rd->cols);
      }
    }
    code = lpfile_next_line(rd, LP_SUBJECT_TO, 0);
    if (code == LP_DATA) continue;
    if (is_row_header(code)) {
      // Inside an unfinished row a header switches nothing: its rest continues the row.
      if (ps.state == ROW_START) ps.store = store_of(rd, code);
      continue;
    }
    if (code == LP_ERROR) return code;
    if (ps.state != ROW_START && unfinished_row(rd, ps, row_cols)) return LP_ERROR;
    return code;
  }
}
