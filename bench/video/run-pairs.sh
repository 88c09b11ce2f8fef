#!/bin/bash
# The player set beside mpv and FFmpeg's libraries alone, every figure in one
# run: the first frame and next right after it, warm and cold, on standard
# definition, 1080p as a camera records it (groups of 250 and of 50, in MP4,
# MKV and MPEG-TS) and two-hour recordings in MKV, MPEG-TS and MP4, taken in
# turns; the walk through 1080p (presses over 50 ms, the memory held after
# 500 steps); the window's answering while heavy recordings open. Once on
# every core, then all of it again pinned to cores 0 and 1, mpv included.
#   run-pairs.sh BUILD [RECORDINGS]
# The recordings are made in RECORDINGS (by default BUILD/bench-recordings)
# on the first run and found there by the next; the pinned run finds them
# made. Every line of the output goes to the terminal and to
# BUILD/bench-pairs.txt.
set -euo pipefail
build=$(realpath "${1:?usage: run-pairs.sh BUILD [RECORDINGS]}")
export VIDEO_BENCH_RECORDINGS=${2:-$build/bench-recordings}
bench=$build/bench/video/video_bench
pairs='SideBySide|CameraWalk/3|HandlersWhileVideoWorks'
command -v mpv >/dev/null || echo "mpv is not installed (apt-get install mpv): only the player and the library alone are timed"
{
    echo "== on every core"
    "$bench" --benchmark_filter="$pairs"
    echo "== pinned to cores 0 and 1 (taskset -c 0,1)"
    taskset -c 0,1 "$bench" --benchmark_filter="$pairs"
} 2>&1 | tee "$build/bench-pairs.txt"
