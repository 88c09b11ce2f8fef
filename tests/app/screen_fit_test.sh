#!/bin/bash
# Starts the real program in a real X server of the given size, with Qt's
# scale factor, and expects its main window to lie within the screen: on a
# screen smaller than the design the client area scrolls instead.
#   screen_fit_test.sh WIDTHxHEIGHT SCALE PROGRAM
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
    exec xvfb-run -a -s "-screen 0 ${1}x24" "$0" --inside "$@"
fi
screen=$2 scale=$3 program=$4
pid=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null' EXIT
fail() { echo "FAIL at $screen, scale $scale: $*" >&2; exit 1; }

QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$program" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --class image-workbench | head -1) ||
    fail "the main window did not appear"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
(( X + WIDTH <= ${screen%x*} && Y + HEIGHT <= ${screen#*x} )) ||
    fail "the window at $X,$Y, ${WIDTH}x$HEIGHT does not fit"
echo "the window fits at $screen, scale $scale: ${WIDTH}x$HEIGHT"
