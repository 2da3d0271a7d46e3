#!/usr/bin/env bash
# Options → Controls → Red → Fire, then T: "bindings" says so at once. A
# damaged line beside it is named once on stderr. Started again, the game
# reads the file back: T joins Red on the join screen, Space no longer does.
source "$(dirname "$0")/lib.sh"

bindings_has() { grep -qx "$1" "$WORK/bindings" 2>/dev/null; }

use_shipped_res
write_config 001
printf '1 back NoSuchKey\n3 fire G\n' >"$WORK/bindings"
start_game
boot_to_main_menu
[ "$(grep -c 'bindings line 1 skipped' "$WORK/stderr.log")" = 1 ] ||
    fail "the damaged line was not named once: $(cat "$WORK/stderr.log")"
key Down Down Return
wait_state "menu Options"
# Options: Back, Fullscreen, FPS, Sounds, Volume, Board, Controls.
key Down Down Down Down Down Down Return
wait_state "menu Controls"
key Down Return
wait_state "menu Red \\(1\\)"
# Red: Back, Turn left, Turn right, Forward, Back, Fire.
key Down Down Down Down Down Return
wait_state "menu Red \\(1\\), waiting for a key"
key t
wait_until 10 "bindings to say 1 fire T" bindings_has "1 fire T"
bindings_has "3 fire G" || fail "the hand-made line was not kept"
bindings_has "1 back S" || fail "the damaged line's default was not kept"
# Red's forward is W; pressed for Red's turn left it is offered as a swap.
key Up Up Up Up Return
wait_state "menu Red \\(1\\), waiting for a key"
key w
wait_state "menu Red \\(1\\), offering a swap"
bindings_has "1 turn-left A" || fail "a key another control has was taken without asking"
key w
wait_until 10 "the swap" bindings_has "1 turn-left W"
bindings_has "1 forward A" || fail "the displaced control did not get the old key"
wait_state "menu Red \\(1\\)"
key Escape
wait_state "menu Controls"
key Escape
wait_state "menu Options"
key Escape
wait_state "menu main menu"
key Escape
expect_exit 0

start_game
boot_to_main_menu
key Return
wait_state "join open, 0 seats"
# Space is nobody's now; T joins Red and Right Ctrl Green: the round starts.
key space
key t
wait_state "join open, 1 seats"
xte 'key Control_R'
wait_state "scene round"
grep -q '^state: join open, 2 seats' "$WORK/stdout.log" || fail "Space joined someone"
key Escape
wait_state "menu main menu"
key Escape
expect_exit 0
log "passed"
