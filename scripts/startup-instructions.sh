#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The instructions the editor's start-up takes until its window is mapped, against the
# window of its controls alone (bench/controls_window), counted by callgrind over every
# thread of each program on a private Xvfb. A count ends where the program maps its window:
# callgrind dumps right after the first xcb_map_window. Unlike a time, the count hardly moves
# with the machine's load.
#
# The editor starts warm (its Graphs folder written by a first start) on the start-up
# benchmark's full graphics, ten sets of 100 tiles and the 62 pieces, or on the graphics
# files of GRAPHICS_DIR. Nothing is built: BUILD_DIR is a configured and built tree.
#
# Usage: startup-instructions.sh BUILD_DIR [GRAPHICS_DIR]
#   ROUNDS=N  starts of each program, alternating (default 3); the medians are compared.
# Needs valgrind and Xvfb (Debian: apt-get install valgrind xvfb).
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "Usage: startup-instructions.sh BUILD_DIR [GRAPHICS_DIR]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
graphics=${2:-}
rounds=${ROUNDS:-3}
editor=$build/app/vorin-editor
controls=$build/bench/controls_window
writer=$build/bench/startup_benchmark
for tool in valgrind Xvfb; do
    command -v "$tool" >/dev/null || { echo "startup-instructions: $tool is not installed" >&2; exit 1; }
done
for program in "$editor" "$controls"; do
    [ -x "$program" ] || { echo "startup-instructions: $program is not built" >&2; exit 1; }
done

tmp=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$tmp/work" "$tmp/runtime"
chmod 700 "$tmp/runtime"
if [ -n "$graphics" ]; then
    for f in main.vrnx.89y backgraph.89y dass.bmp; do
        [ -e "$graphics/$f" ] && cp "$graphics/$f" "$tmp/work/"
    done
else
    [ -x "$writer" ] || { echo "startup-instructions: $writer is not built" >&2; exit 1; }
    "$writer" --write-graphics "$tmp/work"
fi

# The server picks a free display and writes its number to the file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" \
    2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
[ -s "$tmp/display" ] || { echo "startup-instructions: Xvfb did not start" >&2; exit 1; }
display=$(cat "$tmp/display")
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$tmp/runtime
unset WAYLAND_DISPLAY

# The instructions of one start of the program until its window is mapped.
count() {
    local out=$tmp/callgrind
    (cd "$tmp/work" && exec valgrind --tool=callgrind --dump-after=xcb_map_window \
        --callgrind-out-file="$out.%p" "$1" >"$tmp/program.log" 2>&1) &
    local pid=$!
    local dump=$out.$pid.1
    for _ in $(seq 1200); do
        grep -q '^totals:' "$dump" 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if ! grep -q '^totals:' "$dump" 2>/dev/null; then
        echo "startup-instructions: $1 mapped no window; it said:" >&2
        tail -20 "$tmp/program.log" >&2
        exit 1
    fi
    sed -n 's/^totals: *//p' "$dump"
    rm -f "$out".*
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

count "$editor" >/dev/null  # the first start writes the Graphs folder
editorCounts=()
controlsCounts=()
for ((i = 0; i < rounds; i++)); do
    editorCounts+=("$(count "$editor")")
    controlsCounts+=("$(count "$controls")")
done
e=$(printf '%s\n' "${editorCounts[@]}" | median)
c=$(printf '%s\n' "${controlsCounts[@]}" | median)
echo "instructions to the mapped window, every thread (callgrind, $rounds starts each):"
echo "  editor, warm:        ${editorCounts[*]}"
echo "  controls-only:       ${controlsCounts[*]}"
awk -v e="$e" -v c="$c" 'BEGIN {
    printf "median: editor %.1f M, controls-only %.1f M; editor / controls-only = %.3f (target at most 1.10)\n",
        e / 1e6, c / 1e6, e / c }'
