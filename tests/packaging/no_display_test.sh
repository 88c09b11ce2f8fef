#!/bin/bash
# Starts the program with no display named in its environment, in each way
# that can happen, and expects one line on stderr that says so, nothing on
# stdout and exit code 1, at once rather than Qt's abort.
#   no_display_test.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Each case is the environment the program starts with, beside HOME and PATH.
cases=(
    ""
    "DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM="
    "DISPLAY="
)
for environment in "${cases[@]}"; do
    status=0
    # shellcheck disable=SC2086  # the case is a list of assignments
    env -i HOME="$work" PATH=/usr/bin:/bin $environment timeout 20 "$program" \
        >"$work/out" 2>"$work/err" || status=$?
    what="with \"$environment\""
    ((status == 1)) || fail "$what: exit code $status, stderr: $(cat "$work/err")"
    [[ ! -s "$work/out" ]] || fail "$what: wrote to stdout: $(cat "$work/out")"
    (($(wc -l <"$work/err") == 1)) || fail "$what: not one line on stderr: $(cat "$work/err")"
    grep -q '^image-workbench: no display .*DISPLAY and WAYLAND_DISPLAY are not set' "$work/err" ||
        fail "$what: stderr says: $(cat "$work/err")"
done
echo "no display: one line and exit code 1 in ${#cases[@]} environments"
