#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vorin-level's bash completion, run in bash with bash-completion loaded as a
# shell loads it: it offers exactly the commands and each command's options that
# the program's own --help lists, and for file names only what the command or
# option takes.
# Usage: completion_test.sh COMPLETION_FILE VORIN_LEVEL
# The lists that the help texts give are words, split on purpose.
# shellcheck disable=SC2046,SC2086
set -uo pipefail
. "$(dirname "$0")/TestLib.sh"
completion=$(realpath "$1") level=$2
loader=/usr/share/bash-completion/bash_completion
[ -f "$loader" ] || { echo "FAIL: $loader is missing (the bash-completion package)"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# completions LINE: what the completion offers at the end of LINE, sorted, one a
# line. The words are split as bash splits them, "=" a word of its own.
completions() {
    (cd "$scratch/files" && bash --norc --noprofile -c '
        . "$1"; . "$2"; line=$3
        words=()
        read -ra raw <<<"$line"
        for w in "${raw[@]}"; do
            while [[ $w == *=* ]]; do
                [[ -n ${w%%=*} ]] && words+=("${w%%=*}")
                words+=("="); w=${w#*=}
            done
            [[ -n $w ]] && words+=("$w")
        done
        [[ $line == *" " ]] && words+=("")
        COMP_WORDS=("${words[@]}") COMP_CWORD=$((${#words[@]} - 1))
        COMP_LINE=$line COMP_POINT=${#line}
        _vorin_level vorin-level "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$loader" "$completion" "$1")
}
# expect LINE EXPECTED...: the completion offers exactly these.
expect() {
    local line=$1; shift
    local got want
    got=$(completions "$line" | paste -sd' ')
    want=$(printf '%s\n' "$@" | sed '/^$/d' | sort | paste -sd' ')
    check "'$line' offers [$want], not [$got]" [ "$got" = "$want" ]
}

# From the program: the commands, the general options, each command's options.
commands=$(level_commands "$level")
check "vorin-level --help lists no command" [ -n "$commands" ]
mkdir -p "$scratch/files"
expect "vorin-level " $commands
expect "vorin-level -" $("$level" --help | long_options)
for command in $commands; do
    expect "vorin-level $command --" $("$level" "$command" --help | long_options)
done

# Files: what each command reads or writes, and folders to look further in. The two
# graphics files end in .89y but hold no level; pack takes main.vrnx.89y, a variable.
(cd "$scratch/files" && mkdir levels sheets &&
    touch lvl1.89y OLD.89Y main.vrnx.89y backgraph.89y game.89g map.tmx graphics.json \
        other.json notes.txt pic.png sheets/graphics.json sheets/tileset-0.png)
while IFS='|' read -r line offers; do
    # shellcheck disable=SC2086  # the offers are words
    expect "$line" $offers
done <<'CASES'
vorin-level info |OLD.89Y game.89g levels lvl1.89y sheets
vorin-level check --strict |OLD.89Y game.89g levels lvl1.89y sheets
vorin-level fix |OLD.89Y levels lvl1.89y sheets
vorin-level render |OLD.89Y levels lvl1.89y sheets
vorin-level render lvl1.89y -o |levels pic.png sheets
vorin-level render lvl1.89y --output |levels pic.png sheets
vorin-level render lvl1.89y --graphics |levels sheets
vorin-level render lvl1.89y --graphics=|levels sheets
vorin-level render lvl1.89y --graphics=sh|sheets
vorin-level render lvl1.89y --layers |bg both fg
vorin-level render lvl1.89y --scale |
vorin-level to-tmx lvl1.89y -o |levels map.tmx sheets
vorin-level from-tmx |levels map.tmx sheets
vorin-level from-tmx map.tmx -o |OLD.89Y levels lvl1.89y sheets
vorin-level pack lvl1.89y |OLD.89Y levels lvl1.89y main.vrnx.89y sheets
vorin-level pack lvl1.89y -o |game.89g levels sheets
vorin-level unpack |game.89g levels sheets
vorin-level unpack game.89g -o |levels sheets
vorin-level export-graphics -o |levels sheets
vorin-level build-graphics |graphics.json levels sheets
vorin-level build-graphics sheets/|sheets/graphics.json
vorin-level build-graphics graphics.json -o |levels sheets
vorin-level build-graphics graphics.json -o out --preview |levels pic.png sheets
vorin-level enable-tiled |
vorin-level bogus |
CASES

finish
