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

# The readers' libraries are built here from Debian's source packages and
# instrumented as the program's readers are, so that the targets' coverage
# reaches into them: libjpeg-turbo (without its SIMD code, which the fuzzer
# cannot see into), linked into the JPEG reader, and libpng, which Qt's PNG
# reader then loads in place of the system's (LD_LIBRARY_PATH below). apt
# fetches the sources with the machine's own package sources turned into
# source entries, in a folder of the build's. Where they cannot be had (no
# network), the system's libraries serve and the run says so.
libraries=$build/libraries
fetch_sources() {
    apt=$libraries/apt
    mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/source"
    for sources in /etc/apt/sources.list.d/*.sources; do
        [ -f "$sources" ] && sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt/parts/$(basename "$sources")"
    done
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt/sources.list" 2>/dev/null || true
    set -- -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/parts" \
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User="$(id -un)"
    apt-get "$@" -qq update && (cd "$apt/source" && apt-get "$@" -qq source --download-only libjpeg-turbo libpng1.6)
}
# One library from its source package's tarball: its folder, the tarball,
# the CMake target to build and the library's own options.
build_library() {
    folder=$libraries/$1
    tarball=$2
    target=$3
    shift 3
    # shellcheck disable=SC2086  # the tarball's name is a pattern
    mkdir -p "$folder/source" &&
        tar -xzf "$libraries"/apt/source/$tarball -C "$folder/source" --strip-components=1 &&
        cmake -S "$folder/source" -B "$folder/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang \
            -DCMAKE_C_FLAGS="-g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
            "$@" >"$folder/configure.log" 2>&1 &&
        cmake --build "$folder/build" --target "$target" --parallel >"$folder/build.log" 2>&1
}
build_instrumented_libraries() {
    [ -f "$libraries/built" ] && return
    rm -rf "$libraries"
    fetch_sources &&
        build_library jpeg 'libjpeg-turbo_*.orig.tar.gz' jpeg-static -DWITH_SIMD=0 -DENABLE_SHARED=0 -DWITH_TURBOJPEG=0 &&
        build_library png 'libpng1.6_*.orig.tar.gz' png -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF \
            -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF || return 1
    # The headers a program of the library's sees, in one folder.
    mkdir -p "$libraries/jpeg/include"
    cp "$libraries"/jpeg/source/jpeglib.h "$libraries"/jpeg/source/jerror.h "$libraries"/jpeg/source/jmorecfg.h \
        "$libraries"/jpeg/build/jconfig.h "$libraries/jpeg/include/"
    touch "$libraries/built"
}
library_options=
if build_instrumented_libraries; then
    library_options="-DJPEG_LIBRARY_RELEASE=$libraries/jpeg/build/libjpeg.a -DJPEG_INCLUDE_DIR=$libraries/jpeg/include"
    export LD_LIBRARY_PATH="$libraries/png/build${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
else
    echo "fuzz: the libraries' sources could not be had or built; the targets read with the system's libraries"
fi

generator=
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator="-G Ninja"
fi
# shellcheck disable=SC2086  # the generator and the libraries are options or none
cmake -S "$root" -B "$build" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DWORKBENCH_FUZZ=ON \
    -DWORKBENCH_TESTS=OFF -DWORKBENCH_BENCHMARKS=OFF -DWORKBENCH_WERROR=ON $library_options >/dev/null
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
