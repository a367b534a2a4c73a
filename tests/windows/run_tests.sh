#!/usr/bin/env bash
# Runs the cross-built test programs under wine on the X display of this run
# (scripts/windows starts this script under xvfb-run), in a new wine prefix that is
# Japanese like the users' desktops (ANSI code page 932).
# Usage: run_tests.sh BUILD-FOLDER
set -euo pipefail
tests=$(realpath "$1")/tests
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="  # no offer to download Mono or Gecko
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
cleanup() {
  timeout 30 wineserver -k 2>/dev/null || true
  timeout 30 wineserver -w 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

timeout 900 wine wineboot --init >"$work/wineboot.log" 2>&1 || {
  echo "wineboot did not finish within 300 s: $(tail -5 "$work/wineboot.log")" >&2
  exit 1
}
failed=0
echo "== kelvane_logic_tests.exe under wine =="
rc=0
(cd "$tests" && timeout 1200 wine kelvane_logic_tests.exe) || rc=$?
[ "$rc" -eq 124 ] && echo "kelvane_logic_tests.exe did not end within 300 s" >&2
[ "$rc" -eq 0 ] || failed=1

# The run without a window from a console: its rows and summary on standard output, a path
# it cannot add on standard error, and its exit status (1: not everything done; 2: a usage
# error). The command is cmd.exe's own "type", so nothing but Windows is needed.
echo "== kelvane.exe --run under wine =="
console="$work/console"
mkdir "$console"
printf 'exec=C:\\\\windows\\\\system32\\\\cmd.exe\r\noption=/c type\r\nextension=txt\r\n' >"$console/kelvane.ini"
echo hello >"$console/a.txt"
echo world >"$console/b.txt"
kelvane_exe=$(realpath "$1")/kelvane.exe
rc=0
(cd "$console" && timeout 600 wine "$kelvane_exe" --run a.txt b.txt nosuch.txt \
  >"$console/out.txt" 2>"$console/err.txt") || rc=$?
out=$(tr -d '\r' <"$console/out.txt")
if [ "$rc" -ne 1 ] || ! grep -q "^成功.*a\.txt\$" <<<"$out" || ! grep -q "^成功.*b\.txt\$" <<<"$out" ||
  ! grep -q "^2 件: 成功 2，失敗 0" <<<"$out" || ! grep -q "nosuch\.txt" "$console/err.txt"; then
  echo "kelvane.exe --run: status $rc, stdout:"$'\n'"$out"$'\n'"stderr: $(cat "$console/err.txt")" >&2
  failed=1
fi
rc=0
(cd "$console" && timeout 600 wine "$kelvane_exe" --run --no-such-option >/dev/null 2>&1) || rc=$?
[ "$rc" -eq 2 ] || { echo "kelvane.exe --run --no-such-option: status $rc, not 2" >&2; failed=1; }

# --run --watch: after the first run a.txt is appended to from outside, and its row runs again
# (ReadDirectoryChangesW under wine). Wine sends no Ctrl-C to a program without a console of
# its own, so the watch is ended with SIGTERM, which wine takes as the end of the process.
echo "== kelvane.exe --run --watch under wine =="
(cd "$console" && exec timeout 300 wine "$kelvane_exe" --run --watch a.txt b.txt \
  >"$console/watch.txt" 2>"$console/watch-err.txt") &
watch_pid=$!
successes() { tr -d '\r' <"$console/watch.txt" | grep -c "^成功.*a\.txt\$" || true; }
for _ in $(seq 600); do
  grep -q "監視します" "$console/watch.txt" 2>/dev/null && break
  sleep 0.1
done
echo again >>"$console/a.txt"
for _ in $(seq 600); do
  [ "$(successes)" -ge 2 ] && break
  sleep 0.1
done
if [ "$(successes)" -lt 2 ]; then
  echo "kelvane.exe --run --watch did not run a.txt again within 60 s: $(tr -d '\r' <"$console/watch.txt")" \
    "$(cat "$console/watch-err.txt")" >&2
  failed=1
fi
pkill -TERM -P "$watch_pid" 2>/dev/null || true
wait "$watch_pid" 2>/dev/null || true

# The window tests spend most of their time waiting for wine; six shards side by side on
# the same display take a third of the time of one run. The tests that press real keys run
# alone afterwards: a key goes to whichever window of the display has the focus, which
# could be another shard's.
keyed='Keys.*:Undo.*:Locale.*:NamedCommandsFrame.CtrlDigits*'
shards=6
echo "== kelvane_gui_tests.exe under wine, in $shards shards =="
pids=()
for ((i = 0; i < shards; i++)); do
  (cd "$tests" && GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
     timeout 1500 wine kelvane_gui_tests.exe --gtest_filter="-$keyed" >"$work/gui-$i.log" 2>&1) &
  pids+=($!)
done
for ((i = 0; i < shards; i++)); do
  rc=0
  wait "${pids[$i]}" || rc=$?
  echo "-- shard $i of kelvane_gui_tests.exe --"
  cat "$work/gui-$i.log"
  [ "$rc" -eq 124 ] && echo "shard $i did not end within 600 s" >&2
  [ "$rc" -eq 0 ] || failed=1
done
echo "-- the tests that press keys, alone on the display --"
rc=0
(cd "$tests" && timeout 1500 wine kelvane_gui_tests.exe --gtest_filter="$keyed") || rc=$?
[ "$rc" -eq 124 ] && echo "the key tests did not end within 600 s" >&2
[ "$rc" -eq 0 ] || failed=1
exit "$failed"
