#!/usr/bin/env bash
# Pipes and devices where the game expects files: "config" is a pipe no one
# writes to, the tips are linked to /dev/zero, and pipes lie among the
# pictures and sounds. The game starts on its defaults, shows the menu
# without filling its memory, leaves the pipe as it is, and ends promptly
# when its window is closed.
source "$(dirname "$0")/lib.sh"

use_res_without tips.txt
ln -s /dev/zero "$WORK/res/tips.txt"
mkfifo "$WORK/res/texture/stuck.png" "$WORK/res/audio/stuck.wav" "$WORK/config"
start_game
boot_to_main_menu
resident_kib=$(awk '/^VmRSS/ { print $2 }' "/proc/$GAME_PID/status")
log "at the main menu, resident ${resident_kib} KiB"
[ "$resident_kib" -lt 600000 ] || fail "the game holds ${resident_kib} KiB"
"$XCLOSE" "$WID"
closed_at=$SECONDS
expect_exit 0
[ $((SECONDS - closed_at)) -le 5 ] || fail "the game took $((SECONDS - closed_at)) s to end"
[ -p "$WORK/config" ] || fail "the pipe named config was replaced"
log "passed"
