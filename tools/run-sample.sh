#!/usr/bin/env bash
# Builds the reader and shows the sample Publication: for now its svptool dump (the reader
# window will take over). Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build -G Ninja -DSV_WERROR=ON >/dev/null
cmake --build build -j2 --target svptool sample_publication
build/tools/svptool/svptool dump build/samples/sample.svp
