#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fills a working folder as scripts/run.sh leaves it for a newcomer: the demo
# graphics when they are missing, and the sample level glade.89y (the level of
# the README's picture) when it is missing, so that edits to it stay.
# Usage: demo-folder.sh VORIN_DEMO_GRAPHICS DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "Usage: demo-folder.sh VORIN_DEMO_GRAPHICS DIR" >&2; exit 2; }
tool=$1 work=$2

mkdir -p "$work"
if [ ! -f "$work/main.vrnx.89y" ] || [ ! -f "$work/backgraph.89y" ]; then
    "$tool" "$work"
fi
if [ ! -e "$work/glade.89y" ]; then
    "$tool" --sample-level "$work/glade.89y"
fi
