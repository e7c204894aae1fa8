#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each program answers --version with the project's version, and the editor and
# the demo tool follow the command-line conventions, all without a display.
# Usage: versions_test.sh VERSION VORIN_LEVEL VORIN_EDITOR VORIN_DEMO_GRAPHICS
set -uo pipefail
. "$(dirname "$0")/TestLib.sh"
version=$1 level=$(realpath "$2") editor=$(realpath "$3") demo=$(realpath "$4")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

# run EXPECTED_STATUS PROGRAM ARGS...: runs it with a time limit, keeping its
# output in $out and $err; fails the check when the status differs.
run() {
    local expected=$1; shift
    timeout 60 "$@" >"$scratch/out" 2>"$scratch/err"
    local status=$?
    out=$(cat "$scratch/out") err=$(cat "$scratch/err")
    [ "$status" -eq "$expected" ] || fail "$* exited with $status, not $expected: $err"
}

for program in "$level" "$editor" "$demo"; do
    name=$(basename "$program")
    for option in --version -v; do
        run 0 "$program" "$option"
        check "$name $option prints '$name $version', not '$out'" [ "$out" = "$name $version" ]
        check "$name $option writes nothing on stderr: $err" [ -z "$err" ]
    done
    run 0 "$program" --help
    check "$name --help starts with its usage" [ "${out#Usage: "$name"}" != "$out" ]
done
# The editor opened no window for them: nothing was written into its folder.
check "the editor wrote files while answering" \
    [ -z "$(find "$scratch" -mindepth 1 ! -name out ! -name err)" ]

# Wrong usage: status 2, the usage on stderr, nothing on stdout. The editor learns
# which arguments are Qt's own from Qt, so it is given a window system to start.
for wrong in "$demo --bogus" "$demo a b" "env QT_QPA_PLATFORM=offscreen $editor --bogus" \
    "env QT_QPA_PLATFORM=offscreen $editor level.89y"; do
    # shellcheck disable=SC2086  # the words of the line are its arguments
    run 2 $wrong
    check "$wrong: usage on stderr: $err" grep -q 'Usage: ' <<<"$err"
    check "$wrong: nothing on stdout: $out" [ -z "$out" ]
done
# Without any display too: the editor tells a wrong argument before Qt looks for one.
run 2 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$editor" --bogus
check "the editor without a display names the argument it does not know: $err" \
    grep -q "argument '--bogus'" <<<"$err"
check "the editor without a display prints its usage: $err" grep -q 'Usage: ' <<<"$err"
run 2 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$editor" -style
check "a Qt option without its value is wrong usage: $err" grep -q 'Usage: ' <<<"$err"
# Qt's own options are Qt's: only what is left after them is wrong.
run 2 env QT_QPA_PLATFORM=offscreen "$editor" -style fusion --bogus
check "the editor names the argument it does not know: $err" grep -q "argument '--bogus'" <<<"$err"

finish
