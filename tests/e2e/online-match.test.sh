#!/usr/bin/env bash
# Two real games, each in its own X server, play an online match of
# computer tanks through the impairment proxy at a 150 ms round trip,
# +-15 ms of jitter and 5 % loss: one hosts (--host), the other joins
# (--join), each gives a seat to its computer on the shared join screen, the
# host makes it a match to two round wins, and both play it to its end.
# Both must show the same result for every round, and neither may report a
# desync; each says at its end what the network did (input delay,
# rollbacks, stalls, bytes a second).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/online.sh"

host_and_join --delay 67 --jitter 15 --loss 5 --burst 20 --seed 5
computers_in_a_match_to_two
as_game b
wait_state "online lobby c0 c1 - - match 2" 30

for side in a b; do
    as_game "$side"
    wait_state "round playing" 60
done
for side in a b; do
    as_game "$side"
    wait_state "scene match-over" 400
    log "game $side: $(results | paste -sd';')"
done
as_game a
[ "$(results | wc -l)" -ge 2 ] || fail "a match to two wins ended after $(results | wc -l) rounds"
[ "$(results)" = "$(WORK="$ONLINE_ROOT/b" results)" ] ||
    fail "the two games saw different results: $(results | paste -sd';') and $(WORK="$ONLINE_ROOT/b" results | paste -sd';')"
for side in a b; do
    ! grep -q desync "$ONLINE_ROOT/$side/stderr.log" ||
        fail "game $side reported a desync: $(grep desync "$ONLINE_ROOT/$side/stderr.log" | head -n 3)"
done
import -window "$WID" "$ARTIFACTS/$TEST_NAME-match-over.png" 2>/dev/null || true
for side in b a; do
    as_game "$side"
    wait_state "menu main menu" 60 # the match-over screen goes by itself
    key Down Down Down Return # Exit
    expect_exit 0
done
# Each game, as it ended, wrote what the network did to its play.
for side in a b; do
    figures=$(grep '^brakmoor: online figures: ' "$ONLINE_ROOT/$side/stderr.log") ||
        fail "game $side wrote no online figures"
    log "game $side: ${figures#brakmoor: }"
    grep -q ', 0 desyncs$' <<<"$figures" || fail "game $side: $figures"
done
