#!/usr/bin/env bash
# Builds the fuzz targets with clang (in build-fuzz/) and runs one for a bounded time:
#   tools/run-fuzzer.sh <target> [seconds]
# Seeds come from fuzz/seeds/<target>/ when present; new inputs go to fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: run-fuzzer.sh <target> [seconds]}
seconds=${2:-60}

tools/install-deps.sh
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DSV_FUZZ=ON -DSV_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j2 --target "$target"
mkdir -p "fuzz/corpus/$target"
seeds=()
[ -d "fuzz/seeds/$target" ] && seeds+=("fuzz/seeds/$target")
"build-fuzz/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    "fuzz/corpus/$target" "${seeds[@]}"
