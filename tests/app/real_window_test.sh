#!/bin/bash
# Starts the real program in a real X server, finds the title screen in a
# screenshot (maroon background, the silver title panel, the title picture),
# reads the caption of every window it shows as the X server has it, opens a
# picture by typing its name into the open dialog, measures with the left
# button and opens the views' menus with the right one and from the keyboard,
# opens the sample recording
# and works the player from the keyboard, then chooses "Файл" / "Выход" and
# expects exit code 0. With "openbox" first, all of it under that window
# manager, as on a desktop; with "bare", in the X server alone and with no
# locale set, as on a minimal install.
#   real_window_test.sh bare|openbox PROGRAM RECORDING
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
    exec "$(dirname "$0")/../support/x-server.sh" 1280x1024x24 "$0" --inside "$@"
fi
desktop=$2
program=$(realpath "$3")
recording=$(realpath "$4")
work=$(mktemp -d)
pid=
manager=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; [[ -n "$manager" ]] && kill "$manager" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL ($desktop): $*" >&2; exit 1; }
source "$(dirname "$0")/../support/program-exit.sh"

if [[ "$desktop" == openbox ]]; then
    source "$(dirname "$0")/../support/window-manager.sh"
    start_window_manager || true
fi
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
    colours=$(convert "$work/shot.png" -crop "280x355+$((left + 9))+$((top + 8))" +repage -format '%k' info:)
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
# A busy machine may be slow to open it: the keys wait for its popup.
visible_windows() { xdotool search --onlyvisible --class image-workbench 2>/dev/null | wc -l; }
open_file_menu() {
    local before
    before=$(visible_windows)
    xdotool mousemove 15 $((menu_bottom - 8)) click 1
    for _ in $(seq 100); do
        (($(visible_windows) > before)) && { sleep 0.2; return; }
        sleep 0.1
    done
    fail "the click on \"Файл\" did not open the menu"
}

# Opens "Файл", then presses the keys given: Right goes on to the next entry
# of the menu bar, Down to the next item of an open menu.
from_menu() {
    open_file_menu
    # A key at a time, as a person presses them: a menu that closes hands the
    # keyboard back to the window through the window manager.
    xdotool key --delay 150 "$@"
}
shown_captions() {
    local id
    for id in $(xdotool search --onlyvisible --class image-workbench 2>/dev/null); do
        printf '"%s" ' "$(xdotool getwindowname "$id")"
    done
}
# Prints the id of a visible window of the program with exactly this caption,
# if there is one. The caption is read as xdotool reads it, from the UTF-8
# _NET_WM_NAME, never from the old-style WM_NAME, which is in the encoding of
# the program's locale.
shown_window_captioned() {
    local id
    for id in $(xdotool search --onlyvisible --class image-workbench 2>/dev/null); do
        [[ "$(xdotool getwindowname "$id")" == "$1" ]] && { echo "$id"; return 0; }
    done
    return 1
}
dialog_shown() { shown_window_captioned Открыть >/dev/null; }
# Waits for a visible window of the program with exactly this caption and
# prints its id.
window_captioned() {
    for _ in $(seq 50); do
        shown_window_captioned "$1" && return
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
# Waits for the window with this caption and gives it the keyboard, so what
# is typed next goes there even if it was mapped before it took the focus.
focus_window_captioned() {
    local id
    id=$(window_captioned "$1")
    xdotool windowfocus --sync "$id" 2>/dev/null || true
}
# Waits a while for no window with this caption to be shown; fails quietly.
gone() {
    for _ in $(seq 15); do
        [[ "$(shown_captions)" == *"\"$1\""* ]] || return 0
        sleep 0.2
    done
    return 1
}
# Presses Escape in the window with this id and caption until it closes. A
# window may be mapped before it has the keyboard, most of all without a
# window manager on a busy machine, so it is given the focus first and the
# press is repeated if it went elsewhere.
close_with_escape() {
    for _ in 1 2 3 4 5; do
        xdotool windowfocus --sync "$1" 2>/dev/null || true
        xdotool key Escape
        gone "$2" && return 0
    done
    fail "the window \"$2\" did not close on Escape"
}
# Opens a window with the keys given after "Файл", checks its caption and
# closes it with Escape.
expect_caption() {
    local caption=$1
    shift
    from_menu "$@"
    local id
    id=$(window_captioned "$caption")
    close_with_escape "$id" "$caption"
}

main_caption="Исследование видеосигнала и методов цифровой обработки изображений — Учебное пособие"
[[ "$(xdotool getwindowname "$window")" == "$main_caption" ]] ||
    fail "the main window's caption is \"$(xdotool getwindowname "$window")\""
# The old-style title as well, for the window managers and tools that read
# only that one: readable whatever the program's locale.
old_style_title=$(LC_ALL=C.UTF-8 xprop -id "$window" WM_NAME | sed -n 's/^WM_NAME([A-Z_]*) = "\(.*\)"$/\1/p')
[[ "$old_style_title" == "$main_caption" ]] || fail "the main window's WM_NAME is \"$old_style_title\""
# The five region dialogs, each item of "Обработка изображения".
downs=()
for _ in 1 2 3 4 5; do
    expect_caption Dialog Right "${downs[@]}" Return
    downs+=(Down)
done
# The entries of the menu bar itself: Escape closes "Файл" and leaves the bar
# to the keys.
expect_caption Теория Escape Right Right Return
expect_caption Задание Escape Right Right Right Right Return
expect_caption "О программе" Escape Right Right Right Right Right Return
# The colloquium closes only by its exit button (203,372; 193 x 25). Tab
# brings the keyboard to it from the top answer, and it shows the focus,
# although as the window's default button it is marked as such already.
from_menu Escape Right Right Right Return
colloquium=$(window_captioned Коллоквиум)
# The button's face inside its border, on the screen: from the window's client
# area as the X server places it.
exit_button() {
    local info left top
    info=$(xwininfo -id "$colloquium")
    left=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    top=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    convert "$work/shot.png" -crop "187x19+$((left + 206))+$((top + 375))" +repage -format '%#' info:
}
xdotool mousemove 1270 1010
xdotool windowfocus --sync "$colloquium" 2>/dev/null || true
sleep 0.3
import -window root "$work/shot.png"
exit_button_unfocused=$(exit_button)
xdotool key Tab
exit_button_shows_focus() { [[ "$(exit_button)" != "$exit_button_unfocused" ]]; }
for _ in $(seq 20); do
    import -window root "$work/shot.png"
    exit_button_shows_focus && break
    sleep 0.2
done
exit_button_shows_focus || fail "Tab to \"Выход из коллоквиума\" changed nothing on it"
xdotool mousemove --window "$colloquium" 300 384 click 1
closed Коллоквиум
# "Сохранить изображение" with nothing processed yet: the error box says so,
# in place of the save dialog (seen below, from "Копирование").
expect_caption image-workbench Down Down Down Return
# The file dialogs (in Qt's own Russian), and the error box of a name no picture
# reader takes.
from_menu Down Return
focus_window_captioned Открыть
xdotool type --delay 20 /no-such-folder/picture.xyz
xdotool key Return
closed Открыть
focus_window_captioned image-workbench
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
focus_window_captioned Открыть
xdotool type --delay 50 picture.bmp
sleep 0.5
xdotool key Return
for _ in $(seq 50); do dialog_shown || break; sleep 0.1; done
dialog_shown && fail "Enter did not close the open dialog"

# Takes screenshots until the check given passes, for a few seconds.
eventually() {
    for _ in $(seq 20); do
        import -window root "$work/shot.png"
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# The pointer and the keyboard over the views: the source view shows the 16 x
# 12 picture at 13,14 of the client area, the trace view is at 12,580. Only
# the left button measures: a right click brings up the view's menu, and
# Escape closing it leaves the readouts as they were and no first point, so
# that the left click after it completes the distance as if the menu had never
# been opened. The distance readout is compared with the one of the same two
# presses made without the menu.
source_left=13 source_top=$((menu_bottom + 14))
trace_left=12 trace_top=$((menu_bottom + 580))
# The readouts on the right-hand panel: coordinates, distance and intensity.
readouts() { convert "$work/shot.png" -crop "220x140+$((747 + 20))+$((menu_bottom + 11 + 380))" +repage -format '%#' info:; }
distance_readout() { convert "$work/shot.png" -crop "100x20+$((747 + 140))+$((menu_bottom + 11 + 444))" +repage -format '%#' info:; }
press_at() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }
shot() { import -window root "$work/shot.png"; }
# The readouts once the pointer has come to rest (a move repaints them).
readouts_at() { xdotool mousemove "$1" "$2"; sleep 0.5; shot; readouts; }
# A right click at a point, then Escape once the menu is up.
menu_and_escape_at() {
    local before
    before=$(readouts_at "$1" "$2")
    xdotool click 3
    sleep 0.5
    shot
    local after_click
    after_click=$(readouts)
    xdotool key Escape
    sleep 0.3
    [[ "$after_click" == "$before" && "$(readouts_at "$1" "$2")" == "$before" ]] ||
        fail "the right click at $1,$2 changed a readout"
}
xdotool windowfocus --sync "$window"
for view in source trace; do
    if [[ $view == source ]]; then
        a=($((source_left + 2)) $((source_top + 2))) b=($((source_left + 14)) $((source_top + 10)))
        c=($((source_left + 8)) $((source_top + 6)))
    else
        a=($((trace_left + 100)) $((trace_top + 20))) b=($((trace_left + 400)) $((trace_top + 90)))
        c=($((trace_left + 250)) $((trace_top + 50)))
    fi
    press_at "${a[@]}"
    press_at "${b[@]}"
    shot
    without_menu=$(distance_readout)
    press_at "${a[@]}"
    menu_and_escape_at "${c[@]}"
    press_at "${b[@]}"
    shot
    [[ "$(distance_readout)" == "$without_menu" ]] ||
        fail "a right click over the $view view counted as a point of the distance"
done

# From the keyboard: Tab brings the focus to a view, which shows it by a frame
# along its edge (the highlight colour, not the picture's navy nor the trace's
# black); Shift+F10 and the Menu key bring up its menu at its middle.
edge_of() { pixel "$1" $(($2 + 5)); }
menu_area() { convert "$work/shot.png" -crop "120x20+$(($1 + 10))+$(($2 + 4))" +repage -format '%#' info:; }
for view in source trace; do
    if [[ $view == source ]]; then
        left=$source_left top=$source_top middle=($((source_left + 8)) $((source_top + 6))) unfocused="srgb(0,0,128)"
    else
        left=$trace_left top=$trace_top middle=($((trace_left + 362)) $((trace_top + 56))) unfocused="srgb(0,0,0)"
    fi
    xdotool mousemove 1100 900
    for _ in $(seq 12); do
        xdotool key Tab
        sleep 0.3
        shot
        [[ "$(edge_of "$left" "$top")" != "$unfocused" ]] && break
    done
    [[ "$(edge_of "$left" "$top")" != "$unfocused" ]] || fail "Tab did not bring the focus to the $view view"
    for key in shift+F10 Menu; do
        shot
        closed_menu=$(menu_area "${middle[@]}")
        xdotool key "$key"
        menu_is_up() { [[ "$(menu_area "${middle[@]}")" != "$closed_menu" ]]; }
        eventually menu_is_up || fail "$key did not bring up the $view view's menu"
        xdotool key Escape
        menu_is_down() { [[ "$(menu_area "${middle[@]}")" == "$closed_menu" ]]; }
        eventually menu_is_down || fail "Escape did not close the $view view's menu"
    done
done

# The player, from the keyboard: its row stands at 4,608 of the right-hand
# panel (747,11 of the client area), nine buttons of 28 or 29 pixels, the
# position readout just below it.
from_menu Down Down Return
focus_window_captioned Открыть
xdotool type --delay 20 "$recording"
xdotool key Return
closed Открыть
# A click on the bare background closes what the dialog's name completion may
# leave open and gives the main window the keyboard.
xdotool mousemove --window "$window" 1100 900 click 1
xdotool windowfocus --sync "$window"
row_left=751 row_top=$((menu_bottom + 619))
button_left() { echo $((row_left + $1 * 253 / 9)); }
# A raised face is white at its top-left corner, a sunken one black; the
# dotted focus frame starts 3 pixels inside.
corner_of() { pixel "$(button_left "$1")" "$row_top"; }
focus_frame_on() { [[ "$(pixel $(($(button_left "$1") + 3)) $((row_top + 3)))" == "srgb(0,0,0)" ]]; }
play_down() { [[ "$(corner_of 0)" == "srgb(0,0,0)" ]]; }
play_up() { [[ "$(corner_of 0)" == "srgb(255,255,255)" ]]; }
readout() { convert "$work/shot.png" -crop "253x16+$row_left+$((row_top + 33))" +repage -format '%#' info:; }
readout_is_not() { [[ "$(readout)" != "$1" ]]; }
import -window root "$work/shot.png"
empty_readout=$(convert -size 253x16 xc:"$(pixel $row_left $((row_top + 40)))" -format '%#' info:)
eventually readout_is_not "$empty_readout" || fail "no position readout below the player's row"
# The chain of Tab stops goes round; twenty Tabs pass the play button twice.
for _ in $(seq 20); do
    xdotool key Tab
    sleep 0.3
    import -window root "$work/shot.png"
    focus_frame_on 0 && break
done
focus_frame_on 0 || fail "Tab did not bring the focus to the play button"
# Right five times reaches step; Enter steps one frame, which the readout shows.
before=$(readout)
xdotool key Right Right Right Right Right
eventually focus_frame_on 5 || fail "Right did not move the focus along the row to the step button"
xdotool key Return
eventually readout_is_not "$before" || fail "the readout did not change on a step"
# Back to play; Space plays, and play stays down until stop is pressed.
xdotool key Left Left Left Left Left space
eventually play_down || fail "the play button is not down while playing"
xdotool key Right Right space
eventually play_up || fail "the play button stayed down after stop"
# "Копирование" (112,368 of the right-hand panel; 97 x 25) asks for the name
# to save the captured frame under.
xdotool mousemove $((747 + 112 + 48)) $((menu_bottom + 11 + 368 + 12)) click 1
id=$(window_captioned "Сохранить как")
close_with_escape "$id" "Сохранить как"

# Up from the opened "Файл" reaches its last item, "Выход".
from_menu Up Return
expect_clean_exit "the program did not end on \"Выход\" (the click on \"Файл\" did not open the menu)"
echo "$desktop: title screen found, every caption as designed, a picture opened by its typed name," \
    "right clicks measured nothing, the views' menus opened from the keyboard," \
    "the player worked from the keyboard, program ended with exit code 0"
