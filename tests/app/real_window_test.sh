#!/bin/bash
# Starts the real program in a real X server, finds the title screen in a
# screenshot (maroon background, the silver title panel, the title picture),
# then chooses "Файл" / "Выход" and expects exit code 0.
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
program=$2
work=$(mktemp -d)
pid=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
pixel() { convert "$work/shot.png" -format "%[pixel:p{$1,$2}]" info:; }

QT_QPA_PLATFORM=xcb "$program" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --class image-workbench | head -1) ||
    fail "the main window did not appear"
sleep 1
import -window root "$work/shot.png"

# The window fills the 1280 x 1024 screen; the title panel is centred from that
# outer size, below the menu bar.
[[ "$(pixel 20 500)" == "srgb(128,0,0)" ]] || fail "no maroon background: $(pixel 20 500)"
read -r menu_bottom < <(for y in $(seq 0 60); do
    [[ "$(pixel 5 "$y")" == "srgb(128,0,0)" ]] && { echo "$y"; break; }; done)
[[ -n "$menu_bottom" ]] || fail "no menu bar above the background"
panel_left=$((1280 / 2 - 295))
panel_top=$((1024 / 2 - 187 + menu_bottom))
[[ "$(pixel $((panel_left + 293)) $((panel_top + 100)))" == "srgb(192,192,192)" ]] ||
    fail "no silver title panel at $panel_left,$panel_top: $(pixel $((panel_left + 293)) $((panel_top + 100)))"
colours=$(convert "$work/shot.png" -crop "280x355+$((panel_left + 9))+$((panel_top + 8))" +repage \
    -unique-colors -format '%w' info:)
((colours > 16)) || fail "no title picture in the title panel ($colours colours)"

# "Файл" is the first menu; Up from the opened menu reaches its last item, "Выход".
xdotool mousemove --window "$window" 15 $((menu_bottom / 2)) click 1
sleep 0.5
xdotool key Up Return
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "the program did not end on \"Выход\""; }
status=0
wait "$pid" || status=$?
pid=
((status == 0)) || fail "exit code $status"
echo "title screen found, program ended with exit code 0"
