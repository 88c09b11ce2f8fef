#!/bin/bash
# Start-up to the first window on the screen, the workbench against a bare Qt
# window with the same menu bar (bare-window): both started in the same X
# server, in turns, each timed by first-paint until its window is mapped and
# painted. Prints every round, both medians and their ratio against the
# target of 1.5, with the machine's load: on every core, then with both
# sides pinned to cores 0 and 1.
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

median() { printf '%s\n' "$@" | sort -n | sed -n "$(($# / 2 + 1))p"; }

load() { echo "load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc --all) cores"; }

# measure LABEL [COMMAND PREFIX]: the rounds of both, the prefix (taskset)
# before each timer, which its program inherits.
measure() {
    local label=$1
    shift
    local program_times=() bare_times=()
    echo "$label; $(load)"
    # One of each first, not counted: the files they read come into the page
    # cache for both alike.
    "$@" env QT_QPA_PLATFORM=xcb "$tools/first-paint" "$x" "$y" "$program" >/dev/null
    "$@" env QT_QPA_PLATFORM=xcb "$tools/first-paint" "$x" "$y" "$bare" >/dev/null
    for _ in $(seq "$rounds"); do
        program_times+=("$("$@" env QT_QPA_PLATFORM=xcb "$tools/first-paint" "$x" "$y" "$program")")
        bare_times+=("$("$@" env QT_QPA_PLATFORM=xcb "$tools/first-paint" "$x" "$y" "$bare")")
    done
    echo "workbench (ms):   ${program_times[*]}"
    echo "bare window (ms): ${bare_times[*]}"
    local program_median bare_median
    program_median=$(median "${program_times[@]}")
    bare_median=$(median "${bare_times[@]}")
    echo "median start-up to the first window: workbench $program_median ms, bare window $bare_median ms," \
        "ratio $(awk -v a="$program_median" -v b="$bare_median" \
            'BEGIN { printf "%.2f (target 1.50) %s", a / b, a / b <= 1.5 ? "met" : "NOT MET" }'); load after: $(load)"
}

measure "every core"
measure "pinned to cores 0 and 1" taskset -c 0,1
