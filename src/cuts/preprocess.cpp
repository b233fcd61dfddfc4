// The integer preprocessing routines the search reaches through its table.
#include "cuts/preprocess.h"

#include "cuts/bndprop_search.h"
#include "cuts/dominance.h"
#include "cuts/rowwise.h"
#include "env/mem.h"
#include "search/core/search.h"
#include "search/hooks/preprocess_hooks.h"

namespace {

// Gives the search its preprocessing routines as one table, whose last entry tears down what the
// others work on.
void release(SearchState *state) {
  dominance_lists_free(state);
  bndprop_free(state);
  rowwise_free_arrays(state);
  // The struct goes last, after the calls that take the state.
  mem_free(state->rowwise);
}

// The entries are positional, so their order must match the members of PreprocessHooks.
const PreprocessHooks kHooks = {
    rowwise_build,        rowwise_free_arrays, bndprop_setup,        bndprop_record_create,
    bndprop_record_free,  bndprop_reset,       bndprop_root,         dominance_lists_compute,
    dominance_apply_node, bndprop_node,        bndprop_saved_bounds, release};

}  // namespace

void cuts_preprocess_register() { preprocess_hooks_register(&kHooks); }
