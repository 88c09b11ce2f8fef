#!/bin/bash
# Starts the real program in a real X server of the given size, with Qt's
# scale factor, and expects its main window to lie within the screen: on a
# screen smaller than the design the client area scrolls instead. The theory
# and assignment windows, opened from the menu bar, lie within it too, their
# pages scrolling in what room there is.
#   screen_fit_test.sh WIDTHxHEIGHT SCALE PROGRAM
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
    exec "$(dirname "$0")/../support/x-server.sh" "${1}x24" "$0" --inside "$@"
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
expect_fit() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    (( X >= 0 && Y >= 0 && X + WIDTH <= ${screen%x*} && Y + HEIGHT <= ${screen#*x} )) ||
        fail "the window \"$2\" at $X,$Y, ${WIDTH}x$HEIGHT does not fit"
    echo "the window \"$2\" fits at $screen, scale $scale: ${WIDTH}x$HEIGHT"
}
expect_fit "$window" "$(xdotool getwindowname "$window")"

# A page window: "Файл" is clicked open, Escape leaves the menu bar to the
# keys, and Right moves along it to the entry.
expect_page_window_fits() {
    local caption=$1 rights=$2 id=
    xdotool mousemove --window "$window" $((15 * ${scale%.*})) $((10 * ${scale%.*})) click 1
    sleep 0.5
    xdotool key --delay 150 Escape $(printf 'Right %.0s' $(seq "$rights")) Return
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -1) && [[ -n "$id" ]] && break
        sleep 0.2
    done
    [[ -n "$id" ]] || fail "the window \"$caption\" did not appear"
    sleep 0.5
    expect_fit "$id" "$caption"
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key Escape
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    fail "the window \"$caption\" did not close on Escape"
}
expect_page_window_fits Теория 2
expect_page_window_fits Задание 4
