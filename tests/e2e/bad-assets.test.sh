#!/usr/bin/env bash
# Files that are there but broken, or a missing font or an empty tips file:
# the game goes on. A broken picture draws nothing, a broken sound is silent,
# without the font the texts are invisible; SFML reports each failed load.
source "$(dirname "$0")/lib.sh"

write_config 001

# corrupt FILE: replaces a linked asset with bytes that are no valid file.
corrupt() {
    rm -f "$WORK/res/$1"
    printf 'not really a file of this kind\n' >"$WORK/res/$1"
}

# A broken background picture: the title and menu come up over black.
use_res_without
corrupt texture/background.png
start_game
boot_to_main_menu
wait_until 20 "the main menu drawn over a broken background" menu_shown
key Escape
expect_exit 0
grep -q 'Failed to load image' "$WORK/stderr.log" || fail "SFML did not report the broken image"

# A broken sound, played by Space on the title screen; and an empty tips file.
rm -rf "$WORK/res"
use_res_without
corrupt audio/menu/deactivate.wav
rm -f "$WORK/res/tips.txt" # a link into the source tree
: >"$WORK/res/tips.txt"
start_game
boot_to_main_menu
key Escape
expect_exit 0
grep -q 'Failed to open sound file' "$WORK/stderr.log" || fail "SFML did not report the broken sound"

# No font: every text is invisible, the rest works.
rm -rf "$WORK/res"
use_res_without font/clean.ttf
start_game
boot_to_main_menu
key Escape
expect_exit 0
grep -q 'Failed to load font' "$WORK/stderr.log" || fail "SFML did not report the missing font"
log "passed"
