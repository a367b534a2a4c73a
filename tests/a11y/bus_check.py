#!/usr/bin/python3
"""Kelvane as a screen reader meets it: the real program on the X display of this run, its
accessibility objects read through the accessibility bus (AT-SPI), the keys pressed for real
with xdotool as a keyboard-only user would. tests/a11y/run.sh starts this on a D-Bus session
of its own, where the bus starts on demand.

Usage: bus_check.py PATH-TO-KELVANE
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

import pyatspi

DEADLINE = 60.0  # seconds for anything to show; generous for a loaded machine
failures = []


def fail(what):
    print("FAIL: " + what, file=sys.stderr)
    failures.append(what)


def wait_for(what, condition, deadline=DEADLINE):
    """Polls `condition` until it gives something true; fails the test when it never does."""
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        try:
            got = condition()
        except Exception:  # an object that went away while it was read: ask again
            got = None
        if got:
            return got
        time.sleep(0.05)
    sys.exit(f"FAIL: {what} within {deadline:.0f} s")


def walk(obj):
    """The object and everything below it, depth first."""
    yield obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find(root, role, name=None):
    return [o for o in walk(root) if o.getRole() == role and (name is None or o.name == name)]


def kelvane_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def key(window, keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "--clearmodifiers", keys],
                   check=True, timeout=30)


def main():
    kelvane = os.path.realpath(sys.argv[1])
    work = tempfile.mkdtemp()
    start, files = os.path.join(work, "start"), os.path.join(work, "図 files")
    os.makedirs(start)
    os.makedirs(files)
    # The program: a short while per file; the files named bad fail with a reason.
    program = os.path.join(work, "slow-convert")
    with open(program, "w") as f:
        f.write('#!/bin/sh\nsleep 0.3\ncase "$1" in *bad*) echo "$1: not a DVI file" >&2; exit 1;; esac\n')
    os.chmod(program, 0o755)
    with open(os.path.join(start, "kelvane.ini"), "w") as f:
        f.write(f"exec={program}\nextension=dvi\njobs=2\n")
    names = [f"図{i:02d} 説明.dvi" if i % 10 else f"bad{i:02d}.dvi" for i in range(1, 31)]
    paths = []
    for name in names:
        paths.append(os.path.join(files, name))
        open(paths[-1], "w").close()

    env = dict(os.environ, LANG="ja_JP.UTF-8", LC_ALL="")
    for k in ("NO_AT_BRIDGE", "GTK_A11Y"):
        env.pop(k, None)
    proc = subprocess.Popen([kelvane, *paths], cwd=start, env=env)
    try:
        app = wait_for("Kelvane on the accessibility bus", lambda: kelvane_app(proc.pid))
        frame = wait_for("its main window", lambda: find(app, pyatspi.ROLE_FRAME, "Kelvane")[0])
        window = wait_for("its X window", lambda: subprocess.run(
            ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(proc.pid), "--name", "^Kelvane$"],
            capture_output=True, text=True).stdout.split()[0])
        status = wait_for("a status bar", lambda: find(frame, pyatspi.ROLE_STATUS_BAR)[0])
        wait_for("the status bar saying what was added", lambda: "30" in status.name)
        print(f"status after the start: {status.name}")

        # The list: a table of 30 rows and 4 named columns, each cell named by its text; the
        # result right after the name.
        table_object = wait_for("the file list as a table", lambda: find(frame, pyatspi.ROLE_TABLE)[0])
        table = table_object.queryTable()
        wait_for("30 rows in the table", lambda: table.nRows == 30)
        headers = [table.getColumnDescription(c) for c in range(table.nColumns)]
        if headers != ["ファイル名", "結果", "拡張子", "フィルター"]:
            fail(f"the table's columns are {headers}")
        first = [table.getAccessibleAt(0, c).name for c in range(4)]
        if first != [paths[0], "", "DVI", ""]:
            fail(f"the first row reads {first}")
        # A cell read before the run, read again after it: its text follows the row's result.
        bad_result = table.getAccessibleAt(9, 1)
        print(f"the bus shows a {table.nRows} x {table.nColumns} table, columns {headers}, "
              f"first row {first}")

        # The settings dialog (Ctrl-E): a dialog whose fields carry their labels' names.
        key(window, "ctrl+e")
        dialog = wait_for("the settings dialog", lambda: find(app, pyatspi.ROLE_DIALOG)[0])
        if dialog.name != "実行コマンドの設定":
            fail(f"the settings dialog is called {dialog.name!r}")
        fields = [o.name for o in walk(dialog)
                  if o.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_SPIN_BUTTON)]
        expected = ["実行コマンド", "パラメータ", "拡張子", "出力拡張子", "出力パイプ", "同時実行数",
                    "作成される出力の拡張子", "出力フォルダ", "制限時間（秒）", "続くステップ"]
        if fields != expected:
            fail(f"the settings fields are named {fields}, not {expected}")
        subprocess.run(["xdotool", "key", "--clearmodifiers", "Escape"], check=True, timeout=30)
        wait_for("the settings dialog to close", lambda: not find(app, pyatspi.ROLE_DIALOG))

        # Idle, then during a run (Ctrl-R): how long the window takes to answer the bus.
        component = frame.queryComponent()

        def answer_times(count):
            times = []
            for _ in range(count):
                t = time.perf_counter()
                component.getExtents(pyatspi.DESKTOP_COORDS)
                times.append((time.perf_counter() - t) * 1000)
            return times

        idle = statistics.median(answer_times(50))
        key(window, "ctrl+r")
        wait_for("the run's progress in the status bar", lambda: "/30 " in status.name)
        running = answer_times(100)
        run_median = statistics.median(running)
        print(f"answer to the bus: median {idle:.2f} ms idle, {run_median:.2f} ms during the run "
              f"(slowest {max(running):.1f} ms)")
        if run_median >= 5.0:
            fail(f"during the run the window answered in {run_median:.1f} ms (median), not under 5 ms")

        # The summary, readable (and announced as a name change) when the run ends.
        summary = wait_for("the summary in the status bar", lambda: status.name if "成功" in status.name else "")
        print(f"status after the run: {summary}")
        if not summary.startswith("30 件: 成功 27，失敗 3"):
            fail(f"the summary reads {summary!r}")
        results = [table.getAccessibleAt(r, 1).name for r in (0, 9)]
        if results != ["成功", "失敗 1"] or bad_result.name != "失敗 1":
            fail(f"the results read {results}, the cell read before the run {bad_result.name!r}")
        selected = [r for r in range(30) if table.isRowSelected(r)]
        if selected != [9, 19, 29]:
            fail(f"the rows selected after the run are {selected}, not the failed ones")

        # Why the failed rows failed, in the log pane: a text the bus reads whole.
        logs = find(frame, pyatspi.ROLE_TEXT)
        text = logs[0].queryText().getText(0, -1) if logs else ""
        for bad in ("bad10.dvi", "bad20.dvi", "bad30.dvi"):
            if f"{bad}: not a DVI file" not in text:
                fail(f"the log pane read through the bus does not say why {bad} failed")
        if text.count("終了コード 1 でエラー終了しました．") != 3:
            fail("the log pane read through the bus does not have three failures")

        # Keep the failed rows (Ctrl-Shift-F) and save the list (Ctrl-S, the system's file
        # dialog, a name typed into it): the rest of the job, by keys, read through the bus.
        key(window, "ctrl+shift+f")
        wait_for("three rows left in the table", lambda: table.nRows == 3)
        kept = [table.getAccessibleAt(r, 0).name for r in range(3)]
        if kept != [paths[9], paths[19], paths[29]]:
            fail(f"keep-failed left {kept}")
        saved = os.path.join(work, "failed.txt")
        key(window, "ctrl+s")
        wait_for("the save dialog", lambda: find(app, pyatspi.ROLE_FILE_CHOOSER))
        dialog = find(app, pyatspi.ROLE_FILE_CHOOSER)[0]  # its window: a top level of the program
        while dialog.parent is not None and dialog.parent.getRole() != pyatspi.ROLE_APPLICATION:
            dialog = dialog.parent
        # The system's dialog window is given the keyboard (this X server has no window
        # manager to do it), and the name field has the focus then; the name is typed as a
        # user types it and read back through the bus before the Save button is pressed (keys
        # and the bus reach the program by different ways, so the press could otherwise come
        # before the last keys).
        def dialog_window():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid), "--name", "."],
                                   capture_output=True, text=True).stdout.split()
            return [w for w in found if subprocess.run(["xdotool", "getwindowname", w], capture_output=True,
                                                       text=True).stdout.strip() == dialog.name]
        chooser = wait_for(f"the X window of the dialog {dialog.name!r}", dialog_window)[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", chooser], check=True, timeout=60)
        name_field = wait_for("the save dialog's name field with the focus", lambda: [
            t for t in find(dialog, pyatspi.ROLE_TEXT)
            if t.getState().contains(pyatspi.STATE_FOCUSED)])[0]
        subprocess.run(["xdotool", "type", "--delay", "20", saved], check=True, timeout=60)

        def typed():
            return name_field.queryText().getText(0, -1)
        try:
            wait_for("the typed name in the save dialog's name field", lambda: typed() == saved)
        except SystemExit:
            print(f"the name field reads {typed()!r}", file=sys.stderr)
            raise
        # Its Save button pressed as a screen reader presses it, through the bus. GTK's dialog
        # drops a Save that comes right after the last key (pressed at once it did nothing
        # here, half a second later it saved), so while nothing is saved and the dialog stays,
        # it is pressed again after a while, as a person who saw nothing happen would.
        save = [b for b in find(dialog, pyatspi.ROLE_PUSH_BUTTON) if b.name.startswith("保存")]
        if not save:
            sys.exit("FAIL: the save dialog has no Save button on the bus")
        presses = []

        def saved_list():
            if os.path.exists(saved) and os.path.getsize(saved) > 0:
                return True
            if (not presses or time.monotonic() - presses[-1] > 3.0) and find(app, pyatspi.ROLE_FILE_CHOOSER):
                save[0].queryAction().doAction(0)
                presses.append(time.monotonic())
            return False
        wait_for("the saved list", saved_list)
        wait_for("the status bar saying where it saved", lambda: "failed.txt" in status.name)
        with open(saved, encoding="utf-8") as f:
            lines = f.read().splitlines()
        if lines != kept:
            fail(f"the saved list holds {lines}")
        print(f"status after saving: {status.name} (Save pressed {len(presses)} time(s))")

        # A later start hands over 20,000 paths that do not exist: the log names the first 20
        # and counts the rest, and the window answers the bus all the while.
        missing = [f"gone/{i:05d}.dvi" for i in range(20000)]
        later = subprocess.Popen([kelvane, *missing], cwd=start, env=env)
        flood = []
        while later.poll() is None or len(flood) < 20:
            flood += answer_times(5)
        if later.wait(timeout=DEADLINE) != 0:
            fail(f"the later start with 20,000 missing paths ended with {later.returncode}")
        count_line = f"ほかに {len(missing) - 20} 個のパスを追加できませんでした．"
        text = wait_for("the count of the paths that could not be added", lambda: (
            lambda t: t if count_line in t else "")(logs[0].queryText().getText(0, -1)))
        named = text.count("を追加できません．（")
        print(f"20,000 missing paths handed over: {named} named in the log, then the count; "
              f"the bus answered {len(flood)} calls meanwhile, slowest {max(flood):.1f} ms")
        if named != 20:
            fail(f"the log named {named} of the missing paths, not 20")
        if max(flood) > 2000:
            fail(f"the window took {max(flood):.0f} ms to answer the bus during the flood")
        key(window, "ctrl+q")
        if proc.wait(timeout=DEADLINE) != 0:
            fail(f"kelvane exited with status {proc.returncode}")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    if failures:
        sys.exit(f"{len(failures)} check(s) failed")
    print("ok")


if __name__ == "__main__":
    main()
