#!/usr/bin/env bash
# Installs what Sorvela needs, builds it and starts it: bash run.sh [ARGS...]
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
exec build/bin/sorvela "$@"
