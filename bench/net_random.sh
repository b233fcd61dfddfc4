#!/usr/bin/env bash
# The long run of the network tests' random networks against LEMON's
# network simplex: builds the library (Release) and
# bench/lemon/net_random_lemon.cpp against the LEMON headers of Debian's
# liblemon-dev (installed with apt-get when missing, as bench/mincost.sh
# does), runs it and prints its table: per class of network the exact
# verdicts, the networks each pricing rule answered wrongly, LEMON's
# verdicts other than the exact ones and its optima other than ours, and
# the solve seconds of the default pricing and of LEMON.  A check rather
# than a benchmark: it fails (exit code 1) on any wrong answer of ours.
#
#   bench/net_random.sh [NETWORKS_PER_CLASS [SEED]]    (defaults 1000, 166)
#
# Environment: BENCH_BUILD (build folder, default build-bench), BENCH_JOBS
# (parallel build jobs, default the processor count), BENCH_INSTALL=0 (do
# not install LEMON).
set -uo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/setup.sh
. bench/setup.sh
build="${BENCH_BUILD:-build-bench}"
jobs="${BENCH_JOBS:-$(nproc 2>/dev/null || echo 2)}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZOLVA_TESTS=OFF &&
       cmake --build "$build" -j"$jobs" --target zolva; } >"$tmp/build.log" 2>&1; then
  cat "$tmp/build.log" >&2
  echo "net_random.sh: the Release build failed" >&2
  exit 1
fi
[ -f /usr/include/lemon/network_simplex.h ] || bench_install net_random.sh liblemon-dev
if [ ! -f /usr/include/lemon/network_simplex.h ]; then
  echo "net_random.sh: LEMON not available (apt-get install liblemon-dev)" >&2
  exit 1
fi
lib=$(cd "$build" && pwd)
if ! g++ -O2 -std=c++20 -I include -I tests/support -o "$tmp/net_random_lemon" \
     bench/lemon/net_random_lemon.cpp -L "$lib" -lzolva -Wl,-rpath,"$lib" 2>"$tmp/lemon.log"; then
  cat "$tmp/lemon.log" >&2
  echo "net_random.sh: bench/lemon/net_random_lemon.cpp did not compile" >&2
  exit 1
fi
"$tmp/net_random_lemon" "$@"
