// Keeping the factor in temporary files when its values do not fit in the
// working memory.  The record sits inside every CholFactor; while the factor
// lives in memory it stays in its empty state and nothing reads it.
//
// Out of core, L is held in two logical sets of files: the factor set holds
// every panel at its offset in the in-memory layout, the update set holds
// the packed update matrices of the subtrees that are factored in memory.
// A set is cut into files of `block` doubles each: logical offset p lies in
// file p / block of the set, at byte (p mod block)·8.  Sizes and offsets are
// 64-bit throughout, since a factor worth keeping on disk is one that may
// exceed 2^31 doubles.
//
// Panels are planned one by one (modes, at the panel's first column):
//   0  its subtree fits in working storage and so does its parent's: it is
//      factored in memory and its updates reach the ancestors only through
//      the update matrix of the subtree's root;
//   1  the root of a largest subtree that fits: factored with the subtree,
//      then hands on one packed update matrix written to the update set;
//   2  factored in runs of resident panels, reading every earlier source
//      panel from the factor files once per run.
#pragma once
#include <cstdint>
#include <cstdio>

struct Environment;
struct FactorThread;
struct FactorWorkspace;

// Doubles per temporary file unless a single panel is larger.
constexpr int64_t kOutOfCoreBlock = 134217728;

struct OutOfCoreStore {
  int64_t area;           // doubles of working storage for resident panels
  int64_t working_size;   // doubles of working storage
  char *directory;        // the temporary directory
  FILE **files;           // nf + nu open files, the factor files first
  int factor_files;       // nf
  int update_files;       // nu
  int64_t block;          // doubles per file
  int *modes;             // per panel, at its first column: 0, 1 or 2
  double *working;        // working storage
  double *update_buffer;  // working + area
  int64_t *update_offsets;  // per panel with mode 1
  int *applied;           // n + 1
  int resident_first;     // columns of the panels in working storage, -1 when none
  int resident_end;
  double factor_size;     // doubles in the factor files
  double update_size;     // doubles in the update files
};

// The two logical file sets.
enum OutOfCoreSet { OOC_FACTOR_SET = 0, OOC_UPDATE_SET = 1 };

// The empty state: everything zero, the default block, nothing resident.
void outofcore_init(OutOfCoreStore *store);
// Removes any files left, frees the store's memory and returns it to the
// empty state (the block size chosen for it is kept).
void outofcore_release(OutOfCoreStore *store);
// Sizes the working storage, plans the panels, creates the directory and
// opens the files for the factor of record 0: 0, ZLV_ERR_NO_MEMORY, the directory
// error or ZLV_ERR_TEMP_FILE_OPEN.  On an error every file and the directory made so far are
// removed again.
int outofcore_setup(FactorThread *record, OutOfCoreStore *store);

// Doubles of working storage that ZLV_PARAM_WORK_MEMORY (megabytes) gives,
// raised to twice the largest panel (warning when display is not 0) and
// limited to what the factor can use: all of it resident plus the update
// buffer.
int64_t outofcore_working_size(Environment *env, double megabytes, int64_t largest_panel,
                               double factor_size, int display);

// Planning.  Storage of the panel starting at column f.
int64_t outofcore_panel_storage(const FactorThread *record, int f);
// Sets the store's modes for working storage of area doubles.
int outofcore_plan_modes(FactorThread *record, int64_t area);
// Doubles of the update matrices of the mode-1 panels.
double outofcore_update_size(const FactorThread *record);
// Forwards: panels from column taken while (mode2_only: they have mode 2)
// their storage stays within budget; the first column not taken.
// Backwards: panels ending just before column, while within budget; the
// first column of the last panel taken.  *count receives the panels taken.
int outofcore_panel_run(const FactorThread *record, int64_t budget, int column, int mode2_only,
                        int backward, int *count);

// Opens every file "<directory>/zlvtmp<i>", "w+b" (or "rb" when write is
// 0).  Nothing when there are none; ZLV_ERR_NO_MEMORY, or ZLV_ERR_TEMP_FILE_OPEN after printing
// "Trouble opening temporary file" for the first one that fails.
int outofcore_open_files(Environment *env, OutOfCoreStore *store, int write);
void outofcore_close_files(OutOfCoreStore *store);
// Closes and deletes the temporary files and their directory.
void outofcore_remove_files(OutOfCoreStore *store);

// Transfers count doubles at logical offset of a set, continuing in the next
// file where a block ends: 0, or ZLV_ERR_TEMP_FILE_READ (read) / ZLV_ERR_TEMP_FILE_WRITE (write) on
// a failed seek, a short transfer or an offset beyond the set's files.
int outofcore_read(OutOfCoreStore *store, int set, int64_t offset, int64_t count,
                   double *target);
int outofcore_write(OutOfCoreStore *store, int set, int64_t offset, int64_t count,
                    const double *source);

// Loading panels.  Offset of row position a in a panel of width w.
int64_t outofcore_row_offset(int a, int w);
// Panel f's storage from row position a on: in working storage when the
// panel is resident; otherwise kind 0 reads just that into the update
// buffer, kind 1 loads the forward run of panels from f that fits the
// working storage, kind 2 the backward run ending with f.  Null after
// writing ZLV_ERR_TEMP_FILE_READ into *status when a read fails.
double *outofcore_panel_data(FactorThread *record, int f, int a, int kind, int *status);

// Panel f's storage from data to the factor files at its offset; 0 or ZLV_ERR_TEMP_FILE_WRITE.
int outofcore_write_panel(FactorThread *record, const double *data, int f);
// count doubles of an update matrix to the update files at offset; 0 or ZLV_ERR_TEMP_FILE_WRITE.
int outofcore_write_update(FactorThread *record, const double *block, int64_t offset,
                           int64_t count);
// count doubles of the update files from offset into the update buffer,
// which is returned; null after writing ZLV_ERR_TEMP_FILE_READ into *status.
const double *outofcore_read_update(FactorThread *record, int64_t offset, int64_t count,
                                    int *status);

// The numeric factorization with the panels in files (chol_outofcore_factor.cpp
// describes the method); 0, ZLV_ERR_NO_MEMORY or ZLV_ERR_TEMP_FILE_READ to ZLV_ERR_TEMP_FILE_WRITE.
int outofcore_numeric_factor(FactorWorkspace *workspace);
// Factors the mode-2 panels of columns first..end-1 as one resident run.
// keys: room for one entry per panel.  The run must fit the area.
int outofcore_factor_run_mode2(FactorThread *record, int first, int end, int64_t *keys);
// Factors the subtree of columns first..end-1 in working storage and, when
// its last panel has mode 1, writes that panel's update matrix to the
// update files at *write, advancing it.
int outofcore_factor_subtree(FactorThread *record, int first, int end, int64_t *write);
// Adds a block of an update matrix into a target panel of width w.  The
// block has the panel layout over its columns: rows i < columns hold i + 1
// entries, the rest columns entries each; its rows are row_index[0..rows).
// position_map gives each row's position in the target; relative receives
// the block's rows' positions.
void update_scatter_add(int rows, int columns, const int *row_index, const double *block, int w,
                        double *target, int *relative, const int *position_map);
// One substitution (kind 1 forward, 2 backward) over columns first..end-1
// of vector with the panels read from the files; 0 or ZLV_ERR_TEMP_FILE_READ.
int outofcore_solve_range(FactorThread *record, int kind, int first, int end, double *vector);
