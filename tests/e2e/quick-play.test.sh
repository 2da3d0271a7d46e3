#!/usr/bin/env bash
# Main menu → Quick Play → two players join → the round starts → Escape
# returns to the main menu → Escape quits.
source "$(dirname "$0")/lib.sh"

use_shipped_res
write_config 001
start_game
boot_to_main_menu
key Return
wait_state "join open, 0 seats"
key space
xte 'key Control_R'

wait_state "scene round"
wait_until 30 "the board" board_shown
import -window "$WID" "$ARTIFACTS/$TEST_NAME-round.png" 2>/dev/null || true
key Escape
wait_state "menu main menu"
wait_until 20 "the main menu drawn" menu_shown
key Escape
expect_exit 0
log "passed"
