// Entry of the branch-and-cut search.
#pragma once

struct Environment;
struct Problem;

// MIP driver behind ZLVmipopt; returns its (reported) status.
int mipopt_body(Environment *env, Problem *lp);
