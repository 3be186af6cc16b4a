#!/usr/bin/env python3
"""Starts the desktop program with files on its command line, as a file manager's "Open with" does,
and checks through the accessibility tree (AT-SPI, as a screen reader reads it) that the first file
is shown as the vendor master and the second as the employee list. Closes the window as a window
manager would and expects exit code 0. Leaves a screenshot in the output folder.

Run under xvfb-run and dbus-run-session (see open_files_e2e.sh).
Usage: open_files_e2e.py PROGRAM OUT_DIR"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from Xlib import X, display, protocol

PROGRAM, OUT = sys.argv[1], sys.argv[2]


def fail(message, process=None):
    print("open-files e2e: FAIL: " + message, file=sys.stderr)
    if process:
        process.kill()
    sys.exit(1)


def wait_for(what, probe, process, timeout=30.0):
    end = time.time() + timeout
    while time.time() < end:
        if process.poll() is not None:
            fail("the program exited early with code %d" % process.returncode)
        value = probe()
        if value:
            return value
        time.sleep(0.2)
    fail("timed out waiting for " + what, process)


def find_window(x):
    pending = [x.screen().root]
    while pending:
        w = pending.pop()
        try:
            if w.get_wm_name() == "Corvanel" and w.get_attributes().map_state == X.IsViewable:
                return w
            pending.extend(w.query_tree().children)
        except Exception:
            pass
    return None


def find_app(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def showing_names(node, out):
    """Names of the showing accessibles below `node`, in tree (reading) order."""
    try:
        if node.getState().contains(pyatspi.STATE_SHOWING) and node.name:
            out.append(node.name)
        for child in node:
            if child is not None:
                showing_names(child, out)
    except Exception:
        pass
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        vendors = os.path.join(folder, "open-vendors.csv")
        staff = os.path.join(folder, "open-staff.csv")
        third = os.path.join(folder, "open-third.csv")
        with open(vendors, "w", encoding="utf-8") as f:
            f.write("Vendor name,Tax ID,Bank account\nAcme GmbH,DE123,DE0011\nBeta AG,DE999,DE0022\n")
        with open(staff, "w", encoding="utf-8") as f:
            f.write("Name,Bank account\nEve,DE0022\n")
        with open(third, "w", encoding="utf-8") as f:
            f.write("Name\nNobody\n")

        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        # The vendor master by a relative path, as a terminal user types it; the third file is left out.
        process = subprocess.Popen([PROGRAM, os.path.basename(vendors), staff, third], cwd=folder,
                                   env=environment, stderr=subprocess.PIPE, text=True)
        x = display.Display()
        window = wait_for('the window "Corvanel"', lambda: find_window(x), process)
        app = wait_for("the accessibility tree", lambda: find_app(process.pid), process)

        def both_shown():
            names = showing_names(app, [])
            where = [next((i for i, n in enumerate(names) if name in n), None)
                     for name in ("open-vendors.csv", "open-staff.csv")]
            return names if None not in where and where[0] < where[1] else None

        names = wait_for("both files shown on their cards, vendor master first", both_shown, process)
        if any("open-third.csv" in n for n in names):
            fail("a third file was opened", process)
        subprocess.run(["import", "-window", str(window.id), os.path.join(OUT, "open-files.png")], check=True)

        atoms = x.intern_atom("WM_PROTOCOLS"), x.intern_atom("WM_DELETE_WINDOW")
        window.send_event(protocol.event.ClientMessage(window=window, client_type=atoms[0],
                                                       data=(32, [atoms[1], X.CurrentTime, 0, 0, 0])))
        x.sync()
        try:
            _, err = process.communicate(timeout=15)
        except subprocess.TimeoutExpired:
            fail("the window closed but the program did not exit", process)
        if process.returncode != 0:
            fail("exit code %d after closing the window" % process.returncode)
        if 'ignored argument "%s"' % third not in err:
            fail("the third file was not reported as ignored:\n" + err)
    print("open-files e2e: vendor master and employee list opened from the command line; exit code 0")


if __name__ == "__main__":
    main()
