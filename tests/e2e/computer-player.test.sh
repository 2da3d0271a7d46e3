#!/usr/bin/env bash
# One person against the computer with real keys: Quick Play, Red joins with
# Space and gives Green to the computer with the 2 key (Hard, read from the
# settings file); the bar fills for the two of them, the round starts, Red
# drives and fires until the round is decided, and the game comes back to the
# join screen; Exit from the menu quits.
source "$(dirname "$0")/lib.sh"

# The join screen's bottom bar: grey while it is empty at its right end, red
# where the countdown has filled it.
bar_empty() { pixel_is 1240 690 107 107 107 4; }
bar_filling() { pixel_is 40 690 242 75 75 4; }

use_shipped_res
write_config 001052 # windowed, sound on, matches to 5, Hard computer
start_game
boot_to_main_menu
key Return # Quick Play
wait_state "join open, 0 seats"
wait_until 20 "the empty bar" bar_empty
key space
key 2
# On a slow machine the round may start before a screenshot is taken.
filling_or_started() { bar_filling || grep -q '^state: join starting' "$WORK/stdout.log"; }
wait_until 30 "the countdown for one person and the computer" filling_or_started
import -window "$WID" "$ARTIFACTS/$TEST_NAME-join.png" 2>/dev/null || true

wait_state "scene round"
# On a slow machine the computer may win before a screenshot is taken.
board_or_decided() { board_shown || grep -qE '^state: round over' "$WORK/stdout.log"; }
wait_until 30 "the board" board_or_decided
started=$SECONDS
# Red drives about the maze, turning now and then, and fires every second
# or so, as a person would.
xdotool keydown w
deadline=$((SECONDS + 150))
step=0
until reported "round over, .*"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the round against the computer did not end in time"
    game_running || fail "the game ended during the round"
    step=$((step + 1))
    if [ $((step % 3)) -eq 0 ]; then
        xdotool key --delay 250 a
    fi
    if [ $((step % 4)) -eq 0 ]; then
        xdotool key --delay 40 space
    fi
    sleep 0.2
done
xdotool keyup w
log "the round was decided after about $((SECONDS - started)) s"
wait_state "join open, [0-9] seats"
wait_until 20 "the empty bar after the round" bar_empty
import -window "$WID" "$ARTIFACTS/$TEST_NAME-after.png" 2>/dev/null || true

key Escape
wait_state "menu main menu"
wait_until 20 "the main menu drawn over the join screen" menu_shown
key Down Down Down Return # Exit
expect_exit 0
expect_config 001052 "after the round"
log "passed"
