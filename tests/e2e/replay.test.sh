#!/usr/bin/env bash
# Replays with real keys: a round against the computer is recorded into
# replays/ beside the settings; --verify-replay plays it again without a
# window and every recorded state matches, while a cut copy is refused in one
# line; More Game Modes → Replays lists it, and watching it pauses, changes
# speed and plays to its end, back to the main menu; --replay FILE watches it
# straight after loading, and Escape leaves it.
source "$(dirname "$0")/lib.sh"

use_shipped_res
write_config 001052 # windowed, sound on, matches to 5, Hard computer
start_game
boot_to_main_menu
key Return # Quick Play
round_against_the_computer_then_exit

replay=$(find "$WORK/replays" -name '*-round.replay' | head -n 1)
[ -n "$replay" ] || fail "no replay was recorded in replays/"
log "recorded $(basename "$replay"), $(stat -c %s "$replay") bytes"

status=0
"$GAME" --verify-replay "$replay" >"$WORK/verify.out" 2>"$WORK/verify.err" || status=$?
[ "$status" -eq 0 ] || fail "--verify-replay exit status $status: $(cat "$WORK/verify.out" "$WORK/verify.err")"
grep -q 'every one matched' "$WORK/verify.out" || fail "--verify-replay said: $(cat "$WORK/verify.out")"

head -c 300 "$replay" >"$WORK/cut.replay"
status=0
"$GAME" --verify-replay "$WORK/cut.replay" >"$WORK/cut.out" 2>"$WORK/cut.err" || status=$?
[ "$status" -eq 2 ] || fail "a cut replay gave exit status $status"
[ "$(wc -l <"$WORK/cut.err")" -eq 1 ] && grep -q 'damaged or cut short' "$WORK/cut.err" ||
    fail "a cut replay was not refused in one line: $(cat "$WORK/cut.err")"
[ ! -s "$WORK/cut.out" ] || fail "a cut replay printed on standard output"

start_game
boot_to_main_menu
key Down Return # More Game Modes
wait_state "menu More Game Modes"
key Down Down Return # Replays
wait_state "menu Replays"
key Down Return # the newest replay
wait_state "replay round 1 of 1, playing at 1x"
key space
wait_state "replay round 1 of 1, paused at 1x"
key Up Up
wait_state "replay round 1 of 1, paused at 4x"
import -window "$WID" "$ARTIFACTS/$TEST_NAME-watching.png" 2>/dev/null || true
key space
wait_state "replay round 1 of 1, playing at 4x"
wait_state "round over, .*" 120
wait_state "menu main menu" 60
key Down Down Down Return # Exit
expect_exit 0

STATE_MARK=0
(cd "$WORK" && exec "$GAME" --replay "$replay" >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
GAME_PID=$!
wait_window
wait_state "replay round 1 of 1, playing at 1x" 90
key Escape
wait_state "menu main menu"
key Down Down Down Return # Exit
expect_exit 0
expect_config 001052 "after watching"
log "passed"
