// The factor's statistics, its size checks, where its values live, and the
// histogram of supernode widths.
//
// The column starts and the offsets in the out-of-core files are 64-bit, and
// a factor may hold up to 2^32 - 1 nonzeros; the row lists are addressed by
// int, so a factor whose integer space exceeds the largest int is refused
// with ZLV_ERR_NO_MEMORY as well, before any start is computed.
#include <climits>

#include "chol/chol_factor.h"
#include "chol/chol_source.h"
#include "chol/chol_symbolic.h"
#include "chol/chol_workspace.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "zolva.h"

namespace {

constexpr int kHistogramBlock = 9;  // widths per block of the histogram
constexpr double kMostNonzeros = 4294967295.0;  // a 32-bit unsigned count
constexpr double kDoublesPerMegabyte = 1024.0 * 1024.0 / 8.0;

void print_summary(Environment *env, const CholFactor *f, const char *title,
                   double integer_space) {
  Channel *out = env->results_channel;
  ZLVmsg(out, "Summary statistics for %s:\n", title);
  if (f->controls.threads > 1) ZLVmsg(out, "  Threads                   = %d\n", f->controls.threads);
  ZLVmsg(out, "  Rows in Factor            = %d\n", f->dimension);
  ZLVmsg(out, "  Integer space required    = %.0f\n", integer_space);
  ZLVmsg(out, "  Total non-zeros in factor = %.0f\n", f->nonzeros);
  ZLVmsg(out, "  Total FP ops to factor    = %.0f\n", f->operation_count);
}

void print_width_block(Channel *out, const int *per_width, int from, int to) {
  ZLVmsgstr(out, "SupWidth:");
  for (int w = from; w < to; ++w)
    if (per_width[w]) ZLVmsg(out, "%7d", w + 1);
  ZLVmsgstr(out, "\n  Number:");
  for (int w = from; w < to; ++w)
    if (per_width[w]) ZLVmsg(out, "%7d", per_width[w]);
  ZLVmsgstr(out, "\n\n");
}

}  // namespace

void print_supernode_histogram(Environment *env, const int *map, int n, int *work) {
  Channel *out = env->results_channel;
  int supernodes = 0;
  for (int w = 0; w < n; ++w) work[w] = 0;
  for (int j = 0; j < n; ++j) {
    if (!chol_is_first(map, j)) continue;
    ++supernodes;
    ++work[map[j] - j];
  }
  ZLVmsg(out, "L has %d super-nodes.\n", supernodes);
  ZLVmsgstr(out, "Histogram of super-node widths:\n");
  // Blocks of up to nine widths that have supernodes.
  int from = 0;
  while (from < n) {
    int shown = 0;
    int to = from;
    while (to < n && shown < kHistogramBlock) shown += work[to++] != 0;
    if (shown) print_width_block(out, work, from, to);
    from = to;
  }
}

int print_factor_statistics(Environment *env, const CholSource &source, CholFactor *f) {
  int n = f->dimension;
  double integer_space = 0.0, nonzeros = 0.0, operations = 0.0;
  for (int j = 0; j < n; ++j) {
    double c = f->counts[j];
    if (chol_is_first(f->supernode, j)) integer_space += c;
    nonzeros += c;
    operations += c * c;
  }
  f->nonzeros = nonzeros;
  f->operation_count = operations;
  int display = f->controls.display;
  if (display >= 1) {
    print_summary(env, f, source.title, integer_space);
    if (display >= 2) {
      int *work = mem_alloc_n<int>(static_cast<size_t>(n));
      if (!work) return ZLV_ERR_NO_MEMORY;
      print_supernode_histogram(env, f->supernode, n, work);
      mem_free(work);
    }
    ZLVflushchannel(env, env->results_channel);
  }
  if (integer_space > INT_MAX || nonzeros > kMostNonzeros) return ZLV_ERR_NO_MEMORY;
  if (f->out_of_core && nonzeros <= run_general(env)->work_memory * kDoublesPerMegabyte)
    f->out_of_core = 0;
  if (nonzeros > f->controls.memory_limit * kDoublesPerMegabyte)
    return ZLV_ERR_NO_MEMORY_BARRIER;
  f->starts[0] = 0;
  for (int j = 0; j < n; ++j) f->starts[j + 1] = f->starts[j] + f->counts[j];
  if (!f->out_of_core) {
    mem_free(f->values);
    f->values = mem_alloc_n<double>(static_cast<size_t>(nonzeros));
    if (!f->values) return ZLV_ERR_NO_MEMORY;
  }
  return factor_workspace_create(env, &source, f, f->controls.threads);
}
