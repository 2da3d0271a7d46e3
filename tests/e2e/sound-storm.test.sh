#!/usr/bin/env bash
# Four players firing as fast as keys can be pressed, for several seconds:
# the sounds outnumber what the audio device can sound at once, yet nothing
# is printed about it, and the game goes on.
source "$(dirname "$0")/lib.sh"

use_shipped_res
write_config 001
start_game
boot_to_main_menu
key Return # Quick Play
wait_state "join open, 0 seats"
key space h
xte 'key Control_R' 'key KP_0'
wait_state "join open, 4 seats"
wait_state "scene round"
presses=$(printf 'space h %.0s' $(seq 1 40))
others=()
for i in $(seq 1 40); do others+=('key Control_R' 'key KP_0' 'usleep 12000'); done
for burst in $(seq 1 10); do
    # shellcheck disable=SC2086
    xdotool key --delay 12 $presses &
    xte "${others[@]}"
    wait $!
done
game_running || fail "the game ended under the storm"
# The keys may still be working through the game: close the window rather
# than find the way to the menu's Exit.
"$XCLOSE" "$WID"
expect_exit 0
if grep -q -e 'OpenAL' -e 'AL_' "$WORK/stderr.log"; then
    fail "$(grep -c -e 'OpenAL' -e 'AL_' "$WORK/stderr.log") lines about the audio device"
fi
log "passed"
