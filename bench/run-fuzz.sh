#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer + AddressSanitizer) and runs each for a
# bounded time: bench/run-fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# Corpora and any crash inputs land in build-fuzz/fuzz/<target>.work/ (the program itself
# is build-fuzz/fuzz/<target>).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSORVELA_FUZZ=ON -DSORVELA_SANITIZE=ON -DSORVELA_BENCH=ON >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in bench/fuzz/fuzz_*.cpp; do [ -e "$f" ] && targets+=("$(basename "$f" .cpp)"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets"; exit 0; }
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
status=0
for t in "${targets[@]}"; do
  dir=build-fuzz/fuzz/$t.work
  mkdir -p "$dir/corpus"
  seeds=bench/fuzz/seeds/$t
  [ -d "$seeds" ] && cp -n "$seeds"/* "$dir/corpus/" 2>/dev/null || true
  echo "== $t for ${seconds}s"
  (cd "$dir" && "../$t" -max_total_time="$seconds" -print_final_stats=1 corpus) 2>&1 \
    | grep -E "stat::number_of_executed_units|stat::peak_rss|ERROR|SUMMARY|Test unit written" || status=1
done
exit $status
