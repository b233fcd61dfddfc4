#!/usr/bin/env bash
# Builds Zolva (Release) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# ZOLVA_JOBS caps the build and test jobs (default: one per processor the
# process may run on).
jobs=${ZOLVA_JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "test.sh: ZOLVA_JOBS must be a whole number 1 or more, not '$jobs'" >&2
  exit 2
fi
# shellcheck disable=SC2086
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release ${ZOLVA_CMAKE_FLAGS:-}
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 900
