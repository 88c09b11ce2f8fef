# Sourced by the tests that drive the program under a window manager, as on
# a desktop: starts openbox in the test's X server and waits until it
# manages the screen; false if it does not by then, with what openbox said
# and whether it is still running on standard error. Its process id is left
# in $manager for the test's exit trap to end.
start_window_manager() {
    local said
    said=$(mktemp)
    openbox >"$said" 2>&1 &
    manager=$!
    for _ in $(seq 50); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            rm -f "$said"
            return 0
        fi
        sleep 0.1
    done
    if kill -0 "$manager" 2>/dev/null; then
        echo "openbox is running but manages no screen after 5 s; it said:" >&2
    else
        wait "$manager"
        echo "openbox ended with exit code $?; it said:" >&2
    fi
    cat "$said" >&2
    rm -f "$said"
    return 1
}
