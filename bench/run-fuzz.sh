#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer; every library they link carries the coverage instrumentation
# too) and runs each for a bounded time, leak detection on, each input held to 2 GB and 10 s:
# bench/run-fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# Corpora and any crash inputs land in build-fuzz/fuzz/<target>.work/ (the program itself
# is build-fuzz/fuzz/<target>). The last line per target gives the coverage reached
# ("cov" edges, "ft" features).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSORVELA_FUZZ=ON -DSORVELA_SANITIZE=ON -DSORVELA_BENCH=ON "${launcher[@]}" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in bench/fuzz/fuzz_*.cpp; do [ -e "$f" ] && targets+=("$(basename "$f" .cpp)"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets"; exit 0; }
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2 # the machine is shared with other builds
cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"
# Leaks are findings too: libFuzzer reports an input whose run leaves memory behind. What the
# system's libraries keep for the life of the process is named in the tests' suppressions.
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
status=0
for t in "${targets[@]}"; do
  dir=build-fuzz/fuzz/$t.work
  mkdir -p "$dir/corpus"
  seeds=bench/fuzz/seeds/$t
  [ -d "$seeds" ] && cp -n "$seeds"/* "$dir/corpus/" 2>/dev/null || true
  echo "== $t for ${seconds}s"
  (cd "$dir" && "../$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 corpus) 2>&1 \
    | grep -E "DONE|stat::number_of_executed_units|stat::peak_rss|ERROR|SUMMARY|Test unit written" || status=1
done
exit $status
