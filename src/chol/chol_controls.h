// What the factor takes from its caller instead of reading a run's
// parameters: how much it prints, how many threads it runs on, the dense
// kernel asked for, whether its values may go to temporary files and how
// large they may grow.  The caller fills the record when it makes the
// factor; the factor keeps its copy.
#pragma once

struct CholControls {
  int display;          // 0 silent; 1 the summary and the out-of-core plan;
                        // 2 also the supernode histogram and the times
  int threads;          // threads the workspace runs with
  int kernel;           // dense kernel asked for (KernelVariant, or 0 automatic)
  int out_of_core;      // 1: the values may live in temporary files
  double memory_limit;  // megabytes the factor's values may take
};
