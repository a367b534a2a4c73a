# Loaded by Orca at its start as its user customizations (orca-customizations.py in the
# preferences folder that tests/a11y/orca_keeps_up.py gives it): every text Orca speaks
# and every key it echoes is written, with the time, to the file named by
# KELVANE_ORCA_SPEECH_LOG, a line at once. No synthesizer is needed: Orca writes the line
# before it hands the text to its speech server, if it has one.
import os
import time

from orca import speech

_log = open(os.environ["KELVANE_ORCA_SPEECH_LOG"], "a", buffering=1, encoding="utf-8")


def _write(kind, text):
    text = str(text).replace("\n", " ")
    _log.write(f"{time.time():.3f}\t{kind}\t{text}\n")


def _wrap(name, describe):
    original = getattr(speech, name)

    def logged(*args, **kwargs):
        try:
            _write(name, describe(args[0]) if args else "")
        except Exception as error:  # the log never stops Orca speaking
            _write(name, f"(unreadable: {error})")
        return original(*args, **kwargs)

    setattr(speech, name, logged)


_wrap("_speak", lambda text: text)
_wrap("speakKeyEvent", lambda event: event.event_string)
_wrap("speakCharacter", lambda character: character)
_write("log", "started")

# KELVANE_ORCA_DEBUG names a file for Orca's own debug log (what events it got and dropped),
# for a look into a failure; off by default, since writing it slows Orca down.
if os.environ.get("KELVANE_ORCA_DEBUG"):
    from orca import debug

    debug.debugLevel = debug.LEVEL_INFO
    debug.debugFile = open(os.environ["KELVANE_ORCA_DEBUG"], "w", buffering=1, encoding="utf-8")
