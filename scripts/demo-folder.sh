#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fills a working folder as scripts/run.sh leaves it for a newcomer: each of the
# demo graphics files and the sample level glade.89y (the level of the README's
# picture) that is missing. A file that is there stays as it is: the folder may be
# a designer's own, with graphics of their own.
# Usage: demo-folder.sh VORIN_DEMO_GRAPHICS DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "Usage: demo-folder.sh VORIN_DEMO_GRAPHICS DIR" >&2; exit 2; }
tool=$1 work=$2

mkdir -p "$work"
missing=()
for f in main.vrnx.89y backgraph.89y; do
    [ -e "$work/$f" ] || [ -L "$work/$f" ] || missing+=("$f")
done
if [ ${#missing[@]} -eq 2 ]; then
    "$tool" "$work"
elif [ ${#missing[@]} -eq 1 ]; then
    # The tool writes both files, so they are made aside and only the missing one
    # is moved in. The folder aside is in the working folder, so the move is a
    # rename: the file appears whole or not at all, and a file that appeared in
    # the meantime is not replaced.
    aside=$(mktemp -d "$work/.demo-graphics.XXXXXX")
    trap 'rm -rf "$aside"' EXIT
    "$tool" "$aside" >/dev/null
    f=${missing[0]}
    mv -n "$aside/$f" "$work/$f"
    if [ ! -e "$aside/$f" ]; then
        echo "wrote $work/$f ($(stat -c %s "$work/$f") bytes)"
    fi
fi
if [ ! -e "$work/glade.89y" ]; then
    "$tool" --sample-level "$work/glade.89y"
fi
