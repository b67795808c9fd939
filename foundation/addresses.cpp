// E-mail address parsing and the address table.
#include "foundation/addresses.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/strings.h"
#include "foundation/text_settings.h"
#include "foundation/text_utils.h"

namespace {

// Delimiter state of an address text walked from its start: double quotes
// and comments.  A backslash inside either takes the next character as it
// stands (a quoted pair); an apostrophe is an ordinary character.
struct AdsFlg {
    bool quote = false;
    bool comment = false;
    bool escaped = false;

    // Updates the state for the single-byte character c.
    void Step(char c)
    {
        if (escaped) {
            escaped = false;
            return;
        }
        switch (c) {
        case '\\': escaped = quote || comment; break;
        case '"':
            if (!comment)
                quote = !quote;
            break;
        case '(':
            if (!quote)
                comment = true;
            break;
        case ')':
            if (!quote)
                comment = false;
            break;
        default: break;
        }
    }
    bool Outside() const { return !quote && !comment && !escaped; }
};

// A part of the text: [start, start + length), or empty.
struct AdsPrt {
    const char *start = nullptr;
    size_t length = 0;
    bool Empty() const { return length == 0; }
};

// The text between the first single-byte `open` and the next single-byte
// `close` that no backslash escapes; empty when either is missing.  With
// honourFlags, an `open` inside double quotes or a comment does not count
// (the angle part); without, the first one counts (the quoted and comment
// parts).
AdsPrt AdsPrtFndDlm(const char *text, SInt32 n, Boolean twoByte, char open, char close, bool honourFlags)
{
    AdsPrt part;
    AdsFlg flags;
    SInt32 i = 0;
    SInt32 from = -1;
    while (i < n) {
        SInt32 len = TxtChrLen(text, i, n, twoByte);
        if (len == 1) {
            char c = text[i];
            if (from < 0) {
                if (c == open && (!honourFlags || flags.Outside()))
                    from = i + 1;
                else
                    flags.Step(c);
            } else if (c == '\\' && i + 1 < n) {
                i += 1 + TxtChrLen(text, i + 1, n, twoByte);
                continue;
            } else if (c == close) {
                part.start = text + from;
                part.length = size_t(i - from);
                return part;
            }
        }
        i += len;
    }
    return part;
}

// A malloc'ed copy of a part cut to kAdsPrtMax bytes.
char *AdsPrtCpy(const AdsPrt &part, Boolean twoByte)
{
    size_t n = part.length;
    if (n > kAdsPrtMax) {
        // Cut without keeping a lone first byte.
        SInt32 i = 0;
        while (i < SInt32(kAdsPrtMax)) {
            SInt32 len = TxtChrLen(part.start, i, SInt32(part.length), twoByte);
            if (i + len > SInt32(kAdsPrtMax))
                break;
            i += len;
        }
        n = size_t(i);
    }
    char *s = static_cast<char *>(std::malloc(n + 1));
    if (s == nullptr)
        return nullptr;
    std::memcpy(s, part.start, n);
    s[n] = '\0';
    return s;
}

// Removes the backslash of every quoted pair in s, in place.
void AdsUnqPair(char *s, Boolean twoByte)
{
    const SInt32 n = SInt32(std::strlen(s));
    SInt32 w = 0;
    SInt32 i = 0;
    while (i < n) {
        if (s[i] == '\\' && i + 1 < n)
            i++;
        const SInt32 len = TxtChrLen(s, i, n, twoByte);
        std::memmove(s + w, s + i, size_t(len));
        w += len;
        i += len;
    }
    s[w] = '\0';
}

// A malloc'ed copy of the text without every open..close region (a region
// never closed runs to the end; comments, whose open and close differ, nest
// and take quoted pairs), with blanks trimmed at both ends.
char *AdsDelRgnTrm(const char *text, SInt32 n, Boolean twoByte, char open, char close)
{
    char *s = static_cast<char *>(std::malloc(size_t(n) + 1));
    if (s == nullptr)
        return nullptr;
    size_t w = 0;
    SInt32 depth = 0;
    const bool nests = open != close;
    SInt32 i = 0;
    while (i < n) {
        SInt32 len = TxtChrLen(text, i, n, twoByte);
        const bool inside = depth > 0;
        if (len == 1 && inside && nests && text[i] == '\\' && i + 1 < n) {
            len += TxtChrLen(text, i + 1, n, twoByte);
        } else if (len == 1 && (!inside || nests) && text[i] == open) {
            depth++;
        } else if (len == 1 && inside && text[i] == close) {
            depth--;
        } else if (!inside) {
            std::memcpy(s + w, text + i, size_t(len));
            w += size_t(len);
        }
        i += len;
    }
    s[w] = '\0';
    TxtDelHedBlk(s);
    TxtDelTalBlk(s);
    return s;
}

// The interned entries, chained by bucket.  The table doubles as it fills,
// so that the addresses of a list's Cc (hundreds of thousands) are each
// found at once rather than along ever longer chains.
struct AdsTbl {
    AdsEnt **buckets = nullptr;
    UInt32 size = 0;   // a power of two
    UInt32 count = 0;  // entries made
};
AdsTbl ads_tbl;

// FNV-1a of the text.
UInt32 AdsHshTxt(const char *text, size_t n)
{
    UInt32 h = 2166136261u;
    for (size_t i = 0; i < n; i++)
        h = (h ^ UInt8(text[i])) * 16777619u;
    return h;
}

// The table twice as large, every entry moved to its new bucket; nothing
// when memory runs out.
void AdsTblGrw()
{
    const UInt32 size = ads_tbl.size ? ads_tbl.size * 2 : 4096;
    AdsEnt **grown = static_cast<AdsEnt **>(std::calloc(size, sizeof(AdsEnt *)));
    if (grown == nullptr)
        return;
    for (UInt32 b = 0; b < ads_tbl.size; b++)
        for (AdsEnt *e = ads_tbl.buckets[b], *next; e != nullptr; e = next) {
            next = e->next;
            AdsEnt *&head = grown[AdsHshTxt(e->text, std::strlen(e->text)) & (size - 1)];
            e->next = head;
            head = e;
        }
    std::free(ads_tbl.buckets);
    ads_tbl.buckets = grown;
    ads_tbl.size = size;
}

// The entry of text, made with copies of name and address when new.
AdsEnt *AdsHshEnt(const char *text, const char *name, const char *address)
{
    if (text == nullptr || address == nullptr || *text == '\0')
        return nullptr;
    // A full table grows; one that cannot still serves, along longer chains.
    if (ads_tbl.count >= ads_tbl.size)
        AdsTblGrw();
    if (ads_tbl.buckets == nullptr)
        return nullptr;
    const size_t n = std::strlen(text);
    AdsEnt *&head = ads_tbl.buckets[AdsHshTxt(text, n) & (ads_tbl.size - 1)];
    for (AdsEnt *e = head; e != nullptr; e = e->next)
        if (std::strcmp(e->text, text) == 0)
            return e;
    AdsEnt *e = static_cast<AdsEnt *>(std::calloc(1, sizeof(AdsEnt)));
    if (e == nullptr)
        return nullptr;
    e->text = PavStrCpy(text);
    e->name = name ? PavStrCpy(name) : nullptr;
    e->address = PavStrCpy(address);
    if (e->text == nullptr || e->address == nullptr || (name != nullptr && e->name == nullptr)) {
        std::free(e->text);
        std::free(e->name);
        std::free(e->address);
        std::free(e);
        return nullptr;
    }
    e->next = head;
    head = e;
    ads_tbl.count++;
    return e;
}

// A piece of an address list as it is parsed: a copy without its CRs and
// the blanks around it; NULL when memory runs out.
char *AdsPceTrm(const char *piece, SInt32 n)
{
    char *s = static_cast<char *>(std::malloc(size_t(n) + 1));
    if (s == nullptr)
        return nullptr;
    SInt32 w = 0;
    for (SInt32 i = 0; i < n; i++)
        if (piece[i] != '\r')
            s[w++] = piece[i];
    s[w] = '\0';
    TxtDelHedBlk(s);
    TxtDelTalBlk(s);
    return s;
}

// Handles one piece of an address list: trims it, parses it, expands it.
[[nodiscard]] OSErr AdsParPce(PavLst *list, const char *piece, SInt32 n, UInt8 expandNicknames)
{
    // Memory running out is said, never taken for an empty piece: a
    // recipient left out in silence would get nothing while the others do.
    char *s = AdsPceTrm(piece, n);
    if (s == nullptr)
        return kErrMemory;
    const bool empty = *s == '\0';
    AdsEnt *e = empty ? nullptr : AdsParOne(s);
    std::free(s);
    if (e == nullptr)
        return empty ? 0 : kErrMemory;
    if (expandNicknames && e->name == nullptr && !TxtIssAdr(e->address) &&
        global_txt_cfg.nicknameAddresses != nullptr) {
        Str255 key;
        size_t kn = std::strlen(e->address);
        if (kn > 255)
            kn = 255;
        key[0] = UInt8(kn);
        std::memcpy(key + 1, e->address, kn);
        const PavLst *addresses = global_txt_cfg.nicknameAddresses(key);
        if (addresses != nullptr && PavLstCnt(addresses) > 0) {
            for (const PavLstEmt *el = addresses->head; el != nullptr; el = el->next)
                if (PavLstCat(list, el->data, 0) != 0)
                    return kErrMemory;
            return 0;
        }
    }
    return PavLstCat(list, e, 0) != 0 ? kErrMemory : 0;
}

}  // namespace

AdsEnt *AdsParOne(const char *text)
{
    if (text == nullptr || *text == '\0')
        return nullptr;
    SInt32 n = SInt32(std::strlen(text));
    Boolean twoByte = TxtScpTwoByte();
    AdsPrt quoted = AdsPrtFndDlm(text, n, twoByte, '"', '"', false);
    AdsPrt comment = AdsPrtFndDlm(text, n, twoByte, '(', ')', false);
    AdsPrt angle = AdsPrtFndDlm(text, n, twoByte, '<', '>', true);
    // A comment inside the angle part belongs to the address, not to the name.
    if (!angle.Empty() && comment.start >= angle.start && comment.start < angle.start + angle.length)
        comment = AdsPrt{};

    // The display name: the longer of comment and quoted text (quoted on a tie).
    AdsPrt name;
    char nameOpen = 0, nameClose = 0;
    if (!quoted.Empty() && (comment.Empty() || quoted.length >= comment.length)) {
        name = quoted;
        nameOpen = nameClose = '"';
    } else if (!comment.Empty()) {
        name = comment;
        nameOpen = '(';
        nameClose = ')';
    }

    char *nameText = nullptr;
    char *address = nullptr;
    bool ok = true;
    const bool quotedName = nameOpen == '"';
    if (!angle.Empty()) {
        // Comments inside the angle part are no part of the address (RFC 5322 CFWS).
        AdsPrt bare = angle;
        char *plain = AdsDelRgnTrm(angle.start, SInt32(angle.length), twoByte, '(', ')');
        if (plain) {
            bare.start = plain;
            bare.length = std::strlen(plain);
        }
        address = AdsPrtCpy(bare, twoByte);
        std::free(plain);
        nameText = name.Empty() ? AdsDelRgnTrm(text, n, twoByte, '<', '>') : AdsPrtCpy(name, twoByte);
        ok = address != nullptr && nameText != nullptr;
    } else if (!name.Empty()) {
        nameText = AdsPrtCpy(name, twoByte);
        address = AdsDelRgnTrm(text, n, twoByte, nameOpen, nameClose);
        ok = address != nullptr && nameText != nullptr;
    } else {
        address = PavStrCpy(text);
        ok = address != nullptr;
    }
    if (ok && quotedName && nameText)
        AdsUnqPair(nameText, twoByte);
    AdsEnt *e = ok ? AdsHshEnt(text, nameText, address) : nullptr;
    std::free(nameText);
    std::free(address);
    return e;
}

namespace {

// Calls each(piece, n) for the pieces of an address list in order, split as
// AdsPar splits them (empty ones too), until one call answers non-zero;
// answers that, or 0.
template <class Each>
OSErr AdsPceWlk(const char *text, SInt32 length, Each each)
{
    Boolean twoByte = TxtScpTwoByte();
    AdsFlg flags;
    bool angle = false;   // inside <...>
    bool marked = false;  // the piece so far holds "<" or "@"
    bool group = false;   // inside "name: members;"
    SInt32 pieceStart = 0;
    SInt32 i = 0;
    while (i < length) {
        SInt32 len = TxtChrLen(text, i, length, twoByte);
        if (len == 1) {
            char c = text[i];
            const bool outside = flags.Outside();
            if (outside && (c == ',' || (c == ';' && group && !angle))) {
                if (i > pieceStart) {
                    OSErr err = each(text + pieceStart, i - pieceStart);
                    if (err != 0)
                        return err;
                }
                pieceStart = i + 1;
                marked = angle = false;
                if (c == ';')
                    group = false;
            } else if (outside && !angle && c == ':' && !marked && !group) {
                // A group's display name: only its members are addresses.
                pieceStart = i + 1;
                group = true;
            } else {
                if (outside && c == '<')
                    angle = marked = true;
                else if (outside && c == '>')
                    angle = false;
                else if (outside && c == '@')
                    marked = true;
                flags.Step(c);
            }
        }
        i += len;
    }
    return length > pieceStart ? each(text + pieceStart, length - pieceStart) : 0;
}

// A copy of a field's text (`length` bytes) whose line ends outside double
// quotes, comments and angle brackets are commas, so that each line is an
// address of its own; NULL when memory runs out.
char *AdsLnsCpy(const char *text, SInt32 length)
{
    char *copy = static_cast<char *>(std::malloc(size_t(length) + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, text, size_t(length));
    copy[length] = '\0';
    const Boolean twoByte = TxtScpTwoByte();
    AdsFlg flags;
    bool angle = false;
    for (SInt32 i = 0; i < length;) {
        const SInt32 len = TxtChrLen(copy, i, length, twoByte);
        if (len == 1) {
            const char c = copy[i];
            const bool outside = flags.Outside();
            if (outside && !angle && (c == '\r' || c == '\n'))
                copy[i] = ',';
            else if (outside && c == '<')
                angle = true;
            else if (outside && c == '>')
                angle = false;
            else
                flags.Step(c);
        }
        i += len;
    }
    return copy;
}

}  // namespace

OSErr AdsPar(PavLst *list, const char *text, SInt32 length, UInt8 expandNicknames)
{
    if (list == nullptr || text == nullptr || length <= 0)
        return 0;
    return AdsPceWlk(text, length, [list, expandNicknames](const char *piece, SInt32 n) {
        return AdsParPce(list, piece, n, expandNicknames);
    });
}

OSErr AdsParLns(PavLst *list, const char *text, SInt32 length, UInt8 expandNicknames)
{
    if (list == nullptr || text == nullptr || length <= 0)
        return 0;
    char *copy = AdsLnsCpy(text, length);
    if (copy == nullptr)
        return kErrMemory;
    const OSErr err = AdsPar(list, copy, length, expandNicknames);
    std::free(copy);
    return err;
}

AdsEnt *AdsParFst(const char *text)
{
    if (text == nullptr || *text == '\0')
        return nullptr;
    const SInt32 length = SInt32(std::strlen(text));
    char *copy = AdsLnsCpy(text, length);
    if (copy == nullptr)
        return nullptr;
    AdsEnt *first = nullptr;
    bool failed = false;
    (void)AdsPceWlk(copy, length, [&](const char *piece, SInt32 n) -> OSErr {
        if (piece == copy && n == length) {
            // One address: its entry is the one of the text as written.
            first = AdsParOne(text);
            failed = first == nullptr;
            return 1;
        }
        char *s = AdsPceTrm(piece, n);
        failed = s == nullptr;
        if (s != nullptr && *s != '\0') {
            first = AdsParOne(s);
            failed = first == nullptr;
        }
        std::free(s);
        return first != nullptr || failed ? 1 : 0;
    });
    std::free(copy);
    // A text with no address in it (a group's name alone) stands as it is.
    return first != nullptr || failed ? first : AdsParOne(text);
}
bool AdsIssMbx(const AdsEnt *entry)
{
    if (entry == nullptr || entry->text == nullptr || entry->address == nullptr)
        return false;
    const Boolean twoByte = TxtScpTwoByte();
    // The bare address: one "@" outside quotes, text on both sides, no blank.
    const char *a = entry->address;
    // A line end is no part of an address, even after a byte that would
    // start a two-byte character.
    if (std::strpbrk(a, "\r\n") != nullptr)
        return false;
    const SInt32 n = SInt32(std::strlen(a));
    SInt32 at = -1, ats = 0;
    bool quote = false;
    for (SInt32 i = 0; i < n;) {
        const SInt32 len = TxtChrLen(a, i, n, twoByte);
        if (len == 1) {
            const char c = a[i];
            if (c == '\\' && quote && i + 1 < n) {
                i += 2;
                continue;
            }
            if (c == '"')
                quote = !quote;
            else if (!quote && (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '<' || c == '>' ||
                                c == ',' || c == '(' || c == ')'))
                return false;
            else if (!quote && c == '@') {
                at = i;
                ats++;
            }
        }
        i += len;
    }
    if (ats != 1 || quote || at == 0 || at == n - 1)
        return false;
    // The text as written: at most one angle part, and after it nothing but
    // blanks and comments.
    const char *t = entry->text;
    const SInt32 m = SInt32(std::strlen(t));
    AdsFlg flags;
    int angles = 0;
    bool closed = false;
    for (SInt32 i = 0; i < m;) {
        const SInt32 len = TxtChrLen(t, i, m, twoByte);
        if (len != 1) {
            if (closed && flags.Outside())
                return false;
            i += len;
            continue;
        }
        const char c = t[i];
        const bool outside = flags.Outside();
        if (outside && c == '<') {
            if (++angles > 1)
                return false;
        } else if (outside && c == '>') {
            closed = true;
        } else if (outside && closed && c != ' ' && c != '\t' && c != '(') {
            return false;
        }
        flags.Step(c);
        i += len;
    }
    return true;
}

SInt32 AdsCmpTwo(const AdsEnt *a, const AdsEnt *b)
{
    if (a == nullptr)
        return b == nullptr ? 0 : -1;
    if (b == nullptr)
        return 1;
    return PavStdStrCmp(a->text, b->text);
}
