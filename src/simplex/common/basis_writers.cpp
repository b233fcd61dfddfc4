// The basis-file writers of the snapshots, with the defaults that write
// nothing until the model files register their own.
#include "simplex/common/basis_writers.h"

#include "zolva.h"

namespace {

int no_writer(Environment *, Problem *, const char *) { return ZLV_ERR_FILE_WRITE_OPEN; }

const SimplexBasisWriters kNone = {no_writer, no_writer};

const SimplexBasisWriters *g_writers = &kNone;

}  // namespace

void simplex_basis_writers_register(const SimplexBasisWriters *writers) {
  g_writers = writers ? writers : &kNone;
}

const SimplexBasisWriters &simplex_basis_writers() { return *g_writers; }
