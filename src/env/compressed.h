// Compressed files read and written in process with zlib.
//
// A compressed file is handed out as an ordinary stdio stream (a stream with
// its own read, write and close functions), so readers and writers use the
// same line and formatted I/O on compressed and plain files: reading gives
// the decompressed bytes, writing compresses.  Files are written in gzip
// format; reading takes gzip (several members one after another read as one
// text) and the older ".Z" format.
#pragma once
#include <cstdio>

// Opens the compressed file `name` for reading (the file is opened here and
// closed with the stream).  Null when it cannot be opened or memory runs out;
// errno then tells which (ENOMEM for memory).
FILE *compressed_open_read(const char *name);
// Creates (or truncates) `name` and returns a stream whose bytes are written
// to it compressed; null on failure.  Closing the stream finishes the file,
// and fclose reports a failure to finish it.
FILE *compressed_open_write(const char *name);
// Reads what is left of a compressed stream being read, so that the end of
// its data and their check are verified even when the reader stopped early
// (at an end keyword).  Does nothing for another stream.
void compressed_read_to_end(FILE *stream);
// Why a compressed stream failed: a text such as "compressed data end early"
// for the last failed read or write, or null when the stream has not failed
// or is not a compressed stream.  Valid until the stream is closed.
const char *compressed_stream_error(FILE *stream);
