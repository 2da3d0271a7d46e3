#!/usr/bin/env bash
# Screens and sizes the layout was not made for. On a 1000 x 1000 screen the
# full-screen window is the screen, the first one and a re-created one alike,
# and the windowed 1280 x 720 window starts at the left edge, whole in height.
# A window resized to the X maximum is held to what OpenGL can draw into,
# and the game goes on.
source "$(dirname "$0")/lib.sh"

window_position() { xdotool getwindowgeometry --shell "$WID" | sed -n 's/^\(X\|Y\)=//p' | paste -sd' '; }

own_display -screen 0 1000x1000x24
use_shipped_res
write_config 101
start_game
boot_to_main_menu
[ "$(window_size)" = "1000 1000" ] || fail "full screen on a 1000 x 1000 screen is $(window_size)"
import -window "$WID" "$ARTIFACTS/$TEST_NAME-fullscreen.png" 2>/dev/null || true

press_f11
[ "$(window_size)" = "1280 720" ] || fail "windowed, the window is $(window_size)"
[ "$(window_position)" = "0 140" ] || fail "windowed, the window is placed at $(window_position)"
press_f11
[ "$(window_size)" = "1000 1000" ] || fail "full screen again, the window is $(window_size)"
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
xdotool windowsize "$WID" 1280 720
wait_state "window resized to 1280x720"
wait_until 30 "the main menu drawn again" menu_shown
key Escape
expect_exit 0
expect_config 001 "after the F11 presses"
log "passed"
