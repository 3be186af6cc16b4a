#!/usr/bin/env python3
"""Drives the installed Windows desktop program under Wine, as a keyboard user would.

Wine has no accessibility bridge a test could read, so the program is driven with keys sent by
xdotool and what it shows is read from screenshots: the filled buttons of the app's accent colour
tell the loaded form (its "Audit vendors" button becomes filled) and the results (the "Review all"
button appears beside the form). Each language starts the program afresh with Wine's locale set
from LANG, the way a Windows user's display language reaches it.

Usage: desktop_wine_drive.py --exe PATH_TO_corvanel_desk.exe --shots FOLDER
Needs DISPLAY (an Xvfb of its own), WINEPREFIX, wine, xdotool and ImageMagick.
"""
import argparse
import os
import subprocess
import sys
import time

ACCENT = (6, 129, 174)  # the light theme's filled buttons
TOLERANCE = 16
# Tab stops from the window's first focus: the language button, then "Sample".
TABS_TO_SAMPLE = 2
# From "Sample", once the sample is loaded: Start over, the two "Replace file" buttons, the seven
# column drop-downs, then "Audit vendors".
TABS_TO_AUDIT = 11
LANGUAGES = (("english", "en_US.UTF-8"), ("german", "de_DE.UTF-8"), ("arabic", "ar_EG.UTF-8"))


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


class Shot:
    """One screenshot of a window, with a mask of its accent-coloured pixels."""

    def __init__(self, window, path=None, file=None):
        if file is None:
            subprocess.run(["import", "-window", window, path], check=True, capture_output=True)
            file = path
        size = subprocess.run(["identify", "-format", "%w %h", file], check=True, capture_output=True,
                              text=True).stdout.split()
        self.width, self.height = int(size[0]), int(size[1])
        colour = "rgb(%d,%d,%d)" % ACCENT
        self.mask = subprocess.run(
            ["convert", file, "-alpha", "off", "-fuzz", "6%", "-fill", "black", "+opaque", colour,
             "-fill", "white", "-opaque", colour, "-colorspace", "gray", "-depth", "8", "gray:-"],
            check=True, capture_output=True).stdout
        self.pixels = subprocess.run(["convert", file, "-depth", "8", "rgb:-"], check=True,
                                     capture_output=True).stdout

    def accent_bands(self, min_width):
        """Filled accent areas at least min_width wide: (top, bottom, left, right). In a row, runs of
        accent pixels with short gaps between them (a button's label and icon) make one span; spans
        in rows next to each other that overlap make one band."""
        bands, open_bands = [], []
        for y in range(self.height):
            row = self.mask[y * self.width:(y + 1) * self.width]
            spans, x = [], 0
            for part in row.split(b"\x00"):
                if part:
                    if spans and x - spans[-1][1] <= 60:
                        spans[-1] = [spans[-1][0], x + len(part), spans[-1][2] + len(part)]
                    else:
                        spans.append([x, x + len(part), len(part)])
                x += len(part) + 1
            still_open = []
            for left, right, filled in spans:
                if right - left < min_width or filled * 5 < right - left:
                    continue
                band = next((b for b in open_bands if left < b[3] and right > b[2]), None)
                if band is None:
                    band = [y, y, left, right]
                    bands.append(band)
                band[1], band[2], band[3] = y, min(band[2], left), max(band[3], right)
                still_open.append(band)
            open_bands = still_open
        return [tuple(b) for b in bands if b[1] - b[0] >= 20]  # a button, not a line or a letter

    def plain(self):
        return len(set(self.pixels[::997])) < 3


class Desk:
    def __init__(self, exe, shots, name, locale):
        self.shots, self.name = shots, name
        env = dict(os.environ, LANG=locale, LC_ALL=locale)
        self.log = open(os.path.join(shots, name + "-stderr.txt"), "w")
        self.process = subprocess.Popen(["wine", exe], env=env, stdout=self.log, stderr=self.log)
        self.window = None
        deadline = time.time() + 120
        while time.time() < deadline and self.window is None:
            if self.process.poll() is not None:
                fail("%s: the program ended (exit %s) before its window opened; see %s"
                     % (name, self.process.returncode, self.log.name))
            for window in xdotool("search", "--onlyvisible", "--name", "Corvanel"):
                geometry = xdotool("getwindowgeometry", "--shell", window)
                size = dict(g.split("=") for g in geometry if "=" in g)
                if int(size.get("WIDTH", 0)) >= 600:
                    self.window = window
            time.sleep(1)
        if self.window is None:
            fail("%s: no window titled Corvanel within 120 s" % name)
        self.settled("window drawn")

    def shot(self, label):
        return Shot(self.window, os.path.join(self.shots, "%s-%s.png" % (self.name, label)))

    def settled(self, what, check=lambda shot: True, timeout=90):
        """Waits until two screenshots a second apart are the same, drawn and pass check."""
        deadline = time.time() + timeout
        previous = None
        while time.time() < deadline:
            current = self.shot("last")
            if (previous is not None and current.pixels == previous.pixels and not current.plain()
                    and check(current)):
                return current
            previous = current
            time.sleep(1)
        fail("%s: %s not seen within %d s (last screen: %s)" % (self.name, what, timeout,
                                                                 os.path.join(self.shots, self.name + "-last.png")))

    def keys(self, *keys):
        xdotool("windowactivate", "--sync", self.window)
        for key in keys:
            xdotool("key", "--window", self.window, key)
            time.sleep(0.3)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.log.close()
        os.remove(os.path.join(self.shots, self.name + "-last.png"))


def form_ready(shot):
    # The loaded form's "Audit vendors" button: a filled accent band nearly as wide as the form.
    return any(b[3] - b[2] >= 300 for b in shot.accent_bands(300))


def results_shown(shot):
    # Beside the form's button, the results pane's own filled button ("Review all N vendors").
    bands = shot.accent_bands(120)
    audit = [b for b in bands if b[3] - b[2] >= 300]
    return audit and any(b[3] <= audit[0][2] or b[2] >= audit[0][3] for b in bands)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    for name, locale in LANGUAGES:
        desk = Desk(args.exe, args.shots, name, locale)
        home = desk.shot("home")
        desk.keys(*["Tab"] * TABS_TO_SAMPLE, "Return")
        desk.settled("the sample loaded", lambda shot: shot.pixels != home.pixels)
        # Tabbing to "Audit vendors" scrolls it into view: filled once the form has a file.
        desk.keys(*["Tab"] * TABS_TO_AUDIT)
        desk.settled("a filled Audit vendors button after %d Tabs" % TABS_TO_AUDIT, form_ready)
        desk.keys("Return")
        desk.settled("the results", results_shown)
        desk.shot("results")
        print("%s: sample loaded, audited, results shown (%s-results.png)" % (name, os.path.join(args.shots, name)))
        desk.close()

if __name__ == "__main__":
    main()
