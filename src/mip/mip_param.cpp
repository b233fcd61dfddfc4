// The mixed-integer parameter group.
#include "mip/mip_param.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "env/env.h"
#include "env/param_group.h"
#include "env/param_slots.h"
#include "problem/problem.h"

namespace {

// Turns a field into its byte offset in MipParamBlock, so that one table row reaches the same
// parameter in the current, default, minimum and maximum copies alike.
#define MIP_SLOT(field) offsetof(MipParamBlock, field)

// As a maximum it leaves a parameter open up to ZLV_NO_LIMIT; as a default (node_limit,
// int_sol_limit) it starts the parameter at its own maximum.
constexpr int kBig = ZLV_NO_LIMIT;

// The integer parameters in record order.
constexpr ParamSlot<int32_t> kMipInt[] = {
    {2054, MIP_SLOT(agg_cut_limit), 3, 0, kBig},
    {2057, MIP_SLOT(lazy_slack_rows), 0, 0, 1},
    {2039, MIP_SLOT(best_bound_interval), 7, 0, kBig},
    {2001, MIP_SLOT(branch_direction), 0, -1, 1},
    {2038, MIP_SLOT(conflict_fixing), 1, -1, 1},
    {2005, MIP_SLOT(cover_cuts), 0, -1, 2},
    {2003, MIP_SLOT(clique_cuts), 0, -1, 2},
    {2056, MIP_SLOT(cut_passes), 0, -1, kBig},
    {2053, MIP_SLOT(disjunctive_cuts), 0, -1, 3},
    {2040, MIP_SLOT(flow_cover_cuts), 0, -1, 2},
    {2051, MIP_SLOT(flow_path_cuts), 0, -1, 2},
    {2048, MIP_SLOT(gomory_cand_list), 200, 1, kBig},
    {2049, MIP_SLOT(gomory_cuts), 0, -1, 2},
    {2050, MIP_SLOT(gomory_passes), 0, 0, kBig},
    {2044, MIP_SLOT(gub_cuts), 0, -1, 2},
    {2041, MIP_SLOT(implied_bound_cuts), 0, -1, 2},
    {2011, MIP_SLOT(rounding_heuristic), -1, -1, 1},
    {2031, MIP_SLOT(heuristic_freq), 0, -1, kBig},
    {2012, MIP_SLOT(mip_display), 2, 0, 5},
    {2013, MIP_SLOT(mip_interval), 100, 1, kBig},
    {2055, MIP_SLOT(mip_cb_reduced_lp), 1, 0, 1},
    {2058, MIP_SLOT(mip_emphasis), 0, 0, 1},
    {2035, MIP_SLOT(mip_start_ind), 0, 0, 1},
    {2052, MIP_SLOT(mir_cuts), 0, -1, 2},
    {2025, MIP_SLOT(start_algorithm), 2, 1, 6},
    {2016, MIP_SLOT(node_file_ind), 1, 0, 3},
    {2017, MIP_SLOT(node_limit), kBig, 0, kBig},
    {2037, MIP_SLOT(node_bound_strengthen), 0, -1, 1},
    {2018, MIP_SLOT(node_select), 1, 0, 3},
    {2020, MIP_SLOT(mip_order_ind), 1, 0, 1},
    {2032, MIP_SLOT(mip_order_type), 0, -1, 3},
    {2042, MIP_SLOT(probe), 0, -1, 3},
    {2021, MIP_SLOT(reduced_cost_fix), 1, 0, 1},
    {2015, MIP_SLOT(int_sol_limit), kBig, 1, kBig},
    {2023, MIP_SLOT(mip_spare_2023), 0, 0, 1},
    {2024, MIP_SLOT(mip_spare_2024), 2, 2, kBig},
    {2045, MIP_SLOT(strong_cand_list), 10, 1, kBig},
    {2046, MIP_SLOT(strong_it_limit), 0, 0, kBig},
    {2047, MIP_SLOT(strong_threads), 1, 1, kProcessors},
    {2026, MIP_SLOT(mip_sub_algorithm), 2, 1, 6},
    {2014, MIP_SLOT(mip_threads), kProcessors, 1, kProcessors},
    {2028, MIP_SLOT(variable_select), 0, -1, 4},
    {2004, MIP_SLOT(coef_reduce), 2, 0, 2},
    {1042, MIP_SLOT(effective_slack), 0, 0, 1},
    {2029, MIP_SLOT(bound_strengthen), -1, -1, 1},
    {2034, MIP_SLOT(root_lp_presolve), 0, 0, 1},
};

// The double parameters in record order.
constexpr ParamSlot<double> kMipDbl[] = {
    {2027, MIP_SLOT(tree_memory), 1e75, 0.0, 1e75},
    {2006, MIP_SLOT(lower_cutoff), -1e75, -1e75, 1e75},
    {2007, MIP_SLOT(upper_cutoff), 1e75, -1e75, 1e75},
    {2008, MIP_SLOT(abs_mip_gap), 1e-06, 0.0, 1e20},
    {2009, MIP_SLOT(rel_mip_gap), 1e-04, 0.0, 1.0},
    {2010, MIP_SLOT(integrality_tol), 1e-05, 1e-09, 1.0},
    {2019, MIP_SLOT(obj_difference), 0.0, -1e75, 1e75},
    {2022, MIP_SLOT(rel_obj_difference), 0.0, 0.0, 1.0},
    {2002, MIP_SLOT(backtrack), 0.01, 0.0, 1.0},
    {2033, MIP_SLOT(cuts_factor), 4.0, 0.0, 1e75},
};

#undef MIP_SLOT

// Every parameter slot of the record is listed, in order.
static_assert(std::size(kMipInt) == 46 && param_slots_consecutive(kMipInt, 0));
// The doubles are checked from tree_memory's own offset. The 46 four-byte integers take 184 bytes,
// a multiple of 8, so the doubles follow them without padding. A row out of order, or a field put
// between two listed ones without a row, stops the build here.
static_assert(std::size(kMipDbl) == 10 &&
              param_slots_consecutive(kMipDbl, offsetof(MipParamBlock, tree_memory)));
// Covers what the check above cannot see: a double appended after cuts_factor without a table row
// would push the callback slots away from the last listed double.
static_assert(offsetof(MipParamBlock, mip_callback_handle) ==
              offsetof(MipParamBlock, cuts_factor) + sizeof(double));

}  // namespace

// Fills the three reference copies from the tables and leaves env->mip alone, so mip_param_reset
// has to follow before the current values can be read.
void mip_param_defaults(Environment *env) {
  // Takes the place of kProcessors in the table rows: with a result of 8, mip_threads gets default
  // 8 and range 1 to 8, while strong_threads keeps default 1 with the same range.
  int processors = thread_count(ZLV_NO_LIMIT, 0);
  // The clearing has to come before the tables are applied. They list the numeric fields only, so
  // these three calls are what makes the callback slots null in the reference copies.
  std::memset(env->mip_def, 0, sizeof(MipParamBlock));
  std::memset(env->mip_min, 0, sizeof(MipParamBlock));
  std::memset(env->mip_max, 0, sizeof(MipParamBlock));
  param_slot_defaults(kMipInt, env->mip_def, env->mip_min, env->mip_max, processors);
  param_slot_defaults(kMipDbl, env->mip_def, env->mip_min, env->mip_max, processors);
}

// Needs mip_param_defaults to have run, since it copies whatever mip_def holds at the time.
void mip_param_reset(Environment *env) {
  std::memcpy(env->mip, env->mip_def, sizeof(MipParamBlock));
}

// Searches the integer table only, so the number of a double parameter such as 2010 is refused
// here even though it belongs to the group. The references point into the environment's own
// records, and a write through cur changes the parameter without a range check.
int mip_int_param_lookup(Environment *env, int number, int32_t **cur, int32_t **def, int32_t **min,
                         int32_t **max) {
  // The order of the copies has to match the order of the out references cur, def, min and max
  // passed below; swapping two would, for example, hand out limits as values.
  MipParamBlock *const copies[4] = {env->mip, env->mip_def, env->mip_min, env->mip_max};
  return param_slot_lookup(kMipInt, number, copies, cur, def, min, max);
}

// The counterpart for the double table, with the same order of copies; integer parameter numbers
// are refused here.
int mip_dbl_param_lookup(Environment *env, int number, double **cur, double **def, double **min,
                         double **max) {
  MipParamBlock *const copies[4] = {env->mip, env->mip_def, env->mip_min, env->mip_max};
  return param_slot_lookup(kMipDbl, number, copies, cur, def, min, max);
}

// Checks against the environment's minimum and maximum copies, not the table, so the thread
// parameters are held to the processor count found at run time. The value is written only after
// both steps succeed: cover_cuts (2005) allows -1 to 2, so 3 returns ZLV_ERR_PARAM_TOO_BIG and the
// old setting stays.
int mip_set_int_param(Environment *env, int number, int value) {
  int32_t *cur, *min, *max;
  int status = mip_int_param_lookup(env, number, &cur, nullptr, &min, &max);
  if (!status) status = param_range_check<int32_t>(value, *min, *max, false);
  if (!status) *cur = value;
  return status;
}

// Follows the same steps on the double table: rel_mip_gap (2009) allows 0 to 1, so 1.5 is refused
// and the current gap stays as it was.
int mip_set_dbl_param(Environment *env, int number, double value) {
  double *cur, *min, *max;
  int status = mip_dbl_param_lookup(env, number, &cur, nullptr, &min, &max);
  if (!status) status = param_range_check(value, *min, *max, true);
  if (!status) *cur = value;
  return status;
}

// Reads the current copy, the one the setters write. With a null out, the status still tells
// whether the number is an integer parameter of this group.
int mip_get_int_param(Environment *env, int number, int *out) {
  int32_t *cur;
  int status = mip_int_param_lookup(env, number, &cur, nullptr, nullptr, nullptr);
  if (!status && out) *out = *cur;
  return status;
}

int mip_get_dbl_param(Environment *env, int number, double *out) {
  double *cur;
  int status = mip_dbl_param_lookup(env, number, &cur, nullptr, nullptr, nullptr);
  if (!status && out) *out = *cur;
  return status;
}

// The limits come from the reference copies, so a thread maximum is reported as a real count and
// not as the table's kProcessors. An unknown number returns before the outs are touched.
int mip_info_int_param(Environment *env, int number, int *def, int *min, int *max) {
  int32_t *d, *lo, *hi;
  int status = mip_int_param_lookup(env, number, nullptr, &d, &lo, &hi);
  if (status) return status;
  if (def) *def = *d;
  if (min) *min = *lo;
  if (max) *max = *hi;
  return 0;
}

// As for the integers, each out is optional and stays unchanged when the lookup fails.
int mip_info_dbl_param(Environment *env, int number, double *def, double *min, double *max) {
  double *d, *lo, *hi;
  int status = mip_dbl_param_lookup(env, number, nullptr, &d, &lo, &hi);
  if (status) return status;
  if (def) *def = *d;
  if (min) *min = *lo;
  if (max) *max = *hi;
  return 0;
}

// The three text operations are there to fill their entries in the ParamGroup table; the text
// argument is left unnamed because nothing is stored or read through it.
int mip_set_str_param(Environment *env, int number, const char *) {
  return param_str_lookup_none(env, number, nullptr, nullptr);
}

int mip_get_str_param(Environment *env, int number, char *) {
  return param_str_lookup_none(env, number, nullptr, nullptr);
}

int mip_info_str_param(Environment *env, int number, char *) {
  return param_str_lookup_none(env, number, nullptr, nullptr);
}

// Stops at the first nonzero cost. The comparison has no tolerance: a cost of 1e-30 already gives
// 0, while -0.0 counts as zero.
int mip_objective_is_zero(const Problem *lp) {
  const ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols; ++j) {
    if (d->obj[j] != 0.0) return 0;
  }
  return 1;
}

void mip_param_register() {
  // Static because the registry is given its address, which must outlive this call. The entries
  // are matched by position, so their order has to follow the members of ParamGroup.
  static const ParamGroup group = {
      "MIP",
      sizeof(MipParamBlock),
      param_copy_get<MipParamBlock, &Environment::mip, &Environment::mip_def, &Environment::mip_min,
                     &Environment::mip_max>,
      param_copy_put<MipParamBlock, &Environment::mip, &Environment::mip_def, &Environment::mip_min,
                     &Environment::mip_max>,
      mip_param_defaults,
      mip_param_reset,
      mip_set_int_param,
      mip_set_dbl_param,
      mip_set_str_param,
      mip_get_int_param,
      mip_get_dbl_param,
      mip_get_str_param,
      mip_info_int_param,
      mip_info_dbl_param,
      mip_info_str_param,
  };
  param_group_register(PARAM_GROUP_MIP, &group);
}
