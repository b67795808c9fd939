#!/usr/bin/python3
"""Checks of the every-window run, each printing what it found and
exiting 1 on a difference.

  every_window_check.py settings SPOOL POP_SERVER POP_USER PASSWORD SMTP_SERVER
      The settings files hold what was typed: "Aco" (read by
      tests/settings_dialogs/aco_reader.py) one account "Home" with those
      servers, the address reader@example.org, the full name "Rea Der",
      messages left on the server for good, the password (scrambled in the
      file, never in clear); "Fil" (tests/tool_windows/fil_reader.py) one
      rule moving mail from walkers@lists.example.org to "Lists" with label
      2; "Sig" the signature "Walks" with the typed text, then "Signature
      1"; "Fnd" the set "Walk mail" of the Inbox and "Lists"; "Mbx" the
      mailbox "Lists" beside the system mailboxes; "Pfs" the preferences
      changed in the preferences dialog (toolbars "Text", Message-ID among
      the shown headers, tab width 8, Page Setup on Command-8).  Prints
      every field read, for a comparison of one start with the next.
  every_window_check.py pop HOST PORT USER PASSWORD
      The Message-IDs python3's poplib finds on the server (after STLS), one
      a line, in the server's order.
  every_window_check.py store SPOOL MAIL_DIR ID...
      Each message of MAIL_DIR but the ones named (their two-digit numbers)
      is in the store exactly once, message file and summary alike: the
      list's mail in "Lists" with label 2, the rest in the Inbox; the
      summaries' subjects are those python3's email decodes (for the
      messages whose subject Latin-1 holds); the named ones are nowhere.
  every_window_check.py found SPOOL MAIL_DIR WORD OPENED...
      The rows the Found window showed, marked read there, are the messages
      of the Inbox and "Lists" whose header or body holds WORD (any case),
      with python3's email splitting header from body: they and the messages
      opened (their two-digit numbers) are the read summaries of the two
      mailboxes.
  every_window_check.py reply SENT ORIGINAL TYPED SIGNATURE_LINE...
      The reply an SMTP server received answers ORIGINAL: In-Reply-To is its
      Message-ID, the body holds the typed line, the original's lines quoted
      and, when named, the signature's lines after a "-- " line.
  every_window_check.py print PDF ORIGINAL
      The PDF printed from the read window of ORIGINAL (a Japanese message
      in ISO-2022-JP): pdfinfo counts its pages, as many as pdftotext finds;
      pdftotext's text holds the subject and the body as python3's email
      decodes them.  The program runs in English, so it shows and prints
      the Japanese text's Shift_JIS bytes as Mac OS Roman characters: the
      text is taken back to those bytes and compared with the original's
      body turned into Shift_JIS by iconv (a byte the font has no glyph for
      comes out of pdftotext as U+FFFD and matches any byte; spaces and line
      breaks, where the lines were wrapped, are left out of the comparison).
  every_window_check.py calm SCREENSHOT
      No alert with the caution sign in the middle of the screen.
  every_window_check.py caution SCREENSHOT
      The screenshot shows an alert with the caution sign (its yellow) in
      the middle of the screen.
"""
import email
import email.header
import email.policy
import glob
import os
import poplib
import re
import ssl
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from e2e_check import decoded, read_toc  # noqa: E402 - the table reader of the first run

problems = []


def fail(text):
    problems.append(text)


def expect(what, got, want):
    if got != want:
        fail("%s: %r, wanted %r" % (what, got, want))


def run_reader(script, path):
    return subprocess.run([sys.executable, script, path], check=True, stdout=subprocess.PIPE).stdout.decode()


# --- the settings files -----------------------------------------------------

def read_text(data, at):
    (n,) = struct.unpack_from(">I", data, at)
    body = data[at + 4:at + 4 + n]
    if n < 1 or body[-1:] != b"\0":
        raise ValueError("a text field without its zero byte at %d" % at)
    return body[:-1], at + 4 + n


def read_handle(data, at):
    (n,) = struct.unpack_from(">I", data, at)
    return data[at + 4:at + 4 + n], at + 4 + n


def read_mbx(path):
    """The mailbox file, version 7: the permanent tree, then the three
    records of the temporary one."""
    data = open(path, "rb").read()
    version, next_id, count = struct.unpack_from(">III", data, 0)
    if version != 7:
        raise SystemExit("mailbox file version %d" % version)
    at = 12
    rows = []
    for i in range(count + 3):
        name = data[at:at + 1 + data[at]][1:]
        ident, parent, children, expanded = struct.unpack_from(">HHBB", data, at + 64)
        at += 70
        for _ in range(4):
            _, at = read_text(data, at)
        block = data[at:at + 80]
        at += 80
        for _ in range(4):
            _, at = read_handle(data, at)
        at += 2 + 14 + 3 + 1 + 1 + 1
        (label,) = struct.unpack_from(">I", block, 0)
        rows.append({"name": name.decode("mac_roman"), "id": ident, "parent": parent,
                     "label": (label >> 28) & 7, "temporary": i >= count})
    if at != len(data):
        fail("%d bytes left after the mailbox records" % (len(data) - at))
    return next_id, rows


def read_sig(path):
    data = open(path, "rb").read()
    version, count = struct.unpack_from(">II", data, 0)
    at = 8
    sigs = []
    for _ in range(count):
        name = data[at + 1:at + 1 + data[at]]
        (n,) = struct.unpack_from(">I", data, at + 64)
        sigs.append((name.decode("mac_roman"), data[at + 68:at + 68 + n].decode("mac_roman")))
        at += 68 + n
    if at != len(data):
        fail("%d bytes left after the signatures" % (len(data) - at))
    return version, sigs


def read_fnd(path):
    data = open(path, "rb").read()
    version, options, count = struct.unpack_from(">III", data, 0)
    at = 12
    sets = []
    for _ in range(count):
        name, at = read_text(data, at)
        (n,) = struct.unpack_from(">I", data, at)
        ids = list(struct.unpack_from(">%dH" % n, data, at + 4))
        at += 4 + 2 * n
        sets.append((name.decode("mac_roman"), ids))
    if at != len(data):
        fail("%d bytes left after the find sets" % (len(data) - at))
    return version, options, sets


def resource(path, rtype, rid):
    """The data of resource (rtype, rid) in the resource fork that the
    AppleDouble sidecar "._" + name holds (entry 2), None when missing."""
    side = open(os.path.join(os.path.dirname(path), "._" + os.path.basename(path)), "rb").read()
    magic, version = struct.unpack_from(">II", side, 0)
    if magic != 0x00051607 or version != 0x00020000:
        raise SystemExit("%s: no AppleDouble sidecar" % path)
    (entries,) = struct.unpack_from(">H", side, 24)
    fork = b""
    for k in range(entries):
        eid, off, length = struct.unpack_from(">III", side, 26 + 12 * k)
        if eid == 2:
            fork = side[off:off + length]
    if not fork:
        return None
    data_off, map_off = struct.unpack_from(">II", fork, 0)
    (type_off,) = struct.unpack_from(">H", fork, map_off + 24)
    types = map_off + type_off
    (ntypes,) = struct.unpack_from(">H", fork, types)
    for t in range(ntypes + 1):
        code, count, ref_off = struct.unpack_from(">4sHH", fork, types + 2 + 8 * t)
        if code != rtype:
            continue
        for r in range(count + 1):
            ident, _, attr_off = struct.unpack_from(">hHI", fork, types + ref_off + 12 * r)
            if ident == rid:
                at = data_off + (attr_off & 0xFFFFFF)
                (n,) = struct.unpack_from(">I", fork, at)
                return fork[at + 4:at + 4 + n]
    return None


# The preferences the run changes: the toolbar style "Text" (labels, 0x82),
# the Message-ID header (index 10) shown besides the usual ones, a tab width
# of 8 and Command-8 (character "8", modifier 0x0100) for the Page Setup
# item (key index 31), an entry with no default: flagged as given a value.
PFS_HEADERS = [0, 1, 3, 4, 6, 7, 8, 9, 10, 28]
PFS_SHORTCUT = (31, ord("8"), 0x0100, 0, 0x80000000)


def check_pfs(spool):
    path = os.path.join(spool, "Pfs")
    data = open(path, "rb").read()
    expect("Pfs size", len(data), 8844)
    (version,) = struct.unpack_from(">I", data, 0)
    expect("Pfs version", version, 7)
    # The second block: the shown-header bits first, bit n under 0x80000000 >> n.
    (shown,) = struct.unpack_from(">I", data, 4)
    headers = [n for n in range(32) if shown & (0x80000000 >> n)]
    expect("shown headers", headers, PFS_HEADERS)
    keys = {}
    for i in range(512):
        entry = struct.unpack_from(">iiiI", data, 652 + 16 * i)
        if any(entry):
            keys[i] = entry
    index, *want = PFS_SHORTCUT
    expect("shortcut of Page Setup", keys.get(index), tuple(want))
    taken = [i for i, e in keys.items() if i != index and e[0] == want[0] and e[1] == want[1]]
    expect("other entries on the same key", taken, [])
    # The main record, 52 bytes as 'RsmP' 128 of the resource fork.
    prf = resource(path, b"RsmP", 128)
    expect("RsmP 128 size", len(prf) if prf is not None else None, 52)
    if prf is not None and len(prf) == 52:
        expect("toolbar style", prf[4], 0x82)
        expect("tab width", prf[8], 8)
        print("Pfs toolbar %02x tab %d language %d charset %d" % (prf[4], prf[8], struct.unpack_from(">H", prf, 2)[0],
                                                                 struct.unpack_from(">H", prf, 26)[0]))
    print("Pfs version %d headers %s" % (version, " ".join(str(n) for n in headers)))
    for i in sorted(keys):
        if keys[i][0] or keys[i][2]:
            print("Pfs key %d %d %04x %d %08x" % ((i,) + keys[i]))


def check_settings(spool, pop, user, password, smtp):
    aco = os.path.join(spool, "Aco")
    mode = os.stat(aco).st_mode & 0o777
    if mode != 0o600:
        fail("Aco has mode %o" % mode)
    raw = open(aco, "rb").read()
    if password.encode() in raw:
        fail("the password stands in clear in Aco")
    accounts = [line.split("\t") for line in run_reader(
        os.path.join(HERE, "..", "settings_dialogs", "aco_reader.py"), aco).splitlines()]
    expect("accounts", len(accounts), 1)
    a = accounts[0]
    text = lambda h: "" if h == "-" else bytes.fromhex(h).decode("latin-1")  # noqa: E731
    got = {"name": text(a[0]), "address": text(a[8]), "full name": text(a[9]), "pop": text(a[10]),
           "user": text(a[11]), "password": text(a[12]), "smtp": text(a[13])}
    expect("the account", got, {"name": "Home", "address": "reader@example.org", "full name": "Rea Der",
                                "pop": pop, "user": user, "password": password, "smtp": smtp})
    flags = int(a[2], 16)
    # Bits counted from the top: 4 leave on the server, 6 delete after days.
    if not flags & (0x80000000 >> 4) or flags & (0x80000000 >> 6):
        fail("account flags %08x: not kept on the server for good" % flags)
    print("Aco %s flags %08x mode %o" % (got["name"], flags, mode))

    next_id, mbx = read_mbx(os.path.join(spool, "Mbx"))
    names = [(r["name"], r["temporary"]) for r in mbx]
    user_boxes = [r for r in mbx if r["id"] <= 32766 and not r["temporary"]]
    expect("the user's mailboxes", [r["name"] for r in user_boxes], ["Lists"])
    lists_id = user_boxes[0]["id"] if user_boxes else -1
    inbox_id = next((r["id"] for r in mbx if r["id"] == 0xFFFB), None)
    expect("the Inbox's id", inbox_id, 0xFFFB)
    for r in mbx:
        print("Mbx %s id %04x parent %04x label %d%s" % (r["name"], r["id"], r["parent"], r["label"],
                                                       " temporary" if r["temporary"] else ""))
    print("Mbx next summary id %d" % next_id)
    if len(names) != 9:
        fail("%d mailbox records, wanted the eight system ones and Lists" % len(names))

    rules = run_reader(os.path.join(HERE, "..", "tool_windows", "fil_reader.py"),
                       os.path.join(spool, "Fil")).splitlines()
    print("\n".join("Fil " + r for r in rules))
    expect("filters file version", rules[0], "version 3")
    rows = [r.split("\t") for r in rules[1:-1]]
    expect("rules", len(rows), 1)
    if rows:
        r = rows[0]
        expect("the rule's pattern", bytes.fromhex(r[2]).decode("latin-1") if r[2] != "-" else "",
               "walkers@lists.example.org")
        expect("the rule's destination", int(r[8]), lists_id)
        expect("the rule's label", (int(r[9]) >> 28) & 7, 2)
    expect("after the rules", rules[-1], "trailing 0")

    version, sigs = read_sig(os.path.join(spool, "Sig"))
    for name, body in sigs:
        print("Sig %s %r" % (name, body))
    expect("signatures", sigs, [("Walks", "-- \rRea Der, hill walker\rWalks every Sunday"), ("Signature 1", "")])
    expect("signatures file version", version, 1)

    version, options, sets = read_fnd(os.path.join(spool, "Fnd"))
    print("Fnd options %08x" % options)
    for name, ids in sets:
        print("Fnd %s %s" % (name, " ".join("%04x" % i for i in ids)))
    expect("find sets", sets, [("Walk mail", [0xFFFB, lists_id])])
    expect("find sets file version", version, 1)

    check_pfs(spool)


# --- the server ------------------------------------------------------------

def server_ids(host, port, user, password):
    pop = poplib.POP3(host, int(port), timeout=30)
    pop.stls(ssl.create_default_context())
    pop.user(user)
    pop.pass_(password)
    ids = []
    for n in range(1, pop.stat()[0] + 1):
        head = b"\n".join(pop.top(n, 0)[1])
        ids.append(email.message_from_bytes(head)["Message-ID"].strip())
    pop.quit()
    return ids


# --- the store ---------------------------------------------------------------

def message_ids(path):
    if not os.path.exists(path):
        return []
    # The store ends its lines with CR.
    return re.findall(rb"(?:\A|[\r\n])Message-ID: <(\d\d\.e2e@example\.org)>", open(path, "rb").read())


def check_store(spool, folder, deleted):
    boxes = {"In": os.path.join(spool, "Mailbox", "_Inbox"), "Lists": os.path.join(spool, "Mailbox", "Lists")}
    files = {box: [i.decode() for i in message_ids(path)] for box, path in boxes.items()}
    tocs = {box: read_toc(path + ".toc") if os.path.exists(path + ".toc") else [] for box, path in boxes.items()}
    for path in sorted(glob.glob(os.path.join(folder, "*.eml"))):
        number = os.path.basename(path)[:2]
        with open(path, "rb") as f:
            msg = email.message_from_binary_file(f)
        ident = msg["Message-ID"].strip().strip("<>")
        listed = "walkers@lists.example.org" in msg["From"]
        want = {} if number in deleted else {"Lists" if listed else "In": 1}
        got = {box: ids.count(ident) for box, ids in files.items() if ident in ids}
        if got != want:
            fail("%s in the message files %r, wanted %r" % (ident, got, want))
        rows = {box: [r for r in rows if r["id"] == ident] for box, rows in tocs.items()}
        rows = {box: r for box, r in rows.items() if r}
        if {box: len(r) for box, r in rows.items()} != want:
            fail("%s in the summaries %r, wanted %r" % (ident, {b: len(r) for b, r in rows.items()}, want))
        for box, found in rows.items():
            row = found[0]
            label = (row["flags"] >> 28) & 7
            if label != (2 if listed else 0):
                fail("%s: label %d" % (ident, label))
            subject = decoded(msg["Subject"])
            try:
                latin = subject.encode("mac_roman")
            except UnicodeEncodeError:
                latin = None
            if latin is not None and row["subject"] != latin:
                fail("%s: subject %r, python3 reads %r" % (ident, row["subject"], subject))
            print("%s %s %08x %s" % (box, ident, row["flags"], row["subject"].decode("mac_roman")))


def check_found(spool, folder, word, opened):
    """The Found window's rows were all marked read, and nothing else was but
    the messages opened: the read summaries of the Inbox and "Lists" are
    the search's hits and those."""
    read, stored = set(), set()
    for box in ("_Inbox", "Lists"):
        rows = read_toc(os.path.join(spool, "Mailbox", box + ".toc"))
        read |= {r["id"] for r in rows if not r["flags"] & 1}
        stored |= {r["id"] for r in rows}
    hits = set()
    for path in sorted(glob.glob(os.path.join(folder, "*.eml"))):
        raw = open(path, "rb").read()
        msg = email.message_from_bytes(raw)
        ident = msg["Message-ID"].strip().strip("<>")
        head, _, body = raw.partition(b"\n\n")
        if ident in stored and word.lower().encode() in (head + b"\0" + body).lower():
            hits.add(ident)
    print("hits: " + " ".join(sorted(hits)))
    print("read: " + " ".join(sorted(read)))
    if not hits:
        fail("the word is in no message")
    expect("the Found rows marked read", sorted(read - opened), sorted(hits - opened))
    expect("the opened messages read", sorted(read & opened), sorted(opened))


# --- the reply ---------------------------------------------------------------

def check_reply(sent, original, typed, signature):
    msg = email.message_from_bytes(open(sent, "rb").read())
    with open(original, "rb") as f:
        orig = email.message_from_binary_file(f)
    if (msg["In-Reply-To"] or "").strip() != orig["Message-ID"].strip():
        fail("In-Reply-To %r, the original's Message-ID %r" % (msg["In-Reply-To"], orig["Message-ID"]))
    expect("subject", decoded(msg["Subject"] or ""), "Re: " + decoded(orig["Subject"]))
    body = msg.get_payload(decode=True).decode(msg.get_content_charset() or "us-ascii")
    lines = body.replace("\r\n", "\n").split("\n")
    if typed not in lines:
        fail("the typed line %r is not a line of the body" % typed)
    quoted = " ".join(line.lstrip(">").strip() for line in lines if line.startswith(">"))
    for line in orig.get_payload(decode=True).decode(orig.get_content_charset() or "latin-1").split("\n"):
        if line.strip() and line.strip() not in quoted:
            fail("the original line %r is not quoted" % line)
    if signature and "-- " not in lines:
        fail("no signature separator")
    elif signature:
        tail = lines[lines.index("-- ") + 1:]
        if tail[:len(signature)] != signature:
            fail("the signature %r, wanted %r" % (tail[:len(signature)], signature))
    print(body)


def squeezed(text):
    """The text without its white space, which pdftotext places by the layout."""
    return "".join(text.split())


def check_print(pdf, original):
    """The Japanese message printed in an English set-up: the PDF's text is
    its Japanese (the subject and every body line as python3's email and,
    the same, iconv read the original), not its Shift_JIS bytes read as Mac
    OS Roman."""
    info = subprocess.run(["pdfinfo", pdf], check=True, stdout=subprocess.PIPE).stdout.decode()
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    text = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], check=True,
                          stdout=subprocess.PIPE).stdout.decode("utf-8")
    print("pages %d" % pages)
    # pdftotext ends every page with a form feed.
    expect("pages pdftotext found", text.count("\f"), pages)
    if pages < 1:
        fail("nothing printed")
    raw = open(original, "rb").read()
    msg = email.message_from_bytes(raw)
    subject = decoded(msg["Subject"])
    body = raw.partition(b"\n\n")[2]
    utf8 = subprocess.run(["iconv", "-f", "ISO-2022-JP", "-t", "UTF-8"], input=body, check=True,
                          stdout=subprocess.PIPE).stdout.decode("utf-8")
    # The body python3's email decodes is the one iconv turned.
    expect("iconv's body", utf8, msg.get_payload(decode=True).decode("iso-2022-jp"))
    printed = squeezed(text)
    lines = text.splitlines()
    subject_lines = [line for line in lines if line.startswith("Subject:")]
    if not subject_lines:
        fail("no Subject line printed")
    elif squeezed(subject) not in squeezed(subject_lines[0][len("Subject:"):]):
        fail("the printed subject %r is not %r" % (subject_lines[0], subject))
    for line in utf8.split("\n"):
        if squeezed(line) and squeezed(line) not in printed:
            fail("the body line %r is not printed" % line)
    print("subject: " + subject)
    print(utf8)


def check_caution(shot, calm=False):
    from PIL import Image
    img = Image.open(shot).convert("RGB")
    w, h = img.size
    box = img.crop((w // 4, h // 5, 3 * w // 4, 3 * h // 5))
    yellow = sum(1 for r, g, b in box.getdata() if r > 200 and g > 160 and b < 90)
    print("%d pixels of the caution sign's yellow" % yellow)
    if calm and yellow >= 150:
        fail("a caution alert in the middle of the screen")
    elif not calm and yellow < 150:
        fail("no caution alert in the middle of the screen")


def main():
    what, args = sys.argv[1], sys.argv[2:]
    if what == "settings":
        check_settings(*args)
    elif what == "pop":
        print("\n".join(server_ids(*args)))
    elif what == "store":
        check_store(args[0], args[1], set(args[2:]))
    elif what == "found":
        check_found(args[0], args[1], args[2], {"%s.e2e@example.org" % n for n in args[3:]})
    elif what == "reply":
        check_reply(args[0], args[1], args[2], args[3:])
    elif what == "caution":
        check_caution(args[0])
    elif what == "calm":
        check_caution(args[0], calm=True)
    elif what == "print":
        check_print(args[0], args[1])
    else:
        raise SystemExit("unknown check " + what)
    for p in problems:
        print("PROBLEM: " + p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
