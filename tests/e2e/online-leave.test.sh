#!/usr/bin/env bash
# A machine killed in mid-match: the host says who left, hands its tank to
# the computer and plays the match on to its end. When the host is the one
# that leaves, the other machine says so and goes back to the menu.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/online.sh"

host_and_join
computers_in_a_match_to_two
wait_state "round playing" 60
as_game b
wait_state "round playing" 60
kill -9 "$GAME_PID"
GAME_PID=""
as_game a
wait_until 20 "the host to say who left" \
    grep -q "Green left: the computer drives their tank" "$WORK/stderr.log"
wait_state "scene match-over" 400
log "the host played on: $(results | paste -sd';')"

as_game a
wait_state "menu main menu" 60 # the match-over screen goes by itself
key Down Down Down Return
expect_exit 0

# Now the host leaves a game in its join screen: the other machine says so
# and goes back to the menu.
host_and_join
as_game a
key Escape
wait_state "menu main menu" 30
as_game b
wait_state "online ended" 20
grep -q "the host has left the game" "$WORK/stderr.log" ||
    fail "the host's leaving was not said: $(cat "$WORK/stderr.log")"
key Escape
wait_state "menu main menu" 30
key Down Down Down Return
expect_exit 0
as_game a
key Down Down Down Return
expect_exit 0
