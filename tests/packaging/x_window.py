#!/usr/bin/env python3
"""Small X11 helper for the installation test, run on the X server's side (DISPLAY set).

  x_window.py wait TITLE SECONDS   waits until a viewable window titled TITLE exists, prints its id
  x_window.py close ID             asks the window to close as a window manager would (WM_DELETE_WINDOW)"""
import sys
import time

from Xlib import X, display, protocol


def find(x, title):
    pending = [x.screen().root]
    while pending:
        w = pending.pop()
        try:
            if w.get_wm_name() == title and w.get_attributes().map_state == X.IsViewable:
                return w
            pending.extend(w.query_tree().children)
        except Exception:
            pass
    return None


def main():
    x = display.Display()
    if sys.argv[1:2] == ["wait"] and len(sys.argv) == 4:
        end = time.time() + float(sys.argv[3])
        while time.time() < end:
            window = find(x, sys.argv[2])
            if window:
                print(window.id)
                return 0
            time.sleep(0.2)
        return 1
    if sys.argv[1:2] == ["close"] and len(sys.argv) == 3:
        window = x.create_resource_object("window", int(sys.argv[2]))
        atoms = x.intern_atom("WM_PROTOCOLS"), x.intern_atom("WM_DELETE_WINDOW")
        window.send_event(protocol.event.ClientMessage(window=window, client_type=atoms[0],
                                                       data=(32, [atoms[1], X.CurrentTime, 0, 0, 0])))
        x.sync()
        return 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
