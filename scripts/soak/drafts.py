#!/usr/bin/python3
"""The soak run's draft writer: writes COUNT new messages in the program as
a person does (Command-N, the address, Tab Tab, the subject, Tab into the
body, a line of text) and queues each with Send Later (Command-Shift-G),
spread evenly between START and UNTIL (seconds since the epoch).  Send Now
waits while mail is being checked, and here mail is checked all the time:
the queued drafts go out when a check ends, as the program sends what is
queued then.  An alert that comes up while a draft is typed takes the keys:
that draft's window is closed without saving and it is typed again, as
it is when a job's window came in front of it while a step was typed
(between steps the draft's window is clicked forward again).  Each
draft's subject "soak draft N of run TOKEN" is recorded in SENT_FILE once
its window closed on Send Later.  FIRST (default 1) is the first draft
written.

  drafts.py DISPLAY LOCK_FILE SENT_FILE TOKEN COUNT START UNTIL [FIRST]
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keys import Keyboard, compose_front, dont_save, title_bar  # noqa: E402


def subject(n, token):
    # Lower case, no character that takes Shift: xdotool now and then drops
    # the Shift of the first character typed after a Tab.
    return "soak draft %d of run %s" % (n, token)


def forward(keyboard, display, place):
    """The compose window at `place` made the active window, as a person
    clicks its title bar when a job's progress window came in front of it
    (a job's window comes to the front after two seconds without a key).
    False when it is not the compose window in front, or stays inactive."""
    for _ in range(3):
        # An alert in front (each comes in front of every window and takes
        # the keys) is answered first: clicking the window behind it would
        # leave it in front.
        keyboard.dismiss_alert(os.path.join(os.path.dirname(keyboard.lock), "alert-forward-%d.png" % int(time.time())))
        front = compose_front(display)
        if not front or front[0] != place:
            return False
        if front[1]:
            return True
        keyboard.click(*title_bar(place), times=1)
        time.sleep(0.3)
    return False


def opened(keyboard, display, before):
    """The place of the compose window that Command-N opened in front of
    those already open (`before`: the front one then, or None), once it is
    the active window; None when none came within ten seconds."""
    lowest = before[0] + 1 if before else 0
    for _ in range(50):
        time.sleep(0.2)
        front = compose_front(display)
        if front and front[0] >= lowest and forward(keyboard, display, front[0]):
            return front[0]
    return None


def write(keyboard, display, folder, n, token):
    """One draft typed and queued; False when it was not: an alert came up
    while it was typed (a key may have gone to the alert), or its window
    stopped being the active one during a step (its keys went to the window
    in front).  Such a draft's window is closed without saving."""
    keyboard.dismiss_alert(os.path.join(folder, "alert-draft-%d.png" % n))
    before = compose_front(display)
    keyboard.key("ctrl+n")
    place = opened(keyboard, display, before)
    if place is None:
        return False
    spoiled = False
    steps = (["type", "friend%d@example.org" % n], ["key", "Tab"], ["key", "Tab"], ["type", subject(n, token)],
             ["key", "Tab"], ["type", "draft %d of the soak run, written while the mail is checked." % n])
    for kind, what in steps:
        # Each step's keys go to the draft's window only when it is the
        # active one before the step, and still is after it.
        if not forward(keyboard, display, place):
            spoiled = True
            break
        (keyboard.type if kind == "type" else keyboard.key)(what)
        if keyboard.dismiss_alert(os.path.join(folder, "alert-draft-%d-typing.png" % n)) or \
                compose_front(display) != (place, True):
            spoiled = True
            break
    if not spoiled and forward(keyboard, display, place):
        keyboard.key("ctrl+shift+g")
        # Send Later closes the window; the next keys go to the one behind.
        # An alert in front hides the window's points: it is answered first.
        for attempt in range(15):
            time.sleep(0.2)
            keyboard.dismiss_alert(os.path.join(folder, "alert-draft-%d-later-%d.png" % (n, attempt)))
            front = compose_front(display)
            if not front or front[0] < place:
                return True
    for attempt in range(5):
        keyboard.dismiss_alert(os.path.join(folder, "alert-draft-%d-close-%d.png" % (n, attempt)))
        front = compose_front(display)
        if not front or front[0] < place:
            break
        forward(keyboard, display, place)
        keyboard.key("ctrl+w")
        time.sleep(1.0)
        button = dont_save(display) if keyboard.alerts_up() else None
        if button:
            keyboard.click(*button)
            keyboard.answered()
        time.sleep(1.0)
    return False


def main():
    display, lock, sent, token, count, start, until = sys.argv[1:8]
    count, start, until = int(count), float(start), float(until)
    first = int(sys.argv[8]) if len(sys.argv) > 8 else 1
    keyboard = Keyboard(display, lock)
    folder = os.path.dirname(sent)
    gap = (until - start) / count
    spoiled = 0
    for n in range(first, count + 1):
        time.sleep(max(0.0, start + (n - 1) * gap + gap / 3 - time.time()))
        with keyboard.hands():
            for _ in range(3):
                if write(keyboard, display, folder, n, token):
                    # Recorded before the hands leave the keys: the fault
                    # soak stops the program only while it holds them.
                    with open(sent, "a") as f:
                        f.write(subject(n, token) + "\n")
                    break
                spoiled += 1
            else:
                print("draft %d left out: an alert came up each time it was typed" % n, flush=True)
    print("sent %d drafts (%d typed again after an alert took the keys)" % (count, spoiled), flush=True)


if __name__ == "__main__":
    main()
