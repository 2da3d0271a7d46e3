#!/usr/bin/env bash
# F11 twice re-creates the window twice and leaves the mode as it was.
source "$(dirname "$0")/lib.sh"

use_shipped_res
write_config 001
start_game
wait_window
press_f11
expect_config 101 "after the first F11"
expect_geometry "1920 1920" "" "the full-screen window"
press_f11
expect_config 001 "after the second F11"
expect_geometry "1280 720" "" "the windowed window"
[ "$(trace_lines)" -eq 3 ] || fail "expected three createWindow(); lines, got $(trace_lines)"
"$XCLOSE" "$WID"
expect_exit 0
log "passed"
