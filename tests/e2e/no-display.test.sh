#!/usr/bin/env bash
# Started where there is no display (DISPLAY unset, naming no server, or one
# without OpenGL), the
# game says so in one line on standard error and ends with a plain failure
# status, not an abort; it writes nothing, not even the settings file.
source "$(dirname "$0")/lib.sh"

use_shipped_res
check_no_display() {
    local what="$1"
    shift
    rm -f "$WORK/config"
    (cd "$WORK" && exec env "$@" "$GAME" >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
    GAME_PID=$!
    wait_exit
    [ "$EXIT_STATUS" -ne 0 ] && [ "$EXIT_STATUS" -lt 128 ] ||
        fail "$what: exit status $EXIT_STATUS, expected a failure below 128"
    [ "$(wc -l <"$WORK/stderr.log")" -eq 1 ] || fail "$what: expected one line on standard error"
    grep -q '^brakmoor: cannot open a window: ' "$WORK/stderr.log" ||
        fail "$what: standard error lacks the reason"
    [ ! -e "$WORK/config" ] || fail "$what: wrote a settings file"
    log "$what: $(cat "$WORK/stderr.log") (status $EXIT_STATUS)"
}

check_no_display "DISPLAY unset" -u DISPLAY
# A server without OpenGL would crash the game as it makes its window.
own_display -extension GLX -screen 0 1280x1024x24
check_no_display "a display without GLX" DISPLAY="$DISPLAY"
grep -q 'offers no OpenGL' "$WORK/stderr.log" || fail "the reason does not name OpenGL"
check_no_display "DISPLAY naming no server" DISPLAY=:97
grep -q 'is DISPLAY set' "$WORK/stderr.log" && fail "a display was named: the hint does not fit"
log "passed"
