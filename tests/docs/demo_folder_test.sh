#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/demo-folder.sh fills a folder with what is missing of the demo graphics
# and the sample level, and never replaces a designer's own file: the README invites
# `run.sh DIR` on a folder of one's own.
# Usage: demo_folder_test.sh SOURCE_DIR VORIN_DEMO_GRAPHICS
set -uo pipefail
. "$(dirname "$0")/TestLib.sh"
script=$1/scripts/demo-folder.sh tool=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The files the tool writes, to compare the folder's new files with.
demo=$scratch/demo
if ! { "$tool" "$demo" && "$tool" --sample-level "$demo/glade.89y"; } >/dev/null; then
    echo "FAIL: $tool wrote no demo folder"
    exit 1
fi
files=(main.vrnx.89y backgraph.89y glade.89y)

# Each case: the files the folder holds before, as the designer's own.
for own in "" main.vrnx.89y backgraph.89y glade.89y "main.vrnx.89y backgraph.89y"; do
    work=$scratch/case${own:+-${own// /-}}
    mkdir -p "$work"
    for f in $own; do printf 'own %s\n' "$f" >"$work/$f"; done
    if ! out=$(bash "$script" "$tool" "$work" 2>&1); then
        fail "with ${own:-nothing} of its own: demo-folder.sh failed: $out"
        continue
    fi
    for f in "${files[@]}"; do
        if [[ " $own " == *" $f "* ]]; then
            check "with ${own:-nothing} of its own: $f was replaced" \
                cmp -s "$work/$f" <(printf 'own %s\n' "$f")
            if grep -qF "wrote $work/$f " <<<"$out"; then
                fail "with ${own:-nothing} of its own: it says it wrote $f: $out"
            else ok; fi
        else
            check "with ${own:-nothing} of its own: $f is not the demo's" \
                cmp -s "$demo/$f" "$work/$f"
            check "with ${own:-nothing} of its own: no line 'wrote $work/$f (N bytes)': $out" \
                grep -qxF "wrote $work/$f ($(stat -c %s "$demo/$f") bytes)" <<<"$out"
        fi
    done
    check "with ${own:-nothing} of its own: more than the three files are left: $(ls -A "$work")" \
        [ "$(ls -A "$work" | sort)" = "$(printf '%s\n' "${files[@]}" | sort)" ]
done

finish
