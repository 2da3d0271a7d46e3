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
[ "$(window_size)" = "1920 1920" ] || fail "an empty config should start full screen, not $(window_size)"
[ "$(config)" = "" ] || fail "reading rewrote the file as '$(config)'"
press_f11
[ "$(window_size)" = "1280 720" ] || fail "F11 should leave full screen, size $(window_size)"
expect_config 001 "after F11"
"$XCLOSE" "$WID"
expect_exit 0

# One character: windowed, the overlay off, sound on.
start_with_config '0'
[ "$(window_size)" = "1280 720" ] || fail "'0' should start windowed, size $(window_size)"
press_f11
press_f11
expect_config 001 "after two F11"
"$XCLOSE" "$WID"
expect_exit 0

# Windows line ends and more lines: "01" counts, the carriage return is part
# of the line end (as Windows reads text) and sound keeps its default, on;
# the overlay is on.
start_with_config '01\r\n111\n'
[ "$(window_size)" = "1280 720" ] || fail "'01' should start windowed, size $(window_size)"
wait_until 30 "the FPS overlay" overlay_shown
press_f11
expect_config 111 "after F11"
"$XCLOSE" "$WID"
expect_exit 0

# Saved by an editor that puts a byte-order mark in front: it means what the
# characters after it say (windowed, overlay on, sound on, matches to 10,
# the computer hard), and the next save writes them back without it.
start_with_config '\xEF\xBB\xBF011102\r\n'
[ "$(window_size)" = "1280 720" ] || fail "a marked '011102' should start windowed, size $(window_size)"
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
[ "$(window_size)" = "1920 1920" ] || fail "without a readable config the game starts full screen"
press_f11
[ "$(window_size)" = "1280 720" ] || fail "F11 should still switch modes, size $(window_size)"
[ -d "$WORK/config" ] || fail "the directory named config was replaced"
"$XCLOSE" "$WID"
expect_exit 0
log "passed"
