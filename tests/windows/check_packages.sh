#!/usr/bin/env bash
# The Windows packages from the outside, under wine on the X display of this run
# (scripts/windows starts this script under xvfb-run): the zip holds what a portable copy
# needs; the setup installs silently into a new wine prefix with a Start-menu entry and an
# uninstaller; the installed kelvane.exe starts, quits on a real Ctrl-Q and leaves a
# kelvane.ini with exactly the keys Kelvane writes, each at its Windows default.
# Usage: check_packages.sh FOLDER-WITH-PACKAGES VERSION
set -euo pipefail
packages=$(realpath "$1")
version=$2
zip="$packages/Kelvane-$version-win64.zip"
setup="$packages/Kelvane-$version-win64-setup.exe"
work=$(mktemp -d)

# A prefix of its own, Japanese like the users' desktops (ANSI code page 932), and no
# offer to download wine's Mono and Gecko, whose dialogs nobody would answer.
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  timeout 30 wineserver -k 2>/dev/null || true
  timeout 30 wineserver -w 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "FAIL: $*" >&2; exit 1; }

# The portable zip: kelvane.exe, the README and the licence texts, at its top level.
listing=$(unzip -Z1 "$zip")
for want in kelvane.exe README.md licences/wxWidgets-licence.txt licences/GCC-runtime.txt \
  licences/MinGW-w64-runtime.txt locale/ja/LC_MESSAGES/wxstd-3.2.mo; do
  grep -qx "$want" <<<"$listing" || fail "the zip lacks $want"
done
files_in_zip=$(grep -c '[^/]$' <<<"$listing")
[ "$files_in_zip" -eq 7 ] || fail "the zip holds other files too:"$'\n'"$listing"

# The setup's pages: no licence to agree to, and Japanese among the languages it picks the
# user's from.
nsi=$(find "$packages/kelvane/packages/_CPack_Packages" -name project.nsi | head -n1)
if [ -f "$nsi" ]; then
  ! grep -q 'MUI_PAGE_LICENSE' "$nsi" || fail "the setup has a licence page"
  grep -q '!insertmacro MUI_LANGUAGE "Japanese"' "$nsi" || fail "the setup has no Japanese pages"
  # Its own questions and refusals come in Japanese too, never CPack's English alone.
  ! grep -q 'is already installed' "$nsi" || fail "the setup asks CPack's English upgrade question"
  texts=$(sed -n 's/^ *!include "\(.*KelvaneSetupTexts.nsh\)"/\1/p' "$nsi")
  for name in KelvaneAlreadyInstalled KelvaneUninstallFailed KelvaneRunning; do
    grep -q "\$($name)" "$nsi" || fail "the setup does not use its text $name"
    grep -q "^LangString $name \${LANG_JAPANESE} \".*[ぁ-ん]" "$texts" 2>/dev/null ||
      fail "the setup's text $name has no Japanese (in '$texts')"
  done
else
  fail "no project.nsi under $packages/kelvane/packages"
fi

# A new prefix, then the silent install (/S) into its default folder.
timeout 900 wine wineboot --init >"$work/wineboot.log" 2>&1 ||
  die "wineboot did not finish within 300 s: $(tail -5 "$work/wineboot.log")"
timeout 900 wine "$setup" /S >"$work/setup.log" 2>&1 || die "setup /S failed: $(tail -5 "$work/setup.log")"
installed="$WINEPREFIX/drive_c/Program Files/Kelvane"
for want in kelvane.exe Uninstall.exe README.md licences/wxWidgets-licence.txt \
  locale/ja/LC_MESSAGES/wxstd-3.2.mo; do
  [ -f "$installed/$want" ] || fail "the setup did not install $want"
done
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kelvane"
[ -f "$menu/Kelvane.lnk" ] || fail "no Start-menu entry: $(ls -R "$WINEPREFIX/drive_c/ProgramData" 2>&1 | head -20)"
[ -f "$menu/Uninstall.lnk" ] || fail "no uninstaller entry in the Start menu"
# The entry points at the installed program (a shell link holds its target as UTF-16).
if [ -f "$menu/Kelvane.lnk" ]; then
  iconv -f UTF-16LE -t UTF-8 -c "$menu/Kelvane.lnk" | grep -qa 'kelvane.exe' ||
    strings -a "$menu/Kelvane.lnk" | grep -qi 'kelvane.exe' || fail "the Start-menu entry does not start kelvane.exe"
fi
[ -f "$installed/kelvane.exe" ] || die "nothing to start"
# Its manifest lets it use paths longer than 260 characters (Windows 10 and later; wine
# has no such limit to show it), and keeps the common controls' look and DPI awareness.
for setting in longPathAware Microsoft.Windows.Common-Controls PerMonitorV2; do
  grep -qa "$setting" "$installed/kelvane.exe" || fail "kelvane.exe's manifest has no $setting"
done

# The processes of kelvane.exe that have not ended, and the names of the visible windows
# (a crash would show wine's dialog): what a failure below is told with.
live_kelvane() { ps -eo pid=,stat=,args= | awk '$2 !~ /^Z/ && /[k]elvane\.exe/' || true; }
window_names() {
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    printf '[%s] ' "$(xdotool getwindowname "$w" 2>/dev/null)"
  done
}

# Waits for the Kelvane window of the program started as $pid; sets win.
await_window() {
  win=""
  for _ in $(seq 3000); do
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null ||
      die "kelvane.exe ended while starting: $(cat "$work"/std*.txt)"
    win=$(xdotool search --onlyvisible --name '^Kelvane$' 2>/dev/null | head -n1) || true
    [ -n "$win" ] && return 0
    sleep 0.1
  done
  die "no Kelvane window within 300 s"
}

# A real Ctrl-Q; the program must end by itself, with status 0.
quit() {
  sleep 1  # wine maps the window before it takes keys
  timeout 120 xdotool windowfocus --sync "$win" key --clearmodifiers ctrl+q || die "xdotool could not send Ctrl-Q"
  for _ in $(seq 1800); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && die "kelvane.exe still runs 180 s after Ctrl-Q"
  local rc=0
  wait "$pid" || rc=$?
  pid=""
  [ "$rc" -eq 0 ] || fail "kelvane.exe exited with status $rc: $(cat "$work/stderr.txt")"
}

# The installed program, started in an empty folder (the folder its kelvane.ini goes to).
mkdir "$work/start"
(cd "$work/start" && exec wine "C:\\Program Files\\Kelvane\\kelvane.exe" >"$work/stdout.txt" 2>"$work/stderr.txt") &
pid=$!
await_window
[ ! -e "$work/start/kelvane.ini" ] || fail "kelvane.ini written before quitting"
quit

# kelvane.ini: exactly its keys with their Windows defaults (CR LF line ends; the
# toolkit doubles a backslash in a value).
ini="$work/start/kelvane.ini"
if [ -f "$ini" ]; then
  want=$(printf '%s\n' position_x=100 position_y=100 size_x=480 size_y=480 \
    col_file_width=380 col_ext_width=50 col_filter_width=150 col_result_width=80 \
    'exec=C:\\ptex\\bin\\dvipdfm.exe' option= extension=dvi output_ext= output_pipe= \
    jobs=1 skip_up_to_date=0 made_ext= notify_after=10 folder_own_extension=0 watch_folders=0 | sort)
  # The keys before the first group: the ready commands of a first start follow as groups.
  got=$(tr -d '\r' <"$ini" | sed '/^\[/,$d' | grep -v '^[[:space:]]*$' | sort)
  grep -q '^\[command_2\]' "$ini" || fail "kelvane.ini has no ready commands after a first start"
  [ "$want" = "$got" ] || fail "kelvane.ini differs:"$'\n'"$(diff <(echo "$want") <(echo "$got"))"
  grep -q $'\r$' "$ini" || fail "kelvane.ini has no CR LF line ends"
else
  fail "no kelvane.ini after quitting: $(ls -la "$work/start")"
fi

# Started from its Start-menu entry (through the shell, which hands back no process to
# wait for), Kelvane works in the user's home folder (wine, like Windows, expands the
# entry's %USERPROFILE%), and its kelvane.ini lands there. Its settings name a stand-in that
# records what it runs over.
home=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)
mkdir "$work/files"
: >"$work/files/a b.dvi"
: >"$work/files/日本語.dvi"
first=$(winepath -w "$work/files/a b.dvi") second=$(winepath -w "$work/files/日本語.dvi")
recorder=$(winepath -w "$packages/kelvane/tests/record-args.exe")
printf 'exec=%s\r\nextension=dvi\r\n' "${recorder//\\/\\\\}" >"$home/kelvane.ini"
export KELVANE_RECORD
KELVANE_RECORD=$(winepath -w "$work/handed.rec")
(cd "$work/start" && timeout 900 wine start \
  'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Kelvane\Kelvane.lnk' \
  >"$work/stdout.txt" 2>"$work/stderr.txt") || die "wine start failed: $(cat "$work/stderr.txt")"
pid=""
await_window
sleep 1
# A later start in the same folder hands its paths to that window and ends with status 0,
# opening no window of its own; a run in the window then goes over them.
(cd "$home" && exec wine 'C:\Program Files\Kelvane\kelvane.exe' "$first" "$second") \
  >"$work/later.txt" 2>&1 &
later=$!
for _ in $(seq 3000); do
  kill -0 "$later" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$later" 2>/dev/null; then
  fail "the later start still runs 300 s on"
  kill "$later" 2>/dev/null || true
fi
rc=0
wait "$later" || rc=$?
[ "$rc" -eq 0 ] || fail "the later start ended with status $rc: $(cat "$work/later.txt")"
windows=$(xdotool search --onlyvisible --name '^Kelvane$' 2>/dev/null | wc -l)
[ "$windows" -eq 1 ] || fail "$windows Kelvane windows after the later start"
timeout 120 xdotool windowfocus --sync "$win" key --clearmodifiers ctrl+r || die "xdotool could not send Ctrl-R"
for _ in $(seq 3000); do
  [ "$(tr '\0' '\n' 2>/dev/null <"$work/handed.rec" | grep -c '\.dvi$')" -ge 2 ] && break
  sleep 0.1
done
handed=$(tr '\0' '\n' 2>/dev/null <"$work/handed.rec" | grep '\.dvi$' | sort | tr '\n' '|') || true
[ "$handed" = "a b.dvi|日本語.dvi|" ] || fail "the run in the first window went over: '$handed'"
timeout 120 xdotool windowfocus --sync "$win" key --clearmodifiers ctrl+q || die "xdotool could not send Ctrl-Q"
# Quitting may stop the run first; the program has ended once neither its window nor its
# process is left.
for _ in $(seq 1800); do
  ! xdotool search --onlyvisible --name '^Kelvane$' >/dev/null 2>&1 && [ -z "$(live_kelvane)" ] &&
    break
  sleep 0.1
done
[ -z "$(live_kelvane)" ] ||
  fail "kelvane.exe still runs 180 s after Ctrl-Q:"$'\n'"$(live_kelvane)"$'\n'"windows: $(window_names)"
grep -q '^position_x=' "$home/kelvane.ini" 2>/dev/null ||
  fail "the Start-menu entry left no kelvane.ini in $home:"$'\n'"$(cat "$home/kelvane.ini" 2>&1)"

# The Send To entry: the installing user's Send To menu starts the installed program in the
# home folder, as the Start-menu entry does (so both read one kelvane.ini), with the chosen
# files as its arguments. A stand-in in kelvane.exe's place records what it got.
sendto="$home/AppData/Roaming/Microsoft/Windows/SendTo/Kelvane.lnk"
if [ -f "$sendto" ]; then
  cp "$packages/kelvane/tests/record-args.exe" "$installed/kelvane.exe"
  record="$work/sendto.rec"
  (cd "$work/start" && KELVANE_RECORD=$(winepath -w "$record") timeout 900 wine start /wait \
    "$(winepath -w "$sendto")" "$first" "$second" >"$work/stdout.txt" 2>"$work/stderr.txt") ||
    fail "wine start of the Send To entry failed: $(cat "$work/stderr.txt")"
  want=$(printf '%s\n' "$(winepath -w "$home")" 2 "$first" "$second")
  got=$(tr '\0' '\n' <"$record" 2>/dev/null) || true
  [ "$want" = "$got" ] || fail "the Send To entry started kelvane.exe otherwise:"$'\n'"$(diff <(echo "$want") <(echo "$got"))"
else
  fail "no Send To entry: $(ls "$(dirname "$sendto")" 2>&1)"
fi

# While kelvane.exe runs, the uninstaller refuses (silently: status 2) and leaves everything
# in place. The installed program runs (the Send To test put a stand-in in its place).
cp "$packages/kelvane/kelvane.exe" "$installed/kelvane.exe"
mkdir "$work/running"
(cd "$work/running" && exec wine 'C:\Program Files\Kelvane\kelvane.exe' >"$work/stdout.txt" 2>"$work/stderr.txt") &
pid=$!
await_window
rc=0
# In place (_?=, the folder's short name: NSIS takes it unquoted), so its status is its own.
timeout 900 wine "C:\\Program Files\\Kelvane\\Uninstall.exe" /S '_?=C:\PROGRA~1\Kelvane' \
  >"$work/refused.log" 2>&1 || rc=$?
[ "$rc" -ne 0 ] || fail "the uninstaller claimed success while kelvane.exe ran"
[ -e "$installed/kelvane.exe" ] && [ -e "$menu/Kelvane.lnk" ] ||
  fail "the uninstaller removed files while kelvane.exe ran"
quit
for _ in $(seq 1800); do
  [ -z "$(live_kelvane)" ] && break
  sleep 0.1
done

# The uninstaller removes the program, its Start-menu and its Send To entries.
timeout 900 wine "C:\\Program Files\\Kelvane\\Uninstall.exe" /S >"$work/uninstall.log" 2>&1 ||
  fail "the uninstaller failed: $(tail -5 "$work/uninstall.log")"
for _ in $(seq 1800); do  # it copies itself away and runs from there, so it ends early
  [ -e "$installed/kelvane.exe" ] || [ -e "$menu/Kelvane.lnk" ] || [ -e "$sendto" ] || break
  sleep 0.1
done
[ ! -e "$installed/kelvane.exe" ] || fail "kelvane.exe is still there after uninstalling"
[ ! -e "$menu/Kelvane.lnk" ] || fail "the Start-menu entry is still there after uninstalling"
[ ! -e "$sendto" ] || fail "the Send To entry is still there after uninstalling"

[ "$failures" -eq 0 ] || exit 1
echo "the zip is complete; the setup installed kelvane.exe, which started, quit on Ctrl-Q and kept its settings; its Send To entry passed the files; the uninstaller refused while kelvane.exe ran, then removed it"
