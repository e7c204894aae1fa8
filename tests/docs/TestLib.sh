# SPDX-License-Identifier: MIT
# What the shell tests of this folder share: counting checks and reading the
# programs' help texts, so that no list of commands or options is written twice.

passed=0 failed=0
ok() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); printf 'FAIL: %s\n' "$*"; }
# check DESCRIPTION COMMAND...: the command succeeds.
check() { local what=$1; shift; if "$@"; then ok; else fail "$what"; fi; }
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# Every option a help text names, once each: -x and --long-name standing alone
# (after a blank, "[", "|", "(" or ","), wherever the text names it.
help_options() {
    grep -oE '(^|[][:space:]|(,[])--?[a-zA-Z][a-zA-Z-]*' | sed -E 's/^[^-]+//' | sort -u
}
long_options() { help_options | grep -E '^--'; }

# The commands that `vorin-level --help` lists under "Commands:".
level_commands() {
    "$1" --help | sed -n '/^Commands:/,/^$/p' | sed -nE 's/^  ([a-z][a-z-]*)  .*/\1/p'
}
