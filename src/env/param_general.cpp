// The general parameter group: its table of numbers, slots, defaults and
// ranges, the writing of the reference copies, and the number-to-slot lookups.
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "env/env.h"
#include "env/param.h"

namespace {

// kParamNone marks numbers without a slot. The three typed lookups never ask for it, so such an
// entry can never match.
enum GeneralParamType : int { kParamNone = 0, kParamInt, kParamDbl, kParamStr };

// Integer parameters keep their default and bounds as doubles too. A double holds each 32-bit
// integer exactly, so the cast back in param_general_defaults loses nothing.
struct GeneralParamEntry {
  int number;
  int type;
  size_t offset;  // of the slot in GeneralParamBlock
  double def, min, max;
};

// This stays below 2147483647, the largest int32_t, so it can serve as an integer bound and
// survive the cast.
constexpr double kNoLimit = 2100000000;
constexpr double kSpaceLimit = 268435450;
constexpr double kInfinity = 1e75;

// The macro ties the number to a slot and a type, but nothing checks that type against the field.
// Naming a double field here would compile, and the lookups would then treat part of it as an
// int32_t, so the macro must be changed together with the field's type.
#define GP_INT(num, field, d, lo, hi) \
  {num, kParamInt, offsetof(GeneralParamBlock, field), d, lo, hi}
#define GP_DBL(num, field, d, lo, hi) \
  {num, kParamDbl, offsetof(GeneralParamBlock, field), d, lo, hi}
// Offset 0 is where log_file lies, so it must not be used as a slot; the type kParamNone is what
// keeps the lookups and the default writer away from it.
#define GP_NONE(num) {num, kParamNone, 0, 0, 0, 0}

// These bounds fix the table's length and the index of each entry, so adding a number at the end
// means raising kLastGeneral along with the new entry.
constexpr int kFirstGeneral = 1001;
constexpr int kLastGeneral = 1069;

// One entry per number from 1001 to 1069; 1040, 1042 and 1053 are not in the
// group.  The text parameter's default lives in general_defaults itself.
constexpr GeneralParamEntry kGeneralParams[] = {
    GP_INT(ZLV_PARAM_ADVANCED_START, advanced_start, 1, 0, 1),
    GP_INT(ZLV_PARAM_AGGREGATOR_FILL, aggregator_fill, 10, 0, kNoLimit),
    GP_INT(ZLV_PARAM_AGGREGATOR_LIMIT, aggregator_limit, -1, -1, kNoLimit),
    GP_INT(ZLV_PARAM_BASIS_SAVE_INTERVAL, basis_save_interval, 50000, 1, kNoLimit),
    GP_DBL(ZLV_PARAM_COL_FILE_FACTOR, col_file_factor, 3.0, 1.1, kInfinity),
    GP_INT(ZLV_PARAM_CLOCK_TYPE, clock_type, 1, 1, 2),
    GP_INT(ZLV_PARAM_CRASH, crash, 1, -1, 1),
    GP_INT(ZLV_PARAM_DEPENDENCY_CHECK, dependency_check, 0, 0, 1),
    GP_INT(ZLV_PARAM_DUAL_PRICING, dual_pricing, 0, 0, 4),
    GP_INT(ZLV_PARAM_PRICE_CANDIDATES, price_candidates, 0, 0, kNoLimit),
    GP_INT(ZLV_PARAM_READ_RIM_SPACE, read_rim_space, 500, 0, kSpaceLimit),
    GP_INT(ZLV_PARAM_READ_RIM_NZ_SPACE, read_rim_nz_space, 1000, 0, kSpaceLimit),
    GP_DBL(ZLV_PARAM_MARKOWITZ_THRESHOLD, markowitz_threshold, 0.01, 0.0001, 0.99999),
    GP_DBL(ZLV_PARAM_OPTIMALITY_TOL, optimality_tol, 1e-06, 1e-09, 0.1),
    GP_DBL(ZLV_PARAM_PERTURB_CONSTANT, perturb_constant, 1e-06, 1e-08, kInfinity),
    GP_DBL(ZLV_PARAM_FEASIBILITY_TOL, feasibility_tol, 1e-06, 1e-09, 0.1),
    GP_INT(ZLV_PARAM_FAST_FINISH, fast_finish, 0, 0, 2),
    GP_INT(ZLV_PARAM_IIS_METHOD, iis_method, 0, 0, 1),
    GP_INT(ZLV_PARAM_LP_DISPLAY, lp_display, 1, 0, 2),
    GP_INT(ZLV_PARAM_ITERATION_LIMIT, iteration_limit, kNoLimit, 0, kNoLimit),
    GP_INT(ZLV_PARAM_READ_ROW_SPACE, read_row_space, 4000, 0, kSpaceLimit),
    GP_INT(ZLV_PARAM_NET_EXTRACT, net_extract, 2, 1, 3),
    GP_INT(ZLV_PARAM_READ_COL_SPACE, read_col_space, 12000, 0, kSpaceLimit),
    GP_INT(ZLV_PARAM_READ_NZ_SPACE, read_nz_space, 60000, 0, kSpaceLimit),
    // The objective limits have minimum == maximum: stored without a range test.
    GP_DBL(ZLV_PARAM_OBJ_LOWER_LIMIT, obj_lower_limit, -kInfinity, 0, 0),
    GP_DBL(ZLV_PARAM_OBJ_UPPER_LIMIT, obj_upper_limit, kInfinity, 0, 0),
    GP_INT(ZLV_PARAM_PERTURB_AT_START, perturb_at_start, 0, 0, 1),
    GP_INT(ZLV_PARAM_PERTURB_LIMIT, perturb_limit, 0, 0, kNoLimit),
    GP_INT(ZLV_PARAM_PRIMAL_PRICING, primal_pricing, 0, -1, 4),
    GP_INT(ZLV_PARAM_PRESOLVE, presolve, 1, 0, 1),
    GP_INT(ZLV_PARAM_REFACTOR_FREQUENCY, refactor_frequency, 0, 0, 10000),
    GP_INT(ZLV_PARAM_SAV_BYTE_SWAP, sav_byte_swap, 0, 0, 1),
    GP_DBL(ZLV_PARAM_ROW_FILE_FACTOR, row_file_factor, 3.0, 1.1, kInfinity),
    GP_INT(ZLV_PARAM_SCALING, scaling, 0, -1, 1),
    GP_INT(ZLV_PARAM_SCREEN_OUTPUT, screen_output, 0, 0, 1),
    GP_INT(ZLV_PARAM_THREADS, threads, 1, 1, 1),
    GP_INT(ZLV_PARAM_SIZE_LEVEL_CAP, size_level_cap, 10, 0, kNoLimit),
    // The default lies below the minimum, so it cannot be set back explicitly.
    GP_DBL(ZLV_PARAM_PIVOT_TOL, pivot_tol, 1e-13, 1e-10, 0.9),
    GP_DBL(ZLV_PARAM_TIME_LIMIT, time_limit, kInfinity, 0, kInfinity),
    GP_NONE(1040),
    GP_INT(ZLV_PARAM_LOAD_RECOVERY_FILE, load_recovery_file, 0, 0, 1),
    GP_NONE(1042),
    GP_INT(ZLV_PARAM_PRESOLVE_DIAGNOSTICS, presolve_diagnostics, 1, 0, 1),
    GP_INT(ZLV_PARAM_PRESOLVE_DUAL, presolve_dual, 0, -1, 1),
    GP_DBL(ZLV_PARAM_SPARE_FRACTION, spare_fraction, 0.1, 0.001, 1.0),
    GP_INT(ZLV_PARAM_ROW_GROWTH, row_growth, 100, 0, kSpaceLimit),
    GP_INT(ZLV_PARAM_COL_GROWTH, col_growth, 100, 0, kSpaceLimit),
    GP_INT(ZLV_PARAM_NZ_GROWTH, nz_growth, 500, 0, kSpaceLimit),
    GP_DBL(ZLV_PARAM_ADAPTIVE_DUAL_TOL, adaptive_dual_tol, 1e-06, 1e-10, 0.1),
    GP_DBL(ZLV_PARAM_ADAPTIVE_PRIMAL_TOL, adaptive_primal_tol, 1e-06, 1e-10, 0.1),
    GP_INT(ZLV_PARAM_BOUND_FLIPS, bound_flips, 1, 0, 1),
    GP_INT(ZLV_PARAM_PRESOLVE_PASSES, presolve_passes, -1, -1, kNoLimit),
    GP_NONE(1053),
    GP_INT(ZLV_PARAM_WEIGHT_ESTIMATE_SWITCH, weight_estimate_switch, 0, 0, 1),
    GP_DBL(ZLV_PARAM_AGGREGATOR_TOL, aggregator_tol, 0.05, 1e-10, 0.99),
    GP_INT(ZLV_PARAM_DATA_CHECK, data_check, 0, 0, 1),
    GP_INT(ZLV_PARAM_REDUCE, reduce, 3, 0, 3),
    GP_INT(ZLV_PARAM_PRELINEAR, prelinear, 1, 0, 1),
    GP_INT(ZLV_PARAM_PRESOLVE_SWITCH_A, presolve_switch_a, 0, 0, 1),
    GP_INT(ZLV_PARAM_PRESOLVE_SWITCH_B, presolve_switch_b, 0, 0, 1),
    GP_INT(ZLV_PARAM_AGGREGATOR_SWITCH, aggregator_switch, 1, 0, 1),
    GP_INT(ZLV_PARAM_LP_METHOD, lp_method, 0, 0, 4),
    GP_INT(ZLV_PARAM_METHOD_SWITCH, method_switch, 0, -1, 1),
    {ZLV_PARAM_WORK_DIR, kParamStr, offsetof(GeneralParamBlock, work_dir), 0, 0, 0},
    GP_DBL(ZLV_PARAM_WORK_MEMORY, work_memory, 128.0, 0, kInfinity),
    GP_INT(ZLV_PARAM_COMPRESS_MATRIX, compress_matrix, 0, -1, 1),
    GP_INT(ZLV_PARAM_PARAM_DISPLAY, param_display, 0, 0, 1),
    GP_INT(ZLV_PARAM_RATIO_UNLIMITED, ratio_unlimited, 0, 0, 1),
    GP_INT(ZLV_PARAM_PRESOLVE_SWITCH_C, presolve_switch_c, 0, 0, 1),
};

#undef GP_INT
#undef GP_DBL
#undef GP_NONE

// Entry i must carry number 1001 + i, because general_entry indexes the table directly. Swapping
// two lines would otherwise hand out the wrong slots.
constexpr bool table_is_dense() {
  for (int i = 0; i < kLastGeneral - kFirstGeneral + 1; ++i)
    if (kGeneralParams[i].number != kFirstGeneral + i) return false;
  return true;
}
// The range 1001 to 1069 needs 69 entries. With the length settled, the loop in table_is_dense
// cannot run past the table.
static_assert(sizeof kGeneralParams / sizeof kGeneralParams[0] == kLastGeneral - kFirstGeneral + 1);
// A number taken out of use must keep a GP_NONE line, or this check fails for the entries behind
// it.
static_assert(table_is_dense(), "general parameter table must list 1001..1069 in order");

// A number held in another type gets the same null as an unknown one. For example, 1009 leads to
// index 8, the dual pricing rule; asked for as an integer it is found, asked for as a double it is
// not.
const GeneralParamEntry *general_entry(int number, int type) {
  if (number < kFirstGeneral || number > kLastGeneral) return nullptr;
  const GeneralParamEntry *entry = &kGeneralParams[number - kFirstGeneral];
  return entry->type == type ? entry : nullptr;
}

// The offset counts bytes, hence the step through char *. T must be the real type of the field at
// that offset; callers ensure this by matching the entry's type first.
template <typename T>
T *slot_in(GeneralParamBlock *block, size_t offset) {
  return reinterpret_cast<T *>(reinterpret_cast<char *>(block) + offset);
}

// One offset serves all four copies because they share the same layout. The addresses point into
// the environment's live records, so writing through cur changes the parameter without any range
// test.
template <typename T>
int lookup_slots(Environment *env, int number, int type, T **cur, T **def, T **min, T **max) {
  const GeneralParamEntry *entry = general_entry(number, type);
  // The two arrays must list the copies in the same order, since index c pairs an output with its
  // block.
  T **outs[] = {cur, def, min, max};
  GeneralParamBlock *blocks[] = {env->general, env->general_def, env->general_min,
                                 env->general_max};
  // On a failed lookup the requested addresses are still written, as null, so a caller is not left
  // with an uninitialized pointer.
  for (int c = 0; c < 4; ++c)
    if (outs[c]) *outs[c] = entry ? slot_in<T>(blocks[c], entry->offset) : nullptr;
  return entry ? 0 : ZLV_ERR_BAD_PARAM_NUMBER;
}

}  // namespace

// The three reference blocks must already be allocated. The current block is not touched; it gets
// its values when param_general_reset copies the defaults over it.
void param_general_defaults(Environment *env) {
  GeneralParamBlock *def = env->general_def;
  GeneralParamBlock *min = env->general_min;
  GeneralParamBlock *max = env->general_max;
  for (GeneralParamBlock *b : {def, min, max}) {
    // Clearing the whole record also covers padding and the text slots, which the table loop below
    // does not write.
    std::memset(b, 0, sizeof *b);
    // The pointers are set explicitly because the language does not promise that zero bytes form a
    // null pointer.
    b->log_file = nullptr;
    b->lp_callback = nullptr;
    b->lp_callback_handle = nullptr;
  }
  // Entries without a slot and the text entry match neither branch. The primal pricing rule, for
  // instance, puts 0, -1 and 4 into its slot in the default, minimum and maximum blocks.
  for (const GeneralParamEntry &entry : kGeneralParams) {
    if (entry.type == kParamInt) {
      *slot_in<int32_t>(def, entry.offset) = static_cast<int32_t>(entry.def);
      *slot_in<int32_t>(min, entry.offset) = static_cast<int32_t>(entry.min);
      *slot_in<int32_t>(max, entry.offset) = static_cast<int32_t>(entry.max);
    } else if (entry.type == kParamDbl) {
      *slot_in<double>(def, entry.offset) = entry.def;
      *slot_in<double>(min, entry.offset) = entry.min;
      *slot_in<double>(max, entry.offset) = entry.max;
    }
  }
  // The text's minimum and maximum copies stay empty.
  std::strcpy(def->work_dir, ".");
}

// The values bypass the setters. This is how the pivot tolerance returns to 1e-13, which
// param_set_dbl would refuse as below 1e-10, and why the screen output slot changes here without a
// call to the channels.
void param_general_reset(Environment *env) {
  // The file must be saved before the copy, because the default block holds a null log_file that
  // would overwrite it. The callback and its handle are not saved and so become null.
  FILE *log = env->general->log_file;
  std::memcpy(env->general, env->general_def, sizeof(GeneralParamBlock));
  env->general->log_file = log;
}

// The addresses stay tied to the blocks env points to at the time of the call, so a view of a run
// yields slots of that run.
int param_lookup_int(Environment *env, int number, int32_t **cur, int32_t **def, int32_t **min,
                     int32_t **max) {
  return lookup_slots(env, number, kParamInt, cur, def, min, max);
}

int param_lookup_dbl(Environment *env, int number, double **cur, double **def, double **min,
                     double **max) {
  return lookup_slots(env, number, kParamDbl, cur, def, min, max);
}

// T is named explicitly because the null arguments give the compiler nothing to deduce it from. A
// text has no range, so only its current and default slots are offered.
int param_lookup_str(Environment *env, int number, char **cur, char **def) {
  return lookup_slots<char>(env, number, kParamStr, cur, def, nullptr, nullptr);
}
