#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual pages render without a warning, and each names everything its
# program's --help lists: vorin-level(1) has a section for every command, headed
# by the command's usage line and naming each of its options, and the options
# that every command shares, with the general ones, in OPTIONS.
# Usage: man_pages_test.sh MAN_DIR VORIN_LEVEL VORIN_EDITOR VORIN_DEMO_GRAPHICS
set -uo pipefail
. "$(dirname "$0")/TestLib.sh"
man_dir=$1 level=$2 editor=$3 demo=$4

# The page as a reader sees it, one paragraph a line (no line is broken), in
# UTF-8: a hyphen written without its backslash shows as U+2010 and no longer
# matches the option a reader would type.
render() { LC_ALL=C.UTF-8 MANWIDTH=2000 man -l "$man_dir/$1.1.gz" 2>/dev/null; }
# names TEXT WORD: the text holds the word, not as part of a longer option.
names() { grep -qE -- "(^|[^a-zA-Z-])$2([^a-zA-Z-]|\$)" <<<"$1"; }
# The lines of a section (a heading at the margin) or of a subsection (three in).
section() { sed -n "/^$2\$/,/^[^ ]/p" <<<"$1" | sed '1d;$d'; }
subsection() { awk -v head="   $2" '$0 == head { on = 1; next } /^ ? ? ?[^ ]/ { on = 0 } on' <<<"$1"; }

for page in vorin-level vorin-editor vorin-demo-graphics; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$man_dir/$page.1.gz" 2>&1 >/dev/null)
    check "$page(1) renders without warnings: $warnings" [ -z "$warnings" ]
    check "$page(1) names its program in NAME" grep -q "^       $page - " <<<"$(render "$page")"
done

# vorin-level: the commands, each with its options.
text=$(render vorin-level)
commands=$(level_commands "$level")
check "vorin-level --help lists no command" [ -n "$commands" ]
shared=""
first=1
for command in $commands; do
    options=$("$level" "$command" --help | help_options)
    if [ $first -eq 1 ]; then shared=$options; first=0
    else shared=$(comm -12 <(echo "$shared") <(echo "$options")); fi
done
for command in $commands; do
    help=$("$level" "$command" --help)
    usage=$(sed -n '1s/^Usage: //p' <<<"$help" | sed 's/ *$//')
    part=$(subsection "$text" "$usage")
    if [ -z "$part" ]; then fail "vorin-level(1) has no section headed '$usage'"; continue; fi
    ok
    for option in $(help_options <<<"$help" | comm -23 - <(echo "$shared")); do
        check "vorin-level(1) names $option under $command" names "$part" "$option"
    done
done
general=$(section "$text" OPTIONS)
for option in $shared $("$level" --help | sed -n '/^Options:/,$p' | help_options); do
    check "vorin-level(1) names $option in OPTIONS" names "$general" "$option"
done

# The editor and the demo tool: every option their help names.
for program in "$editor" "$demo"; do
    name=$(basename "$program")
    text=$(render "$name")
    for option in $("$program" --help | help_options); do
        check "$name(1) names $option" names "$text" "$option"
    done
done

finish
