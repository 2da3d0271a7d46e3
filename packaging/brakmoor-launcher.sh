#!/bin/sh
# Starts Brakmoor from a per-user working directory, where the game finds its
# resources as "res/" and keeps its settings file "config".
set -eu

self=$(readlink -f "$0")
prefix=$(cd "$(dirname "$self")/.." && pwd)

# XDG_DATA_HOME counts only when it is an absolute path.
case "${XDG_DATA_HOME:-}" in
    /*) data_home=$XDG_DATA_HOME ;;
    *) data_home=$HOME/.local/share ;;
esac
work=$data_home/brakmoor
mkdir -p "$work"

# Point res/ at the installed resources; a real directory of the player's own
# is left alone.
if [ -L "$work/res" ] || [ ! -e "$work/res" ]; then
    ln -sfn "$prefix/share/brakmoor/res" "$work/res"
fi

cd "$work"
exec "$prefix/libexec/brakmoor/brakmoor" "$@"
