#!/usr/bin/env bash
# Ten F11 presses in a row (each as soon as its window is there) end in the
# mode the game started in, with eleven windows made in all; a storm of resizes, many below the minimum, leaves the
# window at least 1280 x 720 and at the last size asked for; the game carries
# on through both.
source "$(dirname "$0")/lib.sh"

use_shipped_res
write_config 001
start_game
wait_window
for press in 1 2 3 4 5 6 7 8 9 10; do
    press_f11
done
[ "$(trace_lines)" -eq 11 ] || fail "expected 11 createWindow(); lines, got $(trace_lines)"
expect_config 001 "after ten F11"
expect_geometry "1280 720" "" "after ten F11 the window"

# The sizes asked for, and what the game must make of the last one.
for size in 640x480 1600x900 100x100 1300x700 2000x600 1280x720 900x1500 1500x800 1000x500 1700x1000; do
    xdotool windowsize "$WID" "${size%x*}" "${size#*x}"
    sleep 0.05
done
wait_until 10 "the window back at 1700 x 1000" bash -c "[ \"\$(xdotool getwindowgeometry --shell $WID | sed -n 's/^\\(WIDTH\\|HEIGHT\\)=//p' | paste -sd' ')\" = '1700 1000' ]"
xdotool windowsize "$WID" 1000 500
wait_until 10 "the minimum size" bash -c "[ \"\$(xdotool getwindowgeometry --shell $WID | sed -n 's/^\\(WIDTH\\|HEIGHT\\)=//p' | paste -sd' ')\" = '1280 720' ]"

# Still running: the title comes up and Space opens the main menu.
# (The title may have come during the F11 presses.)
wait_until 90 "the title screen" grep -q '^state: scene title' "$WORK/stdout.log"
mark_now
key space
wait_state "menu main menu"
wait_until 20 "the main menu drawn" menu_shown
[ "$(trace_lines)" -eq 11 ] || fail "expected 11 createWindow(); lines, got $(trace_lines)"
key Escape
expect_exit 0
[ "$(config)" = "001" ] || fail "config is $(config)"
log "passed"
