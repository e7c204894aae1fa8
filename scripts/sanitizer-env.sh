# The one sanitizer setting of the test and fuzz runs, sourced by both: leaks
# are checked everywhere (the tests' Qt objects leak nothing, so no suppressions).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
