// Stand-ins for the search records that the MIP callback information reads.
// No search exists yet, so every context reads as empty and the MIP getter
// answers 1006.  Weak, so the real accessors take over once they are built.
#include "env/callback.h"

// Real: the searched problem, search state, environment, node LP and thread
// index of the context.
__attribute__((weak)) void cbctx_view(const CallbackContext *, CallbackContextView *out) {
  *out = CallbackContextView{};
}

// Real: node counts, MIP iterations, best remaining bound, probing phase, the
// four progress values, the own cut counters, incumbent store and cut pool.
__attribute__((weak)) void search_cb_progress(const SearchState *, SearchProgress *out) {
  *out = SearchProgress{};
}

