#!/usr/bin/env bash
# On an X server that has no other client and resets itself when its last
# client leaves (Xvfb without -noreset), the game starts every time: the
# connection that checks the display must not be the server's last client
# before the window's own connection exists. Five starts, each on a fresh
# server; each reaches the title and quits with Escape, status 0. Such a
# server has no window manager either: the last two starts are in full
# screen, whose window must cover the screen exactly.
source "$(dirname "$0")/lib.sh"

use_shipped_res

for start in 1 2 3 4 5; do
    own_resetting_display -screen 0 1920x1080x24
    if [ "$start" -le 3 ]; then write_config 001; else write_config 101; fi
    rm -f "$WORK/stdout.log"
    start_game
    # Nothing of ours may connect before the game holds the display: our
    # leaving would reset the server under it. Its trace line says it has
    # checked the display and is making the window.
    wait_until 20 "start $start: the game to make its window" \
        bash -c "grep -q '^createWindow();\$' '$WORK/stdout.log' 2>/dev/null || ! kill -0 $GAME_PID"
    game_running || { wait_exit; fail "start $start: the game ended with status $EXIT_STATUS"; }
    wait_window
    if [ "$start" -gt 3 ]; then
        expect_geometry "1920 1080" "0 0" "start $start: the full-screen window"
    fi
    wait_state "title shown" 90
    key Escape
    expect_exit 0
    log "start $start: title shown, quit with status 0"
    end_own_display
done
log "passed"
