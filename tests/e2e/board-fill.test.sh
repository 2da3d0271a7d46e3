#!/usr/bin/env bash
# Options -> Board: Fill screen is saved at once ("config" gains the choices
# and a seventh character) and a round then fills the window: its black frame
# runs where the fitted board's edges are, in a 1280 x 720 window and in full
# screen on a 1920 x 1080 screen. F1 on the join screen shows How to Play.
source "$(dirname "$0")/lib.sh"

use_shipped_res

# frame_at LEFT TOP RIGHT BOTTOM: the board's frame (black) at the middle of
# each of its four sides.
frame_at() {
    screenshot || return 1
    local left="$1" top="$2" right="$3" bottom="$4"
    local middle_x=$(((left + right) / 2 + 7)) middle_y=$(((top + bottom) / 2 + 7))
    local spot
    for spot in "$left $middle_y" "$right $middle_y" "$middle_x $top" "$middle_x $bottom"; do
        set -- $spot
        local value
        value=$(convert "$WORK/shot.png" -format "%[fx:int(255*p{$1,$2}.r)]" info:)
        [ "$value" -lt 40 ] || return 1
    done
}

# Red and Green join and keep still, so the round lasts while the board is
# looked at, however slow the machine.
two_join() {
    key space
    wait_state "join open, 1 seats"
    xte 'key Control_R'
}

# The page on how to play covers the join screen in its dark grey.
page_shown() {
    local size
    size=($(window_size))
    pixel_is 8 $((size[1] / 2)) 18 18 18 2
}

write_config 001
start_game
boot_to_main_menu
key Down Down Return # Options
wait_state "menu Options"
key Down Down Down Down Right # Board: Fill screen
expect_config 0010511 "after choosing Fill screen"
key Escape
wait_state "menu main menu"
key Up Up Return # Quick Play
wait_state "join open, 0 seats"
key F1
wait_state "join under how to play"
wait_until 10 "the How to Play page" page_shown
key F1
wait_state "join open, 0 seats"
page_gone() { ! page_shown; }
wait_until 10 "F1 to close the page" page_gone
two_join
# A board of 600 units fitted to 720 px with 4 % margins: 662 px with its
# frame, centred.
wait_until 40 "the filled board in the window" frame_at 310 30 969 689
key Escape
wait_state "menu main menu"
key Escape
expect_exit 0
log "1280 x 720 window: the frame of the filled board in place"

own_display -screen 0 1920x1080x24
write_config 1010511
start_game
wait_window
expect_geometry "1920 1080" "" "the full-screen window"
boot_to_main_menu
key Return # Quick Play
wait_state "join open, 0 seats"
two_join
# 994 px with its frame, centred in 1920 x 1080.
wait_until 40 "the filled board in full screen" frame_at 464 44 1455 1035
import -window "$WID" "$ARTIFACTS/$TEST_NAME-1920.png" 2>/dev/null || true
key Escape
wait_state "menu main menu"
key Escape
expect_exit 0
[ "$(config)" = 1010511 ] || fail "config is $(config)"
log "1920 x 1080 full screen: the frame of the filled board in place"
log "passed"
