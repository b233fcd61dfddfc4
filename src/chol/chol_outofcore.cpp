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
