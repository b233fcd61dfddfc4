// The MIP presolve driver's helpers; the integer passes it runs are in
// mip_reduce.h.
#pragma once

#include "presolve/mip_reduce.h"

struct Environment;
struct Problem;
struct PresolveRecord;

// Sets every SOS type character that a pass negated back to its own value;
// returns the number of sets.
int pre_restore_sos_types(Problem *lp);
// The set-up of a MIP with range rows without reductions: the presolved
// problem is the original with its range rows turned into range columns.
int pre_mip_range_only(Environment *env, Problem *lp);

// Installs the original basis, range rows moved to their range columns, on
// the range-only presolved problem when advanced starts are on; 0 or a status.
int pre_range_only_start(Environment *env, Problem *lp);
