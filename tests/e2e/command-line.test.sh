#!/usr/bin/env bash
# --help and --version answer on standard output without a display; an
# unknown option is named on standard error with the usage (status 2);
# --windowed and --fullscreen set the mode of one run and leave "config"
# alone until the player switches full screen in the game.
source "$(dirname "$0")/lib.sh"

use_shipped_res
# run_without_display ARGUMENTS...: status in EXIT_STATUS, output in $WORK.
run_without_display() {
    EXIT_STATUS=0
    (cd "$WORK" && exec env -u DISPLAY "$GAME" "$@" >"$WORK/stdout.log" 2>"$WORK/stderr.log") ||
        EXIT_STATUS=$?
    expect_no_sanitizer_report
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $BUILD_DIR/CMakeCache.txt"

run_without_display --version
[ "$EXIT_STATUS" -eq 0 ] || fail "--version: exit status $EXIT_STATUS"
[ "$(cat "$WORK/stdout.log")" = "Brakmoor $version" ] ||
    fail "--version printed '$(cat "$WORK/stdout.log")', expected 'Brakmoor $version'"
[ ! -s "$WORK/stderr.log" ] || fail "--version wrote to standard error"

run_without_display --help
[ "$EXIT_STATUS" -eq 0 ] || fail "--help: exit status $EXIT_STATUS"
head -n 1 "$WORK/stdout.log" | grep -q '^Usage: brakmoor ' || fail "--help printed no usage"
for option in --fullscreen --windowed --help --version; do
    grep -q -- "$option" "$WORK/stdout.log" || fail "--help does not mention $option"
done
[ ! -s "$WORK/stderr.log" ] || fail "--help wrote to standard error"
cp "$WORK/stdout.log" "$WORK/usage.txt"

for wrong in --bogus -x; do
    run_without_display --windowed "$wrong" --help
    [ "$EXIT_STATUS" -eq 2 ] || fail "$wrong: exit status $EXIT_STATUS, expected 2"
    [ "$(head -n 1 "$WORK/stderr.log")" = "brakmoor: unknown option '$wrong'" ] ||
        fail "$wrong: first line on standard error is '$(head -n 1 "$WORK/stderr.log")'"
    diff <(tail -n +2 "$WORK/stderr.log") "$WORK/usage.txt" >/dev/null ||
        fail "$wrong: the usage does not follow the line naming it"
    [ ! -s "$WORK/stdout.log" ] || fail "$wrong: wrote to standard output"
done
[ ! -e "$WORK/config" ] || fail "answering the command line wrote a settings file"
log "--version, --help and unknown options answer without a display"

# start_with ARGUMENTS...: the game in $WORK with these arguments.
start_with() {
    STATE_MARK=0
    (cd "$WORK" && exec "$GAME" "$@" >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
    GAME_PID=$!
}

# The file says full screen; this run is windowed. Turning the overlay on
# saves the file's full screen with it; only switching the mode saves a mode.
write_config 101
start_with --windowed
wait_window
expect_geometry "1280 720" "" "with --windowed the window"
wait_state "scene title" 90
key space
wait_state "menu main menu"
[ "$(config)" = 101 ] || fail "--windowed changed config to $(config)"
key Down Down Return
wait_state "menu Options"
key Down Down Return
expect_config 111 "after turning the overlay on in a run started with --windowed"
key Up Up Return
wait_state "menu main menu"
press_f11
expect_config 111 "after F11 to full screen"
expect_geometry "$(xdotool getdisplaygeometry)" "" "after F11 the full-screen window"
press_f11
expect_config 011 "after F11 back to the window"
expect_geometry "1280 720" "" "after the second F11 the window"
key Escape
expect_exit 0
log "--windowed: the file kept its mode until F11"

# The file says windowed; this run fills the screen and quits from the title.
write_config 001
start_with --fullscreen
wait_window
expect_geometry "$(xdotool getdisplaygeometry)" "" "with --fullscreen the window (the screen is $(xdotool getdisplaygeometry))"
wait_state "scene title" 90
key Escape
expect_exit 0
[ "$(config)" = 001 ] || fail "--fullscreen changed config to $(config)"
log "passed"
