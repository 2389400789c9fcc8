#!/usr/bin/env bash
# package_test.sh BUILD_DIR: makes the Debian package of the build, unpacks it into a temporary
# folder and plays from there to the home screen; then the package passes lintian (no error), its
# menu entry desktop-file-validate and its AppStream data appstreamcli.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$work"/out/shape-puzzle_*.deb)"
dpkg-deb -x "$deb" "$work/root"
usr="$work/root/usr"
for file in bin/shape-puzzle lib/shape-puzzle/libengine_video_ffmpeg.so \
    share/shape-puzzle/catalogue.json share/man/man6/shape-puzzle.6.gz \
    share/icons/hicolor/scalable/apps/example.shape_puzzle.ShapePuzzle.svg \
    share/icons/hicolor/48x48/apps/example.shape_puzzle.ShapePuzzle.png; do
    [[ -f "$usr/$file" ]] || fail "the package has no $file"
done
dpkg-deb -c "$deb" | grep -q 'house-ad-server' && fail "the local ad server is in the package"

# Started from the unpacked tree in another folder: it can only find the package's own content.
cd "$work"
printf 'wait-until Canvas/homePanel 20\nwait 1\ndump-tree %s\nquit\n' "$work/tree.txt" \
    > "$work/script.txt"
env -u SP_CONTENT_DIR "$usr/bin/shape-puzzle" --headless --offline --data-dir "$work/data" \
    --script "$work/script.txt" || fail "the unpacked game did not run its script"
grep -qP '^Canvas/homePanel\t1\t' "$work/tree.txt" || fail "the home screen was not shown"
if grep -q "No content folder" "$work/data/shape-puzzle.log"; then
    fail "the unpacked game did not find its content"
fi

desktop-file-validate "$usr/share/applications/example.shape_puzzle.ShapePuzzle.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/example.shape_puzzle.ShapePuzzle.metainfo.xml"
lintian --fail-on error "$deb" || fail "lintian reports errors"
echo "package test: $(basename "$deb") unpacks, starts and passes the checks"
