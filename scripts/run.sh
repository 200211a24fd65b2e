#!/usr/bin/env bash
# Installs what is missing, builds the viewer and starts it on the display
# named by DISPLAY.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target mandelbrot
exec build/viewer/mandelbrot "$@"
