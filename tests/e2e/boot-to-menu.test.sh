#!/usr/bin/env bash
# Boot → loading → title → Space → main menu → Escape quits with status 0.
source "$(dirname "$0")/lib.sh"

use_shipped_res
write_config 001
start_game
boot_to_main_menu
[ "$(trace_lines)" -eq 1 ] || fail "expected one createWindow(); line"
expect_geometry "1280 720" "" "the windowed window"
key Escape
expect_exit 0
[ "$(config)" = "001" ] || fail "config changed to $(config)"
log "passed"
