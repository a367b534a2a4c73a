#!/usr/bin/env bash
# Builds Kelvane's Debian package from a finished build folder with cpack, reads its
# control fields and contents, unpacks it into a scratch root and checks what a desktop
# gets from it: a valid desktop entry and metainfo, the icon it names, the program it
# starts. Last, the unpacked program goes through the end-to-end start and quit run
# (so this script runs under xvfb-run).
# Usage: check_deb.sh BUILD-FOLDER VERSION END-TO-END-SCRIPT
set -euo pipefail
build=$1 version=$2 e2e=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; die "cpack failed"; }
deb="$out/kelvane_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || die "no $(basename "$deb"); cpack made: $(cd "$out" && ls ./*.deb 2>/dev/null)"

# Control fields: the version from the build, Depends computed from the binary.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kelvane ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', expected '$version'"
depends=$(field Depends)
for lib in libc6 'libstdc\+\+6' 'libwxbase3\.2-1' 'libwxgtk3\.2-1'; do
  grep -Eq "(^|, )($lib)( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
recommends=$(field Recommends)
for p in texlive-binaries imagemagick ghostscript; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$recommends" || fail "Recommends lacks $p: $recommends"
done

# Contents: the program and its desktop files under /usr, nothing else.
expected=(./usr/bin/kelvane
          ./usr/share/applications/kelvane.desktop
          ./usr/share/metainfo/kelvane.metainfo.xml
          ./usr/share/icons/hicolor/48x48/apps/kelvane.png
          ./usr/share/icons/hicolor/128x128/apps/kelvane.png
          ./usr/share/icons/hicolor/scalable/apps/kelvane.svg)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
[ "$files" = "$want" ] || fail "package files differ:"$'\n'"$(diff <(echo "$want") <(echo "$files"))"

root="$out/root"
dpkg -x "$deb" "$root"
desktop="$root/usr/share/applications/kelvane.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects kelvane.desktop"
appstream-util validate-relax --nonet "$root/usr/share/metainfo/kelvane.metainfo.xml" >/dev/null ||
  fail "appstream-util rejects kelvane.metainfo.xml"
appstreamcli validate --no-net "$root/usr/share/metainfo/kelvane.metainfo.xml" >/dev/null ||
  fail "appstreamcli rejects kelvane.metainfo.xml:"$'\n'"$(appstreamcli validate --no-net \
    "$root/usr/share/metainfo/kelvane.metainfo.xml" 2>&1)"
grep -q '<launchable type="desktop-id">kelvane.desktop</launchable>' \
  "$root/usr/share/metainfo/kelvane.metainfo.xml" || fail "metainfo does not launch kelvane.desktop"

# The entry starts the packaged program in the home folder (so that every launch, from the
# menu or a file manager's "Open With", reads the same kelvane.ini), passes it the chosen
# files, and names an icon it ships.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = 'sh -c "cd && exec kelvane \\"\\$@\\"" sh %F' ] || fail "Exec is '$exec_line'"
[ -x "$root/usr/bin/kelvane" ] || fail "the package has no /usr/bin/kelvane"
grep -qx 'MimeType=.*application/x-dvi;.*' "$desktop" || fail "the entry takes no DVI files"
# Launched as a desktop launches it (GIO reads the entry), with a stand-in for kelvane that
# notes where it started and what it got.
home=$(mktemp -d)
mkdir -p "$home/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "$HOME/args"; pwd > "$HOME/where"\n' >"$home/bin/kelvane"
chmod +x "$home/bin/kelvane"
(cd / && HOME="$home" PATH="$home/bin:$PATH" gio launch "$desktop" "/x/a b.dvi" "/y/日本.eps") ||
  fail "gio could not launch the entry"
for _ in $(seq 300); do [ -s "$home/where" ] && break; sleep 0.1; done
[ "$(cat "$home/where" 2>/dev/null)" = "$home" ] || fail "the entry does not start in the home folder"
[ "$(cat "$home/args" 2>/dev/null)" = $'/x/a b.dvi\n/y/日本.eps' ] ||
  fail "the entry passes '$(cat "$home/args" 2>/dev/null)'"
rm -rf "$home"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for px in 48 128; do
  png="$root/usr/share/icons/hicolor/${px}x${px}/apps/$icon.png"
  size=$(identify -format '%wx%h' "$png" 2>/dev/null) || size="unreadable"
  [ "$size" = "${px}x${px}" ] || fail "icon $icon at ${px}x${px} is $size"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"

[ "$failures" -eq 0 ] || exit 1
bash "$e2e" "$root/usr/bin/kelvane"
echo "$(basename "$deb") builds, installs and starts"
