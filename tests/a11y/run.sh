#!/usr/bin/env bash
# Starts tests/a11y/bus_check.py with a D-Bus session of its own (the accessibility bus
# starts on it when Kelvane asks) and an X server of its own.
# Usage: run.sh PATH-TO-KELVANE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  /usr/bin/python3 "$here/bus_check.py" "$1"
