"""Runs Debian's Orca with its debug log written line by line, so that a
test reads what Orca speaks as it speaks it: Orca opens the log with the
default buffering, and would hold its last lines back until it ends.

    /usr/bin/python3 orca-log.py LOG PREFS_DIR
"""
import builtins
import runpy
import sys

log, prefs = sys.argv[1:3]
plain_open = builtins.open


def open_log_by_line(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode and not args and "buffering" not in kwargs:
        return plain_open(file, mode, 1, **kwargs)
    return plain_open(file, mode, *args, **kwargs)


builtins.open = open_log_by_line
sys.argv = ["orca", "--user-prefs", prefs, "--debug-file", log]
runpy.run_path("/usr/bin/orca", run_name="__main__")
