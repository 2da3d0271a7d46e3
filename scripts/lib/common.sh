# Shared by the scripts in scripts/: installs missing Debian packages and
# configures and builds the game.

BRAKMOOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

BRAKMOOR_PACKAGES=(build-essential cmake libsfml-dev libenet-dev libminiupnpc-dev libgtest-dev libbenchmark-dev
                   xvfb xauth libgl1-mesa-dri xdotool xautomation imagemagick
                   libx11-dev appstream desktop-file-utils man-db file)

# Installs whatever of the given Debian packages is missing, through sudo
# when we are not root.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing missing packages: ${missing[*]}"
    local run=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            run=(sudo)
        else
            echo "error: these packages are missing and neither root nor sudo is available:" >&2
            echo "  ${missing[*]}" >&2
            echo "Install them with your package manager and run this again." >&2
            return 1
        fi
    fi
    if ! "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; then
        "${run[@]}" apt-get update -q &&
            "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" || {
                echo "error: could not install: ${missing[*]}" >&2
                return 1
            }
    fi
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
    local dir="$1"
    shift
    cmake -S "$BRAKMOOR_ROOT" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j2
}
