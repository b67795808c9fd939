#!/usr/bin/python3
"""The words a set-up shows that are not of its language.

  set_up_words.py LANGUAGE TEXT_LOG [ALLOWED...]

LANGUAGE is en, ja or de; TEXT_LOG the program's log of the text it drew
(TOVANO_LOG_TEXT: one run of text a line, UTF-8).  ALLOWED are words the
test itself put on the screen (names, addresses, subjects).  Prints each
word of the log that is not of the language, with the line it stands in,
and exits 1 when there is one.

A word is a run of letters (an apostrophe or a hyphen inside it joins its
parts, each checked); one cut short to fit, an ellipsis after it, passes
when a whole word begins so.  English words are looked up, case aside, in the
British word list (/usr/share/dict/british-english, the program's
spelling); German ones in the German list (/usr/share/dict/ngerman), a
compound when its parts are (each of at least three letters, a joining
"s" or "n" allowed).  Japanese text has no word of Latin letters but the
names below.  In every language the names of the program, of protocols,
of header fields and of the fonts are no one's words and pass.
"""
import re
import sys

NAMES = {
    # the program and the machine
    "tovano", "linux", "xdg", "utf", "iso", "jp", "jis", "shift_jis", "sjis", "euc", "cp", "ascii", "latin",
    # protocols, formats and their words
    "pop", "pop3", "smtp", "apop", "auth", "tls", "ssl", "stls", "starttls", "mime", "http", "https", "ftp",
    "www", "url", "pdf", "png", "gif", "jpeg", "helo", "ehlo", "uidl", "retr", "ok", "id", "gb", "mb", "kb",
    "ip", "dns", "html", "ics", "mailto", "lp", "tcp", "base", "re", "cc", "bcc",
    # formats and programs named by their own names
    "appledouble", "binhex", "postpet",
    # fonts offered by name
    "dejavu", "sans", "serif", "mono", "ipa", "gothic", "mincho", "nanumgothic", "charcoal", "geneva",
    "monaco", "osaka", "chicago", "courier", "helvetica", "times", "symbol", "palatino", "ipagothic",
    "ipamincho", "ipapgothic", "ipapmincho", "condensed", "bold", "oblique", "extralight", "book",
    # sounds and patterns named by their resources
    "applesauce", "boing",
}

# Header fields are named as they are written: a name of several words
# wherever it stands, a one-word name when it is the whole text (a check box
# of the Headers page, an item of a popup of header names).
HEADER_NAMES = ["Content-Transfer-Encoding", "Message-ID", "In-Reply-To", "Reply-To", "Errors-To", "Return-Path",
                "Content-Type", "User-Agent", "X-Priority", "X-Attachments", "X-ML-Name", "X-ML-Info", "X-Face",
                "X-Mailer", "MIME-Version"]
HEADER_WORDS = {"To", "Cc", "Bcc", "Subject", "From", "Sender", "Date", "Status", "References", "Keywords",
                "Comments", "Encrypted", "Precedence", "Received"}

# Names of several words, and names joined by a hyphen, pass wherever they
# stand.
NAME_PHRASES = ["Internet Config", "Appearance Manager", "Drag Manager", "Thread Manager", "xdg-open", "xdg-utils",
                "POP before SMTP", "US Letter"]

# Short words that stand for letters or units in a window (column marks,
# paper sizes) pass in every language.
LETTERS = {"a", "b", "k", "m", "x", "mm", "in", "us"}

# Words of the language its list lacks.
EXTRA = {
    "en": {"footer", "reflow", "rewrap", "issuer", "unwrap", "unwrapped", "nicknames", "signatures", "esc"},
    "de": {"thread", "threads", "links", "link"},
    "ja": set(),
}


def word_list(path):
    words = set()
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                words.add(line.strip().lower())
    except OSError as e:
        sys.exit("set_up_words.py: the word list %s is missing (%s)" % (path, e))
    return words


def german_compound(word, words, depth=0):
    """Whether `word` (lower case) is of the German list, or a compound of
    words of it."""
    if word in words:
        return True
    if depth >= 3:
        return False
    for cut in range(3, len(word) - 2):
        head, tail = word[:cut], word[cut:]
        if head in words or (head[-1] in "sn" and head[:-1] in words and len(head) > 3):
            if german_compound(tail, words, depth + 1):
                return True
    return False


def main():
    language, log = sys.argv[1], sys.argv[2]
    allowed = {w.lower() for a in sys.argv[3:] for w in re.findall(r"[^\W\d_]+", a)}
    if language == "en":
        words = word_list("/usr/share/dict/british-english")
    elif language == "de":
        words = word_list("/usr/share/dict/ngerman")
    else:
        words = set()
    foreign = {}
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.strip().rstrip(":") in HEADER_WORDS:
                continue
            for name in HEADER_NAMES + NAME_PHRASES:
                line = line.replace(name, " ")
            if language == "ja":
                # Japanese text names header fields by their names.
                line = re.sub(r"\b(%s)\b" % "|".join(HEADER_WORDS), " ", line)
            # A header's name followed by its colon, or joined to the word
            # for a header, names it.
            line = re.sub(r"\b(%s)(?=:|-Kopfzeile| ?ヘッダ| ?に)" % "|".join(HEADER_WORDS), " ", line)
            pattern = r"[A-Za-z]+" if language == "ja" else r"[^\W\d_]+"
            for match in re.finditer(pattern, line):
                w = match.group(0)
                lower = w.lower()
                # A word cut short to fit (an ellipsis after it) passes when
                # a whole one begins so.
                if line[match.end():match.end() + 1] == "…" and any(
                        n.startswith(lower) for n in NAMES | EXTRA[language] | words):
                    continue
                # A single letter names a key (a shortcut's) or a column.
                if len(w) == 1 or lower in NAMES or lower in LETTERS or lower in allowed or lower in EXTRA[language]:
                    continue
                if language == "en" and lower in words:
                    continue
                if language == "de" and german_compound(lower, words):
                    continue
                foreign.setdefault(w, line)
    for w, line in sorted(foreign.items()):
        print("%s\t(in: %s)" % (w, line.strip()))
    sys.exit(1 if foreign else 0)


if __name__ == "__main__":
    main()
