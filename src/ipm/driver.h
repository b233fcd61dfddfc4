// The barrier optimizer's entry behind ZLVbaropt and ZLVhybbaropt.
#pragma once

struct Environment;
struct Problem;

// Barrier driver behind ZLVbaropt (method -1, no crossover) and ZLVhybbaropt
// (0 the crossover of ZLV_PARAM_BAR_CROSSOVER_METHOD, -1/'n' none,
// 1/'p'/'P'/'o'/'O' primal, 2/'d'/'D'/'t'/'T' dual; any other value
// ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD).  Returns 0 or an error code that has been reported.
int barrier_optimize(Environment *env, Problem *lp, int method);
