#!/bin/bash
# Sets up a Debian 12 machine for the workbench (installs the Debian packages
# it needs, with sudo when not root), builds it, and then either starts the
# program (./setup.sh run) or runs every test (./setup.sh test): once as
# built, once more with the sanitizers, then a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
    libjpeg62-turbo-dev libuemf-dev libemf-dev
    libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation2
    xvfb xauth xdotool imagemagick
    clang libclang-rt-14-dev
)

install_missing_packages() {
    local missing=() package
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    ((${#missing[@]} == 0)) && return
    local as_root=()
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j"$(nproc)"
}

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# in its own build; any report fails the run. Leaks that libraries keep on
# purpose are listed in tests/sanitizers/lsan.supp. The build runs sanitized
# programs as well (the asset renderers, the test lists), so the options hold
# for it too.
sanitized_test() {
    local -x ASAN_OPTIONS=halt_on_error=1:print_stacktrace=1:detect_leaks=1
    local -x LSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions="$PWD/tests/sanitizers/lsan.supp"
    local -x UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWORKBENCH_SANITIZE=ON
    cmake --build build-asan -j"$(nproc)"
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
}

case "${1:-run}" in
run)
    install_missing_packages
    build
    exec build/app/image-workbench
    ;;
test)
    install_missing_packages
    build
    ctest --test-dir build --output-on-failure -j"$(nproc)"
    sanitized_test
    # A short run of every fuzz target on its seed corpus.
    fuzz/run-fuzzers.sh 30
    ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
