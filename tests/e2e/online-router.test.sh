#!/usr/bin/env bash
# A game hosted from the game asks the router to forward its port: with a
# (fake) router that agrees, the join screen says where friends connect and
# closing the game gives the port back; with no router, it says that friends
# outside cannot join unless the port is forwarded. One line on stderr each.
source "$(dirname "$0")/lib.sh"

ROUTER_PID=""
router_cleanup() {
    [ -z "$ROUTER_PID" ] || kill "$ROUTER_PID" 2>/dev/null || true
    cleanup
}
trap router_cleanup EXIT

use_shipped_res
write_config 001052

host_game() {
    STATE_MARK=0
    (cd "$WORK" && exec "$GAME" --host 0 >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
    GAME_PID=$!
    wait_window
    wait_state "online hosting on port [0-9]+"
    PORT=$(sed -n 's/^state: online hosting on port \([0-9]*\)$/\1/p' "$WORK/stdout.log" | tail -n 1)
}

# A router that agrees.
"$BUILD_DIR/tests/support/brakmoor_fakerouter" --external-address 203.0.113.7 \
    >"$WORK/router.log" 2>&1 &
ROUTER_PID=$!
wait_until 10 "the fake router to listen" grep -q '^router at ' "$WORK/router.log"
url=$(sed -n 's/^router at //p' "$WORK/router.log")
BRAKMOOR_ROUTER_URL="$url" host_game
wait_state "online router friends type 203\.0\.113\.7:$PORT" 30
grep -q "^call AddPortMapping port=$PORT protocol=UDP client=127.0.0.1 " "$WORK/router.log" ||
    fail "the router was not asked for port $PORT: $(cat "$WORK/router.log")"
[ "$(grep -c 'brakmoor: friends type' "$WORK/stderr.log")" -eq 1 ] &&
    grep -q "^brakmoor: friends type 203.0.113.7:$PORT$" "$WORK/stderr.log" ||
    fail "standard error lacks the one line on the router: $(cat "$WORK/stderr.log")"
import -window "$WID" "$ARTIFACTS/$TEST_NAME-mapped.png" 2>/dev/null || true
grep -q '^call DeletePortMapping' "$WORK/router.log" && fail "the port was given back while hosting"
"$XCLOSE" "$WID"
expect_exit 0
grep -q "^call DeletePortMapping port=$PORT protocol=UDP " "$WORK/router.log" ||
    fail "closing the game did not give port $PORT back: $(cat "$WORK/router.log")"

# No router at all (lib.sh points the game at a port where nothing listens).
host_game
wait_state "online router no router answered: friends outside this network cannot join unless port $PORT \(UDP\) is forwarded to this machine" 30
[ "$(grep -c '^brakmoor: no router answered' "$WORK/stderr.log")" -eq 1 ] ||
    fail "standard error lacks the one line on the router: $(cat "$WORK/stderr.log")"
import -window "$WID" "$ARTIFACTS/$TEST_NAME-no-router.png" 2>/dev/null || true
"$XCLOSE" "$WID"
expect_exit 0
log "router asked, port given back, no router said"
