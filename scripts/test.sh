#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit and window
# tests, the end-to-end tests under Xvfb, the same model tests in a sanitizer
# build, and bounded fuzzing runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-packages.sh" build test fuzz

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$jobs"
(cd "$root/build" && ctest --output-on-failure -j"$jobs" --timeout 600)

# The model and window tests once more with address and undefined-behaviour checks.
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVORIN_SANITIZE=ON \
    -DVORIN_BENCH=OFF >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1 \
    ctest --output-on-failure -j"$jobs" --timeout 900 -LE e2e)

"$root/scripts/fuzz.sh"
