#!/usr/bin/env bash
# Kelvane from the outside: the kelvane binary started as a process of its own in an empty
# folder on the X display of this run (ctest starts this script under xvfb-run), driven by
# real key events through xdotool, and judged by the window it shows and the kelvane.ini
# it leaves behind.
# Usage: start_quit.sh PATH-TO-KELVANE
set -euo pipefail
kelvane=$(realpath "$1")
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "FAIL: $*" >&2; exit 1; }

# Starts kelvane in the work folder with the given arguments; sets pid and win.
start() {
  (cd "$work" && exec "$kelvane" "$@" >"$work/stdout.txt" 2>"$work/stderr.txt") &
  pid=$!
  win=""
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || die "kelvane $* ended while starting: $(cat "$work"/std*.txt)"
    # --all: a window must have the pid and the name (xdotool's default takes either).
    win=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Kelvane$' 2>/dev/null | head -n1) || true
    [ -n "$win" ] && return 0
    sleep 0.1
  done
  die "no Kelvane window within 20 s"
}

# The window's position and outer size as "x y width height" (no window manager runs
# under Xvfb, so the frame is exactly the X window that Kelvane placed).
geometry() {
  xdotool getwindowgeometry "$win" |
    sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p; s/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p' |
    paste -sd' '
}

# A real key press (XTEST) into the focused Kelvane window.
key() { timeout 10 xdotool windowfocus --sync "$win" key --clearmodifiers "$1" || die "xdotool could not send $1"; }

# Ctrl-Q, then the process must end by itself, with status 0.
quit() {
  key ctrl+q
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && die "kelvane still runs 20 s after Ctrl-Q"
  local rc=0
  wait "$pid" || rc=$?
  pid=""
  [ "$rc" -eq 0 ] || fail "kelvane exited with status $rc: $(cat "$work/stderr.txt")"
}

# kelvane.ini must hold exactly these key=value lines, in any order.
expect_ini() {
  [ -f "$work/kelvane.ini" ] || { fail "no kelvane.ini after quitting"; return; }
  local want got
  want=$(printf '%s\n' "$@" | sort)
  got=$(grep -v '^[[:space:]]*$' "$work/kelvane.ini" | sort)
  [ "$want" = "$got" ] || fail "kelvane.ini differs:"$'\n'"$(diff <(echo "$want") <(echo "$got"))"
}

# A shown window of kelvane's other than the main one: the open dialog, if any.
dialog() {
  xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$win" | head -n1 || true
}
# Waits until a dialog of kelvane's is shown, then gives it the keyboard focus and waits until
# it has it (no window manager runs to give it), the keys going where the focus is; sets dlg.
await_dialog() {  # what the dialog is (for messages)
  dlg=""
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || die "kelvane ended while dialog \"$1\" was awaited"
    dlg=$(dialog)
    [ -n "$dlg" ] && break
    sleep 0.1
  done
  [ -n "$dlg" ] || die "no dialog \"$1\" appeared within 20 s"
  timeout 10 xdotool windowfocus --sync "$dlg" || die "dialog \"$1\" did not take the keyboard focus"
}
# Presses a key that opens a dialog until one is shown: the window drops its commands while
# it is still adding paths given to it (a later start's), as a greyed menu would.
press_for_dialog() {  # key, what the dialog is (for messages)
  for _ in $(seq 15); do
    key "$1"
    for _ in $(seq 20); do
      [ -n "$(dialog)" ] && return 0
      sleep 0.1
    done
  done
  die "no dialog \"$2\" appeared after pressing $1 for 30 s"
}
# Waits until no dialog of kelvane's is shown.
dialog_gone() {  # what the dialog is (for messages)
  for _ in $(seq 200); do
    [ -z "$(dialog)" ] && return 0
    sleep 0.1
  done
  die "dialog \"$1\" still open after 20 s"
}

# First start in an empty folder: the default geometry; nothing is written before the end.
start
[ "$(geometry)" = "100 100 480 480" ] || fail "first start at '$(geometry)', expected '100 100 480 480'"
# Ctrl-O (clear the list) shows nothing on an empty list; keys are handled in the order
# pressed, so the filter dialog Ctrl-F opens after it shows that Ctrl-O was handled.
key ctrl+o
key ctrl+f
await_dialog "the filter, after Ctrl-O"
[ ! -e "$work/kelvane.ini" ] || fail "kelvane.ini written before quitting"
timeout 10 xdotool key Escape || die "xdotool could not send Escape"
dialog_gone "the filter"
quit
defaults=(position_x=100 position_y=100 size_x=480 size_y=480
  col_file_width=380 col_ext_width=50 col_filter_width=150 col_result_width=80
  exec=dvipdfm option= extension=dvi output_ext= output_pipe= jobs=1 skip_up_to_date=0 made_ext= notify_after=10
  folder_own_extension=0 watch_folders=0
  # A first start's ready commands, each a group after the default one (see README).
  "[command_2]" "name=DVI → PDF (dvipdfmx)" exec=dvipdfmx option= extension=dvi output_ext=
  output_pipe= made_ext=pdf
  "[command_3]" "name=DVI → PS (dvips)" exec=dvips option= extension=dvi output_ext=ps
  'output_pipe=" -o "' made_ext=
  "[command_4]" "name=PS → PDF (ps2pdf)" exec=ps2pdf option= extension=ps output_ext=pdf
  'output_pipe=" "' made_ext=
  "[command_5]" "name=EPS → PDF (epstopdf)" exec=epstopdf option= extension=eps output_ext=
  output_pipe= made_ext=pdf
  "[command_6]" "name=PDF の余白を切り取る (pdfcrop)" exec=pdfcrop option= extension=pdf
  output_ext= output_pipe= made_ext=
  "[command_7]" "name=PDF → PNG (pdftoppm)" exec=pdftoppm "option=-png {} {.}" extension=pdf
  output_ext= output_pipe= made_ext=
  "[command_8]" "name=画像を半分の大きさに (convert)" exec=convert
  "option={} -resize 50% {.}-small.png" extension=png output_ext= output_pipe= made_ext=)
expect_ini "${defaults[@]}"

# SIGTERM, SIGINT and SIGHUP (a logout, `kill`) end Kelvane as Ctrl-Q does: settings saved,
# exit status 0.
for sig in TERM INT HUP; do
  rm -f "$work/kelvane.ini"
  start
  kill -"$sig" "$pid"
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && die "kelvane still runs 10 s after SIG$sig"
  rc=0
  wait "$pid" || rc=$?
  pid=""
  [ "$rc" -eq 0 ] || fail "kelvane ended with status $rc on SIG$sig"
  expect_ini "${defaults[@]}"
done

# Second start from a kelvane.ini edited by hand, with a path that does not exist: a log
# line says so and Kelvane starts as usual.
edited=(position_x=230 position_y=140 size_x=640 size_y=420
        col_file_width=300 col_ext_width=70 col_filter_width=90
        exec=/usr/bin/dvipdfmx option=-q extension=dvi output_ext=pdf "output_pipe= -o ")
printf '%s\n' "${edited[@]}" >"$work/kelvane.ini"
start nosuch.dvi
[ "$(geometry)" = "230 140 640 420" ] || fail "second start at '$(geometry)', expected '230 140 640 420'"
quit
[ -s "$work/stdout.txt" ] && fail "kelvane printed: $(cat "$work/stdout.txt")"
# The blanks typed around output_pipe are its value (the program gets " -o "): Kelvane keeps
# them and writes such a value in double quotes, which reads back the same.
expect_ini "${edited[@]/#output_pipe= -o /output_pipe=\" -o \"}" col_result_width=80 jobs=1 \
  skip_up_to_date=0 made_ext= notify_after=10 folder_own_extension=0 \
  watch_folders=0

answer() {  # what the dialog is (for messages), text to type
  await_dialog "$1"
  { timeout 10 xdotool key --clearmodifiers ctrl+a &&
    timeout 10 xdotool type "$2"; } || die "xdotool could not answer \"$1\""
  # GTK's file chooser ignores Return while it is still reading its folder: press it again
  # while the dialog stays.
  for _ in 1 2 3 4 5; do
    timeout 10 xdotool key Return || die "xdotool could not answer \"$1\""
    for _ in $(seq 50); do
      [ -z "$(dialog)" ] && return 0
      sleep 0.1
    done
  done
  die "dialog \"$1\" still open after Return"
}
# The options: --help and --version print and exit 0; an unknown one is refused with
# status 2 and a line on standard error; none of them opens a window or writes settings, and
# none needs a display (a terminal without one, a script on a server).
rm -f "$work/kelvane.ini"
for opt in --help --version --no-such-option; do
  rc=0
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$kelvane" "$opt" \
     >"$work/stdout.txt" 2>"$work/stderr.txt") || rc=$?
  case $opt in
    --help) [ "$rc" -eq 0 ] && grep -q 'kelvane \[' "$work/stdout.txt" || fail "--help: status $rc, $(cat "$work/stdout.txt")" ;;
    --version) [ "$rc" -eq 0 ] && grep -q '^Kelvane ' "$work/stdout.txt" || fail "--version: status $rc, $(cat "$work/stdout.txt")" ;;
    *) [ "$rc" -eq 2 ] && grep -q -- "$opt" "$work/stderr.txt" && [ ! -s "$work/stdout.txt" ] ||
         fail "$opt: status $rc, stderr $(cat "$work/stderr.txt")" ;;
  esac
done
[ ! -e "$work/kelvane.ini" ] || fail "an option wrote kelvane.ini"

# Third start: Ctrl-F and Ctrl-E open their dialogs with the typing in the first field, and
# Return confirms them.
rm -f "$work/kelvane.ini"
start
key ctrl+f
answer "the filter" 5
key ctrl+e
answer "the command settings" dvipdfmx
quit
grep -qx 'filter_parameter_increment=5' "$work/kelvane.ini" || fail "the filter's increment was not 5"
grep -qx 'exec=dvipdfmx' "$work/kelvane.ini" || fail "the typed program was not kept"

# One window a start folder: a later start in the same folder hands its paths to the
# running Kelvane and ends with status 0, without a window; the list saved from the first
# one holds them after its own rows. Names go as the shell passed them: bytes that are not
# UTF-8, a ".." after a link (the file the shell opens, not the one a lexical clean-up
# would name) and a quoted "~" (a folder of that name, not the home folder). A first one
# that does not answer (stopped) leaves the later start to come up as usual.
rm -f "$work/kelvane.ini"
mkdir -p "$work/files" "$work/deep/dir" "$work/~"
ln -sfn deep/dir "$work/lnk"
odd=$'caf\xe9.dvi'
touch "$work/files/a b.dvi" "$work/files/日本語.dvi" "$work/-n.dvi" "$work/files/first.dvi" \
  "$work/$odd" "$work/deep/x.dvi" "$work/~/t.dvi"
start files/first.dvi
first=$pid
first_win=$win
began=$(date +%s%N)
rc=0
(cd "$work" && timeout 60 "$kelvane" "files/a b.dvi" files/日本語.dvi files/missing.dvi "$odd" \
   lnk/../x.dvi '~/t.dvi' -- -n.dvi >"$work/later.txt" 2>&1) || rc=$?
handed_ms=$(( ($(date +%s%N) - began) / 1000000 ))
[ "$rc" -eq 0 ] || fail "the later start ended with status $rc: $(cat "$work/later.txt")"
press_for_dialog ctrl+s "the list's save"
answer "the list's save" list.txt  # the chooser opens in the start folder
expected_list=$(printf '%s\n' "$work/files/first.dvi" "$work/files/a b.dvi" "$work/files/日本語.dvi" \
  "$work/$odd" "$work/lnk/../x.dvi" "$work/~/t.dvi" "$work/-n.dvi")
for _ in $(seq 100); do [ -s "$work/list.txt" ] && break; sleep 0.1; done
[ "$(cat "$work/list.txt" 2>/dev/null)" = "$expected_list" ] ||
  fail "the first window's list after a later start: $(cat "$work/list.txt" 2>/dev/null)"
echo "a later start handed its paths over in $handed_ms ms"
kill -STOP "$first"
start "files/a b.dvi"
[ "$pid" != "$first" ] || fail "the later start did not come up while the first was stopped"
quit
kill -CONT "$first"
pid=$first
win=$first_win
quit

# Later starts that connect and say nothing, four times as many as the window serves at
# once, hold no real later start: it hands over within its own deadline (no second window
# on the same kelvane.ini), and SIGTERM still ends the window at once while they stay
# connected. The window's channel is found in a runtime folder of this test's own.
rm -f "$work/kelvane.ini"
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
start files/first.dvi
sock=$(ls "$work"/run/*.sock 2>/dev/null | head -n1)
[ -S "$sock" ] || die "no channel in $work/run"
mkfifo "$work/silent.fifo"
python3 -c '
import socket, sys, time
clients = []
for i in range(64):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(20)
    s.connect(sys.argv[1])
    s.recv(1)  # the greeting: the window serves this one now
    clients.append(s)
print("connected", flush=True)
sys.stdin.read()  # until the test is done
' "$sock" <"$work/silent.fifo" >"$work/silent.txt" 2>&1 &
silent=$!
exec {hold}>"$work/silent.fifo"
for _ in $(seq 300); do grep -q connected "$work/silent.txt" && break; kill -0 $silent 2>/dev/null || break; sleep 0.1; done
grep -q connected "$work/silent.txt" || die "the silent later starts did not connect: $(cat "$work/silent.txt")"
began=$(date +%s%N)
rc=0
(cd "$work" && timeout 60 "$kelvane" "files/a b.dvi" >"$work/later.txt" 2>&1) || rc=$?
handed_ms=$(( ($(date +%s%N) - began) / 1000000 ))
[ "$rc" -eq 0 ] || fail "a later start behind 64 silent ones ended with status $rc: $(cat "$work/later.txt")"
echo "a later start behind 64 silent ones handed its paths over in $handed_ms ms"
began=$(date +%s%N)
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && die "kelvane still runs 10 s after SIGTERM with silent later starts connected"
echo "SIGTERM ended the window in $(( ($(date +%s%N) - began) / 1000000 )) ms with the silent ones connected"
rc=0
wait "$pid" || rc=$?
pid=""
[ "$rc" -eq 0 ] || fail "kelvane ended with status $rc on SIGTERM"
exec {hold}>&-
wait "$silent" || true
unset XDG_RUNTIME_DIR

# A folder on the command line comes in natural name order (as "名前順に並べ替え" puts
# it); with folder_own_extension=1 in kelvane.ini only its files of the command's extension.
mkdir -p "$work/sorted"
for n in f10.dvi f2.dvi f1.tex f1.dvi c.log f11.dvi f3.dvi f20.tex; do touch "$work/sorted/$n"; done
for own in 0 1; do
  printf '%s\n' extension=dvi "folder_own_extension=$own" >"$work/kelvane.ini"
  rm -f "$work/sorted$own.txt"
  start sorted
  press_for_dialog ctrl+s "the list's save"
  answer "the list's save" "sorted$own.txt"
  for _ in $(seq 100); do [ -s "$work/sorted$own.txt" ] && break; sleep 0.1; done
  if [ "$own" = 0 ]; then names=(c.log f1.dvi f1.tex f2.dvi f3.dvi f10.dvi f11.dvi f20.tex)
  else names=(f1.dvi f2.dvi f3.dvi f10.dvi f11.dvi); fi
  [ "$(cat "$work/sorted$own.txt" 2>/dev/null)" = "$(printf "$work/sorted/%s\n" "${names[@]}")" ] ||
    fail "the folder given with folder_own_extension=$own: $(cat "$work/sorted$own.txt" 2>/dev/null)"
  quit
done

[ "$failures" -eq 0 ] || exit 1
echo "kelvane started, answered its accelerators and kept its settings"
