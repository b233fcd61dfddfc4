# Set-up shared by the scripts of bench/ that solve a model set, sourced
# from the top of the tree: the model set, a scratch folder removed at exit,
# a Release build, the peer solvers and the timing of one solver run.
#
#   bench_setup NAME TARGET...
#
# Sets data (the folder of the set named by bench_set, default netlib),
# targets (targets.tsv), then as bench_build; prints why and exits when the
# set is missing.
bench_setup() {
  data="${ZOLVA_DATA:-../shared/data}/${bench_set:-netlib}"
  targets="$data/targets.tsv"
  if [ ! -f "$targets" ]; then
    echo "$1: $targets not found (set ZOLVA_DATA)" >&2
    exit 1
  fi
  bench_build "$@"
}

#   bench_build NAME TARGET...
#
# Sets build, peer_timeout, tmp (a scratch folder removed at exit) and jobs
# from BENCH_BUILD, PEER_TIMEOUT and BENCH_JOBS (parallel build jobs, default
# the processor count), and builds the targets; prints why and exits when
# the build fails.  For the scripts that write their own models.
bench_build() {
  local name=$1
  shift
  bench_name=${name%.sh}
  build="${BENCH_BUILD:-build-bench}"
  peer_timeout="${PEER_TIMEOUT:-600}"
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  jobs="${BENCH_JOBS:-$(nproc 2>/dev/null || echo 2)}"
  if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZOLVA_TESTS=OFF &&
         cmake --build "$build" -j"$jobs" --target "$@"; } >"$tmp/build.log" 2>&1; then
    cat "$tmp/build.log" >&2
    echo "$name: the Release build failed" >&2
    exit 1
  fi
}

# The models to run: the arguments, else every model of targets.tsv.
bench_models() {
  if [ $# -gt 0 ]; then models=("$@"); else
    mapfile -t models < <(awk 'NR > 1 { print $1 }' "$targets")
  fi
}

# Sets target (the known optimum) and file (the compressed model file) of
# model $1; false, after saying why, when either is missing.  The optimum
# stands in column $2 of targets.tsv and the file ends in $3 (defaults: the
# netlib set's column 5 and .mps.gz).
bench_model() {
  target=$(awk -v m="$1" -v c="${2:-5}" '$1 == m { print $c }' "$targets")
  file="$data/$1${3:-.mps.gz}"
  if [ -z "$target" ] || [ ! -f "$file" ]; then
    echo "$1: not in $targets or $file missing" >&2
    return 1
  fi
}

# Relative error of objective $1 to the target (1 as the least scale); "-"
# without an objective.
relerr() { awk -v z="${1:-none}" -v t="$target" 'BEGIN {
  if (z == "none" || z == "") { print "-"; exit }
  d = z - t; if (d < 0) d = -d; s = t < 0 ? -t : t; if (s < 1) s = 1
  printf "%.1e", d / s }'; }

# Installs the Debian packages given with apt-get, unless NO_PEERS=1 or
# BENCH_INSTALL=0, and when the shell may install packages; says when that
# fails.  The caller then tests what it needs.
bench_install() {
  local name=$1
  shift
  [ $# -gt 0 ] && [ "${BENCH_INSTALL:-1}" != 0 ] && [ "$(id -u)" = 0 ] &&
    command -v apt-get >/dev/null || return 0
  echo "$name: installing $*" >&2
  { DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$@" ||
    { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$@"; }
  } >"$tmp/apt.log" 2>&1 || echo "$name: apt-get install $* failed" >&2
}

# The open LP solvers the scripts compare with: `clp` (Debian coinor-clp) and
# `glpsol` (glpk-utils), installed with apt-get when missing (bench_install).
# Sets have_clp and have_glp (1 when the solver can run) and says plainly
# which ones the script runs without.
bench_peers() {
  local name=$1 missing=()
  have_clp=0
  have_glp=0
  if [ "${NO_PEERS:-0}" = 1 ]; then
    echo "$name: NO_PEERS=1, running without the peer solvers" >&2
    return 0
  fi
  command -v clp >/dev/null || missing+=(coinor-clp)
  command -v glpsol >/dev/null || missing+=(glpk-utils)
  bench_install "$name" "${missing[@]}"
  if command -v clp >/dev/null; then have_clp=1; else
    echo "$name: clp not installed (apt-get install coinor-clp): running without it" >&2
  fi
  if command -v glpsol >/dev/null; then have_glp=1; else
    echo "$name: glpsol not installed (apt-get install glpk-utils): running without it" >&2
  fi
}

# Time ratio a / b, times below 1 ms counted as 1 ms; "-" when either is.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {
  if (a == "-" || b == "-") { print "-"; exit }
  a = a < 0.001 ? 0.001 : a; b = b < 0.001 ? 0.001 : b; printf "%.2f", a / b }'; }

# Runs the command under the time limit, again while a run takes less than
# 1 s and up to $repeat runs (default 1), with its output in $tmp/out (of the
# last run); sets wall and cpu (least over the runs, "-" after a time-out).
timed() {
  local TIMEFORMAT='%3R %3U %3S' r w u s rc
  wall=-
  cpu=-
  for ((r = 0; r < ${repeat:-1}; r++)); do
    { time timeout "$peer_timeout" "$@" >"$tmp/out" 2>&1; } 2>"$tmp/time"
    rc=$?
    # The time report is the last line (the command's own output went to out).
    read -r w u s < <(tail -1 "$tmp/time")
    if [ "$rc" = 124 ]; then wall=-; cpu=-; return; fi
    bench_highs_time
    wall=$(awk -v a="$wall" -v b="$w" 'BEGIN { print (a == "-" || b < a) ? b : a }')
    cpu=$(awk -v a="$cpu" -v b="$u" -v c="$s" 'BEGIN { t = b + c; printf "%.3f", (a == "-" || t < a) ? t : a }')
    awk -v w="$w" 'BEGIN { exit !(w >= 1) }' && break
  done
}
# The time of the clock in force ($clock: wall or cpu) that timed() left.
pick() { if [ "$clock" = wall ]; then echo "$wall"; else echo "$cpu"; fi; }

# Prints the head of a result table (the clock line, the column names $1
# and a rule) and starts the rows file, $rows_file, empty.
bench_table_start() {
  echo "times: whole process, $clock clock, least of up to ${repeat:-1} runs (runs below 1 s)"
  echo "$1"
  printf '%*s\n' ${#1} '' | tr ' ' '-'
  rows_file="$tmp/rows"
  : >"$rows_file"
}

# The open MIP solvers bench/miplib.sh compares with: `cbc` (Debian
# coinor-cbc), installed with apt-get when missing, and HiGHS (bench_highs).  Sets have_cbc and have_highs (1 when the
# solver can run) and says which ones the script runs without.
bench_mip_peers() {
  local name=$1
  have_cbc=0
  have_highs=0
  if [ "${NO_PEERS:-0}" = 1 ]; then
    echo "$name: NO_PEERS=1, running without the peer solvers" >&2
    return 0
  fi
  command -v cbc >/dev/null || bench_install "$name" coinor-cbc
  if command -v cbc >/dev/null; then have_cbc=1; else
    echo "$name: cbc not installed (apt-get install coinor-cbc): running without it" >&2
  fi
  bench_highs "$name"
}

# HiGHS, the peer of the LP and MIP sets: the `highs` program when one is on
# the path, else the npm package `highs` run by node through bench/highs.cjs
# (installed with `npm install --prefix $HIGHS_NPM highs`, HIGHS_NPM default
# $build/highs, when node and npm are there, unless BENCH_INSTALL=0).  Sets
# have_highs (1 when HiGHS can run) and highs_cmd (the command, to which the
# scripts add --model_file and --time_limit); says when the script runs
# without it.  The package reads LP files only: bench_highs_model makes one.
bench_highs() {
  local name=$1
  have_highs=0
  highs_cmd=()
  [ "${NO_PEERS:-0}" = 1 ] && return 0
  if command -v highs >/dev/null; then
    have_highs=1
    highs_cmd=(highs)
    return 0
  fi
  export HIGHS_NPM="${HIGHS_NPM:-$build/highs}"
  if [ ! -d "$HIGHS_NPM/node_modules/highs" ] && [ "${BENCH_INSTALL:-1}" != 0 ] &&
     command -v npm >/dev/null; then
    echo "$name: installing the npm package highs in $HIGHS_NPM" >&2
    mkdir -p "$HIGHS_NPM"
    npm install --prefix "$HIGHS_NPM" --no-audit --no-fund highs >"$tmp/npm.log" 2>&1 ||
      echo "$name: npm install highs failed" >&2
  fi
  if command -v node >/dev/null && [ -d "$HIGHS_NPM/node_modules/highs" ] &&
     cmake --build "$build" --target zlvconvert >"$tmp/build.log" 2>&1; then
    have_highs=1
    highs_cmd=(node bench/highs.cjs)
  else
    echo "$name: highs not found (a highs program, or node and npm for the npm package): running without it" >&2
  fi
}

# For a run of bench/highs.cjs, sets w (elapsed), u (user) and s (system
# seconds) of the run just timed to the times of the solve call it reported
# in $tmp/out (the process's own start, node's and the WebAssembly module's,
# which the highs program does not have, left out); nothing for other
# solvers.
bench_highs_time() {
  local line
  line=$(sed -n 's/^Solve seconds *: *cpu \([0-9.]*\) wall \([0-9.]*\)$/\1 \2/p' "$tmp/out")
  [ -n "$line" ] || return 0
  read -r u w <<<"$line"
  s=0
}

# The model file to give HiGHS for the MPS file $1, in highs_file: $1 itself
# for the highs program, an LP file with generated names beside it (written
# by zlvconvert, outside the timed run) for the npm package.
bench_highs_model() {
  highs_file=$1
  [ "${highs_cmd[0]:-}" = node ] || return 0
  highs_file="${1%.mps}.highs.lp"
  "$build/examples/zlvconvert" "$1" "$highs_file" RLP >/dev/null 2>&1 || highs_file=$1
}

# One solver's result on one model for bench/all.sh's summary: with
# BENCH_RECORDS set, appends "set solver model result seconds" (tab
# separated) to that file; result is ok, wrong or fail (see bench_result).
bench_record() {
  [ -n "${BENCH_RECORDS:-}" ] || return 0
  printf '%s\t%s\t%s\t%s\t%s\n' "$bench_name" "$1" "$2" "$3" "${4:--}" >>"$BENCH_RECORDS"
}

# The result of a run that ended with status $1 (as zlvsolve prints it) and
# objective error $2 (relerr's output): ok when optimal within $3 (default
# 1e-6) of the target, wrong when it says optimal, infeasible or unbounded
# against a known finite optimum, fail otherwise (limits, errors, time-outs).
bench_result() {
  case "$1" in
    optimal*) awk -v e="$2" -v t="${3:-1e-6}" 'BEGIN {
      print (e != "-" && e + 0 <= t + 0) ? "ok" : "wrong" }' ;;
    infeasible* | unbounded* | *"infeasible or unbounded"*) echo wrong ;;
    *) echo fail ;;
  esac
}
