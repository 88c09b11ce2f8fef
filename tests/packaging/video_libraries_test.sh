#!/bin/bash
# The program starts without FFmpeg's libraries: none of them is among the
# libraries its file names to the dynamic loader, and the video module, which
# it loads for the first recording, names every one it decodes with.
#   video_libraries_test.sh PROGRAM MODULE
set -euo pipefail
program=$1
module=$2

fail() { echo "FAIL: $*" >&2; exit 1; }
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

program_needs=$(needed "$program")
[[ -n "$program_needs" ]] || fail "readelf found no libraries the program needs"
! grep -qE '^lib(av|sw)' <<<"$program_needs" ||
    fail "the program itself needs FFmpeg's libraries: $(tr '\n' ' ' <<<"$program_needs")"

module_needs=$(needed "$module")
for library in libavformat libavcodec libswscale libavutil; do
    grep -q "^$library\.so\." <<<"$module_needs" ||
        fail "the video module does not need $library: $(tr '\n' ' ' <<<"$module_needs")"
done
echo "program: $(tr '\n' ' ' <<<"$program_needs")"
echo "video module: $(tr '\n' ' ' <<<"$module_needs")"
