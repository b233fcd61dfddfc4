// The processor's features, as far as the dense kernels care.
#pragma once

// Feature bits of cpu_features().
enum CpuFeature {
  CPU_ID = 0x1,            // the identification instruction runs
  CPU_LEAF1 = 0x2,         // standard leaf 1 exists
  CPU_EXTENDED = 0x4,      // extended leaves beyond 0x80000000 exist
  CPU_TSC = 0x10,
  CPU_MMX = 0x20,
  CPU_CMOV = 0x40,
  CPU_3DNOW = 0x80,
  CPU_3DNOW_EXT = 0x100,
  CPU_PREFETCH = 0x200,    // prefetch instructions (SSE, or the MMX extensions)
  CPU_SSE = 0x400,
  CPU_K7 = 0x800,
  CPU_MTRR = 0x1000,
  CPU_SSE2 = 0x2000,
};

// The bits above for this processor; 0 where it cannot be identified.
int cpu_features();
int cpu_has_prefetch();
int cpu_has_sse2();
