#!/usr/bin/env bash
# Runs every model-set benchmark of bench/ in one command, beside the
# installed peers, and prints one summary table: per set and solver, the
# models solved, the wrong answers, the shifted geometric mean of the time
# over the models it solved, and for our solvers the ratio to the strongest
# installed peer over the models both solved.
#
#   bench/all.sh [SET ...]     SET: netlib miplib mincost barrier scale
#                              (default all)
#
# scale (bench/scale.sh: presolve on dense rows of growing length) has no
# model set and no known optima: its table stands apart from the summary.
# Each script's own table goes to $BENCH_OUT/<set>.txt (default
# build-bench/all), the summary to $BENCH_OUT/summary.txt and one performance
# profile per set to $BENCH_OUT/profile-<set>.png (bench/summary.py; the
# pictures need Debian's python3-matplotlib and are skipped with a note
# without it); the environment of the scripts (ZOLVA_DATA, BENCH_BUILD,
# PEER_TIMEOUT, ...) passes through, BENCH_CLOCK with cpu as its default
# (user plus system seconds, steadier on a shared machine); the MIP search
# runs on BENCH_MIP_THREADS threads (default 1, as the peers).
#
# A run of every set also writes the table of the README's "Where it
# stands" (between its two marks, naming the commit measured and the
# clock), so that the table is always that of a run; BENCH_README=FILE
# writes it into FILE instead (also after a run of some sets),
# BENCH_README=none nowhere.  A benchmark, not a test:
# nothing asserts on time, but the exit status is 1 when a solver of ours
# gave a wrong answer.
set -uo pipefail
cd "$(dirname "$0")/.."

sets=("$@")
readme="${BENCH_README:-}"
if [ ${#sets[@]} -eq 0 ]; then
  sets=(netlib miplib mincost barrier scale)
  readme="${readme:-README.md}"
fi
[ "$readme" = none ] && readme=
export BENCH_CLOCK="${BENCH_CLOCK:-cpu}"
# The commit measured: the tree's, marked "+changes" when it differs from it.
commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
git diff --quiet HEAD -- src include examples CMakeLists.txt 2>/dev/null || commit+="+changes"
out="${BENCH_OUT:-${BENCH_BUILD:-build-bench}/all}"
mkdir -p "$out"
records="$(cd "$out" && pwd)/records.tsv"
: >"$records"

for set in "${sets[@]}"; do
  case "$set" in
    netlib | miplib | mincost | barrier | scale) ;;
    *) echo "all.sh: unknown set '$set' (netlib, miplib, mincost, barrier, scale)" >&2; exit 2 ;;
  esac
  echo "== $set: bench/$set.sh (table in $out/$set.txt)"
  start=$(date +%s)
  args=()
  # The peers search on one thread: so does ours here, so that processor
  # seconds compare like with like (BENCH_MIP_THREADS to change it).
  [ "$set" = miplib ] && args=(-T "${BENCH_MIP_THREADS:-1}")
  BENCH_RECORDS="$records" bash "bench/$set.sh" "${args[@]}" >"$out/$set.txt" 2>"$out/$set.err"
  echo "   exit $?, $(( $(date +%s) - start )) s"
done

# The profiles need matplotlib: Debian's python3 has it once
# python3-matplotlib is installed, a python3 found first on the path may not.
py=python3
if ! python3 -c 'import matplotlib' 2>/dev/null && [ -x /usr/bin/python3 ] &&
   /usr/bin/python3 -c 'import matplotlib' 2>/dev/null; then
  py=/usr/bin/python3
fi
"$py" bench/summary.py "$records" "$out" ${readme:+--readme "$readme"} \
  --commit "$commit, $(date -u +'%-d %B %Y')" --clock "$BENCH_CLOCK" | tee "$out/summary.txt"
exit "${PIPESTATUS[0]}"
