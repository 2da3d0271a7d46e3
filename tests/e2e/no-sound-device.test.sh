#!/usr/bin/env bash
# No audio device can be opened (here: OpenAL offered no output it knows).
# The game says so once and plays on in silence through the menus and a
# round, with nothing more on standard error; the saved setting stays "sound
# on".
source "$(dirname "$0")/lib.sh"

use_shipped_res
write_config 001
export ALSOFT_DRIVERS=no-such-output
start_game
boot_to_main_menu
key Down Up Return # sounds of the menu, then Quick Play
round_against_the_computer_then_exit
[ "$(grep -c 'no audio device could be opened' "$WORK/stderr.log")" -eq 1 ] ||
    fail "the missing device is not said exactly once"
grep -v -e 'no audio device could be opened' -e '^Setting vertical sync not supported$' \
    "$WORK/stderr.log" | grep -q . && fail "more on standard error than the one line"
expect_config 001 "after playing without a device"
log "passed"
