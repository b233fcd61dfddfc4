// The out-of-core store's empty state and release.  The file storage itself
// comes later; until then a factor asked to live in files fails its set-up
// with 1001, as when its working storage cannot be had.
#include "chol/chol_outofcore.h"

#include "env/mem.h"
#include "zolva.h"

void outofcore_init(OutOfCoreStore *store) {
  *store = OutOfCoreStore{};
  store->block = kOutOfCoreBlock;
  store->resident_first = -1;
  store->resident_end = -1;
}

void outofcore_release(OutOfCoreStore *store) {
  outofcore_remove_files(store);
  mem_free(store->directory);
  mem_free(store->files);
  mem_free(store->modes);
  mem_free(store->working);
  mem_free(store->update_offsets);
  mem_free(store->applied);
  outofcore_init(store);
}

// Real: sizes the working storage, plans the panels, creates the directory
// and opens the files.  Until then no factor can be kept in files.
__attribute__((weak)) int outofcore_setup(FactorThread *, OutOfCoreStore *) {
  return ZLV_ERR_NO_MEMORY;
}

// Real: closes and deletes the files and the directory.  No files exist yet.
__attribute__((weak)) void outofcore_remove_files(OutOfCoreStore *) {}

// Real: factors the panels run by run through the working storage.  No
// factor lives in files yet (the set-up above refuses), so none gets here.
__attribute__((weak)) int outofcore_numeric_factor(FactorWorkspace *) {
  return ZLV_ERR_TEMP_FILE_READ;
}

// Real: a substitution over columns first..end-1 with the panels loaded
// from the files (forwards: kind 1, backwards: kind 2).
__attribute__((weak)) int outofcore_solve_range(FactorThread *, int, int, int, double *) {
  return ZLV_ERR_TEMP_FILE_READ;
}
