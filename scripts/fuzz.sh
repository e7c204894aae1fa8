#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ with clang, runs each for a
# bounded time from the seed corpus in fuzz/corpus/, then replays the kept
# crash inputs in fuzz/regressions/<target>/. Exits non-zero on any crash.
# Usage: fuzz.sh [seconds per target]   (default 60, or FUZZ_SECONDS)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${FUZZ_SECONDS:-60}}
build=$root/build-fuzz

# Each target, with its seed corpus: fuzz/corpus/<name>.
pairs=(fuzz_level_decoder:level fuzz_graphics_import:graphics fuzz_tmx_reader:tmx
       fuzz_group_reader:group fuzz_graphics_sheets:sheets fuzz_deflate_scan:deflate)

"$root/scripts/install-packages.sh" build fuzz

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target "${pairs[@]%%:*}"

. "$root/scripts/sanitizer-env.sh"
status=0
for pair in "${pairs[@]}"; do
    target=${pair%%:*}
    seeds=$root/fuzz/corpus/${pair##*:}
    # New inputs go into the build folder; the seed corpus stays as it is.
    work=$build/corpus-work/$target
    artifacts=$build/artifacts/$target
    mkdir -p "$work" "$artifacts"
    echo "== $target: fuzzing for $seconds s"
    if ! "$build/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$work" "$seeds" 2>"$build/$target.log"; then
        tail -n 40 "$build/$target.log"
        echo "!! $target crashed; the input is in $artifacts/." \
             "Keep it as a regression seed in fuzz/regressions/$target/." >&2
        status=1
    else
        grep -E '^(Done|stat::number_of_executed_units)' "$build/$target.log" || true
    fi

    # Every kept crash input must run clean now.
    mapfile -t kept < <(find "$root/fuzz/regressions/$target" -type f ! -name .gitkeep | sort)
    if [ ${#kept[@]} -gt 0 ]; then
        echo "== $target: replaying ${#kept[@]} kept inputs"
        "$build/$target" "${kept[@]}" >"$build/$target.replay.log" 2>&1 || {
            tail -n 40 "$build/$target.replay.log"
            echo "!! $target fails on a kept regression input" >&2
            status=1
        }
    fi
done
[ $status -eq 0 ] && echo "Fuzzing found nothing."
exit $status
