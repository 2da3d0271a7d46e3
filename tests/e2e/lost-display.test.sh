#!/usr/bin/env bash
# The display goes away under the game: its X server ends (in each phase:
# loading, title, menu, round) or the window's connection is killed. The game
# says so in one line, ends with status 1 (no abort, no core), and the
# settings file is as it was. The same when its window is destroyed from
# outside.
source "$(dirname "$0")/lib.sh"

use_shipped_res

# start_on_own_display PHASE: a fresh game on a fresh server, brought to PHASE.
start_on_own_display() {
    own_display -screen 0 1920x1920x24
    write_config 001031
    start_game
    wait_window
    case "$1" in
    loading) wait_state "scene loading" ;;
    title) wait_state "title shown" 90 ;;
    menu) boot_to_main_menu ;;
    round)
        boot_to_main_menu
        key Return # Quick Play
        wait_state "join open, 0 seats"
        key space 2 # Red and a computer
        wait_state "round playing"
        ;;
    esac
}

expect_lost_display() {
    local what="$1"
    wait_exit
    [ "$EXIT_STATUS" -eq 1 ] || fail "$what: exit status $EXIT_STATUS, expected 1"
    grep -qx 'brakmoor: lost the connection to the display' "$WORK/stderr.log" ||
        fail "$what: standard error lacks the line"
    [ "$(grep -c '^brakmoor:' "$WORK/stderr.log")" -eq 1 ] || fail "$what: more than one line"
    [ "$(config)" = 001031 ] || fail "$what: config is now '$(config)'"
    log "$what: status 1 and the line"
}

for phase in loading title menu round; do
    start_on_own_display "$phase"
    end_own_display
    expect_lost_display "server ended in the $phase"
done

# The window's client killed from outside, the way xkill does it.
start_on_own_display menu
xkill -id "$WID" >/dev/null
expect_lost_display "xkill in the menu"
end_own_display

# The window destroyed from outside in a round: the game's next request on it fails.
start_on_own_display round
"$XCLOSE" --destroy "$WID"
expect_lost_display "window destroyed in a round"
end_own_display
log "passed"
