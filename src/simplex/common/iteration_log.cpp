// The detailed iteration log line of both simplex methods.
#include "simplex/common/iteration_log.h"

#include <cmath>
#include <cstdio>

#include "env/env.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Fixed fields (0-based start positions) of a line.
constexpr int kLineBytes = 256;
constexpr int kObjField = 9;
constexpr int kInField = 29;
constexpr int kOutField = 52;
constexpr int kLineEnd = 75;
// Objectives from this magnitude on are logged in exponent form.
constexpr double kLogExponentFrom = 1e11;

// A line of fixed-position fields.  Each field starts at its position (blanks
// fill up to it, a longer previous field is cut there) and is cut where the
// next one begins; nothing is ever written past the buffer.
struct LogLine {
  char buf[kLineBytes];
  size_t end = 0;

  void put(int at, int limit, const char *text) {
    size_t stop = limit < 0 ? 0 : static_cast<size_t>(limit);
    if (stop > kLineBytes - 1) stop = kLineBytes - 1;
    size_t start = at < 0 ? 0 : static_cast<size_t>(at);
    if (start > stop) start = stop;
    while (end < start) buf[end++] = ' ';
    end = start;
    for (const char *p = text; *p && end < stop; ++p) buf[end++] = *p;
    buf[end] = '\0';
  }
};

inline const char *safe(const char *s) { return s ? s : ""; }

// Log text of variable j: a structural column's name right-aligned in 23
// characters, any other as its row's name right-aligned in 17 characters with
// " range", " slack" or " artif".
void variable_text(Environment *env, const ProblemData *d, int j, char *out, size_t size) {
  if (j < d->ncols) {
    std::snprintf(out, size, "%23s", safe(column_name(env, d->colname, d->ncols, j)));
    return;
  }
  int row;
  const char *suffix;
  if (j < d->ncols_rng) {
    row = d->matind[d->matbeg[j]];
    suffix = " range";
  } else {
    row = d->slackrow[j - d->ncols_rng];
    suffix = j < d->ncols_slk ? " slack" : " artif";
  }
  std::snprintf(out, size, "%17s%s", safe(row_name(env, d->rowname, d->nrows, row)), suffix);
}

}  // namespace

void splx_log_detail_line(Environment *env, Problem *lp, const char *header_start, int phase1,
                          double objective, const char *move) {
  Channel *ch = env->results_channel;
  const ProblemData *d = lp->data;
  const SimplexState *st = lp->splx;
  const int it = lp->solution->itcnt;
  if (it == 1) ZLVmsg(ch, "%s%s", header_start, "       In Variable           Out Variable\n");

  LogLine line;
  char field[kLineBytes];
  const char *form = !phase1 ? "%6d   " : (lp_is_scaled(lp) ? "%6d sI" : "%6d  I");
  std::snprintf(field, sizeof field, form, it);
  line.put(0, kObjField, field);
  std::snprintf(field, sizeof field,
                std::fabs(objective) >= kLogExponentFrom ? "%20.6e" : "%20.6f", objective);
  line.put(kObjField, kInField, field);

  const int entering = st ? st->after_rowvec_a : -1;
  const int leaving = st ? st->after_rowvec_c : -1;
  if (entering < 0) {
    line.put(kInField, kLineBytes, "\n");
  } else {
    variable_text(env, d, entering, field, sizeof field);
    line.put(kInField, kOutField, field);
    if (move) {
      line.put(kOutField, kLineBytes, move);
    } else {
      if (leaving >= 0) {
        variable_text(env, d, leaving, field, sizeof field);
        line.put(kOutField, kLineEnd, field);
      }
      line.put(kLineEnd, kLineBytes, "\n");
    }
  }
  ZLVmsg(ch, "%s", line.buf);
  ZLVflushchannel(env, ch);
}
