#!/usr/bin/env bash
# Starts tests/a11y/orca_keeps_up.py with a D-Bus session and an X server of its own, where
# the accessibility bus and Orca start. Exits 77 (a skip) with one line where Orca is missing.
# Usage: orca.sh PATH-TO-KELVANE [ROWS...]   (ROWS: 30 and 1000 when none are given)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v orca >/dev/null; then
  echo "SKIP: orca is not installed (scripts/deps installs Debian's orca)"
  exit 77
fi
kelvane=$1
shift
[ $# -gt 0 ] || set -- 30 1000
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  /usr/bin/python3 "$here/orca_keeps_up.py" "$kelvane" "$@"
