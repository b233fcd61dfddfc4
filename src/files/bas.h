// Basis files: a text file that records a simplex basis by names.
//
//   NAME          <problem>  Iterations <k>  Rows <m>  Cols <n>
//    XU <column> <row> [value]   column basic, the row nonbasic at its upper bound
//    XL <column> <row> [value]   column basic, the row nonbasic at its lower bound
//    UL <column> [value]         column nonbasic at its upper bound
//    LL <column> [value]         column nonbasic at its lower bound
//    SC <column> <value>         column superbasic at value
//    BR <row> <value>            value of the row's (basic) logical variable
//    SR <row> <value>            row's logical superbasic at value
//   ENDATA
//
// Record lines begin with white space; comment lines ('*' or a control
// character first) may stand anywhere.  Before the records every column is
// at its lower bound and every row basic.  Row values in the file are the
// caller's slacks (right-hand side minus activity); the reader hands them back
// negated for 'G' rows, as the slack column of such a row holds them, and the
// installers below turn them back before the start is copied.
//
// bas_read.cpp holds the reader and its users (ZLVmbaseread, the start reader
// of ZLVreadcopybase, the restart loader); bas_write.cpp the two writers
// (from the current simplex solution and from the start record) and
// ZLVmbasewrite.
#pragma once

struct Environment;
struct Problem;

// Reading modes.
enum BasReadMode {
  BAS_ORDINARY = 0,  // ".bas" appended on a failed open; unknown names warn
  BAS_STRICT = 1,    // restart files: header counts, names, basis size and ENDATA must agree
};

// Internal statuses of a strict read (never reported to callers).
constexpr int kBasStatusHeaderCounts = 2004;   // header rows or columns differ from the problem
constexpr int kBasStatusUnknownColumn = 2005;  // a column name is not in the problem
constexpr int kBasStatusUnknownRow = 2006;     // a row name is not in the problem

// Reads a basis file against ncols column names and nrows row names: one
// status per column and row into cstat and rstat.  With senses given, SC, BR
// and SR records are allowed; the column and row values (library allocated)
// then come back through *x and *rx when at least one superbasic record was
// read or every basic variable was given its value, else both are null.  0
// or a status, negated when already printed.
int bas_file_read(Environment *env, const char *filename, int ncols, int nrows, char **colname,
                  char **rowname, int *cstat, int *rstat, double **x, double **rx,
                  const char *sense, int mode);
// The ordinary read by the problem's names and senses for ZLVreadcopybase:
// the row values come back in the caller's slack form.  0 or a status,
// negated when already printed.
int bas_read_with_values(Environment *env, Problem *lp, const char *filename, int *cstat,
                         int *rstat, double **x, double **rx);
// Reads the problem's restart file ("<base>.xxx") strictly and installs it as
// the start (a superbasis not for the dual simplex, method 2).  0 when the
// start was installed; prints whether the load succeeded.
int bas_load_recovery(Environment *env, Problem *lp, int method);

// Writers; each returns 0 or a status, negated when already printed.  An
// existing regular file is replaced only once the new one is complete.
// The basis of the problem's simplex solution (with values for a superbasis).
int bas_file_write(Environment *env, Problem *lp, const char *filename);
// The statuses (and values) of the problem's start record.
int bas_write_start(Environment *env, Problem *lp, const char *filename);

// Registers the writers above for the simplex's basis snapshots.
void files_records_register();
