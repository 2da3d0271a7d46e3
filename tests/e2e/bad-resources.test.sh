#!/usr/bin/env bash
# Closing during loading exits 0; a missing tips file still boots to the
# title; a missing texture ends the game with its message and status non-zero.
source "$(dirname "$0")/lib.sh"

# Close at once, while the loader is still at work.
use_shipped_res
write_config 001
start_game
wait_window
"$XCLOSE" "$WID"
expect_exit 0

rm -f "$WORK/res"
use_res_without tips.txt
start_game
wait_window
wait_until 40 "the title screen without tips" title_revealed
key Escape
expect_exit 0

rm -rf "$WORK/res"
use_res_without texture/background.png
start_game
wait_window
wait_until 20 "the game to end" bash -c "! kill -0 $GAME_PID 2>/dev/null"
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
[ "$status" -ne 0 ] || fail "a missing texture should end the game with a failure status"
grep -q 'Texture Not Found' "$WORK/stderr.log" || fail "no 'Texture Not Found' on standard error"
grep -q 'background' "$WORK/stderr.log" || fail "the missing key is not named"
log "passed"
