#!/usr/bin/env bash
# Builds the Debian package and checks what is in it: the programs start from
# the unpacked tree and find their libraries, the desktop entry is valid and
# names a program and an icon that are in the package, the Tiled extension is
# where vorin-level enable-tiled finds it, the documents Debian expects are
# there, the programs carry Debian's hardening (hardening-check, and no hardening
# or unneeded-section note of lintian, while both flag the same program built
# without it), and lintian and appstreamcli find no error and no warning.
# Usage: package-test.sh [BUILD_DIR]   (default: build/ in the source root)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")

# desktop-file-validate, dpkg-shlibdeps, file (which CPack needs to find the programs),
# lintian, hardening-check and appstreamcli come with the test packages.
"$root/scripts/install-packages.sh" build test

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORIN_HARDENING=ON
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/vorin-pc-editor_*.deb
(cd "$build" && cpack -G DEB --config CPackConfig.cmake)
debs=("$build"/vorin-pc-editor_*.deb)
[ -f "${debs[0]}" ] || { echo "package-test: FAIL (cpack wrote no vorin-pc-editor_*.deb)"; exit 1; }
deb=${debs[0]}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unpacked=$scratch/root
dpkg-deb -x "$deb" "$unpacked"

problems=0
fail() { echo "  FAIL: $*"; problems=$((problems + 1)); }
ok() { echo "  ok: $*"; }
# Runs a packaged program as an installed one would run: no library path of
# ours, a time limit in case it waits for something, no display.
run() { env -u LD_LIBRARY_PATH -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$@"; }

echo "Checking $(basename "$deb")"
name=$(dpkg-deb -f "$deb" Package) version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if [ "$name" = vorin-pc-editor ]; then ok "package name $name"; else fail "package name is '$name'"; fi
if [ -n "$project_version" ] && [ "$version" = "$project_version" ]; then
    ok "version $version"
else
    fail "version '$version', project version '$project_version'"
fi
# dpkg-shlibdeps found the libraries; the window-system plugin is named by hand.
case "$depends" in *libqt6widgets6*) ok "depends on the Qt libraries" ;;
                   *) fail "Depends lacks libqt6widgets6: $depends" ;; esac
case "$depends" in *qt6-qpa-plugins*) ok "depends on qt6-qpa-plugins" ;;
                   *) fail "Depends lacks qt6-qpa-plugins: $depends" ;; esac

bin=$unpacked/usr/bin
programs=(vorin-editor vorin-level vorin-demo-graphics)
for p in "${programs[@]}"; do
    if [ ! -x "$bin/$p" ]; then fail "usr/bin/$p is not in the package"; continue; fi
    if unresolved=$(env -u LD_LIBRARY_PATH ldd "$bin/$p" | grep 'not found'); then
        fail "$p: libraries not found: $unresolved"
    elif readelf -d "$bin/$p" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
        fail "$p still looks for libraries in the build folder"
    else
        ok "usr/bin/$p links"
    fi
done
# Debian's hardening as hardening-check sees it. Control flow protection is
# required only where the build's flags ask for it: Debian 12's dpkg-buildflags
# gives no -fcf-protection, and its C library's start files carry no IBT/SHSTK
# note, so no program linked there can show it.
hardening=$(sed -n 's/^VORIN_HARDENING_FLAGS:INTERNAL=//p' "$build/CMakeCache.txt")
echo "  build's hardening flags: ${hardening//;/ }"
skip=()
case "$hardening" in *-fcf-protection*) ;; *) skip=(--nocfprotection) ;; esac
for p in "${programs[@]}"; do
    [ -x "$bin/$p" ] || continue
    if report=$(hardening-check "${skip[@]}" "$bin/$p" 2>&1); then ok "hardening-check $p"
    else fail "hardening-check $p"; fi
    sed -n 's/^ /    /p' <<<"$report"
done

# Each program names the package's version, without a display.
for p in "${programs[@]}"; do
    [ -x "$bin/$p" ] || continue
    if out=$(run "$bin/$p" --version 2>&1) && [ "$out" = "$p $version" ]; then
        ok "$p --version: $out"
    else
        fail "$p --version: ${out:-no output}, not '$p $version'"
    fi
done
if [ -x "$bin/vorin-demo-graphics" ]; then
    if run "$bin/vorin-demo-graphics" --help >/dev/null 2>&1 &&
       run "$bin/vorin-demo-graphics" "$scratch/graphics" >/dev/null 2>&1 &&
       [ -s "$scratch/graphics/main.vrnx.89y" ] && [ -s "$scratch/graphics/backgraph.89y" ]; then
        ok "vorin-demo-graphics writes the graphics files"
    else
        fail "vorin-demo-graphics did not write main.vrnx.89y and backgraph.89y"
    fi
fi

# The Tiled extension, where enable-tiled looks for it.
extension=$unpacked/usr/share/vorin-pc-editor/tiled/vorin-level.js
if [ -f "$extension" ] && grep -q 'registerMapFormat' "$extension"; then
    ok "usr/share/vorin-pc-editor/tiled/vorin-level.js"
else
    fail "usr/share/vorin-pc-editor/tiled/vorin-level.js is not in the package"
fi
if [ -f "$extension" ]; then
    config=$scratch/config
    if out=$(XDG_CONFIG_HOME=$config run "$bin/vorin-level" enable-tiled 2>&1) &&
       [ "$(readlink -f "$config/tiled/extensions/vorin-level.js")" = "$(readlink -f "$extension")" ]; then
        ok "vorin-level enable-tiled links the packaged extension"
    else
        fail "vorin-level enable-tiled: ${out:-no link made}"
    fi
fi

entry=$unpacked/usr/share/applications/vorin-editor.desktop
if [ ! -f "$entry" ]; then
    fail "usr/share/applications/vorin-editor.desktop is not in the package"
else
    if report=$(desktop-file-validate "$entry" 2>&1) && [ -z "$report" ]; then
        ok "desktop entry is valid"
    else
        fail "desktop-file-validate: ${report:-failed}"
    fi
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    if [ -n "$exec_name" ] && [ -x "$bin/$exec_name" ]; then ok "Exec=$exec_name is packaged"
    else fail "Exec=$exec_name is not in usr/bin"; fi
    icon_name=$(sed -n 's/^Icon=//p' "$entry")
    icons=$(cd "$unpacked" && find usr/share/icons/hicolor -path "*/apps/$icon_name.*" | sort)
    [ -n "$icons" ] || fail "no icon $icon_name under usr/share/icons/hicolor"
    for icon in $icons; do
        size=$(basename "$(dirname "$(dirname "$icon")")")       # e.g. 128x128
        if file -b "$unpacked/$icon" | grep -q "PNG image data, ${size/x/ x }"; then
            ok "icon $icon"
        else
            fail "icon $icon is not a ${size} PNG: $(file -b "$unpacked/$icon")"
        fi
    done
fi

# The documents: licence, changelog, a manual page for each program, the completion.
doc=$unpacked/usr/share/doc/$name
if grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$doc/copyright" 2>/dev/null && grep -q '^License: MIT' "$doc/copyright"; then
    ok "usr/share/doc/$name/copyright names the MIT licence"
else
    fail "usr/share/doc/$name/copyright is missing or not in Debian's copyright format"
fi
if zcat "$doc/changelog.gz" 2>/dev/null | head -1 | grep -qF "$name ($version)"; then
    ok "usr/share/doc/$name/changelog.gz begins with $version"
else
    fail "usr/share/doc/$name/changelog.gz is missing or does not begin with $version"
fi
for p in "${programs[@]}"; do
    page=$unpacked/usr/share/man/man1/$p.1.gz
    if [ -f "$page" ] && zcat "$page" | grep -q "^\.TH .* \"$name $version\""; then
        ok "manual page $p(1)"
    else
        fail "usr/share/man/man1/$p.1.gz is missing or not of version $version"
    fi
done
completion=$unpacked/usr/share/bash-completion/completions/vorin-level
if [ -f "$completion" ] && bash -n "$completion"; then ok "bash completion of vorin-level"
else fail "usr/share/bash-completion/completions/vorin-level is missing or not bash"; fi

# Debian's own checker and the software centres' one, both installed above. Their
# notes (I:, P:) are shown; an error or a warning fails the check. lintian says so
# in its status; appstreamcli fails only on errors, so its warnings are looked for.
status=0
report=$(lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" 2>&1) ||
    status=$?
report=$(grep -v '^running with root' <<<"$report" || true)
echo "  lintian $(lintian --print-version):"
[ -z "$report" ] || sed 's/^/    /' <<<"$report"
if [ "$status" -eq 0 ]; then ok "lintian: no error, no warning"
else fail "lintian reports errors or warnings (status $status)"; fi
# Its hardening and stripping notes are only information, so they are looked for.
unhardened=$(grep -cE '^.: [^ ]+: (hardening-|binary-has-unneeded-section)' <<<"$report" || true)
if [ "$unhardened" -eq 0 ]; then ok "lintian: no hardening or unneeded-section tag"
else fail "lintian: $unhardened hardening or unneeded-section tags"; fi

# The same figures for the command-line program as it was built before the hardening:
# no dpkg-buildflags, stripped as strip alone leaves it. The checkers must see the
# difference, or the "ok" lines above would say nothing.
before=$scratch/build-unhardened
cmake -S "$root" -B "$before" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORIN_HARDENING=OFF >/dev/null
cmake --build "$before" -j"$(nproc)" --target vorin-level >/dev/null
before_tree=$scratch/before
cp -a "$unpacked" "$before_tree"
mkdir -p "$before_tree/DEBIAN"
dpkg-deb -e "$deb" "$before_tree/DEBIAN"
install -m 0755 "$before/cli/vorin-level" "$before_tree/usr/bin/vorin-level"
strip --strip-unneeded "$before_tree/usr/bin/vorin-level"
dpkg-deb --root-owner-group -b "$before_tree" "$scratch/before.deb" >/dev/null
# The properties hardening-check fails on: control flow protection only where asked for.
failures() {
    { hardening-check "${skip[@]}" "$1" 2>&1 || true; } | { grep ': no' || true; } |
        { if [ ${#skip[@]} -gt 0 ]; then grep -v 'Control flow integrity' || true; else cat; fi; } |
        wc -l
}
failed_before=$(failures "$before_tree/usr/bin/vorin-level")
failed_after=$(failures "$bin/vorin-level")
tags_before=$(lintian --display-info --tag-display-limit 0 "$scratch/before.deb" 2>&1 |
    grep -E '^.: [^ ]+: (hardening-|binary-has-unneeded-section)' | grep -F 'usr/bin/vorin-level' |
    sort -u || true)
tags_after=$(grep -E '^.: [^ ]+: (hardening-|binary-has-unneeded-section)' <<<"$report" |
    grep -F 'usr/bin/vorin-level' | sort -u || true)
count() { if [ -z "$1" ]; then echo 0; else wc -l <<<"$1"; fi; }
echo "  vorin-level before and after the hardening:"
echo "    hardening-check failures: $failed_before before, $failed_after after"
echo "    lintian hardening or unneeded-section tags: $(count "$tags_before") before," \
    "$(count "$tags_after") after"
[ -z "$tags_before" ] || sed 's/^/      before: /' <<<"$tags_before"
if [ "$failed_before" -gt 0 ] && [ "$(count "$tags_before")" -gt 0 ] &&
   [ "$failed_after" -eq 0 ] && [ -z "$tags_after" ]; then
    ok "the hardening shows: the checkers flag the unhardened build and pass the package"
else
    fail "the checkers do not tell the unhardened build from the package"
fi
metainfo=$(find "$unpacked/usr/share/metainfo" -name '*.metainfo.xml' 2>/dev/null | head -1)
if [ -z "$metainfo" ]; then
    fail "no AppStream metadata under usr/share/metainfo"
else
    # The file alone, then with the desktop entry and icon it names, as a software centre reads them.
    for what in "validate $metainfo" "validate-tree $unpacked"; do
        # shellcheck disable=SC2086  # the command and its argument
        if report=$(appstreamcli $what --no-net --pedantic 2>&1) &&
           ! grep -qE '^[EW]: ' <<<"$report"; then
            ok "appstreamcli ${what%% *}: $(tail -1 <<<"$report")"
        else
            fail "appstreamcli ${what%% *}: $report"
        fi
    done
    grep -qF "<release version=\"$version\"" "$metainfo" ||
        fail "the AppStream metadata lists no release $version"
fi

if [ "$problems" -eq 0 ]; then
    echo "package-test: PASS ($name $version, $(basename "$deb"))"
else
    echo "package-test: FAIL ($problems problems in $(basename "$deb"))"
    exit 1
fi
