#!/usr/bin/env bash
# F11 twice re-creates the window twice and leaves the mode as it was.
source "$(dirname "$0")/lib.sh"

use_shipped_res
write_config 001
start_game
wait_window
press_f11
expect_config 101 "after the first F11"
[ "$(window_size)" = "1920 1920" ] || fail "full-screen size is $(window_size)"
press_f11
expect_config 001 "after the second F11"
[ "$(window_size)" = "1280 720" ] || fail "windowed size is $(window_size)"
[ "$(trace_lines)" -eq 3 ] || fail "expected three createWindow(); lines, got $(trace_lines)"
"$XCLOSE" "$WID"
expect_exit 0
log "passed"
