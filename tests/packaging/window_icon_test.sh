#!/bin/bash
# Starts the real program in a real X server and reads the icon its main
# window hands the window manager: the program's icon in every rendered size.
#   window_icon_test.sh PROGRAM
set -euo pipefail
if [[ "${1:-}" != --inside ]]; then
    exec "$(dirname "$0")/../support/x-server.sh" 1280x1024x24 "$0" --inside "$@"
fi
program=$2
pid=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

QT_QPA_PLATFORM=xcb "$program" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --class image-workbench | head -1) ||
    fail "the main window did not appear"
sizes=$(xprop -len 1000000000 -id "$window" _NET_WM_ICON | sed -n 's/^.*Icon (\([0-9]*\) x \([0-9]*\)):$/\1x\2/p' | sort -n | xargs)
[[ "$sizes" == "16x16 24x24 32x32 48x48 64x64 128x128 256x256" ]] ||
    fail "the main window's icon has the sizes \"$sizes\""
echo "the main window's icon: $sizes"
