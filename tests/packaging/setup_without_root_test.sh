#!/bin/bash
# setup.sh run by an unprivileged user on a machine without sudo, where every
# Debian package it asks for is missing (a stand-in dpkg-query knows none):
# it says in one line what to run as root and stops with exit code 1, before
# building anything. Each mode asks for its own packages: "run" for the
# program's alone, "test" for the test tooling as well.
#   setup_without_root_test.sh SETUP_SCRIPT
set -euo pipefail
setup=$1
tools=$(mktemp -d)
trap 'rm -rf "$tools"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The only commands the user has: what setup.sh needs to find the missing
# packages. No sudo, no apt-get, no cmake.
printf '#!/bin/sh\nexit 1\n' >"$tools/dpkg-query"
chmod 755 "$tools" "$tools/dpkg-query"
ln -s "$(command -v dirname)" "$(command -v grep)" "$tools/"
# A copy the user can read: the checkout may lie in a folder only its owner
# enters (a clone into mktemp -d).
cp "$setup" "$tools/setup.sh"
chmod 755 "$tools/setup.sh"

as_user() {
    if ((EUID == 0)); then
        setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
    else
        "$@"
    fi
}

# mode | packages its line must name | packages it must not name
cases=(
    "run|qt6-base-dev libjpeg62-turbo-dev libavcodec-dev fonts-liberation2 qt6-translations-l10n|libgtest-dev libbenchmark-dev xvfb clang lintian"
    "test|qt6-base-dev libgtest-dev libbenchmark-dev xvfb clang lintian appstream|"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r mode named unnamed <<<"$entry"
    status=0
    output=$(as_user /usr/bin/env -i HOME=/ PATH="$tools" /bin/bash "$tools/setup.sh" "$mode" 2>&1) || status=$?
    ((status == 1)) || fail "$mode: exit code $status: $output"
    [[ "$output" != *$'\n'* ]] || fail "$mode: more than one line: $output"
    [[ "$output" == *"as root"*"apt-get update && apt-get install -y "* ]] || fail "$mode: no root command: $output"
    for package in $named; do
        [[ " $output " == *" $package "* ]] || fail "$mode: $package not named: $output"
    done
    for package in $unnamed; do
        [[ " $output " != *" $package "* ]] || fail "$mode: $package named: $output"
    done
done
echo "setup.sh without root or sudo: one line naming the root command, exit code 1"
