// The exported tree-file entries.  Their bodies read and write the search's
// own records, so they live with the search; the entries sit here, above
// every subsystem.
#include "search/tree/tree_file.h"
#include "zolva.h"

extern "C" {

ZLV_EXPORT int ZLVtreewrite(ZLVenv env, ZLVlp lp, const char *filename) {
  return treefile_write_body(reinterpret_cast<Environment *>(env), reinterpret_cast<Problem *>(lp),
                             filename);
}

ZLV_EXPORT int ZLVreadcopytree(ZLVenv env, ZLVlp lp, const char *filename) {
  return treefile_read_body(reinterpret_cast<Environment *>(env), reinterpret_cast<Problem *>(lp),
                            filename);
}

}  // extern "C"
