#!/usr/bin/env bash
# Builds the fuzz targets with clang (in build-fuzz/) and runs them for a bounded time:
#   tools/run-fuzzer.sh <target> [seconds]   one fuzzer, 60 s unless told
#   tools/run-fuzzer.sh --all [seconds]      every fuzzer in turn, 20 s each unless told (CI)
# Seeds come from fuzz/seeds/<target>/ when present; new inputs go to fuzz/corpus/<target>/.
# A crash, a sanitizer report, an input slower than 10 s or above 2 GB stops the run with
# the fuzzer's report and a non-zero exit.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: run-fuzzer.sh <target>|--all [seconds]}

tools/install-deps.sh
CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DSV_FUZZ=ON -DSV_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ "$target" = "--all" ]; then
    seconds=${2:-20}
    cmake --build build-fuzz -j2 --target fuzzers
    mapfile -t targets < <(cat build-fuzz/fuzz/fuzzers.txt)
else
    seconds=${2:-60}
    cmake --build build-fuzz -j2 --target "$target"
    targets=("$target")
fi

export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for t in "${targets[@]}"; do
    mkdir -p "fuzz/corpus/$t"
    seeds=()
    [ -d "fuzz/seeds/$t" ] && seeds+=("fuzz/seeds/$t")
    log="build-fuzz/fuzz/$t.log"
    echo "== $t: ${seconds} s"
    if ! "build-fuzz/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="build-fuzz/$t-" -print_final_stats=1 \
        "fuzz/corpus/$t" "${seeds[@]}" >"$log" 2>&1; then
        tail -n 80 "$log" >&2
        echo "$t failed; the input is saved as build-fuzz/$t-*" >&2
        exit 1
    fi
    grep -E '^(#[0-9]+.*(INITED|DONE)|stat::number_of_executed_units)' "$log" || true
done
