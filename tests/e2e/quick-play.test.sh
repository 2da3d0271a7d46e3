#!/usr/bin/env bash
# Main menu → Quick Play → two players join → the round starts → Escape
# returns to the main menu → Escape quits.
source "$(dirname "$0")/lib.sh"

use_shipped_res
write_config 001
start_game
boot_to_main_menu
key Return
sleep 1.5
key space
xte 'key Control_R'

wait_until 30 "the round to start" board_shown
import -window "$WID" "$ARTIFACTS/$TEST_NAME-round.png" 2>/dev/null || true
key Escape
wait_until 20 "the main menu" menu_shown
key Escape
expect_exit 0
log "passed"
