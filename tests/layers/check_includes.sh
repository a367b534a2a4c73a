#!/usr/bin/env bash
# Checks that includes of Kelvane's own headers only go down the layers:
#   core     includes core
#   filelist includes core, filelist
#   settings includes core, settings
#   exec     includes core, filelist, settings, exec
#   app      includes anything
# A command handler of the main window (a file named *Commands.cpp) may include anything,
# app/MainFrame.h among it; no other file outside app/ may. Prints every wrong-way include
# and fails when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

allowed() {  # layer of the including file
  case $1 in
    core) echo "core" ;;
    filelist) echo "core filelist" ;;
    settings) echo "core settings" ;;
    exec) echo "core filelist settings exec" ;;
    *) echo "*" ;;
  esac
}

bad=0
checked=0
while IFS= read -r file; do
  layer=${file%%/*}
  case $file in *Commands.cpp) continue ;; esac
  ok=$(allowed "$layer")
  [ "$ok" = "*" ] && continue
  checked=$((checked + 1))
  while IFS=: read -r line target; do
    to=${target%%/*}
    case " $ok " in *" $to "*) ;; *)
      echo "$file:$line: $layer may not include $target" >&2
      bad=$((bad + 1)) ;;
    esac
  done < <(grep -n -o -E '^#include "[a-z]+/[^"]+"' "$file" | sed -E 's/#include "([^"]+)"/\1/')
done < <(find core filelist settings exec app -name '*.cpp' -o -name '*.h' | sort)

if [ "$checked" -eq 0 ]; then
  echo "no source files found under $root" >&2
  exit 1
fi
if [ "$bad" -gt 0 ]; then
  echo "$bad wrong-way include(s)" >&2
  exit 1
fi
echo "includes of $checked files go down the layers"
