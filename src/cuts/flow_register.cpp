// Installs the flow cover/MIR separator and the flow path separator in the
// search's table of separators.
#include "cuts/flowmir.h"
#include "cuts/flowpath.h"
#include "search/hooks/separator_hooks.h"

void cuts_flow_register() {
  SeparatorHooks &h = separator_hooks_edit();
  h.flow_mir = flowmir_cuts;
  h.flow_path = flowpath_cuts;
}
