#!/usr/bin/env bash
# Joins that cannot be: a host of another version, and an address where
# nobody answers. Each ends in one clear message, on screen and as one line
# on stderr, well within ten seconds, and Escape goes back to the menu.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/online.sh"

"$BUILD_DIR/tests/online/brakmoor_onlinepeer" --host 0 --as-version 0.0.1 \
    >"$ONLINE_ROOT/peer.log" 2>&1 &
PEER_PID=$!
wait_until 10 "the other version to host" grep -q '^hosting on port' "$ONLINE_ROOT/peer.log"
peer_port=$(sed -n 's/^hosting on port \([0-9]*\)$/\1/p' "$ONLINE_ROOT/peer.log")

as_game a
start_online_game --join "127.0.0.1:$peer_port"
wait_window
wait_state "online (connecting|ended)" 90
wait_state "online ended" 10
[ "$(grep -c 'could not join' "$WORK/stderr.log")" -eq 1 ] &&
    grep -q "could not join: the host plays another version of the game" "$WORK/stderr.log" ||
    fail "another version was not refused in one line: $(cat "$WORK/stderr.log")"
import -window "$WID" "$ARTIFACTS/$TEST_NAME-other-version.png" 2>/dev/null || true
key Escape
wait_state "menu main menu" 30
key Down Down Down Return
expect_exit 0

# Nobody at this port: the peer has gone.
kill "$PEER_PID"
wait "$PEER_PID" 2>/dev/null || true
PEER_PID=""
start_online_game --join "127.0.0.1:$peer_port"
wait_window
wait_state "online connecting" 90
started=$SECONDS
wait_state "online ended" 15
[ $((SECONDS - started)) -le 10 ] || fail "nobody answering took $((SECONDS - started)) s to say"
grep -q "nobody answered at 127.0.0.1:$peer_port" "$WORK/stderr.log" ||
    fail "standard error lacks who did not answer: $(cat "$WORK/stderr.log")"
key Escape
wait_state "menu main menu" 30
key Down Down Down Return
expect_exit 0
