#!/bin/bash
# The oscilloscope in the real program, in a real X server under a window
# manager: a picture given on the command line, a row selected by dragging
# the line selector and traced with "Входной сигнал", the oscilloscope opened
# from the trace view's context menu, two cursors set on the line's signal
# and their readout copied, the 525-line standard and the colour signal
# chosen from the keyboard, the whole line saved, and a histogram copied,
# each read back as another program would; then "Выход" and exit code 0.
# With SHOTS set to a folder, the screenshots stay there to be looked at.
#   real_oscilloscope_test.sh PROGRAM CLIPBOARD-CONTENTS
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
    exec "$(dirname "$0")/../support/x-server.sh" 1280x1024x24 "$0" --inside "$@"
fi
program=$(realpath "$2")
clipboard=$(realpath "$3")
work=$(mktemp -d)
shots=${SHOTS:-$work}
pid=
manager=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; [[ -n "$manager" ]] && kill "$manager" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    import -window root "$shots/failure.png" 2>/dev/null || true
    echo "FAIL: $*" >&2
    exit 1
}

source "$(dirname "$0")/../support/window-manager.sh"
source "$(dirname "$0")/../support/program-exit.sh"
start_window_manager || fail "the window manager did not start"

shot() { import -window root "$shots/$1.png"; }
pixel() { convert "$shots/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
# How many pixels of a colour a rectangle (WxH+X+Y) of a screenshot holds.
count_of() {
    convert "$shots/$1.png" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
        -format '%[fx:round(mean*w*h)]' info:
}
# The bounding box (WxH+X+Y, in screen coordinates) of a colour's pixels
# within a rectangle of a screenshot: how a plot's green frame is found.
box_of() {
    local box
    box=$(convert "$shots/$1.png" -crop "$2" -fill black +opaque "$3" -trim -format '%wx%h%O' info: 2>/dev/null)
    echo "$box" | sed 's/+\(-\?[0-9]*\)+\(-\?[0-9]*\)$/ \1 \2/'
}
captioned() {
    local id
    for id in $(xdotool search --onlyvisible --class image-workbench 2>/dev/null); do
        [[ "$(xdotool getwindowname "$id")" == "$1" ]] && { echo "$id"; return 0; }
    done
    return 1
}
window_captioned() {
    for _ in $(seq 50); do
        captioned "$1" && return
        sleep 0.2
    done
    fail "no window captioned \"$1\""
}
closed() {
    for _ in $(seq 50); do
        captioned "$1" >/dev/null || return 0
        sleep 0.2
    done
    fail "the window \"$1\" did not close"
}
# Takes screenshots until the check given passes, for 15 s at the most: the
# program may be slow to answer on a busy machine.
eventually() {
    local name=$1
    shift
    for _ in $(seq 75); do
        shot "$name"
        "$@" && return 0
        sleep 0.2
    done
    return 1
}
# What the clipboard holds now, as another program reads it.
clipboard_text() { "$clipboard" text; }

# A picture of 720 x 576 whose rows run from red to yellow, darker downwards.
convert -size 720x576 xc: -sparse-color barycentric '0,0 red 719,0 yellow 0,575 blue' "$work/picture.bmp"
cd "$work"
QT_QPA_PLATFORM=xcb "$program" "$work/picture.bmp" &
pid=$!
main=$(timeout 30 xdotool search --sync --onlyvisible --class image-workbench | head -1) ||
    fail "the main window did not appear"
main_caption=$(xdotool getwindowname "$main")

# Picture mode's grey starts right below the menu bar: the client area's top.
grey_top() {
    local y
    for y in $(seq 0 80); do
        [[ "$(pixel main 3 "$y")" == "srgb(128,128,128)" ]] && { echo "$y"; return 0; }
    done
    return 1
}
eventually main grey_top || fail "the picture given did not open (no grey background)"
top=$(grey_top)

# The line selector (8,6 of the right-hand panel at 747,11; 16 x 551) stands
# at its last row; its thumb is dragged up to the middle, which selects the
# row there and offers "Входной сигнал" (68,24 of the panel; 115 x 41).
selector_x=$((747 + 8 + 8))
xdotool mousemove "$selector_x" $((top + 11 + 6 + 551 - 16 - 6)) mousedown 1
xdotool mousemove "$selector_x" $((top + 11 + 300)) sleep 0.2 mousemove "$selector_x" $((top + 11 + 290)) mouseup 1
button_x=$((747 + 68 + 57)) button_y=$((top + 11 + 24 + 20))
button_shown() { [[ "$(pixel main $((747 + 68 + 3)) $((top + 11 + 24 + 20)))" != "srgb(128,128,128)" ]]; }
eventually main button_shown || fail "the line selection did not offer \"Входной сигнал\""
xdotool mousemove "$button_x" "$button_y" click 1
# The trace view (the frame at 6,574, its bevel 3 pixels) gets the yellow curve.
trace="725x112+9+$((top + 577))"
traced() { (($(count_of main "$trace" "rgb(255,255,0)") > 500)); }
eventually main traced || fail "no yellow curve in the trace view"

# The trace view's context menu: "Копировать осциллограмму", "Сохранить
# сигнал строки…", "Осциллограф".
xdotool mousemove 300 $((top + 577 + 56)) click 3
sleep 0.5
xdotool key --delay 150 Down Down Down Return
scope=$(window_captioned Осциллограф)
xdotool windowsize "$scope" 1240 900 windowmove "$scope" 20 40 >/dev/null
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$scope")"
left=$X scope_top=$Y width=$WIDTH height=$HEIGHT
# The design shares the width out 3 : 2 above (the line's signal, the whole
# line) and in thirds below (profile, region, the two histograms): each plot
# is found by its green frame within its share.
line_area="$((width * 3 / 5))x$((height / 2))+$left+$scope_top"
television_area="$((width * 2 / 5))x$((height / 2))+$((left + width * 3 / 5))+$scope_top"
source_histogram_area="$((width / 6))x$((height / 2))+$((left + width * 2 / 3))+$((scope_top + height / 2))"
plotted() { [[ -n "$(box_of scope "$line_area" "rgb(0,128,0)")" ]]; }
eventually scope plotted || fail "no plot in the oscilloscope"
read -r line_box line_left line_top <<<"$(box_of scope "$line_area" "rgb(0,128,0)")"
line_width=${line_box%x*} line_height=${line_box#*x}
(($(count_of scope "$line_box+$line_left+$line_top" "rgb(255,255,0)") > 300)) ||
    fail "no yellow curve in the oscilloscope's line signal ($line_box+$line_left+$line_top)"

# Two cursors, at columns 100 and 400 (the plot spans columns 0..719), halfway
# up: each stands on the curve at its column.
column_x() { echo $((line_left + $1 * (line_width - 1) / 719)); }
middle_y=$((line_top + line_height / 2))
xdotool mousemove "$(column_x 100)" "$middle_y" sleep 0.2 click 1 sleep 0.2
xdotool mousemove "$(column_x 400)" "$middle_y" sleep 0.2 click 1 sleep 0.2
# "Копировать", "Копировать числа", "Копировать курсоры".
xdotool click 3
sleep 0.5
xdotool key --delay 150 Down Down Down Return
sleep 0.5
readout=$(clipboard_text)
echo "$readout"
difference=$(sed -n 3p <<<"$readout")
# 300 columns at 13.5 MHz are 22.22 us; a pixel either way is a column or two.
[[ "$difference" =~ ^Δt=(22,[0-9][0-9])\ мкс\ ·\ ΔU=−?[0-9]+,[0-9]\ мВ$ ]] ||
    [[ "$difference" =~ ^Δt=(21,9[0-9])\ мкс ]] || fail "the cursors' difference reads \"$difference\""
[[ "$(sed -n 1p <<<"$readout")" =~ ^Курсор\ 1:\ x=(9[89]|10[0-2])\ ·\ 17,[0-9][0-9]\ мкс\ ·\ L=[0-9]+\ ·\ [0-9]+,[0-9]\ мВ$ ]] ||
    fail "the first cursor reads \"$(sed -n 1p <<<"$readout")\""
shot cursors

# 525 lines by its underlined digit, the colour signal by a click on its
# radio button, and "Сохранить видеосигнал строки…" next in the Tab order:
# the keys xdotool sends are all on the X server's own keyboard map, since a
# letter it maps for the moment (a Cyrillic one) may reach the program after
# the map is put back. The whole line changes with each choice.
read -r tv_box tv_left tv_top <<<"$(box_of cursors "$television_area" "rgb(0,128,0)")"
tv="$tv_box+$tv_left+$tv_top"
luminance_yellow=$(count_of cursors "$tv" "rgb(255,255,0)")
xdotool windowfocus --sync "$scope" 2>/dev/null || true
xdotool key alt+5
changed() { ! cmp -s <(convert "$shots/cursors.png" -crop "$tv" +repage rgb:-) \
    <(convert "$shots/$1.png" -crop "$tv" +repage rgb:-); }
eventually lines525 changed lines525 || fail "Alt+5 did not change the whole line to 525 lines"
# The radio buttons stand in the row right below the whole line's plot (its
# bottom margin is 30 pixels): their round marks are the white in that row.
tv_bottom=$((tv_top + ${tv_box#*x} + 30))
radio_y=
radio_marks=
for y in $(seq $((tv_bottom + 4)) $((tv_bottom + 30))); do
    radio_marks=$(convert "$shots/lines525.png" -crop "$((${tv_box%x*} + 120))x1+$((tv_left - 46))+$y" +repage txt:- |
        awk -F'[,:]' '/#FFFFFF/ { print $1 }' | awk 'NR == 1 || $1 > last + 1 { printf "%s ", $1 } { last = $1 }')
    (($(wc -w <<<"$radio_marks") == 2)) && { radio_y=$y; break; }
done
[[ -n "$radio_y" ]] || fail "no two radio buttons below the whole line's plot"
composite_x=$((tv_left - 46 + $(awk '{ print $2 }' <<<"$radio_marks") + 4))
xdotool mousemove "$composite_x" "$radio_y" click 1
coloured() { (($(count_of composite "$tv" "rgb(255,255,0)") > luminance_yellow * 3 / 2)); }
eventually composite coloured ||
    fail "Alt+П did not show the colour signal ($(count_of composite "$tv" "rgb(255,255,0)") yellow pixels against $luminance_yellow)"

# "Сохранить видеосигнал строки…" saves the 525-line composite line: 858
# samples at 13.5 MHz under the heading.
xdotool key Tab space
dialog=$(window_captioned "Сохранить как")
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key ctrl+a
xdotool type --delay 20 "$work/line.csv"
xdotool key Return
closed "Сохранить как"
for _ in $(seq 25); do [[ -s "$work/line.csv" ]] && break; sleep 0.2; done
[[ -s "$work/line.csv" ]] || fail "no whole line saved"
lines=$(wc -l <"$work/line.csv")
((lines == 859)) || fail "the whole line has $lines lines, not 858 samples and the heading"
[[ "$(head -c 3 "$work/line.csv" | od -An -tx1 | tr -d ' ')" == efbbbf ]] || fail "the line's file has no byte order mark"

# A histogram copied: the source picture's, in the lower right quarter, a
# plot of its own with its light grey bars.
shot histograms
read -r _ hist_left hist_top <<<"$(box_of histograms "$source_histogram_area" "rgb(0,128,0)")"
xdotool mousemove $((hist_left + 20)) $((hist_top + 20)) click 3
sleep 0.5
xdotool key --delay 150 Down Return
sleep 0.5
"$clipboard" image "$work/histogram.png" || fail "no picture on the clipboard after copying a histogram"
copied=$(convert "$work/histogram.png" -format '%wx%h' info:)
bars=$(convert "$work/histogram.png" -fill black +opaque "rgb(224,224,224)" -fill white -opaque "rgb(224,224,224)" \
    -format '%[fx:round(mean*w*h)]' info:)
((bars > 100)) || fail "the copied histogram ($copied) shows no bars"

# Escape closes the oscilloscope; "Выход" ends the program.
xdotool windowfocus --sync "$scope" 2>/dev/null || true
xdotool key Escape
closed Осциллограф
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key ctrl+q
expect_clean_exit "the program did not end on Ctrl+Q"
echo "a row traced in \"$main_caption\", the oscilloscope opened from the trace view, cursors read" \
    "($difference), 525 lines and the colour signal chosen, the whole line saved ($lines lines)," \
    "a histogram copied ($copied), program ended with exit code 0"
