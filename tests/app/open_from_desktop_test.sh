#!/bin/bash
# Opens files in the real program, under a window manager in a real X server,
# the ways a desktop hands them over: a picture named on the command line
# under a name that Qt would read as one of its options, and one whose name
# is not UTF-8; the desktop entry's Exec line run as a file manager runs it,
# for a recording and a second file; files dragged from another program's
# window and dropped onto the main window, one of a CP1251 name; and a file
# that cannot be opened, which gets the error box while the program goes on.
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

# The shown windows of a process, from the window manager's list of its
# clients. Not by a walk of the window tree (xdotool search): a window that
# closes in the middle of one ends the walk with an X error (BadWindow) and
# no answer, which a busy machine makes likely at every error box that closes.
# A window that closes while it is looked at here is simply not listed.
windows_of() {
    local id
    for id in $(xprop -root -notype _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
        [[ "$(xprop -id "$id" -notype _NET_WM_PID 2>/dev/null)" == "_NET_WM_PID = $1" ]] &&
            xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
    done
    return 0
}
caption_of() { xdotool getwindowname "$1" 2>/dev/null; }
# Waits for the first window of a process with a caption other than the one
# given, and prints its id.
first_window_of() {
    local id
    for _ in $(seq 300); do
        for id in $(windows_of "$1"); do
            [[ "$(caption_of "$id")" != "$2" ]] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}
# Starts the program and finds its main window (an error box of the file
# given may come up with it) and where its client area lies on the screen.
start() {
    QT_QPA_PLATFORM=xcb "$@" &
    pid=$!
    window=$(first_window_of "$pid" image-workbench) || fail "the main window did not appear for: $*"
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
# (Counted as such: an image of the colours, -unique-colors, is one pixel per
# colour wide, and a frame of the recording has more than ImageMagick's limit
# of an image's width.)
colours_in() { convert "$work/shot.png" -crop "$1x$2+$((left + $3))+$((top + $4))" +repage -format '%k' info:; }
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
teal_picture_shown() {
    [[ "$(pixel_at 1100 850)" == "srgb(128,128,128)" ]] && (($(pixels_of '#008080') >= 16 * 12))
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

# Names that are not UTF-8, from an old archive: two bytes of no text, and
# "Пример" in CP1251. Each opens by its bytes.
not_utf8_name=$'\xff\xfe.png'
cp1251_name=$'\xcf\xf0\xe8\xec\xe5\xf0.bmp'
convert -size 16x12 xc:navy "PNG:$work/$not_utf8_name"
convert -size 16x12 xc:teal "BMP3:$work/$cp1251_name"
start "$program" "$work/$not_utf8_name"
for_a_while on_screen navy_picture_shown || fail "the picture named by bytes that are not UTF-8 is not shown"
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

# Drags the files given from another program's window and drops them onto
# the main window.
drop_onto_window() {
    QT_QPA_PLATFORM=xcb "$drag_source" "$@" &
    source_pid=$!
    source_window=$(first_window_of "$source_pid" "") || fail "the window to drag from did not appear"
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
}
drag_source_gone() {
    kill "$source_pid"
    wait "$source_pid" 2>/dev/null || true
    source_pid=
}

# Two files dragged from another window onto the title screen: the first opens.
start "$program"
drop_onto_window "$work/-stylesheet=red.bmp" "$recording"
for_a_while on_screen navy_picture_shown || fail "the picture dropped onto the window is not shown"
drag_source_gone
# A picture whose name is in CP1251, not UTF-8, dropped as a file manager
# drops it: by the bytes of its name.
drop_onto_window "$work/$cp1251_name"
for_a_while on_screen teal_picture_shown || fail "the picture of a CP1251 name dropped onto the window is not shown"
drag_source_gone
stop

# A file that cannot be opened: the error box (captioned with the program's
# name), and after it the program goes on.
start "$program" "$work/missing.bmp"
box=
for _ in $(seq 100); do
    for id in $(windows_of "$pid"); do
        [[ "$(caption_of "$id")" == image-workbench ]] && box=$id
    done
    [[ -n "$box" ]] && break
    sleep 0.1
done
[[ -n "$box" ]] || fail "no error box for a file that cannot be opened"
xdotool windowfocus --sync "$box" || fail "the error box did not take the keyboard"
xdotool key Return
for _ in $(seq 100); do
    xwininfo -id "$box" 2>/dev/null | grep -q 'Map State: IsViewable' || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null || fail "the program ended after the error box"
[[ "$(windows_of "$pid")" == "$window" ]] ||
    fail "the error box did not close: the program shows $(windows_of "$pid" | tr '\n' ' ')besides $window"
stop
echo "a picture named like a Qt option and one named in bytes that are not UTF-8 opened from the command line," \
    "the Exec line opened the first of its files, dropped pictures opened (one of a CP1251 name)," \
    "a missing file got the error box and the program went on"
