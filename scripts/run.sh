#!/usr/bin/env bash
# Installs what is missing, builds the editor and the demo-graphics tool (and
# nothing else), writes the demo graphics and the sample level glade.89y into a
# working folder when they are missing, and opens the editor in that folder.
# The folder is ./demo, or the one given as the first argument.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$root/demo}

"$root/scripts/install-packages.sh" run
# Tests and benchmarks stay out of this build: opening the editor needs none of their packages.
cmake -S "$root" -B "$root/build-run" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORIN_TESTS=OFF \
    -DVORIN_BENCH=OFF
cmake --build "$root/build-run" -j"$(nproc)" --target vorin-editor vorin-demo-graphics

mkdir -p "$work"
if [ ! -f "$work/main.vrnx.89y" ] || [ ! -f "$work/backgraph.89y" ]; then
    "$root/build-run/demo-graphics/vorin-demo-graphics" "$work"
fi
# A sample level to load (type glade.89y under Load Level); written once, so edits to it stay.
if [ ! -e "$work/glade.89y" ]; then
    "$root/build-run/demo-graphics/vorin-demo-graphics" --sample-level "$work/glade.89y"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<MSG
There is no display to open the editor on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Run it on a desktop, or under a virtual X server:
    xvfb-run -a -s '-screen 0 1024x768x24' bash scripts/run.sh
MSG
    exit 1
fi

cd "$work"
exec "$root/build-run/app/vorin-editor"
