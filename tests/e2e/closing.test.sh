#!/usr/bin/env bash
# Closing the window at awkward moments ends the game with status 0 (and, in
# the build with the sanitizers, without a report): with the options submenu
# open, while the round slides in over the selection, and during the
# transition that follows a round.
source "$(dirname "$0")/lib.sh"

use_shipped_res

# With the options submenu open.
write_config 001
start_game
boot_to_main_menu
key Down Down Return
wait_state "menu Options"
"$XCLOSE" "$WID"
expect_exit 0

# Quick Play and two players join: 1.5 s of countdown, then the round slides
# in for one second.
join_two() {
    key Return
    wait_state "join open, 0 seats"
    key space
    xte 'key Control_R'
}

start_game
boot_to_main_menu
join_two
wait_state "join starting"
import -window "$WID" "$ARTIFACTS/$TEST_NAME-slide.png" 2>/dev/null || true
"$XCLOSE" "$WID"
expect_exit 0

# A round that ends: both players turn and fire until it is decided; the
# transition to the next selection follows.
battle() {
    xdotool keydown d keydown Right
    key space
    xte 'key Control_R'
    xdotool keyup d keyup Right
    reported "round over, .*"
}
start_game
boot_to_main_menu
join_two
wait_state "scene round"
wait_until 120 "a round to end" battle
wait_state "scene transition to join"
import -window "$WID" "$ARTIFACTS/$TEST_NAME-transition.png" 2>/dev/null || true
"$XCLOSE" "$WID"
expect_exit 0
log "passed"
