#!/bin/bash
# Sets up a Debian 12 machine for the workbench, then either builds the
# program with its samples and starts it (./setup.sh run), or builds
# everything and runs every test (./setup.sh test): once as built, with
# warnings as errors and the Debian package checked; once more with the
# sanitizers; then a short run of every fuzz target. ./setup.sh bench builds
# everything and runs every benchmark, the video player beside mpv included,
# on every core and pinned to two. Missing Debian packages
# are installed as root, or with sudo; without either it says what to run.
set -euo pipefail
cd "$(dirname "$0")"

# What building and running the program needs.
program_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
    libjpeg62-turbo-dev libuemf-dev
    libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
    fonts-liberation2 qt6-translations-l10n
)
# What the tests, the benchmarks, the fuzz targets and the package checks
# need besides.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev libemf-dev libopencv-dev
    xvfb xauth xdotool x11-utils imagemagick openbox strace
    clang libclang-rt-14-dev zlib1g-dev
    dpkg-dev file lintian appstream desktop-file-utils
)
# What only the benchmarks need: the desktop player the video stage is set
# beside. Not for the tests, so that their machines need no more.
bench_packages=(mpv)

install_missing_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    ((${#missing[@]} == 0)) && return
    local as_root=()
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null; then
            echo "Debian packages are missing; as root, run: apt-get update && apt-get install -y ${missing[*]}" >&2
            exit 1
        fi
        as_root=(sudo)
    fi
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

# The program and its sample recording and pictures, nothing else. A first
# configuration leaves the tests and benchmarks out; a build folder that is
# configured already keeps its options, so one set up by "test" stays so.
build_program() {
    [[ -f build/CMakeCache.txt ]] ||
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWORKBENCH_TESTS=OFF -DWORKBENCH_BENCHMARKS=OFF
    cmake --build build -j"$(nproc)" --target image-workbench media_samples
}

# Everything, with every warning an error.
build_everything() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DWORKBENCH_TESTS=ON -DWORKBENCH_BENCHMARKS=ON -DWORKBENCH_WERROR=ON -DCMAKE_UNITY_BUILD=ON
    cmake --build build -j"$(nproc)"
}

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# in its own build; any report fails the run. Leaks that libraries keep on
# purpose are listed in tests/sanitizers/lsan.supp. The build runs sanitized
# programs as well (the asset renderers), and so does ctest before the tests
# (the test lists), so the options hold for both. The benchmarks are not run
# here, so they are not built.
sanitized_test() {
    local -x ASAN_OPTIONS=halt_on_error=1:print_stacktrace=1:detect_leaks=1
    local -x LSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions="$PWD/tests/sanitizers/lsan.supp"
    local -x UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWORKBENCH_SANITIZE=ON \
        -DWORKBENCH_TESTS=ON -DWORKBENCH_BENCHMARKS=OFF -DWORKBENCH_WERROR=ON
    cmake --build build-asan -j"$(nproc)"
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
}

# Every benchmark program, then the video player beside mpv and the library
# alone on every core and pinned (bench/video/run-pairs.sh, which the media
# bench's own run leaves to it), then the start-up against a bare window.
run_benchmarks() {
    local program pairs='SideBySide|CameraWalk/3|HandlersWhileVideoWorks'
    for program in build/bench/*/*_bench build/bench/*/*_comparison; do
        [[ -x "$program" ]] || continue
        if [[ "$program" == */video_bench ]]; then
            "$program" --benchmark_filter="-($pairs)"
        else
            "$program"
        fi
    done
    bench/video/run-pairs.sh build
    bench/app/startup.sh build/app/image-workbench
}

case "${1:-run}" in
run)
    install_missing_packages "${program_packages[@]}"
    build_program
    exec build/app/image-workbench
    ;;
test)
    install_missing_packages "${program_packages[@]}" "${test_packages[@]}"
    build_everything
    ctest --test-dir build --output-on-failure -j"$(nproc)"
    sanitized_test
    # A short run of every fuzz target on its seed corpus.
    fuzz/run-fuzzers.sh 30
    ;;
bench)
    install_missing_packages "${program_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}"
    build_everything
    run_benchmarks
    ;;
*)
    echo "usage: $0 [run|test|bench]" >&2
    exit 2
    ;;
esac
