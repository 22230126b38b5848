#!/usr/bin/env bash
# The desktop files as the desktop reads them: the desktop entry and the thumbnailer
# entry pass desktop-file-validate, the file types load into a MIME database of their
# own (and a .g64 or .t64 is known by its first bytes), the metainfo passes appstreamcli.
# Usage: check_desktop_files.sh SOURCE_DIR
set -euo pipefail
src=${1:?source folder}
desktop=$src/src/app/desktop
for tool in desktop-file-validate update-mime-database appstreamcli xdg-mime; do
    if ! command -v "$tool" > /dev/null; then
        [ "$tool" = xdg-mime ] && continue
        echo "skipped: $tool is missing (Debian: desktop-file-utils, shared-mime-info, appstream)"
        exit 77
    fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

desktop-file-validate "$desktop/quorvane.desktop"
# A thumbnailer entry has the keys of a desktop entry under a group of its own: its keys
# are checked by desktop-file-validate as those of an application entry (its own field
# codes %s, %i and %o stand for a size and two files).
[ "$(head -1 "$desktop/quorvane.thumbnailer")" = "[Thumbnailer Entry]" ]
{
    printf '[Desktop Entry]\nType=Application\nName=Quorvane thumbnailer\n'
    tail -n +2 "$desktop/quorvane.thumbnailer" | sed 's/%s/256/; s/%i/%f/; s/ %o/ thumb.png/'
} > "$tmp/quorvane-thumbnailer.desktop"
desktop-file-validate "$tmp/quorvane-thumbnailer.desktop"
grep -q '^Exec=quorvane-thumbnailer -s %s %i %o$' "$desktop/quorvane.thumbnailer"

mkdir -p "$tmp/mime/packages"
cp "$desktop/quorvane-mime.xml" "$tmp/mime/packages/quorvane.xml"
cp /usr/share/mime/packages/freedesktop.org.xml "$tmp/mime/packages/" 2>/dev/null || true
update-mime-database "$tmp/mime" 2>&1 | tee "$tmp/mime.log"
if grep -qi 'error\|warning' "$tmp/mime.log"; then exit 1; fi
for type in x-d64 x-d71 x-d81 x-g64 x-t64; do
    [ -f "$tmp/mime/application/$type.xml" ] || { echo "application/$type missing"; exit 1; }
done
# Magic: the database lists the G64 and T64 signatures.
grep -a -q 'GCR-1541' "$tmp/mime/magic"
grep -a -q 'C64S tape' "$tmp/mime/magic"
grep -a -q 'C64 tape image file' "$tmp/mime/magic"
# The thumbnailer draws every type of ours the desktop entry names, and the archives
# (the picture of their first image; none for one without an image). The desktop entry
# leaves the archives out: the program does not offer itself for every zip.
archives="application/zip;application/x-7z-compressed;application/x-tar;application/x-compressed-tar;application/gzip;"
archives="${archives}application/vnd.rar;application/x-lha;application/x-bzip-compressed-tar;application/x-xz-compressed-tar;application/x-bzip;application/x-xz;application/x-lzma;"
types=$(sed -n 's/^MimeType=//p' "$desktop/quorvane.thumbnailer")
[ "$types" = "$(sed -n 's/^MimeType=//p' "$desktop/quorvane.desktop")$archives" ]

appstreamcli validate --no-net --pedantic "$desktop/io.github.quorvane.Quorvane.metainfo.xml" ||
    appstreamcli validate --no-net "$desktop/io.github.quorvane.Quorvane.metainfo.xml"
echo "desktop files ok"
