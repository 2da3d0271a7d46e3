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
sleep 1
"$XCLOSE" "$WID"
expect_exit 0

# Quick Play and two players join: 1.5 s of countdown, then the round slides
# in for one second.
join_two() {
    key Return
    sleep 1.5
    key space
    xte 'key Control_R'
}

start_game
boot_to_main_menu
join_two
sleep 1.9
import -window "$WID" "$ARTIFACTS/$TEST_NAME-slide.png" 2>/dev/null || true
"$XCLOSE" "$WID"
expect_exit 0

# A round that ends: both players turn and fire until the end-of-round bands
# darken the top of the window; the transition to the next selection begins
# about 2.3 s after the round is decided and lasts about 2 s.
round_over() {
    local rgb
    rgb=($(pixel $(($(window_size | cut -d' ' -f1) / 2)) 4)) || return 1
    [ "${rgb[0]}" -lt 40 ] && [ "${rgb[1]}" -lt 40 ] && [ "${rgb[2]}" -lt 40 ]
}
battle() {
    xdotool keydown d keydown Right
    key space
    xte 'key Control_R'
    xdotool keyup d keyup Right
    round_over
}
start_game
boot_to_main_menu
join_two
sleep 3
wait_until 120 "a round to end" battle
sleep 2.4
import -window "$WID" "$ARTIFACTS/$TEST_NAME-transition.png" 2>/dev/null || true
"$XCLOSE" "$WID"
expect_exit 0
log "passed"
