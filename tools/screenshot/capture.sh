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

printf '%s\n' position_x=0 position_y=0 size_x=700 size_y=460 col_file_width=400 \
  col_ext_width=60 col_filter_width=90 col_result_width=120 >"$work/kelvane.ini"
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
