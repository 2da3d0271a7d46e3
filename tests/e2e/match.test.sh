#!/usr/bin/env bash
# A short match with real keys: More Game Modes → Match (first to 3, read from
# the settings file), two players join and stay joined from round to round,
# spinning and firing until the rounds are decided; Escape pauses a round and
# resumes it; the match ends on its own screen, which leads back to the main
# menu.
source "$(dirname "$0")/lib.sh"

use_shipped_res
write_config 001031 # windowed, sound on, matches to 3 wins, normal computer
start_game
boot_to_main_menu
key Down Return # More Game Modes
sleep 1
key Down Return # Match
sleep 1.5
key space
xte 'key Control_R'

wait_until 30 "the first round" board_shown

# Pause: the round dims under the pause menu's panel; Escape resumes.
key Escape
sleep 0.8
pause_shown() { pixel_is 880 500 50 50 50 2; }
wait_until 10 "the pause menu" pause_shown
import -window "$WID" "$ARTIFACTS/$TEST_NAME-paused.png" 2>/dev/null || true
key Escape
pause_gone() { ! pause_shown; }
wait_until 10 "the round to resume" pause_gone

# Both tanks spin and fire until someone wins a round, round after round.
# Fire only while a board is in sight: on the join screens the fire keys
# would make the players leave. The match's end covers the whole window with
# its dark panel over the background.
dark_grey() {
    local rgb channel
    rgb=($(pixel "$1" "$2")) || return 1
    for channel in "${rgb[@]}"; do
        [ "$channel" -ge 40 ] && [ "$channel" -le 75 ] || return 1
    done
}
match_over() { dark_grey 8 8 && dark_grey 640 600; }
xdotool keydown a
xte 'keydown Left'
deadline=$((SECONDS + 400))
rounds_seen=0
until match_over; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the match did not end in time"
    game_running || fail "the game ended during the match"
    if board_shown; then
        xdotool key --delay 30 space
        xte 'key Control_R'
    fi
    sleep 0.1
done
xdotool keyup a
xte 'keyup Left'
import -window "$WID" "$ARTIFACTS/$TEST_NAME-over.png" 2>/dev/null || true
log "match over after ${SECONDS}s"
sleep 1
key space
wait_until 20 "the main menu" menu_shown
key Escape
expect_exit 0
expect_config 001031 "after the match"
log "passed"
