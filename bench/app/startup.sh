#!/bin/bash
# Start-up to the first window on the screen, the workbench against a bare Qt
# window with the same menu bar (bare-window): both started in the same X
# server, in turns, each timed by first-paint until its window is mapped and
# painted. Prints every round, both medians and their ratio.
#   startup.sh PROGRAM [ROUNDS]
# The bare window and the timer come from the same build: PROGRAM's build
# folder holds them in bench/app/.
set -euo pipefail
if [[ "${1:-}" != --inside ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
program=$(realpath "$2")
rounds=${3:-15}
tools=$(dirname "$program")/../bench/app
bare=$tools/bare-window
# A point of the client area below the menu bar, in either window.
x=20 y=500
# Qt wants a runtime folder of the user's own, and says so on every start
# without one.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

time_first_paint() { QT_QPA_PLATFORM=xcb "$tools/first-paint" "$x" "$y" "$1"; }
median() { printf '%s\n' "$@" | sort -n | sed -n "$(($# / 2 + 1))p"; }

program_times=()
bare_times=()
# One of each first, not counted: the files they read come into the page
# cache for both alike.
time_first_paint "$program" >/dev/null
time_first_paint "$bare" >/dev/null
for _ in $(seq "$rounds"); do
    program_times+=("$(time_first_paint "$program")")
    bare_times+=("$(time_first_paint "$bare")")
done
echo "workbench (ms):   ${program_times[*]}"
echo "bare window (ms): ${bare_times[*]}"
program_median=$(median "${program_times[@]}")
bare_median=$(median "${bare_times[@]}")
echo "median start-up to the first window: workbench $program_median ms, bare window $bare_median ms," \
    "ratio $(awk -v a="$program_median" -v b="$bare_median" 'BEGIN { printf "%.2f", a / b }')"
