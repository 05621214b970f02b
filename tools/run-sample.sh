#!/usr/bin/env bash
# Builds the reader and opens the sample Publication in it. Without a display it prints
# the sample's svptool dump instead. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build -G Ninja -DSV_WERROR=ON >/dev/null
cmake --build build -j2 --target svreader svptool sample_publication
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/src/svreader/svreader build/samples/sample.svp
fi
echo "No display: showing the sample's structure instead (svptool dump)." >&2
build/tools/svptool/svptool dump build/samples/sample.svp
