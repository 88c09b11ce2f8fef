#!/bin/bash
# Runs a command in an X server of its own: Xvfb picks a free display itself
# (-displayfd), so that tests started at the same moment never share one, as
# they may when each looks for a free number first (xvfb-run -a).
#
# The server never resets (-noreset). By default it resets whenever its last
# client leaves, and closes every connection made meanwhile unanswered: a
# test that asks whether its window manager is up (xprop) while the manager
# connects would leave the manager without a display, and it ends.
#   x-server.sh WIDTHxHEIGHTxDEPTH COMMAND [ARG...]
set -uo pipefail
screen=$1
shift
place=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$place/display" 2>"$place/server.log" &
server=$!
stop_server() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$place"
}
trap stop_server EXIT
for _ in $(seq 300); do
    [[ -s "$place/display" ]] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [[ ! -s "$place/display" ]]; then
    echo "FAIL: the X server did not start" >&2
    cat "$place/server.log" >&2
    exit 1
fi
DISPLAY=:$(head -n1 "$place/display")
export DISPLAY
"$@"
