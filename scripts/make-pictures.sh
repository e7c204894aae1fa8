#!/usr/bin/env bash
# Makes the pictures that ship with the editor from its own demo graphics, so
# they can be made again whenever the graphics or the window change:
#   app/icons/vorin-editor*.png  the desktop icon, cut from the Forest sample scene
#   docs/editor.png              the README screenshot: a level painted as a designer would,
#                                checked to be the demo's sample level
# Usage: make-pictures.sh [BUILD_DIR]   (default: build/ in the source root)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")

"$root/scripts/install-packages.sh" build test
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target vorin-editor vorin-demo-graphics

scratch=$(mktemp -d)
xvfb_pid='' editor_pid=''
cleanup() {
    set +e  # a killed child's status must not stop the rest of the clean-up
    for pid in $editor_pid $xvfb_pid; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
    rm -rf "$scratch"
}
trap cleanup EXIT

demo=$scratch/demo
"$build/demo-graphics/vorin-demo-graphics" "$demo" >/dev/null
"$build/demo-graphics/vorin-demo-graphics" --preview "$scratch/preview.png" >/dev/null

# PNG files without time stamps, so that an unchanged picture gives unchanged bytes.
save_png() { convert "$1" -strip -define png:exclude-chunks=date,time,tIME "$2"; }

# ---- The icon -------------------------------------------------------------
# The preview has, per tile set, a sheet of tiles on the left and a sample scene
# on the right, on a plain backdrop. Find the scenes from the backdrop rather
# than from the preview's layout numbers: mask the backdrop black, the rest white.
backdrop='#3A4A5A'
read -r pw ph < <(identify -format '%w %h\n' "$scratch/preview.png")
convert "$scratch/preview.png" -fill white +opaque "$backdrop" -fill black -opaque "$backdrop" \
    "$scratch/mask.png"
# Prints "first last" for each run of non-black pixels of a one-pixel-high or -wide
# picture; $1 is the txt: field holding the position (1 = x, 2 = y).
runs() {
    awk -F'[,:]' -v f="$1" 'NR > 1 {
        on = ($0 !~ /#000000/)
        if (on && !inside) { first = $f; inside = 1 }
        if (!on && inside) { print first, last; inside = 0 }
        last = $f
    } END { if (inside) print first, last }'
}
# The scenes are the last run of content columns, after the sheets.
read -r scene_left _ < <(convert "$scratch/mask.png" -scale "${pw}x1!" -threshold 0 -depth 8 \
    txt:- | runs 1 | tail -1)
# Down the first column of the scenes, each run is one scene; the third is Forest.
read -r forest_top forest_bottom < <(convert "$scratch/mask.png" \
    -crop "1x${ph}+${scene_left}+0" +repage -depth 8 txt:- | runs 2 | sed -n 3p)
cell=48  # the preview draws each 16-pixel sprite three times as large
if [ -z "${forest_top:-}" ] || [ $((forest_bottom - forest_top + 1)) -ne $((10 * cell)) ]; then
    echo "make-pictures.sh: the preview no longer has a 10-row Forest scene third" >&2
    exit 1
fi
# Ten by ten cells from the second column: the big tree with its vine on the ground.
convert "$scratch/preview.png" -crop "$((10 * cell))x$((10 * cell))+$((scene_left + cell))+${forest_top}" \
    +repage "$scratch/forest.png"
mkdir -p "$root/app/icons"
for size in 128 64 48; do
    frame=$((size >= 64 ? 2 : 1))
    convert "$scratch/forest.png" -filter box -resize "$((size - 2 * frame))x$((size - 2 * frame))" \
        -bordercolor "$backdrop" -border "$frame" "$scratch/icon-$size.png"
done
save_png "$scratch/icon-128.png" "$root/app/icons/vorin-editor.png"
save_png "$scratch/icon-64.png" "$root/app/icons/vorin-editor-64.png"
save_png "$scratch/icon-48.png" "$root/app/icons/vorin-editor-48.png"
echo "wrote $root/app/icons/vorin-editor.png (128), vorin-editor-64.png, vorin-editor-48.png"

# ---- The screenshot -------------------------------------------------------
# An X server of our own; -displayfd lets it pick a free display number.
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$scratch/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "make-pictures.sh: Xvfb did not start" >&2; exit 1; }
display=$(cat "$scratch/display")
export DISPLAY=":$display"

# The editor reads its graphics from its working folder.
(cd "$demo" && exec "$build/app/vorin-editor") >"$scratch/editor.log" 2>&1 &
editor_pid=$!
win=$(timeout 30 xdotool search --sync --name '^Vorin Pc Editor$' | head -1) || true
[ -n "$win" ] || { echo "make-pictures.sh: the editor window did not appear" >&2;
                   cat "$scratch/editor.log" >&2; exit 1; }
sleep 0.5

# Window positions, in pixels of the client area.
click() { xdotool mousemove --window "$win" "$1" "$2" click "${3:-1}"; sleep 0.15; }
to_cell() {   # ROW COL: a point inside that cell of the play field
    xdotool mousemove --window "$win" $((243 + 17 * $2 + 4)) $((19 + 17 * $1 + 4))
}
tile() { click $((16 + 17 * ($1 % 10) + 8)) $((16 + 17 * ($1 / 10) + 8)) 1; }
piece() { click $((240 + 17 * ($1 % 20) + 8)) $((456 + 17 * ($1 / 20) + 8)) 3; }
# A drag with BUTTON along a row or a column of the play field, one cell at a time
# (moves that arrive together reach the editor as one, and it paints only the
# cells it is told the pointer is in).
stroke() {
    local button=$1 r=$2 c=$3 r2=$4 c2=$5
    to_cell "$r" "$c"
    xdotool mousedown "$button"
    sleep 0.05
    while [ "$r" -ne "$r2" ] || [ "$c" -ne "$c2" ]; do
        r=$((r + (r2 > r) - (r2 < r))) c=$((c + (c2 > c) - (c2 < c)))
        to_cell "$r" "$c"
        sleep 0.03
    done
    xdotool mouseup "$button"
    sleep 0.1
}
paint() { stroke 1 "$@"; }                     # ROW COL ROW2 COL2 with the chosen tile
place() {     # ROW,COL ...: the chosen piece into each cell
    local at r c
    for at in "$@"; do IFS=, read -r r c <<<"$at"; stroke 3 "$r" "$c" "$r" "$c"; done
}
type_into() { click "$1" "$2"; xdotool type --delay 40 "$3"; sleep 0.1; }

type_into 140 364 Glade
type_into 124 396 40
type_into 124 428 60
type_into 156 458 Forest    # the whole name: the box completes what is typed
click 208 520               # New Level
sleep 0.8

# Tile numbers in the Forest palette (row by row, ten a row).
earth=1 earth_top=2 slope_up=14 under_up=15 slope_down=16 under_down=17
leaves=28 leaves_top=29 leaves_tl=30 leaves_tr=31 leaves_l=32 leaves_r=33
leaves_b=34 leaves_bl=35 leaves_br=36 trunk=45 knot=46 roots=47
cap_l=51 cap=52 cap_r=53 stem=54 small_mushrooms=55 stump=57 fern=58 vine=59
plank_l=62 plank=63 plank_r=64

# The ground: a grass line with a low hill, earth below.
tile $earth_top;  paint 19 0 19 13; paint 19 19 19 31; paint 18 15 18 17
tile $slope_up;   paint 18 14 18 14
tile $slope_down; paint 18 18 18 18
tile $under_up;   paint 19 14 19 14
tile $under_down; paint 19 18 19 18
tile $earth;      paint 19 15 19 17; for r in 20 21 22 23; do paint $r 0 $r 31; done
# A big tree: its crown, then the trunk with a knot and roots, a vine under the crown.
tile $leaves_tl; paint 9 2 9 2
tile $leaves_top; paint 9 3 9 7
tile $leaves_tr; paint 9 8 9 8
tile $leaves_l; paint 10 2 10 2
tile $leaves; paint 10 3 10 7
tile $leaves_r; paint 10 8 10 8
tile $leaves_bl; paint 11 2 11 2
tile $leaves_b; paint 11 3 11 7
tile $leaves_br; paint 11 8 11 8
tile $trunk; paint 12 5 17 5
tile $knot; paint 15 5 15 5
tile $roots; paint 18 5 18 5
tile $vine; paint 12 7 14 7
# A giant mushroom, a plank ledge and a few small things on the grass.
tile $cap_l; paint 12 23 12 23
tile $cap; paint 12 24 12 24
tile $cap_r; paint 12 25 12 25
tile $stem; paint 13 24 18 24
tile $plank_l; paint 14 11 14 11
tile $plank; paint 14 12 14 13
tile $plank_r; paint 14 14 14 14
tile $fern; paint 18 1 18 1
tile $stump; paint 18 9 18 9
tile $small_mushrooms; paint 18 21 18 21

# Background pieces (piece palette, twenty a row; the first three cells are blank: the
# palette's blank picture and the two pieces that stand for "nothing here").
piece 14; place 18,3 18,11        # tulips
piece 15; place 18,7 18,20        # daisies
piece 8;  place 17,28             # the big tree, in four quarters
piece 9;  place 17,29
piece 10; place 18,28
piece 11; place 18,29
piece 39; place 18,26             # fence
piece 40; place 18,27
piece 25; place 4,13              # clouds, the sun, a bird, a butterfly
piece 26; place 3,19
piece 27; place 3,20
piece 28; place 2,29
piece 57; place 6,17 7,15
piece 58; place 15,17

xdotool mousemove --window "$win" 700 560    # off the play field
sleep 1                                      # the play field is redrawn every 400 ms
mkdir -p "$root/docs"
import -window "$win" "$scratch/editor.png"
save_png "$scratch/editor.png" "$root/docs/editor.png"
echo "wrote $root/docs/editor.png"

# The level painted here is the demo's sample level: saved by the editor, it must be
# the file that vorin-demo-graphics --sample-level writes.
type_into 132 540 painted.89y
click 132 504               # SaveLevel
"$build/demo-graphics/vorin-demo-graphics" --sample-level "$scratch/sample.89y" >/dev/null
for _ in $(seq 50); do [ -s "$demo/painted.89y" ] && break; sleep 0.1; done
if ! cmp -s "$demo/painted.89y" "$scratch/sample.89y"; then
    echo "make-pictures.sh: the painted level differs from the sample level" \
        "(demo-graphics/SampleLevel.cpp); they must be the same" >&2
    exit 1
fi
echo "the painted level is the sample level"
