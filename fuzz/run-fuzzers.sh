#!/bin/sh
# Builds the fuzz configuration (build-fuzz, clang) and runs every fuzz target
# at the same time for the given number of seconds each (default 30), each on
# a scratch copy of its corpus, so the committed corpus stays as it is.
# Fails when any target reports a crash, a leak, a timeout or running out of
# memory; the input that did it is kept in build-fuzz/fuzz-findings/<target>/
# and the target's output in build-fuzz/fuzz-findings/<target>.log.
#   fuzz/run-fuzzers.sh [seconds]
#
# With --grow, the targets run one after another, each in JOBS processes
# (default 4), and what a run found that reaches further than the committed
# corpus is added to it (-merge=1 keeps only the inputs that bring new
# coverage), so that the short runs start from what the long ones reached.
#   fuzz/run-fuzzers.sh --grow seconds [jobs]
set -eu

grow=
if [ "${1:-}" = --grow ]; then
    grow=yes
    shift
fi
seconds=${1:-30}
jobs=${2:-4}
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

# Runs one target on its scratch corpus; in growing, in several processes.
fuzz_target() {
    target=$1
    max_len=$2
    status=0
    parallel=
    if [ -n "$grow" ]; then
        parallel="-fork=$jobs -ignore_crashes=1"
    fi
    # shellcheck disable=SC2086  # the parallel options are words or none
    "$build/fuzz/fuzz_$target" "$work/$target" $parallel -max_total_time="$seconds" -max_len="$max_len" \
        -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$target/" \
        >"$findings/$target.log" 2>&1 || status=$?
    if [ -n "$grow" ]; then
        # The processes go on past a finding; what they found is kept all the same.
        if [ -n "$(ls -A "$findings/$target")" ]; then
            status=1
        fi
        "$build/fuzz/fuzz_$target" -merge=1 -max_len="$max_len" -timeout=30 -rss_limit_mb=2048 \
            "$fuzz/corpus/$target" "$work/$target" >"$findings/$target.merge.log" 2>&1 || status=$?
    fi
    echo "$status" >"$work/$target.status"
}

for entry in $targets; do
    target=${entry%%:*}
    rm -rf "${findings:?}/$target"
    mkdir -p "$work/$target" "$findings/$target"
    cp "$fuzz/corpus/$target/"* "$work/$target/"
    if [ -n "$grow" ]; then
        fuzz_target "$target" "${entry#*:}"
    else
        fuzz_target "$target" "${entry#*:}" &
    fi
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
