#!/usr/bin/env bash
# Installs what Sorvela needs, builds it with warnings as errors and runs every test, then
# builds again with AddressSanitizer and UndefinedBehaviorSanitizer and runs the tests once
# more (without -Werror there: GCC's flow warnings misfire on instrumented code).
# SORVELA_SKIP_SANITIZE=1 leaves out the second pass.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
jobs=$(nproc)

# The same sources built again (another clone, an earlier run's sanitizer pass) come from
# the compiler cache; paths inside this folder are hashed relative to it.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVELA_WERROR=ON "${launcher[@]}"
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

if [ "${SORVELA_SKIP_SANITIZE:-0}" != 1 ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSORVELA_SANITIZE=ON -DSORVELA_BENCH=OFF "${launcher[@]}"
  cmake --build build-asan -j"$jobs"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  (cd build-asan && ctest --output-on-failure -j"$jobs")
fi
