#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing.
# Usage: install-packages.sh run|build|package|test|fuzz ...
#   run: what building and opening the editor needs; build: also the tests'
#   and benchmarks' libraries; package: what `cpack -G DEB` needs besides the
#   build (dpkg-shlibdeps, and file to find the programs); test: the package's,
#   the package checkers (lintian, devscripts' hardening-check) and everything
#   else the tests run.
set -euo pipefail

run=(cmake g++ make pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev libpng-dev zlib1g-dev)
build=("${run[@]}" libgtest-dev libbenchmark-dev libtifiles-dev libx11-dev)
package=(dpkg-dev file)
test=("${package[@]}" xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core tiled
      desktop-file-utils lintian devscripts appstream man-db bash-completion)
fuzz=(clang libclang-rt-14-dev)

wanted=()
for group in "$@"; do
    case "$group" in
        run) wanted+=("${run[@]}") ;;
        build) wanted+=("${build[@]}") ;;
        package) wanted+=("${package[@]}") ;;
        test) wanted+=("${test[@]}") ;;
        fuzz) wanted+=("${fuzz[@]}") ;;
        *) echo "install-packages.sh: unknown group '$group'" >&2; exit 2 ;;
    esac
done

# Installed means state "ii": dpkg -s also answers for a package removed but not
# purged ("rc"), whose files are gone.
missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^ii' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
# Through env: sudo's env_reset would drop DEBIAN_FRONTEND set before it.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
