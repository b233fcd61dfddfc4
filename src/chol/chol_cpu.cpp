// Processor features and the choice of the dense update kernel.
//
// On x86-64 the identification instruction always exists and the operating
// system always saves the SSE state (it is part of the calling convention),
// so the guards an older processor would need are not required there; other
// processors report no features and get the plain kernel.
#include "chol/chol_cpu.h"

#include <cstring>

#include "chol/chol_workspace.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

#if defined(__x86_64__) || defined(__i386__)
constexpr unsigned kAmdFamilyLow = 0x588, kAmdFamilyHigh = 0x5FF;

int features_read() {
  unsigned a, b, c, d;
  if (!__get_cpuid(0, &a, &b, &c, &d)) return 0;
  int bits = CPU_ID;
  unsigned highest = a;
  char vendor[13];
  std::memcpy(vendor, &b, 4);
  std::memcpy(vendor + 4, &d, 4);
  std::memcpy(vendor + 8, &c, 4);
  vendor[12] = '\0';
  if (highest == 0) return bits;
  bits |= CPU_LEAF1;
  __cpuid(1, a, b, c, d);
  unsigned signature = a & 0xFFF;
  if (d & (1u << 4)) bits |= CPU_TSC;
  if (d & (1u << 23)) bits |= CPU_MMX;
  if (d & (1u << 15)) bits |= CPU_CMOV;
  if (d & (1u << 25)) bits |= CPU_PREFETCH | CPU_SSE;
  if (d & (1u << 12)) bits |= CPU_MTRR;
  if (d & (1u << 26)) bits |= CPU_SSE2;
  bool amd = std::strcmp(vendor, "AuthenticAMD") == 0;
  __cpuid(0x80000000, a, b, c, d);
  if (a > 0x80000000) {
    bits |= CPU_EXTENDED;
    __cpuid(0x80000001, a, b, c, d);
    if (d & (1u << 31)) bits |= CPU_3DNOW;
    if (amd) {
      if (d & (1u << 30)) bits |= CPU_3DNOW_EXT;
      if (d & (1u << 22)) bits |= CPU_PREFETCH;
      if (signature >= kAmdFamilyLow && signature <= kAmdFamilyHigh) bits |= CPU_K7;
    }
  }
  return bits;
}
#else
int features_read() { return 0; }
#endif

}  // namespace

int cpu_features() {
  static const int bits = features_read();
  return bits;
}

int cpu_has_prefetch() { return (cpu_features() & CPU_PREFETCH) != 0; }
int cpu_has_sse2() { return (cpu_features() & CPU_SSE2) != 0; }

int kernel_variant_choose(int parameter) {
  if (parameter == 1 || parameter == 2) return parameter;
  if (parameter != 0) return 0;
  if (cpu_has_sse2()) return 2;
  return cpu_has_prefetch() ? 1 : 0;
}
