// Writes a dense model as a free MPS file with every number to 17 digits,
// so that another program reads exactly the data the library was given (the
// library's own MPS files keep 12 significant digits, which moves the sides
// of a degenerate vertex apart).  Columns are x<j>, rows r<i>; integer
// columns ('B' or 'I' in the column types) stand between integer markers.
#pragma once
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "dense_lp.h"
#include "zolva.h"

namespace exact_mps {

// The name of column j ('x') or row i ('r') in the files written here.
inline std::string name(char kind, int index) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%d", kind, index);
  return text;
}

// One line of an MPS section, its fields where the fixed format has them
// (columns 2, 5, 15, 25) and the number to 17 digits after them.
inline void field(FILE *f, const std::string &code, const std::string &first,
                  const std::string &second, double value, bool with_value = true) {
  std::fprintf(f, " %-2s %-8s  %-8s", code.c_str(), first.c_str(), second.c_str());
  if (with_value) std::fprintf(f, "  %.17g", value);
  std::fprintf(f, "\n");
}

// The line that opens or closes a run of integer columns.
inline void marker(FILE *f, const char *what) {
  std::fprintf(f, "    MARKER                 'MARKER'                 '%s'\n", what);
}

// Writes p (costs in its loaded sense; a maximization marked by OBJSENSE
// MAX; a ranged row as a 'G' or an 'L' row with its range) with the column
// types ctype (empty: all continuous); `more` writes sections of its own
// before ENDATA.  False when the file cannot be written.
inline bool write(const DenseLp &p, const std::string &ctype, const std::string &path,
                  const std::function<void(FILE *)> &more = {}) {
  FILE *f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  const int m = p.m(), n = p.n();
  const double inf = ZLV_INFBOUND;
  std::fprintf(f, "NAME exact\n");
  if (p.objsen < 0) std::fprintf(f, "OBJSENSE\n    MAX\n");
  std::fprintf(f, "ROWS\n N obj\n");
  for (int i = 0; i < m; ++i) {
    char s = p.sense[i];
    if (s == 'R') s = p.rngval[i] >= 0.0 ? 'G' : 'L';
    std::fprintf(f, " %c  r%d\n", s, i);
  }
  std::fprintf(f, "COLUMNS\n");
  bool in_integers = false;
  for (int j = 0; j < n; ++j) {
    const bool integer = !ctype.empty() && (ctype[j] == 'B' || ctype[j] == 'I');
    if (integer != in_integers) marker(f, integer ? "INTORG" : "INTEND");
    in_integers = integer;
    field(f, "", name('x', j), "obj", p.obj[j]);
    for (int i = 0; i < m; ++i)
      if (p.rows[i][j] != 0.0) field(f, "", name('x', j), name('r', i), p.rows[i][j]);
  }
  if (in_integers) marker(f, "INTEND");
  std::fprintf(f, "RHS\n");
  for (int i = 0; i < m; ++i) field(f, "", "rhs", name('r', i), p.rhs[i]);
  std::fprintf(f, "RANGES\n");
  for (int i = 0; i < m; ++i)
    if (p.sense[i] == 'R') field(f, "", "rng", name('r', i), std::fabs(p.rngval[i]));
  std::fprintf(f, "BOUNDS\n");
  for (int j = 0; j < n; ++j) {
    const double l = p.lb[j], u = p.ub[j];
    const std::string x = name('x', j);
    if (l == u) {
      field(f, "FX", "bnd", x, l);
    } else if (l <= -inf && u >= inf) {
      field(f, "FR", "bnd", x, 0.0, false);
    } else {
      if (l <= -inf) field(f, "MI", "bnd", x, 0.0, false);
      if (l > -inf) field(f, "LO", "bnd", x, l);
      if (u < inf) field(f, "UP", "bnd", x, u);
    }
  }
  if (more) more(f);
  std::fprintf(f, "ENDATA\n");
  return std::fclose(f) == 0;
}

}  // namespace exact_mps
