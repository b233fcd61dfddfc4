// The basis-file writers that the simplex's snapshots use.
//
// Long runs write their basis to "<base>.xxx" so that a later run can
// restart from it.  The writers of the basis-file format belong to the model
// files: they register the routines below, and the snapshot calls them.
// Until they do, nothing is written and each reports ZLV_ERR_FILE_WRITE_OPEN (the file could
// not be opened for writing).
#pragma once

struct Environment;
struct Problem;

struct SimplexBasisWriters {
  // The basis of the problem's simplex solution (with values for a
  // superbasis); 0 or a status, negated when already printed.
  int (*write_solution)(Environment *env, Problem *lp, const char *filename);
  // The statuses (and values) of the problem's start record; as above.
  int (*write_start)(Environment *env, Problem *lp, const char *filename);
};

// Installs the writers (the record must outlive every problem).
void simplex_basis_writers_register(const SimplexBasisWriters *writers);
// The installed writers, or ones that write nothing and report ZLV_ERR_FILE_WRITE_OPEN.
const SimplexBasisWriters &simplex_basis_writers();
