#!/usr/bin/python3
"""Whether a screen reader keeps up with Kelvane during and after a run: the real program
and Debian's Orca on the X display and D-Bus session of this run (tests/a11y/orca.sh starts
both), Orca's speech written to a log with its times (tests/a11y/orca_speech_log.py, loaded
as Orca's customizations; no synthesizer needed), keys pressed for real with xdotool.

For each row count given, Kelvane runs a stand-in program over that many generated files
(every tenth one fails) and the script measures:
- a probe key (F12, which Kelvane leaves alone) pressed about once a second during the run
  and after it: the time until Orca echoes it (aim: under 0.5 s each);
- the run's summary: the time from the end of the last program until Orca speaks it, with
  no key pressed meanwhile (aim: under 2 s).

The test fails when Orca never echoes a probe or never speaks the summary (30 s each, so that
a loaded machine or a sanitized build does not fail it); the times and whether they met the
aims are printed, figures to read rather than a verdict that load can turn.

Usage: orca_keeps_up.py PATH-TO-KELVANE ROWS [ROWS...]
Exits 0 when every probe was echoed and every summary spoken, 1 otherwise, 77 (skip) when
Orca cannot start here.
"""
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ECHO_AIM = 0.5  # seconds from a key to its echo
SUMMARY_AIM = 2.0  # seconds from the last program's end to the spoken summary
DEADLINE = 120.0  # for anything that must happen at all; generous for a loaded machine
PROBE_KEY = "F12"
SKIP = 77
SUMMARY = re.compile(r"\d+ 件: 成功 \d+")


def skip(why):
    print(f"SKIP: {why}")
    sys.exit(SKIP)


def wait_for(what, condition, deadline=DEADLINE, step=0.02):
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        got = condition()
        if got:
            return got
        time.sleep(step)
    sys.exit(f"FAIL: {what} within {deadline:.0f} s")


class SpeechLog:
    """Orca's speech as orca_speech_log.py writes it: (time, kind, text) per line."""

    def __init__(self, path):
        self.path = path
        open(path, "w").close()

    def entries(self):
        with open(self.path, encoding="utf-8", errors="replace") as f:
            out = []
            for line in f.read().splitlines():
                parts = line.split("\t", 2)
                if len(parts) == 3:
                    out.append((float(parts[0]), parts[1], parts[2]))
            return out

    def after(self, t):
        return [e for e in self.entries() if e[0] >= t]


def other_orcas():
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True,
                           text=True).stdout.split()
    return [p for p in found if p]


def start_orca(work, log):
    if not shutil.which("orca"):
        skip("orca is not installed (scripts/deps installs Debian's orca)")
    # Orca refuses to start beside another Orca of the same user: wait a while for it.
    end = time.monotonic() + 300
    while other_orcas():
        if time.monotonic() > end:
            skip("another Orca of this user runs on this machine; Orca starts only once per user")
        time.sleep(1)
    prefs = os.path.join(work, "orca-prefs")
    os.makedirs(prefs)
    shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_speech_log.py"),
                os.path.join(prefs, "orca-customizations.py"))
    env = dict(os.environ, KELVANE_ORCA_SPEECH_LOG=log.path, HOME=work, LANG="ja_JP.UTF-8",
               LC_ALL="", GSETTINGS_BACKEND="memory")
    orca = subprocess.Popen(["orca", "-u", prefs], env=env, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(work, "orca.stderr"), "w"))
    end = time.monotonic() + 60
    while time.monotonic() < end:
        if orca.poll() is not None:
            skip(f"Orca exited at its start with status {orca.returncode} "
                 f"(see {os.path.join(work, 'orca.stderr')})")
        if any(kind == "_speak" for _, kind, _ in log.entries()):
            return orca
        time.sleep(0.1)
    orca.kill()
    skip("Orca said nothing within 60 s of its start")


def kelvane_window(pid):
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                            "--name", "^Kelvane"], capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def quiet(log, seconds):
    """True once Orca has said nothing for `seconds`."""
    entries = log.entries()
    return not entries or time.time() - entries[-1][0] >= seconds


def probe(window, log, deadline=30.0):
    """Presses the probe key; the seconds until Orca echoes it (None: never)."""
    pressed = time.time()
    subprocess.run(["xdotool", "key", "--window", window, PROBE_KEY], check=True, timeout=60)
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        for t, kind, text in log.after(pressed):
            if kind == "speakKeyEvent" and text == PROBE_KEY:
                return t - pressed
        time.sleep(0.01)
    return None


def measure(kelvane, work, log, rows):
    files = os.path.join(work, f"files{rows}")
    start = os.path.join(work, f"start{rows}")
    os.makedirs(files)
    os.makedirs(start)
    done = os.path.join(work, f"done{rows}")
    os.makedirs(done)
    # The stand-in: marks its end, then fails for the files named bad. A short pause per
    # file for the small run, so that it lasts some seconds as a real one does.
    pause = "sleep 0.2\n" if rows <= 100 else ""
    program = os.path.join(work, f"stand-in{rows}")
    with open(program, "w") as f:
        f.write(f'#!/bin/sh\n{pause}: > "{done}/$(basename "$1")"\n'
                'case "$1" in *bad*) echo "$1: not a DVI file" >&2; exit 1;; esac\n')
    os.chmod(program, 0o755)
    with open(os.path.join(start, "kelvane.ini"), "w") as f:
        f.write(f"exec={program}\nextension=dvi\njobs=1\nnotify_after=-1\n")
    names = [f"f{i:04d}.dvi" if i % 10 else f"bad{i:04d}.dvi" for i in range(1, rows + 1)]
    paths = [os.path.join(files, n) for n in names]
    for p in paths:
        open(p, "w").close()

    env = dict(os.environ, LANG="ja_JP.UTF-8", LC_ALL="")
    for k in ("NO_AT_BRIDGE", "GTK_A11Y"):
        env.pop(k, None)
    proc = subprocess.Popen([kelvane, *paths], cwd=start, env=env)
    try:
        window = wait_for("Kelvane's window", lambda: kelvane_window(proc.pid), step=0.2)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=60)
        wait_for("Orca to speak of Kelvane's window",
                 lambda: any("Kelvane" in text for _, _, text in log.entries()))
        wait_for("Orca to fall quiet after the start", lambda: quiet(log, 2.0), step=0.2)
        idle = probe(window, log)

        last = os.path.join(done, os.path.basename(paths[-1]))
        started = time.time()
        subprocess.run(["xdotool", "key", "--window", window, "ctrl+r"], check=True, timeout=60)
        during = []
        while not os.path.exists(last):
            if time.time() - started > 600:
                sys.exit(f"FAIL: the {rows}-row run did not end within 600 s")
            during.append(probe(window, log))
            time.sleep(max(0.0, 1.0 - (during[-1] or 0.0)))
        ended = max(os.stat(os.path.join(done, n)).st_mtime for n in os.listdir(done))
        # No key until the summary is spoken (or the aim has long passed).
        summary_at = None
        end = time.monotonic() + 30
        while time.monotonic() < end and summary_at is None:
            for t, kind, text in log.after(ended):
                if kind == "_speak" and SUMMARY.search(text):
                    summary_at = t
                    summary_text = text
                    break
            time.sleep(0.02)
        after = [probe(window, log) for _ in range(5) if time.sleep(1.0) is None]
        subprocess.run(["xdotool", "key", "--window", window, "ctrl+q"], check=True, timeout=60)
        proc.wait(timeout=DEADLINE)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()

    def shown(times):
        got = [t for t in times if t is not None]
        missed = len(times) - len(got)
        if not got:
            return f"none echoed of {len(times)}"
        return (f"{len(times)} probes, median {statistics.median(got):.2f} s, slowest "
                f"{max(got):.2f} s" + (f", {missed} never echoed within 30 s" if missed else ""))

    print(f"{rows} rows: run of {ended - started:.1f} s")
    print(f"  probe before the run: {idle if idle is None else round(idle, 2)} s")
    spoken = [e for e in log.entries() if started <= e[0] <= ended and e[1] == "_speak"]
    print(f"  Orca spoke {len(spoken)} texts during the run")
    print(f"  probes during the run: {shown(during)}")
    print(f"  probes after the run: {shown(after)}")
    if summary_at is None:
        print("  summary: not spoken within 30 s of the run's end")
    else:
        met = "met" if summary_at - ended <= SUMMARY_AIM else "missed"
        print(f"  summary spoken {summary_at - ended:.2f} s after the run's end ({met} the aim of "
              f"{SUMMARY_AIM} s): {summary_text}")
    failures = []
    for name, times in (("during", during), ("after", after)):
        slow = [t for t in times if t is not None and t > ECHO_AIM]
        if slow:
            print(f"  {len(slow)} probes {name} the run missed the aim of {ECHO_AIM} s")
        if any(t is None for t in times):
            failures.append(f"{rows} rows: a probe {name} the run was never echoed within 30 s")
    if summary_at is None:
        failures.append(f"{rows} rows: the summary was never spoken within 30 s")
    return failures


def main():
    kelvane = os.path.realpath(sys.argv[1])
    counts = [int(a) for a in sys.argv[2:]] or [30]
    work = tempfile.mkdtemp(prefix="kelvane-orca-")
    log = SpeechLog(os.path.join(work, "speech.log"))
    orca = start_orca(work, log)
    failures = []
    try:
        for rows in counts:
            failures += measure(kelvane, work, log, rows)
    finally:
        orca.send_signal(signal.SIGTERM)
        try:
            orca.wait(timeout=30)
        except subprocess.TimeoutExpired:
            orca.kill()
            orca.wait()
    print(f"speech log: {log.path}")
    for f in failures:
        print("FAIL: " + f, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
