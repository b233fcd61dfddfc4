#!/usr/bin/env bash
# Orders the normal matrices A·Aᵀ of the netlib models and of the MIPLIB 3
# relaxations with our minimum degree and with SuiteSparse AMD (Debian
# libsuitesparse-dev) and prints, model by model, the factor's nonzeros and
# the ordering seconds of both, then the totals; with -d, our nested
# dissection and minimum degree against METIS (Debian libmetis-dev) on the
# models whose graph has at least MIN_EDGES edges (default 10000).  A
# benchmark, not a test.
#
#   bench/order.sh [-d] [DIR ...]   (default: netlib/ and miplib3/ of the data)
#
# Environment: ZOLVA_DATA (folder of the model sets, default ../shared/data),
# BENCH_BUILD (build folder, default build-bench), BENCH_JOBS,
# BENCH_INSTALL=0 (do not install a missing peer library).
set -euo pipefail
cd "$(dirname "$0")/.."
data="${ZOLVA_DATA:-../shared/data}"
build="${BENCH_BUILD:-build-bench}"
jobs="${BENCH_JOBS:-4}"
program=order_bench
peer=libsuitesparse-dev
if [ "${1:-}" = -d ]; then program=dissection_bench; peer=libmetis-dev; shift; fi
# shellcheck source=bench/setup.sh
. bench/setup.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The peer's headers (and Google Benchmark) from Debian when missing.
dpkg -s "$peer" libbenchmark-dev >/dev/null 2>&1 || bench_install order.sh "$peer" libbenchmark-dev
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZOLVA_TESTS=OFF -DZOLVA_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target "$program" >/dev/null
if [ $# -eq 0 ]; then set -- "$data/netlib" "$data/miplib3"; fi
"$build/bench/$program" "$@"
