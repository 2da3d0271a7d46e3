#!/usr/bin/env bash
# A headless server with rooms: it starts without a display, sound or
# resources, holds three rooms of four bots and a room where the real game
# plays a bot, writes a line for each room and machine that comes and goes,
# and ends cleanly on SIGTERM (under the sanitizers: with nothing leaked).
# The game's connection drops mid-match and it comes back; another game
# watches a bots' room already under way.
source "$(dirname "$0")/lib.sh"

SERVER_PID=""
BOTS_PID=""
FRIEND_PID=""
stop_helpers() {
    for pid in "$SERVER_PID" "$BOTS_PID" "$FRIEND_PID"; do
        [ -z "$pid" ] || kill -9 "$pid" 2>/dev/null || true
    done
    cleanup
}
trap stop_helpers EXIT

# stop_cleanly PID NAME ERRORS: SIGTERM, then the process must end by itself
# with status 0.
stop_cleanly() {
    local pid="$1" name="$2" errors="$3" status=0
    kill -TERM "$pid"
    wait_until 60 "the $name to stop" bash -c "! kill -0 $pid 2>/dev/null"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "the $name ended with $status: $(tail -n 5 "$errors")"
}

mkdir -p "$WORK/server" "$WORK/bots"
(cd "$WORK/server" && exec env -u DISPLAY "$GAME" --serve 0 >server.log 2>server.err) &
SERVER_PID=$!
wait_until 30 "the server to listen" grep -q '^serving on port [0-9]*$' "$WORK/server/server.log"
port=$(sed -n 's/^serving on port \([0-9]*\)$/\1/p' "$WORK/server/server.log")
log "serving on port $port"

(cd "$WORK/bots" && exec env -u DISPLAY "$GAME" --bot "127.0.0.1:$port/load" --bots 4 --rooms 3 \
    >bots.log 2>bots.err) &
BOTS_PID=$!

# The game joins room "friends" first, so it leads: its computer takes
# Green, a bot takes the first free seat, and the game's start bar starts
# the round.
use_shipped_res
write_config 001052
(cd "$WORK" && exec "$GAME" --join "127.0.0.1:$port/friends" >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
GAME_PID=$!
wait_window
wait_state "online lobby - - - - quick" 60
key 2
wait_state "online lobby - c1 - - quick" 30
(cd "$WORK/bots" && exec env -u DISPLAY "$GAME" --bot "127.0.0.1:$port/friends" --bots 1 \
    >friend.log 2>friend.err) &
FRIEND_PID=$!
wait_state "online lobby c2 c1 - - quick" 60
wait_state "round over, .*" 180

# The game stops answering long enough for the server to let it go; it
# comes back with Enter, watches the round under way and then plays again.
kill -STOP "$GAME_PID"
wait_until 30 "the server to let the game go" grep -q '^room friends: machine 1 left$' \
    "$WORK/server/server.log"
kill -CONT "$GAME_PID"
wait_state "online ended" 30
key Return
wait_state "round (playing|over, .*)" 60
wait_until 30 "the server to take the game back" \
    bash -c "[ \$(grep -c '^room friends: machine 1 joined' '$WORK/server/server.log') -eq 2 ]"
wait_state "round over, .*" 180
key Escape
wait_state "menu main menu" 60
key Down Down Down Return
expect_exit 0

# Another game watches a room of bots that has been playing for a while.
mark_now
(cd "$WORK" && exec "$GAME" --watch "127.0.0.1:$port/load-2" >>"$WORK/stdout.log" 2>>"$WORK/stderr.log") &
GAME_PID=$!
wait_window
wait_state "round over, .*" 180
key Escape
wait_state "menu main menu" 60
key Down Down Down Return
expect_exit 0
grep -q '^room load-2: machine 5 joined' "$WORK/server/server.log" ||
    fail "the watcher did not come into load-2: $(cat "$WORK/server/server.log")"

stop_cleanly "$BOTS_PID" bots "$WORK/bots/bots.err"
BOTS_PID=""
log "bots: $(cat "$WORK/bots/bots.log")"
grep -qE '^bots 12, playing 12, rounds [0-9]+, ticks [1-9][0-9]*, stalls [0-9]+, desyncs 0$' \
    "$WORK/bots/bots.log" || fail "the bots did not all play: $(cat "$WORK/bots/bots.log")"

kill -TERM "$FRIEND_PID" 2>/dev/null || true
wait "$FRIEND_PID" 2>/dev/null || true
FRIEND_PID=""
wait_until 30 "the rooms to close" grep -q '^room friends closed$' "$WORK/server/server.log"
stop_cleanly "$SERVER_PID" server "$WORK/server/server.err"
SERVER_PID=""
log "server: $(tail -n 2 "$WORK/server/server.log" | head -n 1)"
for line in "room load opened" "room load-3 opened" "room load-2: machine 4 joined from 127.0.0.1:" \
    "room friends: machine 1 joined from 127.0.0.1:" "room friends: machine 2 left" \
    "room load-3 closed" "stopped"; do
    grep -q "^$line" "$WORK/server/server.log" ||
        fail "the server's log lacks '$line': $(cat "$WORK/server/server.log")"
done
for err in "$WORK/server/server.err" "$WORK/bots/bots.err"; do
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$err"; then
        fail "sanitizer report from $(basename "$err" .err): $(grep -m 3 -E 'ERROR|runtime error' "$err")"
    fi
done
[ ! -e "$WORK/server/config" ] || fail "the server wrote a settings file"
