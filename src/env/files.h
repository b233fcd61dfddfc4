// Opening and closing files, plain or compressed (in process, through zlib).
#pragma once
#include <cstdio>
#include <ctime>

struct Environment;

// Opens a file for reading.  A compressed name (".gz", ".Z") gives a stream of
// the decompressed bytes.  Without no_retry, a missing name is tried again with
// the default extension.  On failure returns null and writes ZLV_ERR_NO_FILENAME (no name),
// -ZLV_ERR_FILE_READ_OPEN (cannot be opened; printed), -ZLV_ERR_FILE_READ (a directory, or a
// compressed name whose file is empty or not compressed; printed) or ZLV_ERR_NO_MEMORY
// through status (when non-null); status is untouched on success.
FILE *file_open_read(Environment *env, const char *name, const char *mode,
                     const char *extension, int no_retry, int allow_compressed, int *status);
// Opens a file for writing; for a compressed name the bytes written are
// compressed into the file.  Null on failure.
FILE *file_open_write(const char *name, const char *mode, int allow_compressed);
// Closes a stream of file_open_read/file_open_write and clears the variable;
// null is left alone.  0, or -1 when the close failed (a compressed file
// could not be finished, buffered output could not be written).
int file_close(const char *name, FILE **stream);
// Closes a stream of file_open_read like file_close and reports whether it
// was read well: 0, or -ZLV_ERR_FILE_READ after printing "Could not read file" with the
// name and the reason when a read failed (an I/O error, compressed data that
// are corrupt or end early).  The rest of a compressed stream is read first,
// so that its end is checked even when the reader stopped at an end keyword.
// Readers call it so that a damaged file never reads as a shorter one.
int file_close_read(Environment *env, const char *name, FILE **stream);
void file_flush_close(FILE **stream);

int is_compressed_name(const char *name);
int suffix_equal_nocase(const char *pattern, const char *text);
void file_remove(const char *name);
char *file_ctime_text(const time_t *when, char *buffer);

// Makes a unique directory "<parent>/<prefix>XXXXXX"; *name receives the
// library-allocated name.  Returns 0, ZLV_ERR_NO_MEMORY, ZLV_ERR_FILE_WRITE_OPEN or
// -ZLV_ERR_FILE_WRITE_OPEN (printed).
int temp_dir_create(Environment *env, const char *parent, const char *prefix, char **name);
// Removes a directory with every file left in it (null is left alone).
void temp_dir_remove(const char *name);
