// The parameter settings the search is tested with until presolve, cuts,
// heuristics and threads join it: one thread, no presolve, no cuts, no
// heuristic, branching on the most fractional column, no bound
// strengthening or conflict fixing.  Shared by the tests and the fuzz
// targets (no test framework here).
#pragma once

#include "zolva.h"

constexpr int kEarlyRoadParams[][2] = {
    {ZLV_PARAM_MIP_THREADS, 1},         {ZLV_PARAM_PRESOLVE, 0},
    {ZLV_PARAM_HEURISTIC_FREQ, -1},     {ZLV_PARAM_VARIABLE_SELECT, 1},
    {ZLV_PARAM_BOUND_STRENGTHEN, 0},    {ZLV_PARAM_CONFLICT_FIXING, 0},
    {ZLV_PARAM_NODE_BOUND_STRENGTHEN, 0}, {ZLV_PARAM_CLIQUE_CUTS, -1},
    {ZLV_PARAM_COVER_CUTS, -1},         {ZLV_PARAM_FLOW_COVER_CUTS, -1},
    {ZLV_PARAM_IMPLIED_BOUND_CUTS, -1}, {ZLV_PARAM_GUB_CUTS, -1},
    {ZLV_PARAM_GOMORY_CUTS, -1},        {ZLV_PARAM_FLOW_PATH_CUTS, -1},
    {ZLV_PARAM_MIR_CUTS, -1},           {ZLV_PARAM_DISJUNCTIVE_CUTS, -1},
};
