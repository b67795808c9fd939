#!/usr/bin/env python3
"""The soak run's draft writer: writes COUNT new messages in the program as
a person does (Command-N, the address, Tab Tab, the subject, Tab into the
body, a line of text) and queues each with Send Later (Command-Shift-G),
spread evenly between START and UNTIL (seconds since the epoch).  Send Now
waits while mail is being checked, and here mail is checked all the time:
the queued drafts go out when a check ends, as the program sends what is
queued then.  Each draft's subject "soak draft N of run TOKEN" is recorded in
SENT_FILE once Send Later was pressed.

  drafts.py DISPLAY LOCK_FILE SENT_FILE TOKEN COUNT START UNTIL
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keys import Keyboard  # noqa: E402


def subject(n, token):
    # Lower case, no character that takes Shift: xdotool now and then drops
    # the Shift of the first character typed after a Tab.
    return "soak draft %d of run %s" % (n, token)


def main():
    display, lock, sent, token, count, start, until = sys.argv[1:8]
    count, start, until = int(count), float(start), float(until)
    keyboard = Keyboard(display, lock)
    gap = (until - start) / count
    for n in range(1, count + 1):
        time.sleep(max(0.0, start + (n - 1) * gap + gap / 3 - time.time()))
        with keyboard.hands():
            keyboard.dismiss_alert(os.path.join(os.path.dirname(sent), "alert-draft-%d.png" % n))
            keyboard.key("ctrl+n")
            # The new window takes the keys once it is drawn.
            time.sleep(0.8)
            # A check that ends meanwhile may put up an alert, which would
            # take the keys: it is answered before each field.
            keyboard.type("friend%d@example.org" % n)
            keyboard.dismiss_alert(os.path.join(os.path.dirname(sent), "alert-draft-%d-to.png" % n))
            keyboard.key("Tab")
            keyboard.key("Tab")
            keyboard.type(subject(n, token))
            keyboard.dismiss_alert(os.path.join(os.path.dirname(sent), "alert-draft-%d-subject.png" % n))
            keyboard.key("Tab")
            keyboard.type("draft %d of the soak run, written while the mail is checked." % n)
            keyboard.dismiss_alert(os.path.join(os.path.dirname(sent), "alert-draft-%d-body.png" % n))
            keyboard.key("ctrl+shift+g")
            # Send Later closes the window; the next keys go to the one behind.
            time.sleep(0.8)
        with open(sent, "a") as f:
            f.write(subject(n, token) + "\n")
    print("sent %d drafts" % count, flush=True)


if __name__ == "__main__":
    main()
