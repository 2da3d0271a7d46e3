#!/usr/bin/env bash
# A short match with real keys: More Game Modes → Match (first to 3, Hard
# computer, read from the settings file); Red joins with Space and gives Green
# to the computer with the 2 key; both stay joined from round to round while
# Red keeps still, so the computer decides every round in a few seconds
# (two people firing at random could take minutes on a slow machine).
# Escape pauses a round and resumes it; the match ends on its own screen,
# which leads back to the main menu.
source "$(dirname "$0")/lib.sh"

use_shipped_res
write_config 001032 # windowed, sound on, matches to 3 wins, Hard computer
start_game
boot_to_main_menu
key Down Return # More Game Modes
wait_state "menu More Game Modes"
key Down Return # Match
wait_state "join open, 0 seats"
key space
key 2

# Pause at once (the computer may decide a round within seconds): the round
# dims under the pause menu's panel; Escape resumes.
wait_state "scene round"
key Escape
wait_state "round paused"
pause_shown() { pixel_is 880 500 50 50 50 2; }
wait_until 10 "the pause menu drawn" pause_shown
import -window "$WID" "$ARTIFACTS/$TEST_NAME-paused.png" 2>/dev/null || true
key Escape
wait_state "round playing"
pause_gone() { ! pause_shown; }
wait_until 10 "the pause menu gone" pause_gone

# Round after round until the match is over. Red never presses fire: on the
# join screens between rounds that would make Red leave the match. The
# match's end covers the whole window with its dark panel over the
# background.
dark_grey() {
    local rgb channel
    rgb=($(pixel_in "$ARTIFACTS/$TEST_NAME-over.png" "$1" "$2")) || return 1
    for channel in "${rgb[@]}"; do
        [ "$channel" -ge 40 ] && [ "$channel" -le 75 ] || return 1
    done
}
# (Away from the edges: the last explosion may still shake the view.)
match_over() { dark_grey 40 40 && dark_grey 640 600; }
started=$SECONDS
wait_state "scene match-over" 300
# The match's end leaves by itself after a few seconds of play: one
# screenshot, then Space while it is surely still there; the picture is
# checked afterwards.
import -window "$WID" "$ARTIFACTS/$TEST_NAME-over.png"
key space
wait_state "key 57 down in match-over"
match_over || fail "the match's end is not drawn (see $TEST_NAME-over.png)"
log "match over after $((SECONDS - started)) s"
wait_state "menu main menu"
key Escape
expect_exit 0
expect_config 001032 "after the match"
log "passed"
