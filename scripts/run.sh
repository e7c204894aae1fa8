#!/usr/bin/env bash
# Installs what is missing, builds the three programs (and nothing else), writes
# what a working folder lacks of the demo graphics and the sample level glade.89y,
# says where the programs are, and opens the editor in that folder. The folder is
# ./demo, or the one given as the first argument.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(realpath -m "${1:-$root/demo}")
bin=$root/build-run/bin

"$root/scripts/install-packages.sh" run
# Tests and benchmarks stay out of this build: the programs need none of their packages.
# The programs land in one folder, to put on PATH.
cmake -S "$root" -B "$root/build-run" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORIN_TESTS=OFF \
    -DVORIN_BENCH=OFF -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$bin"
cmake --build "$root/build-run" -j"$(nproc)"

"$root/scripts/demo-folder.sh" "$bin/vorin-demo-graphics" "$work"

cat >&2 <<MSG

The programs are in $bin:
    vorin-editor  vorin-level  vorin-demo-graphics
To run them by name in this shell, as the README does:
    export PATH="$bin:\$PATH"
Or install them, with their manual pages and vorin-level's completion and Tiled extension
(Debian puts ~/.local/bin on PATH from the next login):
    cmake --install "$root/build-run" --prefix ~/.local
The demo folder is $work; type glade.89y under Load Level and press the button.

MSG

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<MSG
There is no display to open the editor on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Run it on a desktop, or under a virtual X server:
    xvfb-run -a -s '-screen 0 1024x768x24' bash scripts/run.sh
xvfb-run comes with Debian's xvfb and xauth packages, which this script does not install:
    sudo apt-get install xvfb xauth
MSG
    exit 1
fi

cd "$work"
exec "$bin/vorin-editor"
