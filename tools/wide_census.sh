#!/usr/bin/env bash
# The long run of the wide census (tests/search/wide_enumeration_test.cpp):
# 50,000 model numbers of each family on each of the seeds 20261215, 7 and
# 99, the three seeds side by side, each run's wrong runs dumped into a
# folder of its own, then the peers (tools/wide_peers.py) on each dump.
# Prints each seed's summary and the peers' counts; the logs and dumps stay
# in the output folder.  Never run in CI: a check by hand.
#
#   tools/wide_census.sh BUILD OUT [MODELS]
#
#   BUILD   the build folder holding tests/test_search
#   OUT     the folder for the logs and dumps (made; emptied of old dumps)
#   MODELS  model numbers per seed (default 50000)
set -uo pipefail
if [ $# -lt 2 ]; then
  sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'
  exit 2
fi
build=$1
out=$2
models=${3:-50000}
here=$(cd "$(dirname "$0")" && pwd)
test_search="$build/tests/test_search"
if [ ! -x "$test_search" ]; then
  echo "wide_census.sh: $test_search not found (build the target test_search)" >&2
  exit 1
fi
mkdir -p "$out"
seeds=(20261215 7 99)
for seed in "${seeds[@]}"; do
  rm -rf "$out/dump_$seed"
  ZOLVA_WIDE_ENUM_SEED=$seed ZOLVA_WIDE_ENUM_MODELS=$models \
    ZOLVA_WIDE_ENUM_DUMP="$out/dump_$seed" \
    "$test_search" --gtest_filter='WideEnumerationTest.Search*' >"$out/census_$seed.log" 2>&1 &
done
wait
for seed in "${seeds[@]}"; do
  echo "== seed $seed"
  sed -n '/, seed .*, models /,/^\[/p' "$out/census_$seed.log" | sed '$d'
  if [ -f "$out/dump_$seed/runs.tsv" ]; then
    python3 "$here/wide_peers.py" "$out/dump_$seed"
  fi
done
