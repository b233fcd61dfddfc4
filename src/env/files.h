// Opening and closing files, plain or compressed through a gzip process.
#pragma once
#include <cstdio>
#include <ctime>

struct Environment;

// Opens a file for reading.  Compressed names (".gz", ".Z") pass through gzip.
// Without no_retry, a missing name is tried again with the default extension.
// On failure returns null and writes 1421 (no name), -1423 (message printed) or
// 1001 through status (when non-null); status is untouched on success.
FILE *file_open_read(Environment *env, const char *name, const char *mode,
                     const char *extension, int no_retry, int allow_compressed, int *status);
// Opens a file for writing (through gzip for compressed names); null on failure.
FILE *file_open_write(const char *name, const char *mode, int allow_compressed);
// Closes a stream of file_open_read/file_open_write; the name tells how.
void file_close(const char *name, FILE **stream);
void file_flush_close(FILE **stream);

int is_compressed_name(const char *name);
int suffix_equal_nocase(const char *pattern, const char *text);
void file_remove(const char *name);
char *file_ctime_text(const time_t *when, char *buffer);

// Makes a unique directory "<parent>/<prefix>XXXXXX"; *name receives the
// library-allocated name.  Returns 0, 1001, 1422 or -1422 (printed).
int temp_dir_create(Environment *env, const char *parent, const char *prefix, char **name);
