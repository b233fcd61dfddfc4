// Installing a model read from a file all or nothing, through a scratch
// problem.
#pragma once

struct Environment;
struct Problem;

// A new, empty scratch problem named name in the environment of the target
// problem, into which a model is installed step by step.  0, ZLV_ERR_NOT_SINGLE_PROBLEM when the
// target is a derived problem (whose content belongs to its parent), or the
// creation's status (negated: printed).
int scratch_open(Environment *env, Problem *target, const char *name, Problem **scratch);
// Ends the install: with status 0 the scratch problem's whole content
// replaces the target's (whose old content is freed as freeing the problem
// would; the target keeps its handle); otherwise the scratch problem is
// freed and the target is exactly as it was.  *scratch is cleared; returns
// status.
int scratch_close(Environment *env, Problem *target, Problem **scratch, int status);
