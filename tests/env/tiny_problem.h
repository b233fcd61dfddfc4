// A hand-built problem record for the routines that only read the matrix:
// 3 rows, structural columns 0 and 1, one range column (2) and two slack
// columns (3: row 0, +1.0; 4: row 1, -1.0).
#pragma once
#include "problem/problem.h"

struct TinyProblem {
  int matbeg[3] = {0, 2, 4};
  int colend[3] = {2, 4, 5};
  int matind[5] = {0, 1, 1, 2, 2};
  double matval[5] = {1.0, 2.0, -2.0, 3.0, -1.0};
  int slackrow[2] = {0, 1};
  double slackcoef[2] = {1.0, -1.0};
  ProblemData data{};
  Problem lp{};

  TinyProblem() {
    data.nrows = 3;
    data.ncols = 2;
    data.ncols_rng = 3;
    data.ncols_slk = 5;
    data.ncols_next = 5;
    data.matbeg = matbeg;
    data.colend = colend;
    data.matind = matind;
    data.matval = matval;
    data.slackrow = slackrow;
    data.slackcoef = slackcoef;
    lp.self = &lp;
    lp.data = &data;
  }
  TinyProblem(const TinyProblem &) = delete;
  TinyProblem &operator=(const TinyProblem &) = delete;
};
