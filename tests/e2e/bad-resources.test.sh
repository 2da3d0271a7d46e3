#!/usr/bin/env bash
# Closing during loading exits 0; a missing tips file still boots to the
# title; where a texture the game asks for is missing, or there is no asset
# directory at all, the game ends with the message and the missing key on
# standard error and a failure status.
source "$(dirname "$0")/lib.sh"

# Close at once, while the loader is still at work.
use_shipped_res
write_config 001
start_game
wait_window
"$XCLOSE" "$WID"
expect_exit 0

rm -f "$WORK/res"
use_res_without tips.txt
start_game
wait_window
wait_state "title shown" 90
key Escape
expect_exit 0

# The background is the first texture looked up, once loading is done.
rm -rf "$WORK/res"
use_res_without texture/background.png
start_game
expect_lookup_failure "Texture Not Found" background

# The logo is looked up only when the title screen draws it.
rm -rf "$WORK/res"
use_res_without texture/title-screen/text.png
start_game
expect_lookup_failure "Texture Not Found" title-screen/text

# Neither res/ nor ../res/: nothing loads, not even the font, and the
# background is missing once the (empty) loading is done.
rm -rf "$WORK/res"
mkdir "$WORK/run"
write_config 001
mv "$WORK/config" "$WORK/run/config"
start_game "$WORK/run"
expect_lookup_failure "Texture Not Found" background
grep -q 'Failed to load font' "$WORK/stderr.log" || fail "SFML did not report the missing font"
log "passed"
