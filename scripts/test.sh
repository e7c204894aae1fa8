#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the tests of each
# library and program, the end-to-end tests under Xvfb, the package check, the
# same tests in a sanitizer build, and bounded fuzzing runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-packages.sh" build test fuzz

# Warnings fail the build here, so none creep in.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORIN_WERROR=ON
cmake --build "$root/build" -j"$jobs"
(cd "$root/build" && ctest --output-on-failure -j"$jobs" --timeout 600)

bash "$root/scripts/package-test.sh" "$root/build"

# The tests once more with address, leak and undefined-behaviour checks; the
# end-to-end tests drive the optimised programs above.
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVORIN_SANITIZE=ON \
    -DVORIN_WERROR=ON -DVORIN_BENCH=OFF
cmake --build "$root/build-asan" -j"$jobs"
(cd "$root/build-asan" && . "$root/scripts/sanitizer-env.sh" &&
    ctest --output-on-failure -j"$jobs" --timeout 900 -LE e2e)

"$root/scripts/fuzz.sh"
