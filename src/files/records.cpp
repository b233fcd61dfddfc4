// The model files' routines that the layers below them call, registered at
// the first open of an environment: the basis writers of the simplex's
// snapshots.
#include "files/bas.h"
#include "simplex/common/basis_writers.h"

void files_records_register() {
  static const SimplexBasisWriters kWriters = {bas_file_write, bas_write_start};
  simplex_basis_writers_register(&kWriters);
}
