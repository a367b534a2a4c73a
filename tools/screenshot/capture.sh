#!/usr/bin/env bash
# Runs under xvfb-run (scripts/screenshot): starts the screenshot program in a scratch
# folder, captures its window into the given PNG file and quits it with Ctrl-Q.
set -euo pipefail
program=$(realpath "$1") out=$(realpath -m "$2")
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The window at the first start's size (480 x 480) and column widths: what a new user sees.
printf '%s\n' position_x=0 position_y=0 >"$work/kelvane.ini"
(cd "$work" && exec "$program") &
pid=$!

win=""
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --pid "$pid" --name '^Kelvane$' 2>/dev/null | head -n1) || true
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no Kelvane window appeared" >&2; exit 1; }
sleep 2  # let the run end and GTK finish painting the list and the log pane
import -window "$win" "$out"
timeout 10 xdotool windowfocus --sync "$win" key ctrl+q || true
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" 2>/dev/null || true
pid=""
echo "wrote $out"
