#!/usr/bin/env bash
# Builds and runs the benchmark programs and prints one table: each figure's goal, the
# median of its ours / floor ratios, their quartiles and the verdict. Exits non-zero when
# a goal is missed, an output is wrong or a program fails.
#
#   bench/run.sh [BUILD_DIR [PROGRAM...]]
#
# BUILD_DIR defaults to build/ beside this folder (configured with the benchmarks on);
# PROGRAM names such as bench_codes pick some; by default every bench_* program runs.
# Each program's own output is kept in BUILD_DIR/bench/logs/PROGRAM.log.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
shift || true
build=$(cd "$build" && pwd) || { echo "run.sh: no build folder $build" >&2; exit 2; }

programs=("$@")
if ((${#programs[@]} == 0)); then
  for src in "$here"/bench_*.cpp; do
    programs+=("$(basename "$src" .cpp)")
  done
fi

# Builds only what is measured, two jobs at most: the machine may be shared.
cmake --build "$build" -j2 --target "${programs[@]}" >/dev/null || {
  echo "run.sh: building ${programs[*]} failed" >&2
  exit 2
}

logs=$build/bench/logs
mkdir -p "$logs"
table=$(mktemp)
trap 'rm -f "$table"' EXIT
status=0
for p in "${programs[@]}"; do
  echo "running $p ..." >&2
  start=$(date +%s)
  "$build/bench/$p" >"$logs/$p.log" 2>&1
  rc=$?
  echo "  $p: exit $rc after $(( $(date +%s) - start )) s" >&2
  if grep -q '^@figure' "$logs/$p.log"; then
    grep '^@figure' "$logs/$p.log" >>"$table"
  else
    printf '@figure\t%s\t%s\t-\t-\t-\t-\t-\tFAILED\n' "$p" "no figures (exit $rc, see $logs/$p.log)" >>"$table"
  fi
  ((rc == 0)) || status=1
done

printf '\n%-18s %-64s %6s %8s %15s %7s  %s\n' program figure goal median quartiles rounds verdict
awk -F '\t' '{
  goal = ($4 == "nan") ? "-" : $4
  q = ($6 == "-") ? "-" : sprintf("%s-%s", $6, $7)
  printf "%-18s %-64s %6s %8s %15s %7s  %s\n", $2, $3, goal, $5, q, $8, $9
}' "$table"
missed=$(awk -F '\t' '$9 == "MISSED" || $9 == "WRONG" || $9 == "FAILED"' "$table" | wc -l)
echo
echo "$(awk -F '\t' '$9 == "met"' "$table" | wc -l) met, $missed missed or wrong, $(awk -F '\t' '$9 == "info"' "$table" | wc -l) shown without a goal"
exit $status
