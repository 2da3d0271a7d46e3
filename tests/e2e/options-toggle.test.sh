#!/usr/bin/env bash
# Main menu → Options → FPS: "config" changes at once → Back → Escape quits.
source "$(dirname "$0")/lib.sh"

use_shipped_res
write_config 001
start_game
boot_to_main_menu
key Down Down Return
wait_state "menu Options"
key Down Down Return
wait_until 10 "config to hold 011" bash -c "[ \"\$(cat '$WORK/config')\" = 011 ]"
# The overlay's white text appears in the top left corner.
overlay_shown() {
    screenshot || return 1
    local white
    white=$(convert "$WORK/shot.png" -crop 120x50+0+0 +repage -threshold 90% -format '%[fx:mean]' info:)
    awk "BEGIN { exit !($white > 0.02) }"
}
wait_until 10 "the FPS overlay" overlay_shown
key Up Up Return
# Escape quits only once the submenu has slid away.
wait_state "menu main menu"
key Escape
expect_exit 0
[ "$(config)" = "011" ] || fail "config is $(config)"
log "passed"
