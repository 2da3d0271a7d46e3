# Shared by the end-to-end tests: each runs the real game in its own X server
# and temporary working directory, presses real keys and checks from outside.
# Arguments of every test: GAME_EXECUTABLE SOURCE_DIR ARTIFACT_DIR XCLOSE_TOOL

set -euo pipefail

if [ -z "${BRAKMOOR_E2E_INNER:-}" ]; then
    # A private X server per test, so parallel tests never share the keyboard.
    exec env BRAKMOOR_E2E_INNER=1 "$(dirname "$0")/../../scripts/headless" bash "$0" "$@"
fi

GAME="$1"
SOURCE_DIR="$2"
ARTIFACTS="$3"
XCLOSE="$4"
BUILD_DIR="${5:-}"
TEST_NAME="$(basename "$0" .test.sh)"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/brakmoor-e2e.XXXXXX")"
GAME_PID=""
WID=""
OWN_SERVER=""
mkdir -p "$ARTIFACTS"

cleanup() {
    if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill -9 "$GAME_PID" 2>/dev/null || true
    fi
    if [ -n "$OWN_SERVER" ]; then
        kill "$OWN_SERVER" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

log() { echo "[$TEST_NAME] $*"; }

# own_display [Xvfb OPTIONS...]: a further X server that this test may end
# or shape as it likes (a small screen, no OpenGL); it becomes the display of
# the game and the tools from here on. OWN_SERVER is its process.
own_display() {
    local ready="$WORK/display-ready" number
    rm -f "$ready"
    mkfifo "$ready"
    Xvfb -displayfd 9 -nolisten tcp -noreset "$@" 9>"$ready" 2>"$WORK/xvfb.log" &
    OWN_SERVER=$!
    read -r -t 30 number <"$ready" || fail "the test's own X server did not start"
    export DISPLAY=":$number"
}

# own_resetting_display [Xvfb OPTIONS...]: like own_display, but a server
# that resets itself whenever its last client leaves (Xvfb's default, as
# kiosks and streaming set-ups run it), dropping connections meanwhile.
own_resetting_display() {
    local ready="$WORK/display-ready" number
    rm -f "$ready"
    mkfifo "$ready"
    Xvfb -displayfd 9 -nolisten tcp "$@" 9>"$ready" 2>"$WORK/xvfb.log" &
    OWN_SERVER=$!
    read -r -t 30 number <"$ready" || fail "the test's own X server did not start"
    export DISPLAY=":$number"
}

# Ends the test's own X server, as a crash or a lost connection would.
end_own_display() {
    kill -9 "$OWN_SERVER" 2>/dev/null || true
    wait "$OWN_SERVER" 2>/dev/null || true
    OWN_SERVER=""
}

fail() {
    echo "FAIL [$TEST_NAME]: $*"
    local shot="$ARTIFACTS/$TEST_NAME-failure.png"
    import -window root "$shot" 2>/dev/null && echo "screenshot: $shot"
    echo "--- game stdout"; cat "$WORK/stdout.log" 2>/dev/null || true
    echo "--- game stderr"; tail -n 20 "$WORK/stderr.log" 2>/dev/null || true
    exit 1
}

# Links the shipped assets into the working directory.
use_shipped_res() { ln -s "$SOURCE_DIR/res" "$WORK/res"; }

# A copy of the shipped asset tree made of links, without the given files.
use_res_without() {
    mkdir -p "$WORK/res"
    (cd "$SOURCE_DIR/res" && find . -type f) | while read -r file; do
        mkdir -p "$WORK/res/$(dirname "$file")"
        ln -s "$SOURCE_DIR/res/$file" "$WORK/res/$file"
    done
    local gone
    for gone in "$@"; do rm -f "$WORK/res/$gone"; done
}

write_config() { printf '%s' "$1" >"$WORK/config"; }
config() { cat "$WORK/config"; }

# expect_config CONTENT WHEN: the settings file comes to hold CONTENT. The game
# saves after it has re-created the window, which takes a while on a busy
# machine, so this waits rather than looks once.
expect_config() {
    wait_until 10 "config to hold '$1' $2" bash -c "[ \"\$(cat '$WORK/config')\" = '$1' ]"
}

# The game tells its states on standard output ("state: ..." lines: each
# scene installed, the menu taking keys, the join screen and the round, every
# key received). A test sends a key only once the game has reported the
# state that key is meant for, so a busy machine only makes it slower.
export BRAKMOOR_REPORT_STATES=1
# A hosting game asks the router to forward its port. Tests never ask the
# network's real one: unless a test starts a fake router (tests/support), it
# is pointed at a loopback port where nothing listens, and finds no router.
export BRAKMOOR_ROUTER_URL="${BRAKMOOR_ROUTER_URL:-http://127.0.0.1:1/rootDesc.xml}"
# Lines of stdout.log already passed by wait_state.
STATE_MARK=0

# start_game [WORKING_DIRECTORY]: the game's working directory defaults to $WORK.
start_game() {
    STATE_MARK=0
    (cd "${1:-$WORK}" && exec "$GAME" >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
    GAME_PID=$!
}

# reported PATTERN: the game has reported a state matching the extended
# regular expression PATTERN (the whole state) past the mark; the mark then
# moves to that line, so states are found in the order they came.
reported() {
    local line
    line=$(tail -n +$((STATE_MARK + 1)) "$WORK/stdout.log" 2>/dev/null |
        grep -n -m 1 -E "^state: ($1)\$" | cut -d: -f1) || true
    [ -n "$line" ] || return 1
    STATE_MARK=$((STATE_MARK + line))
}

# Passes every state reported so far: what a key sent now causes comes later.
mark_now() { STATE_MARK=$(wc -l <"$WORK/stdout.log"); }

# wait_state PATTERN [SECONDS]: waits for the game to report PATTERN. The
# time limit only ends a hung run.
wait_state() {
    local seconds="${2:-60}"
    local deadline=$((SECONDS + seconds))
    until reported "$1"; do
        game_running || fail "the game ended before reporting the state '$1'"
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${seconds}s waiting for the state '$1'"
        sleep 0.1
    done
}

# wait_until SECONDS DESCRIPTION COMMAND...
wait_until() {
    local seconds="$1" what="$2"
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "timed out after ${seconds}s waiting for: $what"
        fi
        sleep 0.2
    done
}

find_window() {
    WID="$(xdotool search --name '^Brakmoor$' 2>/dev/null | tail -n 1 || true)"
    [ -n "$WID" ]
}

# Whether the game has reported every window it made: it writes
# "createWindow();" before making one and its "window WxH ..." state after,
# so a window can be found before that state is written. A key sent or a
# mark taken in between belongs to the window before.
window_reported() {
    local made reported
    made=$(grep -c '^createWindow();$' "$WORK/stdout.log" 2>/dev/null || true)
    reported=$(grep -cE '^state: window [0-9]+x[0-9]+ (full screen|windowed)$' "$WORK/stdout.log" 2>/dev/null || true)
    [ "${reported:-0}" -ge "${made:-0}" ]
}

wait_window() {
    wait_until 90 "the window titled Brakmoor" find_window
    wait_until 90 "the game to report the window it made" window_reported
    # Without a window manager the keyboard follows the pointer.
    xdotool mousemove --window "$WID" 200 200
}

window_size() { xdotool getwindowgeometry --shell "$WID" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd' '; }
window_position() { xdotool getwindowgeometry --shell "$WID" | sed -n 's/^\(X\|Y\)=//p' | paste -sd' '; }

# expect_geometry SIZE POSITION WHAT: the window comes to that size ("W H")
# and, unless POSITION is empty, that place ("X Y"). The game may correct a
# first size or place (a new full-screen window, a switch of mode), so the
# geometry is watched until it is right, not sampled once; one that stays
# wrong fails, saying what it is.
expect_geometry() {
    local size="$1" position="$2" what="$3"
    local deadline=$((SECONDS + 30))
    until [ "$(window_size)" = "$size" ] &&
        { [ -z "$position" ] || [ "$(window_position)" = "$position" ]; }; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$what is $(window_size) at $(window_position)"
        sleep 0.2
    done
}

screenshot() { import -window "$WID" "$WORK/shot.png" 2>/dev/null; }

# pixel_in FILE X Y: "R G B" of a pixel of a screenshot.
pixel_in() {
    convert "$1" -format \
        "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# pixel X Y: "R G B" of the window's pixel, from a fresh screenshot.
pixel() {
    screenshot || return 1
    pixel_in "$WORK/shot.png" "$1" "$2"
}

# pixel_is X Y R G B [TOLERANCE]
pixel_is() {
    local rgb
    rgb=($(pixel "$1" "$2")) || return 1
    local tolerance="${6:-3}"
    [ ${#rgb[@]} -eq 3 ] || return 1
    [ $((rgb[0] - $3)) -le "$tolerance" ] && [ $(($3 - rgb[0])) -le "$tolerance" ] &&
        [ $((rgb[1] - $4)) -le "$tolerance" ] && [ $(($4 - rgb[1])) -le "$tolerance" ] &&
        [ $((rgb[2] - $5)) -le "$tolerance" ] && [ $(($5 - rgb[2])) -le "$tolerance" ]
}

key() { xdotool key --delay 60 "$@"; }

game_running() { kill -0 "$GAME_PID" 2>/dev/null; }

# A game built with the sanitizers reports on standard error; any report fails.
expect_no_sanitizer_report() {
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$WORK/stderr.log" 2>/dev/null; then
        fail "sanitizer report on standard error"
    fi
}

# Waits for the game to end and returns its exit status in EXIT_STATUS.
wait_exit() {
    wait_until 20 "the game to exit" bash -c "! kill -0 $GAME_PID 2>/dev/null"
    EXIT_STATUS=0
    wait "$GAME_PID" || EXIT_STATUS=$?
    GAME_PID=""
    expect_no_sanitizer_report
}

# Waits for the game to end and checks its exit status.
expect_exit() {
    local expected="$1"
    wait_exit
    [ "$EXIT_STATUS" -eq "$expected" ] || fail "exit status $EXIT_STATUS, expected $expected"
}

# The game could not go on: a non-zero status and the message, with the key
# that was missing, on standard error.
expect_lookup_failure() {
    local message="$1" missing_key="$2"
    wait_exit
    [ "$EXIT_STATUS" -ne 0 ] || fail "expected a failure status after '$message'"
    grep -qF "$message: \"$missing_key\"" "$WORK/stderr.log" ||
        fail "standard error lacks: $message: \"$missing_key\""
}

trace_lines() { grep -c '^createWindow();$' "$WORK/stdout.log" || true; }

# F11; waits for the game to report the new window and moves the pointer
# into it. (Keys pressed while a window is being re-created reach no window
# at all.)
press_f11() {
    mark_now
    key F11
    wait_state "window [0-9]+x[0-9]+ (full screen|windowed)"
    wait_window
}


# The main menu's panel covers the bottom middle of the window.
menu_shown() {
    local size
    size=($(window_size))
    pixel_is $((size[0] / 2)) $((size[1] - 30)) 30 30 30 2
}

# A round is in view: the board's light grey fills much of the middle of the
# window.
board_shown() {
    screenshot || return 1
    local grey
    grey=$(convert "$WORK/shot.png" -crop 400x400+440+160 +repage -fuzz 1% -fill white \
        -opaque 'rgb(229,229,229)' -fill black +opaque white -format '%[fx:mean]' info:)
    awk "BEGIN { exit !($grey > 0.3) }"
}

# From the join screen of Quick Play: Red and a computer play one round (the
# computer's shots, rebounds and a death), then the main menu's Exit.
round_against_the_computer_then_exit() {
    wait_state "join open, 0 seats"
    key space 2
    wait_state "scene round"
    wait_state "round over, .*" 180
    wait_state "join open, [0-9] seats"
    key Escape
    wait_state "menu main menu"
    key Down Down Down Return # Exit
    expect_exit 0
}

boot_to_main_menu() {
    wait_window
    wait_state "scene title" 90
    key space
    wait_state "menu main menu"
}
