#!/usr/bin/env bash
# Installs into a temporary DESTDIR and starts the installed launcher with a
# temporary HOME (with a space in its path): the window comes up, the per-user
# directory gets "config" with the defaults, and Escape on the title quits.
# The launcher hands its arguments to the game.
source "$(dirname "$0")/lib.sh"

DESTDIR="$WORK/root" cmake --install "$BUILD_DIR" --prefix /usr >/dev/null
for installed in usr/bin/brakmoor usr/libexec/brakmoor/brakmoor usr/share/brakmoor/res/tips.txt \
    usr/share/applications/io.github.brakmoor.Brakmoor.desktop usr/share/doc/brakmoor/copyright; do
    [ -e "$WORK/root/$installed" ] || fail "not installed: $installed"
done

home="$WORK/player home"
mkdir -p "$home"
version=$(env -u DISPLAY HOME="$home" "$WORK/root/usr/bin/brakmoor" --version) ||
    fail "the launcher's --version failed"
[[ "$version" =~ ^Brakmoor\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "the launcher's --version printed '$version'"
# Each argument arrives whole: one with a space is named as one.
status=0
env -u DISPLAY HOME="$home" "$WORK/root/usr/bin/brakmoor" "--no such" 2>"$WORK/stderr.log" || status=$?
[ "$status" -eq 2 ] && [ "$(head -n 1 "$WORK/stderr.log")" = "brakmoor: unknown option '--no such'" ] ||
    fail "through the launcher '--no such' gave status $status and: $(head -n 1 "$WORK/stderr.log")"

# Full screen is the default; the option makes this run windowed.
(cd / && exec env HOME="$home" XDG_DATA_HOME= "$WORK/root/usr/bin/brakmoor" --windowed \
    >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
GAME_PID=$!
wait_window
expect_geometry "1280 720" "" "started by the launcher with --windowed, the window"
per_user="$home/.local/share/brakmoor"
wait_until 10 "config holding 101 in the per-user directory" \
    bash -c "[ \"\$(cat '$per_user/config' 2>/dev/null)\" = 101 ]"
[ -L "$per_user/res" ] || fail "res is not a link to the installed resources"
wait_state "title shown" 90
key Escape
expect_exit 0
# Nothing but the per-user directory was written.
[ "$(cd "$home" && find . -mindepth 1 | sort | paste -sd' ')" = \
  "./.local ./.local/share ./.local/share/brakmoor ./.local/share/brakmoor/config ./.local/share/brakmoor/res" ] ||
    fail "unexpected files in HOME: $(cd "$home" && find . -mindepth 1)"
log "passed"
