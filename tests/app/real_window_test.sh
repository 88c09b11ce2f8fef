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
# The first row of the maroon background below the menu bar.
menu_bottom() {
    local y
    for y in $(seq 0 60); do
        [[ "$(pixel 5 "$y")" == "srgb(128,0,0)" ]] && { echo "$y"; return; }
    done
}

QT_QPA_PLATFORM=xcb "$program" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --class image-workbench | head -1) ||
    fail "the main window did not appear"
# The window fills the 1280 x 1024 screen; the title panel is centred from that
# outer size, below the menu bar. A busy machine may take a while to paint it.
title_screen_problem() {
    import -window root "$work/shot.png"
    [[ "$(pixel 20 500)" == "srgb(128,0,0)" ]] || { echo "no maroon background: $(pixel 20 500)"; return; }
    local menu_bottom
    menu_bottom=$(menu_bottom)
    [[ -n "$menu_bottom" ]] || { echo "no menu bar above the background"; return; }
    local left=$((1280 / 2 - 295)) top=$((1024 / 2 - 187 + menu_bottom))
    [[ "$(pixel $((left + 293)) $((top + 100)))" == "srgb(192,192,192)" ]] ||
        { echo "no silver title panel at $left,$top"; return; }
    local colours
    colours=$(convert "$work/shot.png" -crop "280x355+$((left + 9))+$((top + 8))" +repage \
        -unique-colors -format '%w' info:)
    ((colours > 16)) || echo "no title picture in the title panel ($colours colours)"
}
for _ in $(seq 20); do
    problem=$(title_screen_problem)
    [[ -z "$problem" ]] && break
    sleep 0.5
done
[[ -z "$problem" ]] || fail "$problem"
menu_bottom=$(menu_bottom)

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
