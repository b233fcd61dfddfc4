// Node files: one file per spilled node block, named "<dir>/zlv<block>",
// holding the block's stored bytes and nothing else, under a directory made
// for the tree with a unique "zlvXXXXXX" name.
#pragma once

#include <cstddef>

struct Environment;

// The name of block's node file in dir ("%s%s%s%d": dir, "/", "zlv", block).
void nodefile_name(const char *dir, int block, char *out, size_t size);
// Writes size bytes; 0, ZLV_ERR_TEMP_FILE_OPEN (cannot open) or ZLV_ERR_TEMP_FILE_WRITE (short
// write; the file is removed).
int nodefile_write(int block, int size, const char *dir, const unsigned char *data);
// Reads size bytes into a new buffer (*data, library allocator); with remove
// set the file is removed once opened.  0, ZLV_ERR_TEMP_FILE_OPEN, ZLV_ERR_NO_MEMORY or
// ZLV_ERR_TEMP_FILE_READ (short read); on failure *data is null.
int nodefile_read(int block, int size, const char *dir, unsigned char **data, int remove);
void nodefile_remove(const char *dir, int block);
// Makes the node-file directory under work_dir ("." when empty); 0 or the
// failure status of the directory service (ZLV_ERR_NO_MEMORY, ZLV_ERR_FILE_WRITE_OPEN).
int nodefile_make_dir(Environment *env, const char *work_dir, char **dir);
