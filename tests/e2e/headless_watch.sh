#!/usr/bin/env bash
# kelvane --run --watch with no display: real dvipdfm over DVIs TeX makes here, the system's
# real watch. The first run takes only what is not up to date; then a rewritten DVI, an
# editor's save by rename, a burst of writes, a delete and a return, and a new DVI in the
# folder given each run what they should, and the PDFs written beside run nothing; SIGINT
# (Ctrl-C) ends the watch with the summary. Every "nothing else ran" is checked after a later
# change that did run.
# Usage: headless_watch.sh PATH-TO-KELVANE
set -euo pipefail
kelvane=$(realpath "$1")
work=$(mktemp -d)
kelvane_pid=""
cleanup() {
  if [ -n "$kelvane_pid" ]; then
    pkill -KILL -P "$kelvane_pid" 2>/dev/null || true
    kill -KILL "$kelvane_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() {
  echo "FAIL: $*" >&2
  echo "--- standard output:" >&2
  cat "$work/out.txt" >&2 || true
  exit 1
}
for tool in tex dvipdfm; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/deps installs it)"
done
# A one-page DVI holding a rule of width $2 (initex: no format and no fonts needed),
# written as $1 directly (the name TeX writes is a temporary one).
make_dvi() {
  local tmp="$work/tmp"
  mkdir -p "$tmp"
  (cd "$tmp" && tex -ini -interaction=batchmode -jobname=page \
    "\\shipout\\hbox{\\vrule height2pt width${2:-1}in}\\end" >/dev/null 2>&1) || true
  [ -s "$tmp/page.dvi" ] || die "tex made no DVI"
  cp "$tmp/page.dvi" "$1"
}
# How many result lines of $1 (成功, 見つからない, ...) standard output has for docs/$2.
count() { grep -cxF -- "$(printf '%s\t%s/%s' "$1" "$docs" "$2")" "$work/out.txt" || true; }
# Waits (60 s at most) until $1 result lines of $2 for docs/$3 are there.
wait_count() {
  for _ in $(seq 600); do
    [ "$(count "$2" "$3")" -ge "$1" ] && return 0
    sleep 0.1
  done
  die "no $1 '$2' lines for $3 within 60 s"
}
# Rewrites docs/$1 and waits for its next run: what was to run before has run by then.
barrier() {
  local before
  before=$(count 成功 "$1")
  make_dvi "$docs/$1"
  wait_count $((before + 1)) 成功 "$1"
}

docs="$work/docs"
mkdir -p "$docs"
for n in a b c; do make_dvi "$docs/$n.dvi"; done
(cd "$docs" && dvipdfm a.dvi >/dev/null 2>&1)
touch -d '+1 minute' "$docs/a.pdf"  # a.pdf is up to date
printf 'exec=dvipdfm\nextension=dvi\nfolder_own_extension=1\nmade_ext=pdf\nwatch_folders=1\njobs=2\n' \
  >"$work/kelvane.ini"
(cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$kelvane" --run --watch --joblog w.log docs \
  >"$work/out.txt" 2>"$work/err.txt") &
kelvane_pid=$!
for _ in $(seq 600); do
  grep -q '件のファイルを監視します' "$work/out.txt" 2>/dev/null && break
  sleep 0.1
done
grep -qxF '3 件のファイルを監視します．（Ctrl-C で終わります）' "$work/out.txt" ||
  die "the watch did not begin within 60 s: $(cat "$work/err.txt")"
# The first run: what is not up to date.
[ "$(count スキップ a.dvi)" -eq 1 ] || fail "a.dvi, up to date, was not skipped"
for n in b c; do [ "$(count 成功 $n.dvi)" -eq 1 ] || fail "$n.dvi did not run first"; done

# One DVI rewritten: it runs again, the others do not.
make_dvi "$docs/b.dvi" 2
wait_count 2 成功 b.dvi
barrier c.dvi
[ "$(count 成功 a.dvi)" -eq 0 ] || fail "a.dvi ran though it did not change"
[ "$(count 成功 b.dvi)" -eq 2 ] || fail "b.dvi ran $(count 成功 b.dvi) times, not 2"

# An editor's save: a temporary file renamed over the DVI runs it once.
make_dvi "$docs/.b.dvi.swp" 3
mv "$docs/.b.dvi.swp" "$docs/b.dvi"
wait_count 3 成功 b.dvi
barrier c.dvi
[ "$(count 成功 b.dvi)" -eq 3 ] || fail "a save by rename ran b.dvi $(($(count 成功 b.dvi) - 2)) times"

# 100 writes in a burst: one run, two at most.
runs=$(count 成功 b.dvi)
for i in $(seq 100); do cat "$docs/c.dvi" >"$docs/b.dvi"; done
wait_count $((runs + 1)) 成功 b.dvi
barrier c.dvi
burst=$(($(count 成功 b.dvi) - runs))
[ "$burst" -ge 1 ] && [ "$burst" -le 2 ] || fail "100 writes ran b.dvi $burst times"

# The PDFs dvipdfm writes beside the DVIs, and other files, run nothing.
runs=$(count 成功 b.dvi)
echo '%PDF-1.4' >"$docs/b.pdf"
echo 'x' >"$docs/notes.txt"
barrier c.dvi
[ "$(count 成功 b.dvi)" -eq "$runs" ] || fail "a PDF written beside b.dvi ran it"

# Deleted: 見つからない once; back: it runs.
rm "$docs/b.dvi"
wait_count 1 見つからない b.dvi
barrier c.dvi
[ "$(count 見つからない b.dvi)" -eq 1 ] || fail "b.dvi was told missing $(count 見つからない b.dvi) times"
make_dvi "$docs/b.dvi"
wait_count $((runs + 1)) 成功 b.dvi

# A new DVI in the folder given (watch_folders=1) is taken and runs.
make_dvi "$docs/d.dvi"
wait_count 1 成功 d.dvi
grep -qxF "$docs/d.dvi をリストに追加しました．" "$work/out.txt" || fail "d.dvi's addition was not told"
[ -s "$docs/d.pdf" ] || fail "dvipdfm made no d.pdf"

# Ctrl-C ends the watch: the summary of each row's last result (a.dvi's is the first run's
# skip), status 0.
kill -INT "$kelvane_pid"
rc=0
for _ in $(seq 300); do kill -0 "$kelvane_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$kelvane_pid" 2>/dev/null && die "kelvane still watches 30 s after SIGINT"
wait "$kelvane_pid" || rc=$?
kelvane_pid=""
[ "$rc" -eq 0 ] || fail "the watch ended by SIGINT exited $rc, not 0"
tail -n2 "$work/out.txt" | head -n1 | grep -qxF '監視を終わりました．' ||
  fail "no end line: $(tail -n2 "$work/out.txt")"
tail -n1 "$work/out.txt" | grep -q '^4 件: 成功 3，失敗 0，スキップ 1（' ||
  fail "the summary: $(tail -n1 "$work/out.txt")"
[ -s "$work/err.txt" ] && fail "standard error is not empty: $(cat "$work/err.txt")"
# The joblog has a line for every run: job 2 (b.dvi) again and again, job 4 (d.dvi) once.
[ "$(awk -F'\t' 'NR > 1 && $1 == 4' "$work/w.log" | wc -l)" -eq 1 ] ||
  fail "the joblog's lines for d.dvi: $(cat "$work/w.log")"
[ "$(awk -F'\t' 'NR > 1 && $1 == 2' "$work/w.log" | wc -l)" -eq "$(count 成功 b.dvi)" ] ||
  fail "the joblog's lines for b.dvi: $(cat "$work/w.log")"

[ "$failures" -eq 0 ] || exit 1
echo "headless watch: all checks passed"
