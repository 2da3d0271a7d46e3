#!/usr/bin/env bash
# F11 twice re-creates the window twice and leaves the mode as it was.
source "$(dirname "$0")/lib.sh"

use_shipped_res
write_config 001
start_game
wait_window
key F11
wait_until 10 "the second window" bash -c "[ \"\$(grep -c '^createWindow();\$' '$WORK/stdout.log')\" -ge 2 ]"
expect_config 101 "after the first F11"
sleep 1
wait_window
[ "$(window_size)" = "1920 1920" ] || fail "full-screen size is $(window_size)"
key F11
wait_until 10 "the third window" bash -c "[ \"\$(grep -c '^createWindow();\$' '$WORK/stdout.log')\" -ge 3 ]"
expect_config 001 "after the second F11"
sleep 1
wait_window
[ "$(window_size)" = "1280 720" ] || fail "windowed size is $(window_size)"
[ "$(trace_lines)" -eq 3 ] || fail "expected three createWindow(); lines, got $(trace_lines)"
"$XCLOSE" "$WID"
expect_exit 0
log "passed"
