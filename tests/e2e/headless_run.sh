#!/usr/bin/env bash
# kelvane --run and --export-jobs from the outside, with no display at all: dvipdfm over
# DVI files that TeX makes here (one of them broken), the lines on standard output, the exit
# statuses, the joblog resumed by GNU parallel and by Kelvane itself, SIGTERM in the middle of
# a run, usage errors, and the exported batch run by parallel over ssh to an sshd started on
# 127.0.0.1 with keys made here (skipped, status 77, only where sshd cannot start).
# Usage: headless_run.sh PATH-TO-KELVANE
set -euo pipefail
kelvane=$(realpath "$1")
work=$(mktemp -d)
sshd_pid=""
kelvane_pid=""
cleanup() {
  # A Kelvane that did not stop takes its programs with it.
  if [ -n "$kelvane_pid" ]; then
    pkill -KILL -P "$kelvane_pid" 2>/dev/null || true
    kill -KILL "$kelvane_pid" 2>/dev/null || true
  fi
  [ -z "$sshd_pid" ] || kill "$sshd_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "FAIL: $*" >&2; exit 1; }
for tool in tex dvipdfm parallel; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/deps installs it)"
done

# Kelvane with no display of any kind, in folder $1.
headless() {
  local folder=$1
  shift
  (cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$kelvane" "$@")
}
# A one-page DVI holding a rule (initex: no format and no fonts needed).
make_dvi() {
  (cd "$(dirname "$1")" &&
    tex -ini -interaction=batchmode -jobname="$(basename "$1" .dvi)" \
      '\shipout\hbox{\vrule height2pt width1in}\end' >/dev/null 2>&1) || true
  [ -s "$1" ] || die "tex made no $1"
}
# Whether file $1 holds exactly the line $2.
has_line() { grep -qxF -- "$2" "$1"; }

# --- a run over a folder: three good DVIs and a broken one ---------------------------------
docs="$work/docs"
mkdir -p "$docs"
for n in a b d; do make_dvi "$docs/$n.dvi"; done
printf 'not a dvi file\n' >"$docs/c.dvi"
printf 'exec=dvipdfm\nextension=dvi\nfolder_own_extension=1\n' >"$work/kelvane.ini"

rc=0
headless "$work" --run --joblog run.log docs >"$work/out.txt" 2>"$work/err.txt" || rc=$?
[ "$rc" -eq 1 ] || fail "a run with a broken DVI exited $rc, not 1: $(cat "$work/err.txt")"
[ -s "$work/err.txt" ] && fail "standard error is not empty: $(cat "$work/err.txt")"
for n in a b d; do
  has_line "$work/out.txt" "$(printf '成功\t%s/%s.dvi' "$docs" "$n")" || fail "no success line for $n.dvi"
  [ -s "$docs/$n.pdf" ] || fail "dvipdfm made no $n.pdf"
done
has_line "$work/out.txt" "$(printf '失敗 1\t%s/c.dvi' "$docs")" || fail "no failure line for c.dvi"
[ "$(wc -l <"$work/out.txt")" -eq 5 ] || fail "not 4 rows and a summary: $(cat "$work/out.txt")"
tail -n1 "$work/out.txt" | grep -q '^4 件: 成功 3，失敗 1，スキップ 0（' ||
  fail "the last line is not the summary: $(tail -n1 "$work/out.txt")"

# The joblog is parallel's: its header, then one line per job, tab-separated.
head -n1 "$work/run.log" | grep -qxP 'Seq\tHost\tStarttime\tJobRuntime\tSend\tReceive\tExitval\tSignal\tCommand' ||
  fail "the joblog's header is not parallel's: $(head -n1 "$work/run.log")"
[ "$(wc -l <"$work/run.log")" -eq 5 ] || fail "the joblog has not 4 jobs: $(cat "$work/run.log")"
awk -F'\t' 'NR > 1 && $7 != 0 {print $1}' "$work/run.log" | paste -sd' ' >"$work/failed.txt"
[ "$(cat "$work/failed.txt")" = "3" ] || fail "the joblog's failed jobs are '$(cat "$work/failed.txt")', not 3"

# -v adds each row's own output (dvipdfm's complaint about the broken file).
headless "$work" --run -v docs/c.dvi >"$work/verbose.txt" 2>&1 || true
grep -q 'dvipdfm' "$work/verbose.txt" || fail "-v shows no output of the program: $(cat "$work/verbose.txt")"

# --- the joblog resumed by GNU parallel: exactly the failed job runs again -----------------
headless "$work" --export-jobs jobs.sh docs >"$work/out.txt" 2>"$work/err.txt" ||
  fail "--export-jobs failed: $(cat "$work/err.txt")"
[ "$(wc -l <"$work/jobs.sh")" -eq 4 ] || fail "the jobs file has not 4 lines: $(cat "$work/jobs.sh")"
has_line "$work/jobs.sh" "cd $docs && dvipdfm  c.dvi" || fail "the jobs file's third line: $(sed -n 3p "$work/jobs.sh")"
before=$(wc -l <"$work/run.log")
rc=0
(cd "$work" && parallel --resume-failed --joblog run.log <jobs.sh >/dev/null 2>&1) || rc=$?
[ "$rc" -eq 1 ] || fail "parallel --resume-failed exited $rc, not 1 (one job failing)"
tail -n +"$((before + 1))" "$work/run.log" | cut -f1 | paste -sd' ' >"$work/rerun.txt"
[ "$(cat "$work/rerun.txt")" = "3" ] || fail "parallel reran jobs '$(cat "$work/rerun.txt")', not 3"

# Kelvane resumes the joblog as parallel does: with c.dvi mended, only it runs.
make_dvi "$docs/c.dvi"
rc=0
headless "$work" --run --resume-failed --joblog run.log docs >"$work/out.txt" 2>"$work/err.txt" || rc=$?
[ "$rc" -eq 0 ] || fail "the resumed run exited $rc: $(cat "$work/out.txt" "$work/err.txt")"
[ "$(head -n1 "$work/out.txt")" = "$(printf '成功\t%s/c.dvi' "$docs")" ] ||
  fail "the resumed run did not run c.dvi alone: $(cat "$work/out.txt")"
[ "$(wc -l <"$work/out.txt")" -eq 2 ] || fail "the resumed run ran more than c.dvi: $(cat "$work/out.txt")"
[ "$(tail -n1 "$work/run.log" | cut -f1,7,8)" = "$(printf '3\t0\t0')" ] ||
  fail "the resumed run's joblog line: $(tail -n1 "$work/run.log")"

# --- usage errors: status 2, a word on standard error, nothing run -------------------------
while IFS='|' read -r args expect; do
  rc=0
  # shellcheck disable=SC2086
  headless "$work" $args >"$work/out.txt" 2>"$work/err.txt" || rc=$?
  [ "$rc" -eq 2 ] || fail "kelvane $args exited $rc, not 2"
  grep -qF -- "$expect" "$work/err.txt" || fail "kelvane $args said: $(cat "$work/err.txt")"
  [ -s "$work/out.txt" ] && fail "kelvane $args wrote on standard output: $(cat "$work/out.txt")"
done <<'EOF'
--run --no-such-option docs|--no-such-option
--run --command no-such-command docs|no-such-command
--run --jobs many docs|many
--run --resume-failed docs|--joblog
--run --export-jobs x.sh docs|--export-jobs
--run --watch --dry-run docs|--dry-run
EOF

# --- outputs that would overwrite a listed file: refused before anything runs, status 1 ----
clash="$work/clash"
mkdir -p "$clash"
make_dvi "$clash/a.dvi"
cp "$clash/a.dvi" "$clash/a.before"
printf 'exec=dvipdfm\nextension=dvi\noutput_ext=dvi\noutput_pipe=" -o "\n' >"$clash/kelvane.ini"
rc=0
headless "$clash" --run a.dvi >"$work/out.txt" 2>"$work/err.txt" || rc=$?
[ "$rc" -eq 1 ] || fail "a run whose output is its input exited $rc, not 1"
grep -q '上書きするので，実行しません' "$work/err.txt" || fail "the clash was not told: $(cat "$work/err.txt")"
[ -s "$work/out.txt" ] && fail "a refused run wrote rows: $(cat "$work/out.txt")"
cmp -s "$clash/a.dvi" "$clash/a.before" || fail "the refused run changed a.dvi"

headless "$work" --run --help >"$work/out.txt" || fail "--run --help did not exit 0"
grep -q -- '--joblog' "$work/out.txt" || fail "--run --help does not tell of --joblog"

# --- SIGTERM in the middle of a run: the running row 中止, the rest 未実行, status 1 -----------
slow="$work/slow"
mkdir -p "$slow"
for n in 1 2 3; do : >"$slow/$n.dvi"; done
# A slow real program: sh becomes sleep, which runs until it is stopped.
printf 'exec=sh\noption=-c "exec sleep 600"\nextension=dvi\nfolder_own_extension=1\n' >"$slow/kelvane.ini"
(cd "$slow" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$kelvane" --run --joblog stop.log . \
  >"$work/out.txt" 2>"$work/err.txt") &
kelvane_pid=$!
for _ in $(seq 300); do
  pgrep -P "$kelvane_pid" -x sleep >/dev/null && break
  sleep 0.1
done
pgrep -P "$kelvane_pid" -x sleep >/dev/null ||
  die "the first row's program did not start within 30 s: $(cat "$work/out.txt" "$work/err.txt")"
kill -TERM "$kelvane_pid"
rc=0
for _ in $(seq 300); do kill -0 "$kelvane_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$kelvane_pid" 2>/dev/null && die "kelvane still runs 30 s after SIGTERM"
wait "$kelvane_pid" || rc=$?
kelvane_pid=""
[ "$rc" -eq 1 ] || fail "a run stopped by SIGTERM exited $rc, not 1"
has_line "$work/out.txt" "$(printf '中止\t%s/./1.dvi' "$slow")" || fail "row 1 is not 中止: $(cat "$work/out.txt")"
for n in 2 3; do
  has_line "$work/out.txt" "$(printf '未実行\t%s/./%s.dvi' "$slow" "$n")" || fail "row $n is not 未実行: $(cat "$work/out.txt")"
done
has_line "$work/out.txt" '中止しました．' || fail "no stop line: $(cat "$work/out.txt")"
tail -n1 "$work/out.txt" | grep -q '^3 件: 成功 0，失敗 0，スキップ 0，中止 3（' ||
  fail "the summary after SIGTERM: $(tail -n1 "$work/out.txt")"
[ "$(tail -n +2 "$slow/stop.log" | cut -f1,7,8)" = "$(printf '1\t0\t15')" ] ||
  fail "the stopped run's joblog: $(cat "$slow/stop.log")"

# --- the exported batch through parallel --sshlogin to an sshd on 127.0.0.1 ----------------
sshd_bin=$(command -v sshd || echo /usr/sbin/sshd)
if [ ! -x "$sshd_bin" ] || ! command -v ssh >/dev/null || ! command -v ssh-keygen >/dev/null; then
  echo "SKIP: no sshd or ssh here (openssh-server, openssh-client); the ssh part is left out" >&2
  [ "$failures" -eq 0 ] || exit 1
  exit 77
fi
keys="$work/ssh"
mkdir -p "$keys"
chmod 700 "$keys"
ssh-keygen -q -t ed25519 -N '' -f "$keys/host" >/dev/null
ssh-keygen -q -t ed25519 -N '' -f "$keys/user" >/dev/null
cp "$keys/user.pub" "$keys/authorized_keys"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$keys/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $keys/host
AuthorizedKeysFile $keys/authorized_keys
PidFile $keys/sshd.pid
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
EOF
# Root's sshd wants its privilege separation folder.
[ "$(id -u)" -ne 0 ] || mkdir -p /run/sshd
"$sshd_bin" -D -e -f "$keys/sshd_config" 2>"$keys/sshd.log" &
sshd_pid=$!
ssh_cmd="ssh -p $port -i $keys/user -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR -o BatchMode=yes"
up=""
for _ in $(seq 100); do
  kill -0 "$sshd_pid" 2>/dev/null || break
  if $ssh_cmd "$(id -un)@127.0.0.1" true 2>/dev/null; then up=1; break; fi
  sleep 0.1
done
if [ -z "$up" ]; then
  echo "SKIP: sshd did not start on 127.0.0.1:$port: $(cat "$keys/sshd.log")" >&2
  [ "$failures" -eq 0 ] || exit 1
  exit 77
fi
rm -f "$docs"/*.pdf
printf 'not a dvi file\n' >"$docs/b.dvi"
rc=0
(cd "$work" && parallel --joblog ssh.log --ssh "$ssh_cmd" --sshlogin "$(id -un)@127.0.0.1" \
  <jobs.sh >/dev/null 2>&1) || rc=$?
[ "$rc" -eq 1 ] || fail "parallel over ssh exited $rc, not 1 (b.dvi broken)"
for n in a c d; do [ -s "$docs/$n.pdf" ] || fail "the ssh run made no $n.pdf"; done
awk -F'\t' 'NR > 1 {print $2}' "$work/ssh.log" | sort -u >"$work/hosts.txt"
[ "$(cat "$work/hosts.txt")" = "$(id -un)@127.0.0.1" ] || fail "the ssh joblog's hosts: $(cat "$work/hosts.txt")"
# Kelvane reads the joblog that parallel wrote over ssh: resuming it runs b.dvi alone.
rc=0
headless "$work" --run --resume-failed --joblog ssh.log docs >"$work/out.txt" 2>"$work/err.txt" || rc=$?
[ "$rc" -eq 1 ] || fail "resuming the ssh joblog exited $rc, not 1 (b.dvi still broken)"
[ "$(head -n1 "$work/out.txt")" = "$(printf '失敗 1\t%s/b.dvi' "$docs")" ] && [ "$(wc -l <"$work/out.txt")" -eq 2 ] ||
  fail "resuming the ssh joblog did not run b.dvi alone: $(cat "$work/out.txt")"

[ "$failures" -eq 0 ] || exit 1
echo "headless run: all checks passed"
