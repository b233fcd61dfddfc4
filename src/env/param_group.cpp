// The registry of parameter groups: the general group from the start, the
// others as their subsystems register them.
#include "env/param_group.h"

#include <cstring>

#include "env/param.h"

namespace {

// The entries are matched by position, so their order must follow the members of ParamGroup.
const ParamGroup kGeneralGroup = {
    "general",
    sizeof(GeneralParamBlock),
    param_copy_get<GeneralParamBlock, &Environment::general, &Environment::general_def,
                   &Environment::general_min, &Environment::general_max>,
    param_copy_put<GeneralParamBlock, &Environment::general, &Environment::general_def,
                   &Environment::general_min, &Environment::general_max>,
    param_general_defaults,
    param_general_reset,
    param_set_int,
    param_set_dbl,
    param_set_str,
    param_get_int,
    param_get_dbl,
    param_get_str,
    param_info_int,
    param_info_dbl,
    param_info_str,
};

// The remaining ranks start out null, and loops over the ranks must skip them.
const ParamGroup *g_groups[kParamGroupCount] = {&kGeneralGroup};

}  // namespace

// The general group cannot be replaced, and a rank out of range is ignored. Only the pointer is
// kept, so the group must outlive its use.
void param_group_register(int rank, const ParamGroup *group) {
  if (rank > PARAM_GROUP_GENERAL && rank < kParamGroupCount) g_groups[rank] = group;
}

const ParamGroup *param_group_at(int rank) {
  return rank >= 0 && rank < kParamGroupCount ? g_groups[rank] : nullptr;
}

// Records are copied bytewise, so pointers inside them, such as the log file, end up shared by
// both environments.
void param_groups_copy(const Environment *from, Environment *to) {
  for (const ParamGroup *group : g_groups)
    if (group)
      std::memcpy(group->get(to, PARAM_CURRENT), group->get(from, PARAM_CURRENT), group->size);
}
