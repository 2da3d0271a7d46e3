#!/usr/bin/env bash
# The installed tree as a desktop and a software centre see it: the desktop
# entry and the metainfo pass their validators, the manual page formats
# without a warning and is found as section 6, and the game, the metainfo,
# the manual page and the Debian package all carry the one version.
source "$(dirname "$0")/lib.sh"

DESTDIR="$WORK/root" cmake --install "$BUILD_DIR" --prefix /usr >/dev/null
usr="$WORK/root/usr"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $BUILD_DIR/CMakeCache.txt"

# Desktop entry: any error, warning or hint fails.
desktop="$usr/share/applications/io.github.brakmoor.Brakmoor.desktop"
[ -f "$desktop" ] || fail "not installed: ${desktop#"$WORK/root/"}"
desktop-file-validate "$desktop" >"$WORK/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$WORK/validate.log")"
[ ! -s "$WORK/validate.log" ] || fail "desktop-file-validate: $(cat "$WORK/validate.log")"
grep -qx 'Exec=brakmoor' "$desktop" || fail "the desktop entry does not start the launcher"
log "desktop-file-validate: no complaint"

# Metainfo: the file alone, then with the tree it is installed in (which
# checks that the desktop entry it names as launchable is there).
metainfo="$usr/share/metainfo/io.github.brakmoor.Brakmoor.metainfo.xml"
[ -f "$metainfo" ] || fail "not installed: ${metainfo#"$WORK/root/"}"
appstreamcli validate --no-net "$metainfo" >"$WORK/validate.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$WORK/validate.log")"
appstreamcli validate-tree --no-net "$usr" >"$WORK/validate.log" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$WORK/validate.log")"
log "appstreamcli: $(tail -n 1 "$WORK/validate.log")"

release=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo")
[ "${release% *}" = "$version" ] || fail "the metainfo's release is '$release', the project's $version"
(cd "$WORK" && env -u DISPLAY "$usr/libexec/brakmoor/brakmoor" --version >"$WORK/version.txt") ||
    fail "--version failed"
[ "$(cat "$WORK/version.txt")" = "Brakmoor $version" ] ||
    fail "--version printed '$(cat "$WORK/version.txt")', the project's version is $version"

# Every screenshot the metainfo names is a committed picture of the window.
shots=$(sed -n 's|.*<image>https://.*/screenshots/\([^<]*\)</image>.*|\1|p' "$metainfo")
[ "$(wc -w <<<"$shots")" -ge 5 ] || fail "the metainfo names too few screenshots: $shots"
for shot in $shots; do
    file="$SOURCE_DIR/docs/screenshots/$shot"
    [ "$(identify -format '%m %w %h' "$file" 2>/dev/null)" = "PNG 1280 720" ] ||
        fail "docs/screenshots/$shot is not a 1280 x 720 PNG"
    grep -qF "docs/screenshots/$shot" "$SOURCE_DIR/README.md" || fail "README does not show $shot"
done
log "metainfo release $release, screenshots: $(echo $shots)"

# Manual page: found as "man 6 brakmoor", formats without a warning, has a
# NAME line for the index, and documents every option of --help.
page=$(MANPATH="$usr/share/man" man -w 6 brakmoor 2>/dev/null) || fail "man 6 brakmoor finds no page"
[ "${page#"$usr/share/man/man6/"}" != "$page" ] || fail "man 6 brakmoor found $page"
MANWIDTH=80 man --warnings -l "$page" >"$WORK/man.txt" 2>"$WORK/man-warnings.log" ||
    fail "man could not format the page"
[ ! -s "$WORK/man-warnings.log" ] || fail "man --warnings: $(cat "$WORK/man-warnings.log")"
lexgrog "$page" | grep -q ': "brakmoor - ' || fail "lexgrog finds no NAME line: $(lexgrog "$page")"
grep -q "^Brakmoor $version[[:space:]]" <(col -b <"$WORK/man.txt" | tail -n 1) ||
    fail "the page's footer does not name version $version"
options=$(env -u DISPLAY "$usr/libexec/brakmoor/brakmoor" --help | grep -o -- '--[a-z]*' | sort -u)
sed -n '/^OPTIONS/,/^[A-Z]/p' <(col -b <"$WORK/man.txt") >"$WORK/man-options.txt"
for option in $options; do
    grep -q -- "$option" "$WORK/man-options.txt" || fail "OPTIONS lacks $option"
done
log "manual page: no warning; options $(echo $options)"

# The Debian package: the same version, with the metadata and the page.
cpack -G DEB -B "$WORK/deb" --config "$BUILD_DIR/CPackConfig.cmake" >"$WORK/cpack.log" 2>&1 ||
    fail "cpack: $(tail -n 5 "$WORK/cpack.log")"
deb=$(ls "$WORK"/deb/brakmoor_*.deb)
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version)"
dpkg-deb -c "$deb" >"$WORK/contents.txt"
for entry in ./usr/share/metainfo/io.github.brakmoor.Brakmoor.metainfo.xml \
    ./usr/share/applications/io.github.brakmoor.Brakmoor.desktop ./usr/share/man/man6/brakmoor.6; do
    grep -q " $entry" "$WORK/contents.txt" || fail "the package lacks $entry"
done
log "passed: $(basename "$deb")"
