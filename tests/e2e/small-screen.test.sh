#!/usr/bin/env bash
# Screens and sizes the layout was not made for. On a 1000 x 1000 screen the
# full-screen window is the screen, the first one and a re-created one alike,
# and the windowed window shrinks to 1000 x 562 (the shape of 1280 x 720),
# centred. A window resized to the X maximum is held to what OpenGL can draw
# into, and the game goes on. On an 800 x 600 screen the window opens at
# 800 x 450; on a screen three times as wide as tall (SFML would open it
# below the screen and wait for it for ever) full screen covers the screen
# from its corner and the windowed window is centred.
source "$(dirname "$0")/lib.sh"

own_display -screen 0 1000x1000x24
use_shipped_res
write_config 101
start_game
boot_to_main_menu
expect_geometry "1000 1000" "" "full screen on a 1000 x 1000 screen, the window"
import -window "$WID" "$ARTIFACTS/$TEST_NAME-fullscreen.png" 2>/dev/null || true

press_f11
expect_geometry "1000 562" "0 219" "windowed, the window"
press_f11
expect_geometry "1000 1000" "" "full screen again, the window"
press_f11

# Far beyond what the software renderer can draw (16384 a side here).
xdotool windowsize "$WID" 32767 32767
within_limit() {
    local size
    size=($(window_size))
    [ "${size[0]}" -le 16384 ] && [ "${size[1]}" -le 16384 ]
}
wait_state "window resized to [0-9]+x[0-9]+"
wait_until 60 "the window held to what OpenGL can draw" within_limit
log "after asking for 32767 x 32767 the window is $(window_size)"
mark_now
xdotool windowsize "$WID" 1280 720
wait_state "window resized to [0-9]+x[0-9]+"
wait_until 30 "the main menu drawn again" menu_shown
key Escape
expect_exit 0
expect_config 001 "after the F11 presses"
end_own_display

# start_on SCREEN CONFIG: the game on a fresh screen of that size.
start_on() {
    own_display -screen 0 "$1x24"
    write_config "$2"
    start_game
    wait_window
}

start_on 800x600 001
expect_geometry "800 450" "0 75" "windowed on 800 x 600, the window"
wait_state "title shown" 90
key Escape
expect_exit 0
end_own_display

start_on 3000x1000 101
expect_geometry "3000 1000" "0 0" "full screen on 3000 x 1000, the window"
wait_state "title shown" 90
import -window root "$ARTIFACTS/$TEST_NAME-wide.png" 2>/dev/null || true
press_f11
expect_geometry "1280 720" "860 140" "windowed on 3000 x 1000, the window"
key Escape
expect_exit 0
log "passed"
