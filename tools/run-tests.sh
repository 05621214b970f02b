#!/usr/bin/env bash
# Builds everything and runs every test. With --sanitize the build uses ASan and UBSan
# (in build-asan/). Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
flags=(-DSV_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
    build_dir=build-asan
    flags+=(-DSV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi

tools/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build_dir" -j2
cd "$build_dir"
ctest --output-on-failure -j2
