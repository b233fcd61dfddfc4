// The barrier log: one line per iteration on the results channel under a
// header printed when a run starts from iteration 0, and a starred line when
// a run hands back its stored best point.
#pragma once

struct Environment;
struct BarrierObject;

// Nothing when ZLV_PARAM_BAR_DISPLAY is 0 or less; else the header when
// iteration is 0, then the line of the point as last measured.
void ipm_log_header(Environment *env, const BarrierObject *o, int iteration);
// The starred line of the point (the restored best point).
void ipm_log_best(Environment *env, const BarrierObject *o);
