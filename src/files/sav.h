// SAV files: the library's binary image of a problem.
//
// Encoding: 4-byte two's-complement ints and 8-byte IEEE doubles in the
// writer's byte order (the reader accepts either), chars as bytes, arrays
// back to back.  A string is a length byte L and L bytes: L = 0 for none,
// else the characters and a zero byte (at most 254 characters, L <= 255).
//
// Layout:
//   header   six strings: product code, problem, objective, rhs, range and
//            bound names; the product code announces the sections after the
//            body ("MIP" at 6-8, then 'Q', then 'C'; an old MIP layout when
//            it ends in "2.0")
//   body     flags (basis, ranges, column names, row names, rim names),
//            n, m, K, objective sense, the spaces NC NR NZ KS KZ and the
//            three name-store sizes; then objective, rhs, lower and upper
//            bounds (NC, NR, NC, NC doubles), matrix values (NZ), senses (NR
//            chars), column begins and counts (NC ints), row indices (NZ),
//            ranges (NR, if flagged), the rim vectors (positions, types,
//            begins, counts: KS ints each; indices and values: KZ), name
//            offsets and stores (columns, rows, rims, if flagged), column and
//            row statuses (n and m ints, if flagged)
//   MIP      type flag, priority flag, S sets, T members, types (NC chars),
//            SOS types (S chars), priorities (S), begins (S), members (T
//            ints), weights (T doubles)
//   QP       QZ, general flag, begins and counts (NC, if general), indices
//            (QZ, if general), values (QZ)
//   cuts     user cuts then lazy constraints: present flag, rows r,
//            nonzeros z, rhs (r), senses (r chars), begins (r), indices (z),
//            values (z)
// NC counts the structural columns and the internal range columns after
// them; type-1 rim vectors (free rows) keep their entries in the matrix
// arrays.  Values are written unscaled.
#pragma once
#include <cstddef>
#include <cstdio>

struct Environment;
struct Problem;
struct FileModel;
struct MpsRequest;

// Largest count of columns plus rows, and of nonzeros, a SAV file may carry.
constexpr int kSavCountLimit = 262499999;

// Writes count items of size bytes in one call; 0, or ZLV_ERR_UNABLE_WRITE_SAV_FILE_DISK on a short
// write.
int sav_fwrite(FILE *f, const void *data, size_t size, size_t count);

// Writes the problem (handles checked, pending additions merged by the
// caller).  0 or a status, negated when already printed.
int sav_write_file(Environment *env, Problem *lp, const char *filename);

// Reads a SAV file into the model: the linear model with its rim vectors and
// names, the column types and SOS sets, Q, the basis statuses and, when
// want_cutsets is set, the user cuts and lazy constraints.  Spaces of 0 are
// reported as 1.  0 or a status, negated when already printed; on failure
// the model is empty.
int sav_read(Environment *env, const char *filename, bool want_cutsets, FileModel *model);
// The reader of ZLVreadcopyprob (the room asked for is not needed: the model
// is copied into the problem).
int sav_model_read(Environment *env, const char *filename, const MpsRequest *room,
                   FileModel *model);
