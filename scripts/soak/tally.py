#!/usr/bin/python3
"""The end of a soak run: what the store and the SMTP sink hold, compared
with what the run gave the server and what it sent.

  tally.py IDS_FILE SPOOL SENT_FILE SINK_RECORD [SINK_FAULTS]

Every Message-ID of IDS_FILE must be in the store exactly once, read two
ways: the In mailbox's message file as python3's mailbox module reads it
(the store ends lines with CR), and its table of contents.  No other
mailbox may hold one.  Every draft subject of SENT_FILE must have reached
the sink exactly once, but for a draft whose end the sink never answered
(SINK_FAULTS, mode "silent"): the program cannot know whether it arrived,
so it takes it out of the queue and keeps it in the Draft mailbox marked as
perhaps sent, for the user to send again.  Such a draft is accounted for
when the Draft table holds it so (unsure, not queued); delivered later, it
counts as delivered.  Prints the figures, one per line, and the problems;
exits 1 when there is one.
"""
import collections
import email
import email.policy
import json
import mailbox
import os
import re
import sys
import tempfile

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tests", "e2e"))
from e2e_check import read_toc  # noqa: E402 - the tests' reader of tables of contents


def mbox_ids(path):
    """The Message-IDs of a message file of the store, in its order."""
    data = open(path, "rb").read().replace(b"\r", b"\n")
    fd, tmp = tempfile.mkstemp()
    try:
        os.write(fd, data)
        os.close(fd)
        box = mailbox.mbox(tmp, create=False)
        ids = [(m["Message-ID"] or "").strip() for m in box]
        box.close()
        return ids
    finally:
        os.unlink(tmp)


def lines(path):
    try:
        with open(path) as f:
            return [line.rstrip("\n") for line in f if line.strip()]
    except FileNotFoundError:
        return []


def delivered_subjects(record):
    """The Subject of each message the SMTP server kept, in order."""
    return [str(email.message_from_bytes(bytes.fromhex(json.loads(line)["data"]), policy=email.policy.default)["Subject"]
                or "") for line in lines(record)]


def stored_ids(folder):
    """The Message-IDs the In mailbox's message file holds, found by their
    header lines alone (quick enough to ask after every check)."""
    try:
        data = open(os.path.join(folder, "_Inbox"), "rb").read()
    except FileNotFoundError:
        return set()
    return {m.decode("latin-1") for m in re.findall(rb"\rMessage-ID: (<[^>\r]*>)", data)}


def server_ids(maildir):
    """The Message-IDs of the messages the server holds now (new before cur:
    a message Dovecot moves between the two is seen in cur)."""
    found = set()
    for sub in ("new", "cur"):
        d = os.path.join(maildir, sub)
        for name in os.listdir(d):
            try:
                with open(os.path.join(d, name), "rb") as f:
                    head = f.read(4096)
            except FileNotFoundError:
                continue  # deleted or renamed meanwhile: the store holds it, or cur does
            for line in head.split(b"\n"):
                if line.lower().startswith(b"message-id:"):
                    found.add(line.split(b":", 1)[1].strip().decode("latin-1"))
                    break
    return found


def midway(ids_file, maildir, folder):
    """The run's ledger while the program works: (duplicates, lost) among the
    messages given so far, read in the order that makes it exact: the ids
    given, then the server, then the store (the program commits a message
    to the store before it deletes it on the server).  Duplicates are ids
    the store's table of contents lists more than once, or the message
    file holds more than once; lost ones are in neither the server nor the
    store."""
    given = set(lines(ids_file))
    on_server = server_ids(maildir)
    try:
        toc = collections.Counter("<%s>" % r["id"] for r in read_toc(os.path.join(folder, "_Inbox.toc")))
    except (SystemExit, Exception):
        toc = collections.Counter()  # being written: the message file still counts
    try:
        held = collections.Counter(mbox_ids(os.path.join(folder, "_Inbox")))
    except FileNotFoundError:
        held = collections.Counter()
    twice = sorted(i for i in given if toc[i] > 1 or held[i] > 1)
    lost = sorted(i for i in given if i not in on_server and not toc[i] and not held[i])
    return twice, lost


# The Draft table's marks (store/tables_of_contents.h).
SMR_UNSURE = 0x100
SMR_QUEUED = 0x200


def silent_subjects(faults):
    """The subjects whose end the sink never answered (SINK_FAULTS)."""
    out = set()
    for line in lines(faults):
        entry = json.loads(line)
        if entry.get("mode") == "silent":
            out.add(entry.get("subject", ""))
    return out


def held_unsure(folder):
    """The subjects of the Draft table's rows marked unsure and not queued."""
    try:
        rows = read_toc(os.path.join(folder, "_Draft.toc"))
    except FileNotFoundError:
        return set()
    return {r["subject"].decode("latin-1") for r in rows
            if r["flags"] & SMR_UNSURE and not r["flags"] & SMR_QUEUED}


def main():
    ids_file, spool, sent_file, record = sys.argv[1:5]
    faults = sys.argv[5] if len(sys.argv) > 5 else ""
    given = lines(ids_file)
    problems = []
    folder = os.path.join(spool, "Mailbox")
    inbox = mbox_ids(os.path.join(folder, "_Inbox"))
    counts = collections.Counter(inbox)
    toc = collections.Counter("<%s>" % r["id"] for r in read_toc(os.path.join(folder, "_Inbox.toc")))
    wanted = set(given)
    elsewhere = collections.Counter()
    for name in sorted(os.listdir(folder)):
        if name in ("_Inbox",) or name.endswith(".toc") or name.startswith("._"):
            continue
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            elsewhere.update(i for i in mbox_ids(path) if i in wanted)
    duplicates = sum(n - 1 for i, n in counts.items() if i in wanted and n > 1)
    lost = sorted(wanted - set(counts))
    unknown = sorted(i for i in counts if i not in wanted)
    toc_off = sorted(i for i in wanted | set(toc) if toc[i] != counts[i])
    print("messages given to the server: %d" % len(given))
    print("messages received: %d" % sum(1 for i in counts if i in wanted))
    print("duplicates: %d" % duplicates)
    print("lost: %d" % len(lost))
    if duplicates:
        problems.append("messages stored more than once: " + " ".join(i for i, n in counts.items() if n > 1)[:2000])
    if lost:
        problems.append("messages never stored: " + " ".join(lost)[:2000])
    if unknown:
        problems.append("messages the run never gave: " + " ".join(unknown)[:2000])
    if toc_off:
        problems.append("summaries that differ from the message file (%d): %s" % (len(toc_off),
                                                                                  " ".join(toc_off)[:2000]))
    if elsewhere:
        problems.append("messages in another mailbox: " + " ".join(elsewhere)[:2000])

    sent = lines(sent_file)
    got = collections.Counter()
    strays = 0
    for subject in delivered_subjects(record):
        if subject in sent:
            got[subject] += 1
        else:
            strays += 1
    twice = sum(n - 1 for n in got.values() if n > 1)
    silent = silent_subjects(faults) if faults else set()
    unsure = held_unsure(folder) if silent else set()
    kept = [s for s in sent if s not in got and s in silent and s in unsure]
    missing = [s for s in sent if s not in got and s not in kept]
    print("drafts sent: %d" % len(sent))
    print("drafts delivered: %d" % len(got))
    print("drafts delivered twice: %d" % twice)
    print("drafts kept unsent after a silent server (in Draft, marked perhaps sent): %d" % len(kept))
    print("drafts lost: %d" % len(missing))
    if twice:
        problems.append("drafts delivered more than once: " + "; ".join(s for s, n in got.items() if n > 1))
    if missing:
        problems.append("drafts never delivered: " + "; ".join(
            s + (" (the silent server held it, but Draft does not keep it marked perhaps sent)" if s in silent else "")
            for s in missing))
    if strays:
        problems.append("%d messages reached the sink that the run never wrote" % strays)
    for p in problems:
        print("PROBLEM: " + p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
