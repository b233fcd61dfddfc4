// The MPS reader: the driver, the header, ROWS with the choice of the
// objective row, and COLUMNS with its integer and SOS markers.
#include "files/mps_read.h"

#include <cctype>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "env/nametab.h"
#include "env/param.h"
#include "env/run_options.h"
#include "zolva.h"

namespace {

constexpr int kRepeatPrintLimit = 20;

inline bool is_space(char c) { return mps_is_space(static_cast<unsigned char>(c)); }

// Prints the message with the line number and returns the code negated, which marks it as printed
// for the callers further up.
int print_line_error(Environment *env, int code, int line_number) {
  ZLVmsg(env->error_channel, error_format(env, code), line_number);
  return -code;
}

// The line up to its newline, for messages.
void line_text(const char *line, char *out) {
  // The bound leaves room for the terminator in a buffer of kMpsLineSize.
  size_t k = 0;
  for (; line[k] && line[k] != '\n' && k < kMpsLineSize - 1; ++k) out[k] = line[k];
  out[k] = '\0';
}

int add_row(MpsState *st, const char *name, char sense) {
  // The three row arrays share one capacity, so they must be resized together.
  int s = mps_make_room(st->nrows, &st->rowcap, kMpsRowStep, kMpsCountCap, [st](int next) {
    return mps_resize(st->sense, next) && mps_resize(st->rhs, next) && mps_resize(st->rng, next);
  });
  if (s) return s;
  s = nametab_add(st->rows, 1, &name);
  if (s) return s;
  // The count rises only after the name is in the table. The row's index must equal the name's
  // position there, because the result of nametab_find is used directly as an index into sense and
  // as the row of an entry.
  const int i = st->nrows++;
  st->sense[i] = sense;
  st->rhs[i] = 0.0;
  st->rng[i] = 0.0;
  return 0;
}

int add_column(MpsState *st, const char *name) {
  // cbeg gets one element more than the other arrays, as room for the end of the last column.
  int s = mps_make_room(st->ncols, &st->colcap, kMpsColStep, kMpsCountCap, [st](int next) {
    return mps_resize(st->obj, next) && mps_resize(st->lb, next) && mps_resize(st->ub, next) &&
           mps_resize(st->ctype, next) && mps_resize(st->cbeg, next + 1);
  });
  if (s) return s;
  s = nametab_add(st->cols, 1, &name);
  if (s) return s;
  const int j = st->ncols++;
  st->obj[j] = 0.0;
  st->lb[j] = 0.0;
  // A new column starts with the bounds 0 and infinity, also inside an integer block, where only
  // its type differs.
  st->ub[j] = ZLV_INFBOUND;
  st->ctype[j] = st->in_int_block ? 'B' : 'C';
  // The column's entries are appended from here on, so they must all be read before the next
  // column is added.
  st->cbeg[j] = st->nnz;
  // member is the place of this column in the SOS arrays, or -1 outside a set. column_pairs uses
  // it to store the weight, which is 0 until an entry in the reference row gives one.
  st->member = -1;
  if (st->in_sos_block) {
    s = mps_add_sos_member(st, j, 0.0);
    if (s) return s;
    st->member = st->nsosnz - 1;
  }
  return 0;
}

int add_entry(MpsState *st, int row, double value) {
  const int s = mps_make_room(st->nnz, &st->nzcap, kMpsNzStep, kMpsNzCap, [st](int next) {
    return mps_resize(st->ind, next) && mps_resize(st->val, next);
  });
  if (s) return s;
  // Entries are appended in file order, and a row given twice in a column is not noticed here.
  st->ind[st->nnz] = row;
  st->val[st->nnz] = value;
  ++st->nnz;
  return 0;
}

int begin_sos_set(MpsState *st, char type) {
  // Marker lines carry no priority, so the set gets 0. The block flag goes up only once the set
  // exists, because add_column then adds its columns to the set begun last.
  const int s = mps_begin_sos_set(st, type, 0);
  if (!s) st->in_sos_block = 1;
  return s;
}

// Marker words are whole fields: a name that merely begins with one (a row
// called 'MARKER'x) is a name.
bool is_word(const char *field, const char *word) { return std::strcmp(field, word) == 0; }

// Whether the line holds the field 'MARKER' (delimited by blanks or the line
// ends); such lines are cut by their fields.
bool has_marker_field(const char *line) {
  constexpr size_t kLen = 8;  // strlen("'MARKER'")
  for (const char *p = std::strstr(line, "'MARKER'"); p; p = std::strstr(p + 1, "'MARKER'")) {
    // The test for the line start comes first, so p[-1] is never read before the buffer. A hit
    // inside a longer word fails one of the two tests, and the search goes on one character later.
    const bool open = p == line || std::isspace(static_cast<unsigned char>(p[-1]));
    const char after = p[kLen];
    if (open && (after == '\0' || std::isspace(static_cast<unsigned char>(after)))) return true;
  }
  return false;
}

// A marker line; type is the SOS type field of the shifted form, or null.
int read_marker(MpsState *st, const char *type, const char *keyword) {
  Environment *env = st->env;
  const int line = st->rd->line_number;
  // Integer and SOS blocks have separate flags: neither can be nested in itself, but they may
  // overlap each other.
  if (is_word(keyword, "'INTORG'")) {
    if (st->in_int_block) return print_line_error(env, ZLV_ERR_INTORG_FOUND_WHILE_READING_INTEGERS, line);
    st->in_int_block = 1;
  } else if (is_word(keyword, "'INTEND'")) {
    if (!st->in_int_block) return print_line_error(env, ZLV_ERR_INTEND_FOUND_WHILE_NOT_READING, line);
    st->in_int_block = 0;
  } else if (is_word(keyword, "'SOSORG'")) {
    if (st->in_sos_block) return print_line_error(env, ZLV_ERR_SOSORG_FOUND_WHILE_READING_SOS, line);
    // The unshifted form has no type field and means type 1.
    char sos_type = '1';
    if (type) {
      // Only the second character is tested, because mps_read_columns passes a type only when it
      // is 'S' followed by exactly one character.
      if (type[1] == '2') {
        sos_type = '2';
      } else if (type[1] != '1') {
        ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_UNRECOGNIZED_SOS_TYPE), line,
               type[0], type[1]);
        return -ZLV_ERR_UNRECOGNIZED_SOS_TYPE;
      }
    }
    return begin_sos_set(st, sos_type);
  } else if (is_word(keyword, "'SOSEND'")) {
    if (!st->in_sos_block) return print_line_error(env, ZLV_ERR_SOSEND_FOUND_WHILE_NOT_READING, line);
    // Only the flag drops here. The set's end is given by the begin of the next set, or by the
    // closing entry that mps_read_columns writes.
    st->in_sos_block = 0;
  } else {
    // An unknown marker is no error, and the block flags stay as they are.
    ZLVmsg(env->warning_channel, "Line %d:  Unidentified MARKER found. Ignored.\n", line);
  }
  return 0;
}

// The (row, value) pairs of a column line, for the column read last.
int column_pairs(MpsState *st, int count) {
  MpsLineReader *rd = st->rd;
  // The caller must have added at least one column, or this index would be -1.
  const int j = st->ncols - 1;
  for (int p = 0; p < count; ++p) {
    const char *row = rd->name[p];
    // A '$' where a row name belongs turns the rest of the line into a comment, and the pairs
    // before it still count.
    if (row[0] == '$') break;
    double value = 0.0;
    int i = -1;  // the row, -1 for the objective
    const int s = mps_pair(st, p, &value, &i);
    if (s) return s;
    if (i < 0) {
      // A second objective entry for the same column replaces the first, unlike matrix entries,
      // which are appended.
      st->obj[j] = value;
    } else {
      const int s = add_entry(st, i, value);
      if (s) return s;
    }
    // With a REFROW, the column's entry in that row is also its weight in the set. The entry
    // itself stays in the objective or the matrix as well.
    if (st->member >= 0 && st->refrow[0] && std::strcmp(row, st->refrow) == 0)
      st->soswt[st->member] = value;
  }
  return 0;
}

// The fixed-column reading of a ROWS line: a single sense letter in field 1,
// the name (rd->name[1]) in field 2 and nothing after it.
bool fixed_row(MpsLineReader *rd, char *sense) {
  if (!mps_is_fixed_aligned(rd->line)) return false;
  // name[2] and name[3] serve as scratch space, so name[0], where mps_read_rows holds the name cut
  // by fields, survives when this reading fails.
  char *letter = rd->name[2];
  char *rest = rd->name[3];
  mps_fixed_field(rd->line, 1, letter);
  mps_fixed_field(rd->line, 2, rd->name[1]);
  // letter[1] must be empty, since the field may hold only the sense letter.
  if (!(rd->classes[static_cast<unsigned char>(letter[0])] & kMpsClassSense) || letter[1] ||
      rd->name[1][0] == '\0')
    return false;
  for (int k = 3; k <= 6; ++k) {
    mps_fixed_field(rd->line, k, rest);
    if (rest[0]) return false;
  }
  *sense = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
  return true;
}

// Chooses the objective row, announces it and tests the row names for repeats.
int select_objective(MpsState *st) {
  Environment *env = st->env;
  int obj = -1;
  if (st->objname[0]) {
    const int i = nametab_find(st->rows, st->objname);
    // A name from OBJNAME counts only if its row is free (sense 'N'). Otherwise a warning is
    // printed and the first free row is taken below.
    if (i >= 0 && st->sense[i] == 'N') {
      obj = i;
    } else {
      ZLVmsg(env->warning_channel, "Warning:  Specified objective '%.255s' not found.\n",
             st->objname);
      st->objname[0] = '\0';
    }
  }
  int nfree_rows = 0;
  for (int i = 0; i < st->nrows; ++i) {
    if (st->sense[i] != 'N') continue;
    if (obj < 0) obj = i;
    // Every free row is counted, the objective among them, which is why nfree is one less.
    ++nfree_rows;
  }
  if (obj < 0) return print_line_error(env, ZLV_ERR_NO_OBJECTIVE_ROW_FOUND, st->rd->line_number);
  st->obj_row = obj;
  st->nfree = nfree_rows - 1;
  // From here on objname holds the chosen row's name, whether or not the file gave one.
  // mps_pairs_valid and mps_pair compare with it to tell objective entries from matrix entries.
  std::strcpy(st->objname, nametab_name(st->rows, obj));
  ZLVmsg(env->results_channel, "Selected objective  name:  %.255s", st->objname);
  if (st->nfree == 0 || st->req->rim_mode)
    ZLVmsg(env->results_channel, "\n");
  else if (st->nfree == 1)
    ZLVmsg(env->results_channel, "  [1 free row deleted]\n");
  else
    ZLVmsg(env->results_channel, "  [%d free rows deleted]\n", st->nfree);
  // The objective row does not count towards the limit. Nothing has been printed, so the code is
  // returned positive.
  if (st->nrows - 1 > kMpsItemLimit) return ZLV_ERR_TOO_MANY_ROWS;

  // The table finds the last of equal names, so every earlier one is a repeat.
  int repeats = 0;
  for (int i = 0; i < st->nrows; ++i) {
    const char *name = nametab_name(st->rows, i);
    // With one name at rows 2 and 5 the table answers 5, so row 2 is reported and row 5 is not.
    if (nametab_find(st->rows, name) == i) continue;
    if (repeats++ < kRepeatPrintLimit)
      ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_ROW_REPEATS), name);
  }
  // With 25 repeats, 20 are printed by name and this line reports the other 5.
  if (repeats > kRepeatPrintLimit)
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_ROW_REPEATS_MESSAGES_NOT_PRINTED),
           repeats - kRepeatPrintLimit);
  return repeats ? -ZLV_ERR_ROW_REPEATS : 0;
}

// Reads the data line after OBJSENSE.
int read_sense_line(MpsState *st) {
  Environment *env = st->env;
  const char *pos = st->rd->line;
  while (*pos && is_space(*pos)) ++pos;
  // Only the first three letters decide, so MAX and MAXIMIZE mean the same.
  if (text_starts_with_nocase("MAX", pos)) {
    st->objsen = -1;
    ZLVmsg(env->results_channel, "Specified objective sense: MAXIMIZE\n");
  } else if (text_starts_with_nocase("MIN", pos)) {
    st->objsen = 1;
    ZLVmsg(env->results_channel, "Specified objective sense: MINIMIZE\n");
  } else {
    char text[kMpsLineSize];
    line_text(pos, text);
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_UNRECOGNIZED_OBJECTIVE_SENSE),
           st->rd->line_number, text);
    return -ZLV_ERR_UNRECOGNIZED_OBJECTIVE_SENSE;
  }
  return 0;
}

// Starting capacity: the parameter (at least 1) or the caller's extra room.
int start_capacity(int param, int extra, int cap, int *out) {
  int c = param < 1 ? 1 : param;
  // The larger of the two is taken, not their sum: a parameter of 100 with 500 extra gives 500.
  if (extra > c) c = extra;
  if (c > cap) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  *out = c;
  return 0;
}

NameTable *make_names(int capacity, char letter, int name_growth, int *status) {
  // The name pool begins and grows at 17 for each name, so both steps keep the same proportion of
  // pool to names.
  NameTable *t = nametab_create(capacity, 17 * capacity, letter, 1, status);
  if (t) {
    nametab_set_name_growth(t, name_growth);
    nametab_set_pool_growth(t, 17 * name_growth);
  }
  return t;
}

int state_init(MpsState *st) {
  Environment *env = st->env;
  const MpsRequest *req = st->req;
  const GeneralParamBlock *g = run_general(env);
  int s = start_capacity(g->read_row_space, req->extra_rows, kMpsCountCap, &st->rowcap);
  if (!s) s = start_capacity(g->read_col_space, req->extra_cols, kMpsCountCap, &st->colcap);
  if (!s) s = start_capacity(g->read_nz_space, req->extra_nz, kMpsNzCap, &st->nzcap);
  if (s) return s;
  // Only the reader is cleared. The other arrays hold nothing meaningful until add_row, add_column
  // or add_entry fills a slot, so no code may read past the counts.
  st->rd = mem_calloc_n<MpsLineReader>(1);
  st->sense = mem_alloc_n<char>(static_cast<size_t>(st->rowcap));
  st->rhs = mem_alloc_n<double>(static_cast<size_t>(st->rowcap));
  st->rng = mem_alloc_n<double>(static_cast<size_t>(st->rowcap));
  st->obj = mem_alloc_n<double>(static_cast<size_t>(st->colcap));
  st->lb = mem_alloc_n<double>(static_cast<size_t>(st->colcap));
  st->ub = mem_alloc_n<double>(static_cast<size_t>(st->colcap));
  st->ctype = mem_alloc_n<char>(static_cast<size_t>(st->colcap));
  st->cbeg = mem_alloc_n<int>(static_cast<size_t>(st->colcap) + 1);
  st->ind = mem_alloc_n<int>(static_cast<size_t>(st->nzcap));
  st->val = mem_alloc_n<double>(static_cast<size_t>(st->nzcap));
  // One test covers all the allocations. What was obtained stays in the state, and mps_read_file
  // releases it on failure.
  if (!st->rd || !st->sense || !st->rhs || !st->rng || !st->obj || !st->lb || !st->ub ||
      !st->ctype || !st->cbeg || !st->ind || !st->val)
    return ZLV_ERR_NO_MEMORY;
  st->rows = make_names(st->rowcap, 'c', kMpsRowStep, &s);
  if (!s) st->cols = make_names(st->colcap, 'x', kMpsColStep, &s);
  if (s) return s;
  // The SOS arrays start with no room and are first allocated by the first set or member, so
  // sosbeg stays null in a file without sets.
  st->soscap = 0;
  st->sosnzcap = 0;
  // mps_read_file hands over a zeroed state, so only fields whose start is not zero need care.
  // Here 0 would be a valid index, and -1 stands for none.
  st->member = -1;
  st->bound_col = -1;
  st->objsen = 1;
  st->obj_row = -1;
  mps_char_classes_init(st->rd->classes);
  return 0;
}

}  // namespace

int mps_grow_capacity(int current, int step, int cap, int *next) {
  // At the limit the growth fails. Below it a last, smaller step up to the limit is still allowed.
  if (current >= cap) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  // Below the step the capacity doubles, above it the step is added: with a step of 1000, 0
  // becomes 1, 300 becomes 601 and 5000 becomes 6000. The sum is formed in long long, so it cannot
  // overflow before it is capped.
  long long n = current < step ? 2LL * current + 1 : static_cast<long long>(current) + step;
  if (n > cap) n = cap;
  *next = static_cast<int>(n);
  return 0;
}

// Cuts fields 2 to 6 into the same buffers that mps_get_pairs fills, so a cut by fields already
// there is lost. A second pair counts when either half is present, so half a pair is checked and
// not silently dropped.
void mps_fixed_pairs(MpsLineReader *rd, char *first, int *count) {
  mps_fixed_field(rd->line, 2, first);
  mps_fixed_field(rd->line, 3, rd->name[0]);
  mps_fixed_field(rd->line, 4, rd->field[0]);
  mps_fixed_field(rd->line, 5, rd->name[1]);
  mps_fixed_field(rd->line, 6, rd->field[1]);
  *count = rd->name[1][0] || rd->field[1][0] ? 2 : 1;
}

int mps_pairs_valid(MpsState *st, int count, int *dollar) {
  const MpsLineReader *rd = st->rd;
  *dollar = 0;
  // Tests without printing whether every pair is a number with a known row, and keeps the values
  // and rows found. They may be used only after the caller sets pairs_found; after a return of 0
  // they are incomplete.
  for (int p = 0; p < count; ++p) {
    const char *row = rd->name[p];
    // The pairs before the '$' have passed by now. *dollar lets the caller accept the text left
    // over on the line as a comment.
    if (row[0] == '$') {
      *dollar = 1;
      return 1;
    }
    if (!mps_number_value(rd->field[p], rd->classes, &st->pair_value[p])) return 0;
    if (std::strcmp(row, st->objname) == 0) {
      // -1 marks the objective. An unknown row cannot be confused with it, because that ends the
      // test with 0.
      st->pair_row[p] = -1;
    } else {
      st->pair_row[p] = nametab_find(st->rows, row);
      if (st->pair_row[p] < 0) return 0;
    }
  }
  return 1;
}

int mps_read_number(MpsState *st, const char *field, double *value) {
  // The flag only leads to one warning at the end of mps_read_file.
  if (field[0] == '\0') st->empty_numeric = 1;
  return mps_parse_number(st->env, field, st->rd->classes, st->rd->line_number, value);
}

int mps_pair(MpsState *st, int p, double *value, int *row) {
  MpsLineReader *rd = st->rd;
  if (st->pairs_found) {
    // The check of the line's pairs found the value and the row already.
    if (rd->field[p][0] == '\0') st->empty_numeric = 1;
    *value = st->pair_value[p];
    *row = st->pair_row[p];
    return 0;
  }
  const int s = mps_read_number(st, rd->field[p], value);
  if (s) return s;
  *row = -1;
  // The objective row is in the table too, so its name must be tested before the lookup, which
  // would return an ordinary row index.
  if (std::strcmp(rd->name[p], st->objname) == 0) return 0;
  *row = nametab_find(st->rows, rd->name[p]);
  if (*row < 0) return mps_report_error(st->env, ZLV_ERR_NOT_ROW_NAME, rd->name[p], rd->line_number);
  return 0;
}

void mps_cut_pairs_line(MpsState *st, char *first, int *count, int blank_first_ok) {
  Environment *env = st->env;
  MpsLineReader *rd = st->rd;
  // Cleared for each line, or mps_pair would hand out the values of an earlier one.
  st->pairs_found = 0;
  const char *pos = mps_get_name_field(env, rd->line, first, rd->classes, rd->line_number,
                                       &rd->truncations);
  pos = mps_get_pairs(env, rd, pos, count);
  if (!mps_is_fixed_aligned(rd->line)) return;
  // The line also fits the fixed columns (so no token of it is long enough
  // to be cut, and reading it twice prints nothing twice).
  // Once the file reads by columns, the cut by fields is only the fallback
  // and is not checked first.
  int dollar = 0;
  // The cut by fields wins if the line has a first name, all pairs are valid, nothing but a '$'
  // comment is left over and no fixed field holds a blank.
  if (!st->fixed && first[0] && mps_pairs_valid(st, *count, &dollar) &&
      (dollar || mps_is_blank(pos)) && !mps_fixed_blank_inside(rd->line)) {
    st->pairs_found = 1;
    return;
  }
  char type[kMpsNameMax + 1];
  mps_fixed_field(rd->line, 1, type);
  mps_fixed_pairs(rd, first, count);
  // Field 1 must be empty, and a missing name in field 2 passes only if the caller allows it;
  // COLUMNS does not.
  if (type[0] == '\0' && (first[0] || blank_first_ok) && mps_pairs_valid(st, *count, &dollar)) {
    // One line that makes sense only by columns switches the section over: later aligned lines try
    // the columns first.
    st->fixed = 1;
    st->pairs_found = 1;
    return;
  }
  // Neither reading was accepted, and the attempt by columns has overwritten the buffers, so the
  // fields are cut again. pairs_found is still 0, so mps_pair parses them itself and prints the
  // error.
  pos = mps_get_name_field(env, rd->line, first, rd->classes, rd->line_number, &rd->truncations);
  mps_get_pairs(env, rd, pos, count);
}

int mps_read_header(MpsState *st) {
  Environment *env = st->env;
  MpsLineReader *rd = st->rd;
  ZLVmsg(env->log_channel, "\n");
  mps_read_line(rd->file, rd->line, rd->classes, &rd->line_number);
  if (!text_starts_with_nocase("NAME", rd->line))
    return print_line_error(env, ZLV_ERR_NO_NAME_SECTION, rd->line_number);
  const size_t len = std::strlen(rd->line);
  // The name starts after "NAME" and one more character. A bare "NAME" has length 4, so the offset
  // is held to the terminator and the problem name is empty.
  mps_get_name_field(env, rd->line + (len < 5 ? len : 5), st->probname, rd->classes,
                     rd->line_number, &rd->truncations);

  // OBJSENSE, OBJNAME and REFROW, each at most once and in this order.
  int stage = 0;
  bool sense_given = false;
  bool pending = false;
  for (;;) {
    if (!pending) mps_read_line(rd->file, rd->line, rd->classes, &rd->line_number);
    pending = false;
    if (rd->line[0] == '\0') break;  // end of file
    // Indented lines are passed over here, among them the data lines of a section that was refused
    // below.
    if (is_space(rd->line[0])) continue;
    if (text_starts_with_nocase("ROWS", rd->line)) break;
    int next_stage = 0;
    // A keyword is accepted only while its stage lies ahead: after REFROW, an OBJNAME line gets
    // the warning.
    if (stage < 1 && text_starts_with_nocase("OBJSENSE", rd->line)) next_stage = 1;
    else if (stage < 2 && text_starts_with_nocase("OBJNAME", rd->line)) next_stage = 2;
    else if (stage < 3 && text_starts_with_nocase("REFROW", rd->line)) next_stage = 3;
    if (next_stage == 0) {
      char text[kMpsLineSize];
      line_text(rd->line, text);
      ZLVmsg(env->warning_channel, "Warning, line %d:  %s section illegal or out of order.\n",
             rd->line_number, text);
      continue;
    }
    stage = next_stage;
    // The section had no data line, and rd->line already holds the line that ended it. pending
    // keeps that line from being overwritten; the stage counts as used all the same.
    if (!mps_next_data_line(rd)) {
      pending = true;  // a section line (or the end): look at it again
      continue;
    }
    if (stage == 1) {
      int s = read_sense_line(st);
      if (s) return s;
      sense_given = true;
    } else {
      mps_get_name_field(env, rd->line, stage == 2 ? st->objname : st->refrow, rd->classes,
                         rd->line_number, &rd->truncations);
    }
  }
  // The sense itself was set to 1 by state_init; only the message is due here.
  if (!sense_given) ZLVmsg(env->results_channel, "Selected objective sense:  MINIMIZE\n");
  return 0;
}

int mps_read_rows(MpsState *st) {
  Environment *env = st->env;
  MpsLineReader *rd = st->rd;
  if (!text_starts_with_nocase("ROWS", rd->line))
    return print_line_error(env, ZLV_ERR_NO_ROWS_SECTION, rd->line_number);
  while (mps_next_data_line(rd)) {
    if (mps_is_blank(rd->line)) continue;
    char sense = 0;
    const char *after = nullptr;
    const bool has_sense = mps_get_sense(rd->line, rd->classes, &sense, &after);
    const char *rest = nullptr;
    if (has_sense)
      rest = mps_get_name_field(env, after, rd->name[0], rd->classes, rd->line_number,
                                &rd->truncations);
    // Text after the name may mean that the name has a blank inside: " N  MY COST" gives "MY" by
    // fields and "MY COST" by columns. If the columns do not fit either, the name cut by fields
    // stays.
    if (has_sense && !mps_is_blank(rest) && fixed_row(rd, &sense)) {
      // A name with blanks in it, read by the columns.
      std::strcpy(rd->name[0], rd->name[1]);
    }
    if (!has_sense) return print_line_error(env, ZLV_ERR_NO_ROW_SENSE, rd->line_number);
    if (rd->name[0][0] == '\0') return print_line_error(env, ZLV_ERR_NO_ROW_NAME, rd->line_number);
    int s = add_row(st, rd->name[0], sense);
    if (s) return s;
  }
  return select_objective(st);
}

int mps_read_columns(MpsState *st) {
  Environment *env = st->env;
  MpsLineReader *rd = st->rd;
  if (!text_starts_with_nocase("COLUMNS", rd->line))
    return print_line_error(env, ZLV_ERR_NO_COLUMNS_SECTION, rd->line_number);
  // The first name goes into name[2], because name[0] and name[1] take the row names of the two
  // pairs.
  char *first = rd->name[2];
  st->fixed = 0;
  while (mps_next_data_line(rd)) {
    if (mps_is_blank(rd->line)) continue;
    int count = 0;
    // Marker lines are always read by their fields.
    if (has_marker_field(rd->line)) {
      // This path bypasses mps_cut_pairs_line, so the flag must be cleared here. A line with the
      // marker word can still turn out to be a column line, and would then use old pairs.
      st->pairs_found = 0;
      const char *pos = mps_get_name_field(env, rd->line, first, rd->classes, rd->line_number,
                                           &rd->truncations);
      mps_get_pairs(env, rd, pos, &count);
    } else {
      mps_cut_pairs_line(st, first, &count, 0);
    }
    int s = 0;
    // The shifted form has the type in front: in "S1 M1 'MARKER' 'SOSORG'" the marker word lands
    // in field[0] and the keyword in name[1]. In the plain form "M1 'MARKER' 'INTORG'" they land
    // in name[0] and field[0].
    if (first[0] == 'S' && first[1] && !first[2] &&
        is_word(rd->field[0], "'MARKER'")) {
      s = read_marker(st, first, rd->name[1]);
    } else if (st->ncols > 0 && std::strcmp(first, nametab_name(st->cols, st->ncols - 1)) == 0) {
      s = column_pairs(st, count);
    } else if (is_word(rd->name[0], "'MARKER'")) {
      s = read_marker(st, nullptr, rd->field[0]);
    } else {
      s = add_column(st, first);
      if (!s) s = column_pairs(st, count);
    }
    if (s) return s;
  }
  // The closing entry lets set k run from sosbeg[k] up to sosbeg[k + 1], for the last set too.
  if (st->sosbeg) st->sosbeg[st->nsos] = st->nsosnz;
  // Without a reference row the members are weighted by their place in the set: 1, 2, 3 and so on.
  if (st->nsos > 0 && st->refrow[0] == '\0') {
    for (int k = 0; k < st->nsos; ++k)
      for (int p = st->sosbeg[k]; p < st->sosbeg[k + 1]; ++p) st->soswt[p] = p - st->sosbeg[k] + 1;
  }
  return 0;
}

int mps_begin_sos_set(MpsState *st, char type, int priority) {
  const int s = mps_make_room(st->nsos, &st->soscap, kMpsSosStep, kMpsCountCap, [st](int next) {
    return mps_resize(st->sostype, next) && mps_resize(st->sosbeg, next + 1) &&
           mps_resize(st->sospri, next);
  });
  if (s) return s;
  st->sostype[st->nsos] = type;
  // The new set begins where the members end so far, which also ends the set before it.
  st->sosbeg[st->nsos] = st->nsosnz;
  st->sospri[st->nsos] = priority;
  ++st->nsos;
  return 0;
}

int mps_add_sos_member(MpsState *st, int j, double weight) {
  const int s = mps_make_room(st->nsosnz, &st->sosnzcap, kMpsNzStep, kMpsNzCap, [st](int next) {
    return mps_resize(st->sosind, next) && mps_resize(st->soswt, next);
  });
  if (s) return s;
  // The member belongs to the set begun last, since sets are told apart only by where they begin.
  st->sosind[st->nsosnz] = j;
  st->soswt[st->nsosnz++] = weight;
  return 0;
}

void mps_state_free(MpsState *st) {
  // This also runs after a set-up that stopped halfway; pointers not reached by then are still
  // null from the zeroed state. The reader's file must be closed before, because its handle goes
  // with rd.
  qtriplets_free(&st->q);
  mem_free(st->rd);
  nametab_free(&st->rows);
  nametab_free(&st->cols);
  nametab_free(&st->rimnames);
  mem_free(st->sense);
  mem_free(st->rhs);
  mem_free(st->rng);
  mem_free(st->obj);
  mem_free(st->lb);
  mem_free(st->ub);
  mem_free(st->ctype);
  mem_free(st->cbeg);
  mem_free(st->ind);
  mem_free(st->val);
  mem_free(st->sostype);
  mem_free(st->sospri);
  mem_free(st->sosbeg);
  mem_free(st->sosind);
  mem_free(st->soswt);
  mem_free(st->rimtype);
  mem_free(st->rimbeg);
  mem_free(st->rimind);
  mem_free(st->rimval);
  mem_free(st->set_lb);
  mem_free(st->set_ub);
  mem_free(st->set_flags);
}

int mps_read_file(Environment *env, const char *filename, const MpsRequest *req, FileModel *out) {
  *out = FileModel{};
  MpsState st{};
  st.env = env;
  st.req = req;
  int s = state_init(&st);
  if (!s) {
    st.rd->file = file_open_read(env, filename, "r", ".mps", 0, 1, &s);
    // An open file overrides any status the call left, and a failure without a status gets the
    // general one.
    if (st.rd->file) s = 0;
    else if (!s) s = ZLV_ERR_FILE_READ_OPEN;
  }
  // Each step starts from the section line that the step before left in rd->line, so the order is
  // fixed, and the first error skips the rest.
  if (!s) s = mps_read_header(&st);
  if (!s) s = mps_read_rows(&st);
  if (!s) s = mps_read_columns(&st);
  if (!s) s = mps_read_rhs_ranges(&st);
  if (!s) s = mps_read_bounds(&st);
  if (!s) s = mps_read_tail(&st);
  // A line that came in two reads may have been read as two lines.
  if (!s) s = mps_refuse_cut_line(env, st.rd);
  // A file that could not be read to its end (a read error, compressed data
  // that are corrupt or cut short) looked like a shorter file to the sections:
  // its read error is the outcome, whatever they made of the early end.
  if (st.rd && st.rd->file) {
    // The file is closed before mps_assemble, so a file with a read error never becomes a model.
    const int read_status = file_close_read(env, filename, &st.rd->file);
    if (read_status) s = read_status;
  }
  if (!s) s = mps_assemble(&st, out);
  if (!s && st.empty_numeric)
    ZLVmsg(env->warning_channel, "Warning:  Empty numeric fields read as zeros.\n");
  // Unlike the warning about empty fields, this count is printed after a failure too.
  if (st.rd && st.rd->truncations > kMpsWarnLimit)
    ZLVmsg(env->warning_channel, "%d truncation warning messages not printed.\n",
           st.rd->truncations - kMpsWarnLimit);
  mps_state_free(&st);
  // On failure the caller gets a released model, even if mps_assemble had filled part of it.
  if (s) file_model_free(out);
  return s;
}
