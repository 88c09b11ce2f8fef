# Sourced by the tests that drive the program under a window manager, as on
# a desktop: starts openbox in the test's X server and waits until it
# manages the screen; false if it does not by then. Its process id is left
# in $manager for the test's exit trap to end.
start_window_manager() {
    openbox >/dev/null 2>&1 &
    manager=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    return 1
}
