#!/usr/bin/env bash
# Runs the monkey test of the main window (seeded random use of the real window) for
# longer than CI does. Builds only the monkey, in build/ (or build-asan/ with --sanitize).
#   tools/run-monkey.sh --seed N --steps M     one seed; replays a seed CI printed
#   tools/run-monkey.sh --minutes M            seed after seed until M minutes are up
#   tools/run-monkey.sh --keep ...             keeps each run's folder (books, steps.log)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
flags=(-DSV_WERROR=ON)
args=()
for arg in "$@"; do
    if [ "$arg" = "--sanitize" ]; then
        build_dir=build-asan
        flags+=(-DSV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
    else
        args+=("$arg")
    fi
done

tools/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build_dir" --target monkey_test -j2
QT_QPA_PLATFORM=offscreen "$build_dir/tests/widgets/monkey/monkey_test" "${args[@]}"
