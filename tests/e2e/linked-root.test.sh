#!/usr/bin/env bash
# A link to the root of the file system inside the asset folder: the loader
# does not follow it (one line says so) and the title comes up as usual.
source "$(dirname "$0")/lib.sh"

use_res_without
ln -s / "$WORK/res/texture/everything"
write_config 001
start_game
wait_window
wait_state "title shown" 90
[ "$(grep -c 'not following' "$WORK/stderr.log")" -eq 1 ] || fail "the link is not said once"
[ "$(wc -l <"$WORK/stderr.log")" -le 3 ] || fail "more than a few lines on standard error"
key Escape
expect_exit 0
log "passed"
