#!/usr/bin/env python3
"""End-to-end check of the Review page on the 200,000-row master, by keyboard through the
accessibility tree: decisions on more than 100 issues, the program closed, the audit re-run on an
updated master, the decisions applied again and those whose facts changed reopened. Screenshots
(wide, narrow, Arabic) go to the output folder. Run like desktop_e2e.py (see desktop_e2e.sh)."""
import atexit
import csv
import os
import re
import shutil
import sqlite3
import sys
import tempfile
import time

import pyatspi
from Xlib import X, XK
from Xlib.ext import xtest

from desktop_e2e import Desk, fail, wait_for

PROGRAM, OUT, MASTER = sys.argv[1], sys.argv[2], sys.argv[3]
COUNTS = re.compile(r"([\d,]+) reviewed: ([\d,]+) not an issue, ([\d,]+) confirmed")


def find(desk, test):
    return pyatspi.findDescendant(desk.app, lambda a: a is not None and test(a)
                                  and a.getState().contains(pyatspi.STATE_SHOWING))


def named_like(desk, prefix):
    return find(desk, lambda a: a.name.startswith(prefix))


def key(desk, name, shift=False, ctrl=False):
    code = desk.x.keysym_to_keycode(XK.string_to_keysym(name))
    held = [desk.x.keysym_to_keycode(XK.string_to_keysym(m)) for m, on in (("Shift_L", shift), ("Control_L", ctrl)) if on]
    for m in held:
        xtest.fake_input(desk.x, X.KeyPress, m)
    xtest.fake_input(desk.x, X.KeyPress, code)
    xtest.fake_input(desk.x, X.KeyRelease, code)
    for m in reversed(held):
        xtest.fake_input(desk.x, X.KeyRelease, m)
    desk.x.sync()
    time.sleep(0.05)


def press_action(node):
    action = node.queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))


def store_of(env):
    stores = [os.path.join(r, f) for r, _, fs in os.walk(env["XDG_DATA_HOME"]) for f in fs if f == "reviews.sqlite"]
    if len(stores) != 1:
        fail("no review file in the application-data folder: %s" % stores)
    return stores[0]


def snapshot(store):
    """The decisions in force, sorted, and the number of history records."""
    db = sqlite3.connect("file:%s?mode=ro" % store, uri=True)
    try:
        rows = sorted(db.execute("SELECT vendor, kind, subject, fingerprint, status, note, user, time_ms FROM decision"))
        history = db.execute("SELECT count(*) FROM history").fetchone()[0]
    finally:
        db.close()
    return rows, history


def last_history(store, n):
    db = sqlite3.connect("file:%s?mode=ro" % store, uri=True)
    try:
        return db.execute("SELECT vendor, kind, subject, status, note FROM history ORDER BY id DESC LIMIT ?", (n,)).fetchall()
    finally:
        db.close()


def choose_filter(desk, menu, prefix):
    """Opens a filter menu of the Review page (the chip, not the column heading of the same name) by
    keyboard and presses the choice whose name starts with `prefix`."""
    chip = wait_for("the filter " + menu, lambda: find(desk, lambda a: a.name == menu and a.getRole() not in (
        pyatspi.ROLE_COLUMN_HEADER, pyatspi.ROLE_TABLE_COLUMN_HEADER)), 10)
    action = chip.queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("SetFocus"))
    wait_for("focus on the filter " + menu, lambda: chip.getState().contains(pyatspi.STATE_FOCUSED), 5)
    key(desk, "space")
    entry = wait_for("the filter choice " + prefix,
                     lambda: find(desk, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and a.name.startswith(prefix)), 10)
    press_action(entry)
    time.sleep(1.0)


def rows_in_view(desk):
    """List rows wholly inside the list's box on screen."""
    rows = wait_for("the list", lambda: find(desk, lambda a: a.getRole() == pyatspi.ROLE_LIST and a.name == "Vendors with issues"))
    box = rows.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    inside = 0
    for child in rows:
        if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        e = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if e.height > 0 and e.y >= box.y - 1 and e.y + e.height <= box.y + box.height + 1:
            inside += 1
    return inside


def counts(desk):
    """(reviewed, not an issue, confirmed) from the line a screen reader hears on the Review page."""
    line = wait_for("the review counts", lambda: find(desk, lambda a: COUNTS.search(a.name or "")))
    return tuple(int(n.replace(",", "")) for n in COUNTS.search(line.name).groups())


def audit(desk, master):
    desk.choose_file("Choose CSV or XLSX", master)
    wait_for("the master to load", lambda: named_like(desk, os.path.basename(master) + " \u00b7 "), 90)
    desk.press("Audit vendors")
    wait_for("the results", lambda: desk.has("Printable report"), 180)


def open_review(desk, prefix="Review all "):
    button = wait_for("the Review button", lambda: named_like(desk, prefix), 60)
    desk.press(button.name)
    wait_for("the Review page", lambda: find(desk, lambda a: a.getRole() == pyatspi.ROLE_LIST_ITEM), 30)
    time.sleep(0.5)


def changed_master(store, master, out):
    """The master with the tax ID of up to five reviewed shared-tax groups changed in every row that
    holds it: those vendors still share a tax ID, but not the one their decisions rest on."""
    db = sqlite3.connect("file:%s?mode=ro" % store, uri=True)
    reviewed = {v for (v,) in db.execute("SELECT vendor FROM decision WHERE kind = 'shared-tax'")}
    db.close()
    with open(master, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    header, body = rows[0], rows[1:]
    vid, tax = header.index("Vendor ID"), header.index("Tax ID")
    values = []
    for r in body:
        if r[vid] in reviewed and r[tax] and r[tax] not in values:
            values.append(r[tax])
        if len(values) == 5:
            break
    changed_ids = [r[vid] for r in body if r[tax] in values]
    for r in body:
        if r[tax] in values:
            r[tax] = r[tax] + "7"
    with open(out, "w", newline="", encoding="utf-8") as f:
        csv.writer(f, lineterminator="\n").writerows([header] + body)
    return [i for i in changed_ids if i in reviewed]


def main():
    os.makedirs(OUT, exist_ok=True)
    data = tempfile.mkdtemp(prefix="corvanel-review-e2e-")
    atexit.register(shutil.rmtree, data, True)
    # The application-data folder of these runs (the review file lives there).
    env = {"XDG_DATA_HOME": os.path.join(data, "xdg")}

    first = Desk("review-first", env)
    audit(first, MASTER)
    line = wait_for("the results line", lambda: named_like(first, "0 reviewed: "), 30)
    print("e2e: results line: " + line.name)
    open_review(first)
    first.screenshot("10-review-wide")
    # Keyboard only: 60 vendors marked Not an issue one by one, then 40 confirmed at once.
    for _ in range(60):
        key(first, "n")
        key(first, "Down")
    for _ in range(39):
        key(first, "Down", shift=True)
    key(first, "c")
    time.sleep(1.0)
    reviewed, dismissed, confirmed = counts(first)
    print("e2e: after the keyboard review: %d reviewed, %d not an issue, %d confirmed" % (reviewed, dismissed, confirmed))
    if reviewed < 100 or dismissed == 0 or confirmed == 0:
        fail("fewer than 100 issues reviewed by keyboard")
    first.screenshot("11-review-decided")
    store = store_of(env)

    # The current vendor (just confirmed) filtered out: N decides nothing.
    before = snapshot(store)
    choose_filter(first, "Status", "Open")
    rows = wait_for("the list", lambda: find(first, lambda a: a.getRole() == pyatspi.ROLE_LIST and a.name == "Vendors with issues"))
    rows.queryComponent().grabFocus()
    time.sleep(0.3)
    key(first, "n")
    time.sleep(1.0)
    if snapshot(store) != before:
        fail("a decision with the current vendor filtered out changed the store")
    print("e2e: N with the current vendor filtered out changed nothing")
    choose_filter(first, "Status", "Open")

    # Ctrl+A, N asks first; Ctrl+Z restores every status and note exactly.
    rows.queryComponent().grabFocus()
    time.sleep(0.3)
    key(first, "Down")  # the filter hid the current vendor: take the first one again
    key(first, "a", ctrl=True)
    key(first, "n")
    wait_for("the question before a bulk decision", lambda: first.has("Apply this decision?"), 30)
    question = [t for t in first.texts() if "will become Not an issue" in t or "will be marked" in t]
    print("e2e: asked: " + " / ".join(question))
    if snapshot(store) != before:
        fail("Ctrl+A, N changed the store before it was confirmed")
    first.screenshot("17-review-bulk-question")
    first.press("Apply")
    wait_for("the bulk decision stored", lambda: snapshot(store)[1] > before[1], 180)
    after_bulk = snapshot(store)
    print("e2e: Ctrl+A, N stored %d history records" % (after_bulk[1] - before[1]))
    time.sleep(1.0)
    key(first, "z", ctrl=True)
    wait_for("Ctrl+Z to restore the decisions", lambda: snapshot(store)[0] == before[0], 180)
    restored = snapshot(store)
    undone = last_history(store, restored[1] - after_bulk[1])
    in_force = {(v, k, sub): (st, note) for (v, k, sub, _fp, st, note, _u, _t) in before[0]}
    for (v, k, sub, st, note) in undone:
        want = in_force.get((v, k, sub), (0, ""))
        if (st, note) != want:
            fail("the undo's history record of %s/%s/%s is %s, not %s" % (v, k, sub, (st, note), want))
    print("e2e: Ctrl+Z restored %d decisions exactly (%d history records)" % (len(before[0]), len(undone)))

    # Deciding says which vendors it applies to, before it applies.
    wait_for("the decision rule", lambda: any(t.startswith("A decision applies to the selected vendors only.")
                                              for t in first.texts()), 10)

    # The filters take one row: at 1280 x 720 the list shows at least 12 vendors.
    first.resize(1280, 720)
    shown = rows_in_view(first)
    print("e2e: %d rows in view at 1280x720" % shown)
    if shown < 12:
        fail("only %d rows of the list in view at 1280x720" % shown)
    first.screenshot("18-review-1280x720")
    first.resize(900, 720)
    first.screenshot("12-review-narrow")
    key(first, "Return")
    wait_for("the detail page", lambda: first.has("Confirmed") and first.has("Note"))
    first.screenshot("13-review-narrow-detail")
    first.close()

    updated = os.path.join(data, "vendors-200k-updated.csv")
    changed = changed_master(store, MASTER, updated)
    print("e2e: changed the tax IDs of %d reviewed vendors" % len(changed))

    second = Desk("review-second", env)
    audit(second, updated)
    line = wait_for("the results line", lambda: find(second, lambda a: COUNTS.search(a.name or "")), 30)
    again = tuple(int(n.replace(",", "")) for n in COUNTS.search(line.name).groups())
    print("e2e: after the re-run: %d reviewed, %d not an issue, %d confirmed" % again)
    if not 0 < again[0] < reviewed:
        fail("the decisions were not applied to the re-run, or none reopened (%s then %s)" % ((reviewed,), again))
    second.screenshot("14-results-reviewed")
    open_review(second)
    if changed:
        search = wait_for("the search box", lambda: find(second, lambda a: a.name == "Search rows"))
        action = search.queryAction()
        action.doAction([action.getName(i) for i in range(action.nActions)].index("SetFocus"))
        wait_for("focus on the search box", lambda: search.getState().contains(pyatspi.STATE_FOCUSED), 5)
        for ch in changed[0].lower():  # the search ignores case
            key(second, ch)
        time.sleep(1.0)
        wait_for("the changed vendor's row", lambda: named_like(second, changed[0]))
        rows = wait_for("the list", lambda: find(second, lambda a: a.getRole() == pyatspi.ROLE_LIST
                                                 and a.name == "Vendors with issues"))
        rows.queryComponent().grabFocus()  # back from the search box to the list, as a screen reader does
        time.sleep(0.3)
        key(second, "Down")
        wait_for("a reopened issue", lambda: second.has("Changed since review"), 15)
        second.screenshot("15-review-reopened")
    second.close()

    arabic = Desk("review-arabic", dict(env, LANGUAGE="ar", LANG="ar_EG.UTF-8", LC_ALL=""))
    arabic.press("عيّنة")
    # The run button sits below the fold of the mirrored form: pressed as a screen reader presses it.
    run = pyatspi.findDescendant(arabic.app, lambda a: a is not None and a.name == "تدقيق الموردين")
    if run is None:
        fail("the Arabic run button is missing")
    action = run.queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
    open_review(arabic, "مراجعة جميع الموردين")
    arabic.screenshot("16-review-arabic")
    arabic.close()

    german = Desk("review-german", dict(env, LANGUAGE="de", LANG="de_DE.UTF-8", LC_ALL=""))
    german.press("Beispiel")
    run = pyatspi.findDescendant(german.app, lambda a: a is not None and a.name == "Lieferanten prüfen")
    if run is None:
        fail("the German run button is missing")
    press_action(run)
    open_review(german, "Alle ")
    german.screenshot("19-review-german")
    german.close()
    print("e2e: review scenarios passed")


if __name__ == "__main__":
    main()
