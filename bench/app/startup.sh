#!/bin/bash
# Start-up to the title screen shown, for the whole process: starts the real
# program in a real X server several times and takes the time until its main
# window is mapped and painted; prints every run and the median in ms.
set -euo pipefail
if [[ "${1:-}" != --inside ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
program=$2
runs=${3:-9}
times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    QT_QPA_PLATFORM=xcb "$program" &
    pid=$!
    until xdotool search --onlyvisible --class image-workbench >/dev/null 2>&1; do sleep 0.005; done
    end=$(date +%s%N)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    times+=($(((end - start) / 1000000)))
done
echo "runs (ms): ${times[*]}"
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "median start-up to title screen: ${sorted[$((runs / 2))]} ms"
