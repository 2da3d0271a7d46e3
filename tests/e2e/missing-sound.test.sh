#!/usr/bin/env bash
# A sound heard only in a round is missing (a tank's death): the game says so
# as soon as loading is done, before the title, and ends with status 2, not
# in the middle of a round. A pipe or a link to a device in a sound's place:
# one line each, and the game plays a round with those sounds silent.
source "$(dirname "$0")/lib.sh"

write_config 001
use_res_without audio/tank/dead.wav
start_game
expect_lookup_failure "Sound Not Found" tank/dead
[ "$EXIT_STATUS" -eq 2 ] || fail "exit status $EXIT_STATUS, expected 2"
grep -q 'createWindow' "$WORK/stdout.log" || fail "the game never opened its window"
log "missing: said at the end of loading, status 2"

rm -rf "$WORK/res"
use_res_without audio/tank/dead.wav audio/tank/bullet1.wav
mkfifo "$WORK/res/audio/tank/dead.wav"
ln -s /dev/zero "$WORK/res/audio/tank/bullet1.wav"
start_game
boot_to_main_menu
[ "$(grep -c 'that sound stays silent' "$WORK/stderr.log")" -eq 2 ] ||
    fail "the pipe and the device are not said once each"
key Return # Quick Play
round_against_the_computer_then_exit
log "passed"
