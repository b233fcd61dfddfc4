// Decoder of the older ".Z" compressed format (LZW), used for compressed
// files that are not gzip.
#pragma once
#include <cstddef>

// True when the bytes begin like a ".Z" file (0x1f 0x9d).
int lzw_is_compressed(const unsigned char *in, size_t n);
// Decodes a whole ".Z" file of n bytes.  0 with the decoded bytes in *out
// (library allocator; the caller frees them) and their count in *out_size;
// -1 with the reason in *why when the data are not valid or memory ran out.
int lzw_decode(const unsigned char *in, size_t n, unsigned char **out, size_t *out_size,
               const char **why);
