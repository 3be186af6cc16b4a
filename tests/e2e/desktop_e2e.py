#!/usr/bin/env python3
"""End-to-end check of corvanel_desk on a real X server (Xvfb).

Controls are found and pressed through the accessibility tree (AT-SPI), the way a screen reader
does, by their accessible names. Screenshots go to the output folder for a person to look at.
Run under xvfb-run and dbus-run-session (see desktop_e2e.sh)."""
import os
import re
import shutil
import subprocess
import sys
import threading
import time

import pyatspi
from Xlib import X, XK, display, protocol
from Xlib.ext import xtest

PROGRAM, OUT, MASTER = sys.argv[1], sys.argv[2], sys.argv[3]
# The master whose audit lasts long enough to close the window during it; review_e2e.py, which imports
# this module, has none.
SLOW_MASTER = sys.argv[4] if len(sys.argv) > 4 else None
PHASES = ("Checking shared details", "Comparing vendor names", "Checking missing details")


CURRENT = []


def dump(node, depth=0, out=None):
    """The accessibility tree as indented lines (for failure reports)."""
    out = [] if out is None else out
    try:
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
        out.append("%s%s %r%s" % ("  " * depth, node.getRoleName(), node.name, "" if showing else " (hidden)"))
        for child in node:
            if child is not None and depth < 40:
                dump(child, depth + 1, out)
    except Exception:
        pass
    return out


def fail(message):
    print("e2e: FAIL: " + message, file=sys.stderr)
    for desk in CURRENT:
        try:
            desk.screenshot("failure-" + desk.name)
            print("\n".join(dump(desk.app)), file=sys.stderr)
        except Exception:
            pass
        desk.process.kill()
    sys.exit(1)


def wait_for(what, probe, timeout=30.0):
    end = time.time() + timeout
    while time.time() < end:
        value = probe()
        if value:
            return value
        time.sleep(0.2)
    fail("timed out waiting for " + what)


# What Qt prints for a fault in the QML: a binding loop, an undefined property or name, a type error, a
# failed assignment. Any of them in a run's standard error fails the run.
QML_WARNING = re.compile(r"\.qml:\d+|^QML |Binding loop|TypeError|ReferenceError|Unable to assign|is not defined|"
                         r"Cannot read property|Cannot assign")


class Desk:
    def __init__(self, name, env=None, rtl=False, files=()):
        self.name = name
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **(env or {}))
        self.errors_path = os.path.join(OUT, "%s-stderr.txt" % name)
        self.errors = open(self.errors_path, "w", encoding="utf-8")
        self.process = subprocess.Popen([PROGRAM, *files], env=environment, stderr=self.errors)
        self.x = display.Display()
        self.window = wait_for('the window "Corvanel"', self.find_window)
        self.app = None
        CURRENT[:] = [self]
        self.app = wait_for("the accessibility tree", self.find_app)
        # Without a window manager the keyboard follows the pointer: put it over the window, on the
        # form (which the wheel scrolls in control()), at the right in a right-to-left language.
        geometry = self.window.get_geometry()
        x = geometry.x + (geometry.width - 20 if rtl else 20)
        xtest.fake_input(self.x, X.MotionNotify, x=x, y=geometry.y + geometry.height - 20)
        self.x.sync()
        time.sleep(1.0)

    def find_window(self):
        if self.process.poll() is not None:
            fail("corvanel_desk exited early with code %d" % self.process.returncode)
        pending = [self.x.screen().root]
        while pending:
            w = pending.pop()
            try:
                if w.get_wm_name() == "Corvanel" and w.get_attributes().map_state == X.IsViewable:
                    return w
                pending.extend(w.query_tree().children)
            except Exception:
                pass
        return None

    def find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            try:
                if app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None

    def control(self, name, timeout=10.0):
        """A showing control with this accessible name; scrolls the form (under the pointer) with the
        mouse wheel until it comes into view."""
        def probe():
            found = pyatspi.findDescendant(
                self.app, lambda a: a is not None and a.name == name
                and a.getState().contains(pyatspi.STATE_SHOWING))
            if not found:
                for event in (X.ButtonPress, X.ButtonRelease):
                    xtest.fake_input(self.x, event, 5)
                self.x.sync()
            return found
        return wait_for('control "%s"' % name, probe, timeout)

    def press(self, name, key="space"):
        """Moves the keyboard focus to the control through its accessible SetFocus action and presses
        `key` (Space, or Return as many keyboard users do), as a keyboard user would."""
        control = self.control(name)
        action = control.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "SetFocus" not in names:
            fail('control "%s" cannot take the keyboard focus (actions: %s)' % (name, names))
        action.doAction(names.index("SetFocus"))
        wait_for('focus on "%s"' % name, lambda: control.getState().contains(pyatspi.STATE_FOCUSED), 5)
        code = self.x.keysym_to_keycode(XK.string_to_keysym(key))
        xtest.fake_input(self.x, X.KeyPress, code)
        xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()
        time.sleep(0.8)

    def choose_file(self, button, path):
        """Opens the file dialog with `button` and chooses `path` as a screen reader user would: the
        dialog's file name field is filled in and its Open button pressed."""
        self.press(button)

        def find(root, role, name):
            return pyatspi.findDescendant(
                root, lambda a: a is not None and a.getRole() == role and a.name == name)
        dialog = wait_for("the open dialog", lambda: find(self.app, pyatspi.ROLE_DIALOG, "Open"))
        field = wait_for("the file name field", lambda: find(dialog, pyatspi.ROLE_TEXT, "File name:"))
        field.queryEditableText().setTextContents(path)
        accept = wait_for("the Open button", lambda: find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Open"))
        action = accept.queryAction()
        action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))

    def progress_phase(self):
        """The audit phase the progress line shows, or None when no audit is running."""
        return next((p for p in PHASES if self.has(p)), None)

    def has(self, name):
        return pyatspi.findDescendant(
            self.app, lambda a: a is not None and a.name == name
            and a.getState().contains(pyatspi.STATE_SHOWING)) is not None

    def texts(self):
        """Every showing accessible name and description (a finding card's detail is its description)."""
        found = []

        def walk(node, depth):
            try:
                if not node.getState().contains(pyatspi.STATE_SHOWING):
                    return
                found.extend(t for t in (node.name, node.description) if t)
                for child in node:
                    if child is not None and depth < 40:
                        walk(child, depth + 1)
            except Exception:
                pass
        walk(self.app, 0)
        return found

    def resize(self, width, height=720):
        self.window.configure(width=width, height=height)
        self.x.sync()
        time.sleep(1.2)

    def screenshot(self, label):
        path = os.path.join(OUT, "%s.png" % label)
        subprocess.run(["import", "-window", str(self.window.id), path], check=True)
        print("e2e: screenshot " + path)

    def close(self):
        """Closes the window as a window manager would (WM_DELETE_WINDOW) and checks the exit code."""
        atoms = self.x.intern_atom("WM_PROTOCOLS"), self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=self.window, client_type=atoms[0],
                                             data=(32, [atoms[1], X.CurrentTime, 0, 0, 0]))
        self.window.send_event(event)
        self.x.sync()
        closed = time.time()
        try:
            code = self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("%s: the window closed but the program did not exit" % self.name)
        if code != 0:
            fail("%s: exit code %d after closing the window" % (self.name, code))
        print("e2e: %s closed with exit code 0 (%.2f s)" % (self.name, time.time() - closed))
        self.check_warnings()

    def check_warnings(self):
        """Fails on any QML warning the program printed (its standard error is kept beside the
        screenshots)."""
        self.errors.close()
        with open(self.errors_path, encoding="utf-8", errors="replace") as errors:
            found = [line.rstrip() for line in errors if QML_WARNING.search(line)]
        if found:
            fail("%s: QML warnings:\n  %s" % (self.name, "\n  ".join(found[:20])))


class Keyring:
    """GNOME Keyring on this session's bus with a login keyring made for the run (in the run's own
    home folder), unlocked with a throw-away password before any program asks it for anything. Once
    locked (as after a screen lock) every request to it raises the "Unlock Login Keyring" prompt; a
    watcher then cancels each prompt with Escape, as a user who declines it, and counts them."""

    def __init__(self):
        import dbus
        subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"], input=b"e2e-only\n",
                       stdout=subprocess.DEVNULL, check=True)
        self.bus = dbus.SessionBus()
        bus_daemon = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        wait_for("the keyring on the bus", lambda: bus_daemon.NameHasOwner("org.freedesktop.secrets",
                                                                          dbus_interface="org.freedesktop.DBus"), 10)
        self.pid = int(bus_daemon.GetConnectionUnixProcessID("org.freedesktop.secrets", dbus_interface="org.freedesktop.DBus"))
        self.prompts = []

    def lock(self):
        import dbus
        service = self.bus.get_object("org.freedesktop.secrets", "/org/freedesktop/secrets")
        login = dbus.ObjectPath("/org/freedesktop/secrets/collection/login")
        locked, _ = dbus.Interface(service, "org.freedesktop.Secret.Service").Lock([login])
        if login not in locked:
            fail("the login keyring could not be locked")
        threading.Thread(target=self.watch, daemon=True).start()

    def watch(self):
        x = display.Display()
        escape = x.keysym_to_keycode(XK.string_to_keysym("Escape"))
        while True:
            pending = [x.screen().root]
            while pending:
                w = pending.pop()
                try:
                    wm_class = w.get_wm_class()
                    if wm_class and "gcr-prompter" in wm_class and w.get_attributes().map_state == X.IsViewable:
                        if w.id not in self.prompts:
                            self.prompts.append(w.id)
                            print("e2e: keyring prompt %r, cancelled" % w.get_wm_name())
                        # The prompt holds the keyboard: Escape goes to it.
                        xtest.fake_input(x, X.KeyPress, escape)
                        xtest.fake_input(x, X.KeyRelease, escape)
                        x.sync()
                    pending.extend(w.query_tree().children)
                except Exception:
                    pass
            time.sleep(0.2)

    def stop(self):
        """Ends the keyring and removes its files: the scenarios that follow start a fresh one that
        holds nothing and asks nothing (the watcher stays, for any prompt all the same)."""
        os.kill(self.pid, 15)
        keyrings = os.path.join(os.environ.get("XDG_DATA_HOME", os.path.expanduser("~/.local/share")), "keyrings")
        shutil.rmtree(keyrings, ignore_errors=True)


# Texts of the results screen that a translated screen must not show in English: the templates'
# words, the buttons, notes and counts (vendor names of the generated master hold none of them).
ENGLISH = ("Shares ", "Name looks like", "No tax ID", "No bank account", "Personal email", "need attention",
           "Printable report", "Export CSV", " rows", "vendors share", "Possible duplicate", "matches an employee",
           "more issue", "Showing ", "Findings", "Vendors with issues", "Matches employee", "similar)")
SUMMARY_EN = re.compile(r"^\d{1,3}(,\d{3})* of 200,000 vendors need attention")
SEVERITY_CHIP = re.compile(r"^(High|Medium|Low|Info) [\d,]+$")


def english_left(desk):
    return sorted({t for t in desk.texts() if SEVERITY_CHIP.match(t) or any(e in t for e in ENGLISH)})


def main():
    os.makedirs(OUT, exist_ok=True)
    keyring = Keyring()

    desk = Desk("light")
    desk.control("Sample")
    if not desk.has("Your results will appear here"):
        fail("the empty results state is missing")
    desk.screenshot("1-empty-light")
    desk.press("Sample", "Return")
    desk.press("Audit vendors", "KP_Enter")
    wait_for("the results", lambda: desk.has("Findings") and desk.has("Printable report"))
    # What a screen reader has of the results, kept beside the screenshots.
    with open(os.path.join(OUT, "results-accessibility-tree.txt"), "w", encoding="utf-8") as tree:
        tree.write("\n".join(dump(desk.app)) + "\n")
    # A screen reader hears each metric with its value, each column drop-down with its choice and the
    # header's maker line.
    for name in ("Vendors: 6", "With issues: 4", "High risk: 4", "Clean: 33%", "Phone: phone", "by kelmora"):
        if not desk.has(name):
            fail('the accessibility tree has no "%s"' % name)
    # The table sits below the fold: its heading and cells are in the tree, though not on screen.
    for role, name in ((pyatspi.ROLE_TABLE_COLUMN_HEADER, "Details"),
                       (pyatspi.ROLE_TABLE_CELL, "V-001 Brightline Trading Inc")):
        if pyatspi.findDescendant(desk.app, lambda a: a is not None and a.getRole() == role
                                  and a.name == name) is None:
            fail('the accessibility tree has no %s "%s"' % (role, name))
    desk.screenshot("2-results-wide")
    desk.resize(900)
    desk.screenshot("3-form-narrow")
    desk.press("Audit vendors")
    wait_for("the results page", lambda: desk.has("Back") and desk.has("Findings"))
    desk.screenshot("4-results-narrow")
    # Widening again shows the form and the results side by side, with the header's actions.
    desk.resize(1280)
    wait_for("the two-pane layout", lambda: desk.has("Sample") and not desk.has("Back"), 5)
    desk.screenshot("4b-results-wide-again")
    desk.close()

    dark = Desk("dark", {"CORVANEL_THEME": "dark"})
    dark.press("Sample")
    dark.press("Audit vendors")
    wait_for("the results (dark)", lambda: dark.has("Printable report"))
    dark.screenshot("5-results-dark")
    dark.close()

    arabic = Desk("arabic", {"LANGUAGE": "ar", "LANG": "ar_EG.UTF-8", "LC_ALL": ""}, rtl=True)
    arabic.screenshot("6-empty-arabic")
    arabic.press("\u0639\u064a\u0651\u0646\u0629")  # Sample
    arabic.press("\u062a\u062f\u0642\u064a\u0642 \u0627\u0644\u0645\u0648\u0631\u062f\u064a\u0646")  # Audit vendors
    # A tall window shows the issue table with its rows: headings must stand over their columns.
    arabic.resize(1280, 1500)
    wait_for("the Arabic issue table", lambda: arabic.has("V-001 Brightline Trading Inc"), 10)
    arabic.screenshot("6b-results-arabic-table")
    arabic.close()

    # A finding title carries its count inside; the catalog's "{n}" entry still translates it. The
    # keyring is locked and its prompts declined: one prompt in this session at most, however often
    # the language changes, and one notice that the choice is not kept.
    keyring.lock()
    german = Desk("german", {"LANGUAGE": "de"})
    # Reading the stored language meets the locked keyring: its prompt (which holds the keyboard) is
    # declined before anything is pressed.
    end = time.time() + 10
    while not keyring.prompts and time.time() < end:
        time.sleep(0.2)
    time.sleep(1.0)
    german.press("Beispiel")
    german.press("Lieferanten prüfen")
    wait_for("the German results", lambda: german.has("2 Lieferanten mit derselben Steuernummer"))
    german.screenshot("7-results-german")
    german.press("Sprache")
    wait_for("the language menu", lambda: german.has("Deutsch"))
    german.screenshot("8-language-menu")
    # The language changes at once, whatever the keyring does with the request to keep it.
    german.press("English")
    wait_for("English at once", lambda: german.has("Audit vendors") and german.has("Findings"), 3)
    german.screenshot("8b-switched-to-english")
    notice = "Your language choice could not be saved. It applies until you close Corvanel."
    wait_for("the notice that the language is not kept", lambda: german.has(notice), 15)
    german.press("Language")
    wait_for("the language menu", lambda: german.has("Deutsch"))
    german.press("Deutsch")
    wait_for("German at once", lambda: german.has("Lieferanten prüfen"), 3)
    time.sleep(3.0)  # time for a second prompt to come up
    german.close()
    prompts = len(keyring.prompts)
    keyring.stop()
    if prompts > 1:
        fail("the keyring prompted %d times in one session (at most once)" % prompts)
    print("e2e: keyring prompts in the session with two language changes: %d" % prompts)

    # The 200,000-row master, named on the command line, audited in German, in Arabic and in English:
    # the translated screens show no English but the vendor data, and counts are grouped as each
    # language groups them.
    name = os.path.basename(MASTER)
    for label, env, loaded, run, report in (
            ("10-results-200k-german", {"LANGUAGE": "de"}, " \u00b7 200.000 Zeilen", "Lieferanten pr\u00fcfen",
             "Druckbarer Bericht"),
            ("11-results-200k-arabic", {"LANGUAGE": "ar", "LANG": "ar_EG.UTF-8", "LC_ALL": ""},
             " \u00b7 \u0639\u062f\u062f \u0627\u0644\u0635\u0641\u0648\u0641: 200,000",
             "\u062a\u062f\u0642\u064a\u0642 \u0627\u0644\u0645\u0648\u0631\u062f\u064a\u0646",
             "\u062a\u0642\u0631\u064a\u0631 \u0642\u0627\u0628\u0644 \u0644\u0644\u0637\u0628\u0627\u0639\u0629"),
            ("12-results-200k-english", {"LANGUAGE": "en"}, " \u00b7 200,000 rows", "Audit vendors", "Printable report")):
        big = Desk(label, env, rtl=env["LANGUAGE"] == "ar", files=[MASTER])
        wait_for("the master to load", lambda: big.has(name + loaded), 60)
        big.press(run)
        wait_for("the results of the master", lambda: big.has(report), 300)
        time.sleep(1.0)
        if env["LANGUAGE"] == "en":
            # English groups every count on screen, the summary's too.
            if not any(SUMMARY_EN.match(t) for t in big.texts()):
                fail("%s: no summary with grouped counts" % label)
        else:
            left = english_left(big)
            if left:
                fail("%s: English on the results screen: %s" % (label, left[:10]))
        # Tall enough to show the issue table's rows, whose columns use the pane's whole width.
        big.resize(1280, 1500)
        big.screenshot(label)
        big.close()

    # Closing the window in the middle of a long audit ends the program at once, with exit code 0.
    if SLOW_MASTER is None:
        fail("no slow master given (fourth argument)")
    busy = Desk("mid-audit")
    busy.choose_file("Choose CSV or XLSX", SLOW_MASTER)
    name = os.path.basename(SLOW_MASTER)
    wait_for("the master to load", lambda: busy.has(name + " \u00b7 100,000 rows"), 180)
    busy.press("Audit vendors")
    phase = wait_for("the audit's progress", busy.progress_phase, 30)
    busy.screenshot("9-mid-audit")
    phase = busy.progress_phase()
    if not phase:
        fail("the audit ended before the window could be closed during it")
    print("e2e: closing during the audit (%s)" % phase)
    busy.close()
    print("e2e: all scenarios passed")


if __name__ == "__main__":
    main()
