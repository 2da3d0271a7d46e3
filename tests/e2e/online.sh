# Shared by the online end-to-end tests, sourced after lib.sh: two games on
# this machine, each in its own X server, working directory and logs, and
# `as_game a|b` makes one of them the game that lib.sh's functions act on.

ONLINE_ROOT="$WORK"
mkdir -p "$ONLINE_ROOT/a" "$ONLINE_ROOT/b"
declare -A SIDE_PID=() SIDE_WID=() SIDE_MARK=() SIDE_DISPLAY=()
SIDE=a
SIDE_DISPLAY[a]="$DISPLAY"
own_display -screen 0 1920x1920x24
SIDE_DISPLAY[b]="$DISPLAY"
export DISPLAY="${SIDE_DISPLAY[a]}"
WORK="$ONLINE_ROOT/a"
PROXY_PID=""
PEER_PID=""

online_cleanup() {
    SIDE_PID[$SIDE]="$GAME_PID"
    local side
    for side in a b; do
        if [ -n "${SIDE_PID[$side]:-}" ]; then
            kill -9 "${SIDE_PID[$side]}" 2>/dev/null || true
        fi
    done
    for pid in "$PROXY_PID" "$PEER_PID"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    GAME_PID=""
    WORK="$ONLINE_ROOT"
    cleanup
}
trap online_cleanup EXIT

as_game() {
    SIDE_PID[$SIDE]="$GAME_PID"
    SIDE_WID[$SIDE]="$WID"
    SIDE_MARK[$SIDE]="$STATE_MARK"
    SIDE="$1"
    GAME_PID="${SIDE_PID[$1]:-}"
    WID="${SIDE_WID[$1]:-}"
    STATE_MARK="${SIDE_MARK[$1]:-0}"
    export DISPLAY="${SIDE_DISPLAY[$1]}"
    WORK="$ONLINE_ROOT/$1"
}

# start_online_game ARGUMENTS...: the current side's game, with its shipped
# assets and settings (windowed, sound on, Hard computer players).
start_online_game() {
    [ -e "$WORK/res" ] || use_shipped_res
    [ -e "$WORK/config" ] || write_config 001052
    STATE_MARK=0
    (cd "$WORK" && exec "$GAME" "$@" >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
    GAME_PID=$!
}

# The port the current side's game hosts on, once it has said.
hosting_port() {
    wait_state "online hosting on port [0-9]+"
    sed -n 's/^state: online hosting on port \([0-9]*\)$/\1/p' "$WORK/stdout.log" | tail -n 1
}

# The rounds' results the current side's game has shown, one per line.
results() { sed -n 's/^state: \(round over, .*\)$/\1/p' "$WORK/stdout.log"; }

# start_proxy TO_PORT IMPAIRMENT...: the impairment proxy in front of a host;
# PROXY_PORT is where to join.
start_proxy() {
    local to="$1"
    shift
    "$BUILD_DIR/tools/netproxy/brakmoor_netproxy" --listen 0 --to "$to" "$@" \
        >"$ONLINE_ROOT/proxy.log" 2>&1 &
    PROXY_PID=$!
    wait_until 10 "the proxy to listen" grep -q ' -> ' "$ONLINE_ROOT/proxy.log"
    PROXY_PORT=$(sed -n 's/^brakmoor_netproxy: 127.0.0.1:\([0-9]*\) -> .*/\1/p' "$ONLINE_ROOT/proxy.log")
}

# host_and_join [IMPAIRMENT...]: game a hosts on any free port and game b
# joins it, through the impairment proxy when its settings are given; both
# end in the join screen, with HOST_PORT the host's port.
host_and_join() {
    as_game a
    start_online_game --host 0
    wait_window
    HOST_PORT=$(hosting_port)
    log "hosting on port $HOST_PORT"
    local port="$HOST_PORT"
    if [ $# -gt 0 ]; then
        start_proxy "$HOST_PORT" "$@"
        port="$PROXY_PORT"
    fi
    as_game b
    start_online_game --join "127.0.0.1:$port"
    wait_window
    wait_state "online lobby - - - - quick" 60
}

# Each game's computer takes a seat (Red for the host's, Green for the
# other's) and the host makes it a match to two round wins.
computers_in_a_match_to_two() {
    as_game b
    key 2
    as_game a
    wait_state "online lobby - c1 - - quick" 30
    key 1 Tab minus minus minus
    wait_state "online lobby c0 c1 - - match 2" 30
}
