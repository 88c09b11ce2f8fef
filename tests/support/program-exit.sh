# Sourced by the tests that drive the real program: after it was told to
# quit, waits up to 5 s for it to end and expects exit code 0. The caller
# defines fail and keeps the program's process in pid, which is cleared once
# it has been waited for, so that the caller's clean-up leaves it alone.
#   expect_clean_exit "what it means that the program did not end"
expect_clean_exit() {
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        fail "$1"
    fi
    local status=0
    wait "$pid" || status=$?
    pid=
    ((status == 0)) || fail "exit code $status"
}
