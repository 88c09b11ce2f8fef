#!/bin/bash
# Opens files in the real program, in a real X server, the ways a desktop
# hands them over: a picture named on the command line under a name that Qt
# would read as one of its options; the desktop entry's Exec line run as a
# file manager runs it, for a recording and a second file; and a file that
# cannot be opened, which gets the error box while the program goes on.
#   open_from_desktop_test.sh PROGRAM DESKTOP-ENTRY RECORDING
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
program=$(realpath "$2")
entry=$(realpath "$3")
recording=$(realpath "$4")
work=$(mktemp -d)
pid=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

start() {
    QT_QPA_PLATFORM=xcb "$@" &
    pid=$!
    timeout 30 xdotool search --sync --onlyvisible --class image-workbench >/dev/null ||
        fail "the main window did not appear for: $*"
}
stop() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}
# How many pixels of the screen have the colour, and how many colours a
# rectangle of it (WxH+X+Y) holds.
pixels_of() { convert "$work/shot.png" -fill black +opaque "$1" -fill white -opaque "$1" -format '%[fx:int(mean*w*h+0.5)]' info:; }
colours_in() { convert "$work/shot.png" -crop "$1" +repage -unique-colors -format '%w' info:; }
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

# A navy picture named as Qt's option that reads a style sheet from red.bmp,
# and red.bmp, a style sheet that paints every window red if it is read.
cd "$work"
convert -size 16x12 xc:navy "BMP3:./-stylesheet=red.bmp"
printf '* { background: red; }\n' >red.bmp

navy_picture_shown() { (($(pixels_of '#000080') >= 16 * 12)); }
start "$program" -stylesheet=red.bmp
for_a_while on_screen navy_picture_shown || fail "the picture named on the command line is not shown"
# The style sheet would paint the menu bar red, right of its last entry.
menu_bar=$(convert "$work/shot.png" -format '%[pixel:p{1000,4}]' info:)
[[ "$menu_bar" != "srgb(255,0,0)" ]] || fail "the file's name was read as Qt's option -stylesheet"
# A picture given needs no video module: the start stays as quick as without.
video_module_loaded() { grep -q image-workbench-video "/proc/$pid/maps"; }
! video_module_loaded || fail "the video module was loaded for a picture"
stop

# The file manager puts the files chosen in place of %F, the first opens.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
read -ra words <<<"$exec_line"
command=("$program")
for word in "${words[@]:1}"; do
    if [[ "$word" == %F ]]; then command+=("$recording" "$work/-stylesheet=red.bmp"); else command+=("$word"); fi
done
[[ "${words[0]}" == image-workbench && " ${words[*]} " == *" %F "* ]] ||
    fail "the desktop entry's Exec line \"$exec_line\" does not hand the files to image-workbench"
# The frame fills the image frame, 735 x 566 at 7,8 below the menu bar.
video_shown() { (($(colours_in 700x500+30+60) > 64)); }
start "${command[@]}"
for_a_while on_screen video_shown || fail "the recording given by the Exec line is not shown"
(($(pixels_of '#000080') == 0)) || fail "the second file was opened as well"
video_module_loaded || fail "the recording was shown without the video module"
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
    "a missing file got the error box and the program went on"
