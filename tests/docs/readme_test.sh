#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every command line of the README's shell blocks, as written, in a demo folder
# filled as scripts/run.sh fills it, with the installed programs on PATH and a
# home of the test's own: each must succeed. Each block starts in the demo
# folder, and its lines run one after the other in one shell, as a reader types
# them. The lines that build or install the project, or open a window, are
# named and passed over: CI, the package check and the end-to-end tests run those.
# Usage: readme_test.sh SOURCE_DIR INSTALL_PREFIX
set -uo pipefail
. "$(dirname "$0")/TestLib.sh"
source_dir=$1 prefix=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# What is passed over, and why.
skipped() {
    case $1 in
    "bash scripts/install-packages.sh "*) echo "installs Debian packages: every script runs it" ;;
    "bash scripts/"*) echo "builds and runs the project: CI runs it" ;;
    "cmake "*) echo "builds or installs the project: this test runs on such an install" ;;
    "cd build && cpack "* | "sudo apt install "*) echo "the package: scripts/package-test.sh" ;;
    vorin-editor | "vorin-editor "*) echo "opens the editor's window" ;;
    "tiled "*) echo "opens Tiled's window" ;;
    *) return 1 ;;
    esac
}

demo=$scratch/demo
mkdir -p "$scratch/home"
export HOME=$scratch/home PATH=$prefix/bin:$PATH
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME VORIN_LEVEL
check "the demo folder is filled as run.sh fills it" \
    bash "$source_dir/scripts/demo-folder.sh" "$prefix/bin/vorin-demo-graphics" "$demo" >/dev/null

# The blocks' lines, each block opened by a line "BLOCK"; comments and blank lines dropped.
lines=$(awk '/^```sh$/ { print "BLOCK"; on = 1; next } /^```/ { on = 0 } on' \
    "$source_dir/README.md" | sed -E 's/(^|[[:space:]]+)#.*$//' | sed '/^[[:space:]]*$/d')
ran=0
while IFS= read -r line; do
    if [ "$line" = BLOCK ]; then
        here=$demo
        continue
    fi
    if reason=$(skipped "$line"); then
        echo "passed over ($reason): $line"
        continue
    fi
    # Each line in a shell of its own, in the folder where the line before it left off.
    if (cd "$here" && eval "$line" && pwd >"$scratch/where") >"$scratch/log" 2>&1 </dev/null; then
        here=$(cat "$scratch/where")
        echo "ran in ${here/#$scratch/<scratch>}: $line"
        ran=$((ran + 1))
        ok
    else
        fail "'$line' failed in ${here/#$scratch/<scratch>}: $(cat "$scratch/log")"
    fi
done <<<"$lines"

check "the README has no command to run" [ "$ran" -gt 0 ]
finish
