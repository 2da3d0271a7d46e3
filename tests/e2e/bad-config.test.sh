#!/usr/bin/env bash
# Odd settings files: the game starts with what the first line says (missing
# characters keep their defaults), and whatever it writes afterwards is
# exactly three characters '0'/'1'. A "config" that is a directory cannot be
# written: the game runs on the defaults and leaves it alone.
source "$(dirname "$0")/lib.sh"

use_shipped_res

# start_with_config CONTENT: starts the game on a settings file holding CONTENT.
start_with_config() {
    rm -rf "$WORK/config"
    printf "$1" >"$WORK/config"
    start_game
    wait_window
}

overlay_shown() {
    screenshot || return 1
    local white
    white=$(convert "$WORK/shot.png" -crop 120x50+0+0 +repage -threshold 90% -format '%[fx:mean]' info:)
    awk "BEGIN { exit !($white > 0.02) }"
}

# Empty: all defaults, full screen; reading never rewrites the file.
start_with_config ''
expect_geometry "1920 1920" "" "with an empty config the (full-screen) window"
[ "$(config)" = "" ] || fail "reading rewrote the file as '$(config)'"
press_f11
expect_geometry "1280 720" "" "after F11 the (windowed) window"
expect_config 001 "after F11"
"$XCLOSE" "$WID"
expect_exit 0

# One character: windowed, the overlay off, sound on.
start_with_config '0'
expect_geometry "1280 720" "" "with '0' the (windowed) window"
press_f11
press_f11
expect_config 001 "after two F11"
"$XCLOSE" "$WID"
expect_exit 0

# Windows line ends and more lines: "01" counts, the carriage return is part
# of the line end (as Windows reads text) and sound keeps its default, on;
# the overlay is on.
start_with_config '01\r\n111\n'
expect_geometry "1280 720" "" "with '01' the (windowed) window"
wait_until 30 "the FPS overlay" overlay_shown
press_f11
expect_config 111 "after F11"
"$XCLOSE" "$WID"
expect_exit 0

# Saved by an editor that puts a byte-order mark in front: it means what the
# characters after it say (windowed, overlay on, sound on, matches to 10,
# the computer hard), and the next save writes them back without it.
start_with_config '\xEF\xBB\xBF011102\r\n'
expect_geometry "1280 720" "" "with a marked '011102' the (windowed) window"
wait_until 30 "the FPS overlay" overlay_shown
press_f11
expect_config 111102 "after F11 on a marked file"
"$XCLOSE" "$WID"
expect_exit 0

# A directory named "config": the defaults, and it stays a directory.
rm -f "$WORK/config"
mkdir "$WORK/config"
start_game
wait_window
expect_geometry "1920 1920" "" "without a readable config the (full-screen) window"
press_f11
expect_geometry "1280 720" "" "after F11 the (windowed) window"
[ -d "$WORK/config" ] || fail "the directory named config was replaced"
"$XCLOSE" "$WID"
expect_exit 0
log "passed"
