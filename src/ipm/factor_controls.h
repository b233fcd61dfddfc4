// The Cholesky factor's controls from the run's barrier parameters: the
// factors of the normal matrix and of Q print, thread and size themselves
// by the barrier's settings.
#pragma once

#include "chol/chol_controls.h"

struct Environment;

// ZLV_PARAM_BAR_DISPLAY, ZLV_PARAM_BAR_THREADS, ZLV_PARAM_BAR_KERNEL,
// ZLV_PARAM_BAR_OUT_OF_CORE and ZLV_PARAM_BAR_MEMORY_LIMIT of the run.
CholControls factor_controls_of_run(const Environment *env);
