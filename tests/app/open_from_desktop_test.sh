#!/bin/bash
# Opens files in the real program, under a window manager in a real X server,
# the ways a desktop hands them over: a picture named on the command line
# under a name that Qt would read as one of its options; the desktop entry's
# Exec line run as a file manager runs it, for a recording and a second file;
# files dragged from another program's window and dropped onto the main
# window; and a file that cannot be opened, which gets the error box while
# the program goes on.
#   open_from_desktop_test.sh PROGRAM DESKTOP-ENTRY RECORDING DRAG-SOURCE
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
    exec "$(dirname "$0")/../support/x-server.sh" 1280x1024x24 "$0" --inside "$@"
fi
program=$(realpath "$2")
entry=$(realpath "$3")
recording=$(realpath "$4")
drag_source=$(realpath "$5")
work=$(mktemp -d)
pid=
source_pid=
manager=
clean_up() {
    local started
    for started in "$pid" "$source_pid" "$manager"; do
        [[ -n "$started" ]] && kill "$started" 2>/dev/null
    done
    rm -rf "$work"
}
trap clean_up EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Drops from one window to another need the window manager's marks on them.
openbox >/dev/null 2>&1 &
manager=$!
timeout 30 bash -c 'until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do sleep 0.1; done' ||
    fail "the window manager did not start"

# Starts the program and finds where its client area lies on the screen.
start() {
    QT_QPA_PLATFORM=xcb "$@" &
    pid=$!
    local window
    window=$(timeout 30 xdotool search --sync --onlyvisible --class image-workbench | head -1) ||
        fail "the main window did not appear for: $*"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    left=$X top=$Y
}
stop() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}
# How many pixels of the screen have the colour; the colour at a point and
# the number of colours in a rectangle (WxH+X+Y) of the client area.
pixels_of() { convert "$work/shot.png" -fill black +opaque "$1" -fill white -opaque "$1" -format '%[fx:int(mean*w*h+0.5)]' info:; }
pixel_at() { convert "$work/shot.png" -format "%[pixel:p{$((left + $1)),$((top + $2))}]" info:; }
colours_in() { convert "$work/shot.png" -crop "$1x$2+$((left + $3))+$((top + $4))" +repage -unique-colors -format '%w' info:; }
# Whether the check given passes on a screenshot taken now; tried for ten
# seconds, since the first frame of a recording takes its time on a busy
# machine.
on_screen() {
    import -window root "$work/shot.png"
    "$@"
}
for_a_while() {
    local tries
    for ((tries = 0; tries < 50; tries++)); do
        if "$@"; then return 0; fi
        sleep 0.2
    done
    return 1
}
video_module_loaded() { grep -q image-workbench-video "/proc/$pid/maps"; }

# The grey background of picture mode, and the navy picture on it (the title
# screen's texts are navy too, on maroon).
navy_picture_shown() {
    [[ "$(pixel_at 1100 850)" == "srgb(128,128,128)" ]] && (($(pixels_of '#000080') >= 16 * 12))
}
# The frame of the recording fills the image frame, 735 x 566 at 7,8.
video_shown() { (($(colours_in 700 500 30 40) > 64)); }

# A navy picture named as Qt's option that reads a style sheet from red.bmp,
# and red.bmp, a style sheet that paints every window red if it is read.
cd "$work"
convert -size 16x12 xc:navy "BMP3:./-stylesheet=red.bmp"
printf '* { background: red; }\n' >red.bmp
start "$program" -stylesheet=red.bmp
for_a_while on_screen navy_picture_shown || fail "the picture named on the command line is not shown"
# The style sheet would paint the menu bar red, right of its last entry.
[[ "$(pixel_at 1000 4)" != "srgb(255,0,0)" ]] || fail "the file's name was read as Qt's option -stylesheet"
# A picture given needs no video module: the start stays as quick as without.
! video_module_loaded || fail "the video module was loaded for a picture"
stop

# The file manager puts the files chosen in place of %F; the first opens.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
read -ra words <<<"$exec_line"
[[ "${words[0]}" == image-workbench && " ${words[*]} " == *" %F "* ]] ||
    fail "the desktop entry's Exec line \"$exec_line\" does not hand the files to image-workbench"
command=("$program")
for word in "${words[@]:1}"; do
    if [[ "$word" == %F ]]; then command+=("$recording" "$work/-stylesheet=red.bmp"); else command+=("$word"); fi
done
start "${command[@]}"
for_a_while on_screen video_shown || fail "the recording given by the Exec line is not shown"
(($(pixels_of '#000080') == 0)) || fail "the second file was opened as well"
video_module_loaded || fail "the recording was shown without the video module"
stop

# Two files dragged from another window onto the title screen: the first opens.
start "$program"
QT_QPA_PLATFORM=xcb "$drag_source" "$work/-stylesheet=red.bmp" "$recording" &
source_pid=$!
source_window=$(timeout 30 xdotool search --sync --onlyvisible --name '^drag-source$' | head -1) ||
    fail "the window to drag from did not appear"
# Out of the way of the picture to be shown; a window just mapped may not
# take the press yet.
xdotool windowmove --sync "$source_window" 1050 500
sleep 1
eval "$(xdotool getwindowgeometry --shell "$source_window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.3
xdotool mousedown 1
sleep 0.3
for step in 1 2 3 4 5 6; do
    xdotool mousemove $((X + WIDTH / 2 + (left + 400 - X - WIDTH / 2) * step / 6)) \
        $((Y + HEIGHT / 2 + (top + 300 - Y - HEIGHT / 2) * step / 6))
    sleep 0.1
done
xdotool mouseup 1
for_a_while on_screen navy_picture_shown || fail "the picture dropped onto the window is not shown"
kill "$source_pid"
source_pid=
stop

# A file that cannot be opened: the error box (captioned with the program's
# name), and after it the program goes on.
start "$program" "$work/missing.bmp"
box=
for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --class image-workbench 2>/dev/null); do
        [[ "$(xdotool getwindowname "$id")" == image-workbench ]] && box=$id
    done
    [[ -n "$box" ]] && break
    sleep 0.1
done
[[ -n "$box" ]] || fail "no error box for a file that cannot be opened"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^image-workbench$' >/dev/null 2>&1 || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null || fail "the program ended after the error box"
(($(xdotool search --onlyvisible --class image-workbench | wc -l) == 1)) || fail "the error box did not close"
stop
echo "a picture named like a Qt option opened from the command line, the Exec line opened the first of its files," \
    "a dropped picture opened, a missing file got the error box and the program went on"
