#!/bin/sh
# Builds the fuzz configuration (build-fuzz, clang) and runs every fuzz target
# at the same time for the given number of seconds each (default 30), each on
# a scratch copy of its seed corpus, so the committed corpus stays as it is.
# Fails when any target reports a crash, a leak, a timeout or running out of
# memory; the input that did it is kept in build-fuzz/fuzz-findings/<target>/
# and the target's output in build-fuzz/fuzz-findings/<target>.log.
#   fuzz/run-fuzzers.sh [seconds]
set -eu

seconds=${1:-30}
fuzz=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$fuzz")
build=$root/build-fuzz
findings=$build/fuzz-findings

generator=
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator="-G Ninja"
fi
# shellcheck disable=SC2086  # the generator is one option or none
cmake -S "$root" -B "$build" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DWORKBENCH_FUZZ=ON \
    -DWORKBENCH_TESTS=OFF -DWORKBENCH_BENCHMARKS=OFF -DWORKBENCH_WERROR=ON >/dev/null
cmake --build "$build" --target fuzz_targets --parallel

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LSAN_OPTIONS="suppressions=$fuzz/lsan.supp:print_suppressions=0"

# target and the longest input it is given: room for the largest seed and more.
targets="picture_bmp:8192 picture_jpg:8192 picture_ico:8192 picture_emf:16384 picture_wmf:8192 picture_png:8192 recording:16384"

for entry in $targets; do
    target=${entry%%:*}
    mkdir -p "$work/$target" "$findings/$target"
    cp "$fuzz/corpus/$target/"* "$work/$target/"
    (
        status=0
        "$build/fuzz/fuzz_$target" "$work/$target" -max_total_time="$seconds" -max_len="${entry#*:}" \
            -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$target/" \
            >"$findings/$target.log" 2>&1 || status=$?
        echo "$status" >"$work/$target.status"
    ) &
done
wait

failed=0
passed=0
for entry in $targets; do
    target=${entry%%:*}
    status=$(cat "$work/$target.status")
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$findings/$target.log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$findings/$target.log")
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$findings/$target.log" | tail -n 1)
    if [ "$status" = 0 ]; then
        echo "$target: ok, ${executions:-?} runs, ${speed:-?} exec/s, ${coverage:-no coverage line}"
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "$target: FAILED (exit $status), input kept in $findings/$target/"
        grep -E 'ERROR|SUMMARY|Test unit written' "$findings/$target.log" | head -n 20
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" = 0 ]
