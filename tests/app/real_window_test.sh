#!/bin/bash
# Starts the real program in a real X server, finds the title screen in a
# screenshot (maroon background, the silver title panel, the title picture),
# reads the caption of every window it shows as the X server has it, opens a
# picture by typing its name into the open dialog, then chooses "Файл" /
# "Выход" and expects exit code 0.
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
program=$(realpath "$2")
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

# Two pictures whose names share a beginning, in the folder the program starts
# in, which is where its file dialogs open.
convert -size 16x12 xc:navy "$work/picture.bmp"
cp "$work/picture.bmp" "$work/picture.bmp.bmp"
cd "$work"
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

# "Файл" is the first menu, in the menu bar just above the background (in
# screen coordinates, like the screenshot's, so also below a window manager's
# title bar).
open_file_menu() {
    xdotool mousemove 15 $((menu_bottom - 8)) click 1
    sleep 0.5
}
dialog_shown() { xdotool search --onlyvisible --name '^Open$' >/dev/null; }

# Opens "Файл", then presses the keys given: Right goes on to the next entry
# of the menu bar, Down to the next item of an open menu.
from_menu() {
    open_file_menu
    xdotool key "$@"
}
shown_captions() {
    local id
    for id in $(xdotool search --onlyvisible --class image-workbench 2>/dev/null); do
        printf '"%s" ' "$(xdotool getwindowname "$id")"
    done
}
# Waits for a visible window of the program with exactly this caption and
# prints its id.
window_captioned() {
    local id
    for _ in $(seq 50); do
        for id in $(xdotool search --onlyvisible --class image-workbench 2>/dev/null); do
            [[ "$(xdotool getwindowname "$id")" == "$1" ]] && { echo "$id"; return; }
        done
        sleep 0.2
    done
    fail "no window captioned \"$1\"; shown: $(shown_captions)"
}
# Waits until no window with this caption is shown any more.
closed() {
    for _ in $(seq 50); do
        [[ "$(shown_captions)" == *"\"$1\""* ]] || return 0
        sleep 0.2
    done
    fail "the window \"$1\" did not close"
}
# Opens a window with the keys given after "Файл", checks its caption and
# closes it with Escape.
expect_caption() {
    local caption=$1
    shift
    from_menu "$@"
    window_captioned "$caption" >/dev/null
    xdotool key Escape
    closed "$caption"
}

main_caption="Исследование видеосигнала и методов цифровой обработки изображений — Учебное пособие"
[[ "$(xdotool getwindowname "$window")" == "$main_caption" ]] ||
    fail "the main window's caption is \"$(xdotool getwindowname "$window")\""
# The five region dialogs, each item of "Обработка изображения".
downs=()
for _ in 1 2 3 4 5; do
    expect_caption Dialog Right "${downs[@]}" Return
    downs+=(Down)
done
expect_caption Теория Right Right Return
expect_caption Задание Right Right Right Right Return
expect_caption "О программе" Right Right Right Right Right Return
# The colloquium closes only by its exit button (203,372; 193 x 25).
from_menu Right Right Right Return
colloquium=$(window_captioned Коллоквиум)
xdotool mousemove --window "$colloquium" 300 384 click 1
closed Коллоквиум
# The file dialogs, and the error box of a name no picture reader takes.
expect_caption "Save As" Down Down Down Return
from_menu Down Return
window_captioned Open >/dev/null
xdotool type --delay 20 /no-such-folder/picture.xyz
xdotool key Return
closed Open
window_captioned image-workbench >/dev/null
xdotool key Return
closed image-workbench

# Down reaches the menu's first item, "Открыть изображение". Typing the name
# opens the name box's completion list (both pictures begin with it); Enter
# takes the name and closes the dialog, and the list has to close with it, or
# the next click, on "Файл" below, does nothing but close the list.
open_file_menu
xdotool key Down Return
for _ in $(seq 50); do dialog_shown && break; sleep 0.1; done
dialog_shown || fail "the open dialog did not appear"
xdotool type --delay 50 picture.bmp
sleep 0.5
xdotool key Return
for _ in $(seq 50); do dialog_shown || break; sleep 0.1; done
dialog_shown && fail "Enter did not close the open dialog"

# Up from the opened menu reaches its last item, "Выход".
open_file_menu
xdotool key Up Return
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null &&
    { kill "$pid"; fail "the program did not end on \"Выход\" (the click on \"Файл\" did not open the menu)"; }
status=0
wait "$pid" || status=$?
pid=
((status == 0)) || fail "exit code $status"
echo "title screen found, every caption as designed, a picture opened by its typed name, program ended with exit code 0"
