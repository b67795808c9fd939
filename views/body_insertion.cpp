#include "views/body_insertion.h"

#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/quoting.h"
#include "foundation/strings.h"
#include "foundation/text_settings.h"
#include "foundation/url_text.h"
#include "shell/global_records.h"
#include "shell/read_window_record.h"
#include "platform/quickdraw/fonts.h"
#include "platform/system/system.h"
#include "store/header_conversion.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "store/thread_links.h"

namespace {

constexpr SInt16 kLvlNone = -32768;  // no colour set yet: the next text sets its own
constexpr SInt16 kColLink = 4;       // message-view colour slot of links

// What one insertion run has seen so far.
struct InsRun {
    bool inBlock;     // inside an advertisement or list header block
    SInt32 lines;     // lines handled so far
    bool firstEmpty;  // a list header block that began with an empty line
};
InsRun gRun;

RGBColor SlotColor(int slot)
{
    if (!global_pf2 || slot < 0 || slot >= kPf2ColViw)
        return RGBColor{0, 0, 0};
    return global_pf2->col_viw[slot];
}

[[nodiscard]] SInt16 SetStyle(WEStyleMode mode, Style face, const RGBColor &color, WEReference we)
{
    TextStyle ts{};
    ts.tsFace = face;
    ts.tsColor = color;
    return WESetStyle(mode, &ts, we) == noErr ? 0 : kErrMemory;
}

bool Contains(const char *line, SInt32 length, const char *sub)
{
    return PavStdStrStrSiz(line, sub, UInt32(length)) != nullptr;
}

bool IsEmptyLine(const char *line, SInt32 length) { return length == 1 && line[0] == '\r'; }

// A magazine's advertisement sits between a rule line that says "PR" and the
// next rule line.  True when this line closes the block.
bool UpdateMagazine(const char *line, SInt32 length)
{
    if (!Contains(line, length, "----------"))
        return false;
    if (Contains(line, length, "PR")) {
        gRun.inBlock = true;
        return false;
    }
    return true;
}

// A list's header block is the top of the body, at most ten lines, up to and
// including its first empty line; when the body starts with empty lines, the
// block is those lines.  True when this line closes the block.
bool UpdateList(const char *line, SInt32 length)
{
    const bool empty = IsEmptyLine(line, length);
    bool ends = false;
    if (gRun.lines == 0) {
        gRun.inBlock = true;
        gRun.firstEmpty = empty;
    } else if (gRun.firstEmpty) {
        if (!empty)
            gRun.inBlock = false;
    } else if (empty) {
        ends = true;
    }
    if (gRun.lines >= 9)
        ends = true;
    return ends;
}

// The earliest link of the text: a URL wherever it lies, else a
// <local@domain> token (only the first '<' is tried, wherever it is).
const char *NextLink(const char *text, SInt32 length, SInt32 *linkLength, UInt32 *kind)
{
    UInt32 urlLength = 0;
    const char *url = UrlPic(text, length, &urlLength);
    if (url && urlLength > 0) {
        *linkLength = SInt32(urlLength);
        *kind = kWinRedRngAdr;
        return url;
    }
    const char *open = static_cast<const char *>(std::memchr(text, '<', size_t(length)));
    SInt32 tokenLength = 0;
    const char *token = open ? MidPic(open, SInt32(text + length - open), &tokenLength) : nullptr;
    if (!token || tokenLength <= 0)
        return nullptr;
    *linkLength = tokenLength;
    *kind = kWinRedRngMid;
    return token;
}

// Text waiting to be inserted.  Consecutive lines of one level go into the
// pane in one insertion: the result is the same as line by line, and a long
// body costs a few hundred insertions instead of one per line.
struct InsOut {
    WEReference we;
    SInt16 previous = kLvlNone;  // the level whose colour is set; kLvlNone after a link
    const char *text = nullptr;
    SInt32 length = 0;
    SInt16 level = 0;
};

[[nodiscard]] SInt16 SetLevel(InsOut &out, SInt16 level)
{
    if (level == out.previous)
        return 0;
    RGBColor color;
    if (SInt16 err = SetStyle(weDoFace | weDoColor, normal, *WeeInsBdyRcl(&color, level), out.we))
        return err;
    out.previous = level;
    return 0;
}

[[nodiscard]] SInt16 Flush(InsOut &out)
{
    if (out.length <= 0)
        return 0;
    if (SInt16 err = SetLevel(out, out.level))
        return err;
    const SInt32 n = out.length;
    out.length = 0;
    return WEInsert(out.text, n, nullptr, nullptr, out.we) == noErr ? 0 : kErrMemory;
}

[[nodiscard]] SInt16 Queue(InsOut &out, const char *text, SInt32 length, SInt16 level)
{
    if (length <= 0)
        return 0;
    if (out.length > 0 && (level != out.level || text != out.text + out.length)) {
        if (SInt16 err = Flush(out))
            return err;
    }
    if (out.length == 0) {
        out.text = text;
        out.level = level;
    }
    out.length += length;
    return 0;
}

[[nodiscard]] SInt16 InsertWithLinks(PavLst *ranges, UInt32 bodyOffset, const char *line, SInt32 length, SInt16 level, InsOut &out,
                       bool inBlock)
{
    SInt32 linkLength = 0;
    UInt32 kind = 0;
    while (length > 0) {
        const char *link = NextLink(line, length, &linkLength, &kind);
        if (!link)
            break;
        if (SInt16 err = Queue(out, line, SInt32(link - line), level))
            return err;
        if (SInt16 err = Flush(out))
            return err;
        // The link keeps the colour of an advertisement block.
        if (SInt16 err = SetLevel(out, level))
            return err;
        if (ranges && WinRedRngCat(ranges, WEGetTextLength(out.we) - SInt32(bodyOffset), UInt32(linkLength), kind))
            return kErrMemory;
        SInt16 err = inBlock ? SetStyle(weDoFace, underline, RGBColor{}, out.we)
                             : SetStyle(weDoFace | weDoColor, underline, SlotColor(kColLink), out.we);
        if (err)
            return err;
        out.previous = kLvlNone;
        if (WEInsert(link, linkLength, nullptr, nullptr, out.we) != noErr)
            return kErrMemory;
        length -= SInt32(link - line) + linkLength;
        line = link + linkLength;
    }
    return Queue(out, line, length, level);
}

[[nodiscard]] SInt16 InsertLine(PavLst *ranges, UInt32 bodyOffset, const char *line, SInt32 length, SInt16 level, InsOut &out,
                  UInt8 option)
{
    if (!(option & kWeeAdvDetect))
        return InsertWithLinks(ranges, bodyOffset, line, length, level, out, false);
    const bool ends = (option & kWeeAdvList) ? UpdateList(line, length) : UpdateMagazine(line, length);
    const bool inBlock = gRun.inBlock;
    if (inBlock)
        level = kWeeLvlAdv;
    SInt16 err = 0;
    if (!(inBlock && (option & kWeeAdvHide)))
        err = InsertWithLinks(ranges, bodyOffset, line, length, level, out, inBlock);
    if (ends)
        gRun.inBlock = false;
    return err;
}

UInt8 MailboxSwitches(const WinRedRfc *record)
{
    if (!record || !record->smr || !record->smr->owner || !record->smr->owner->mbx)
        return 0;
    return record->smr->owner->mbx->set.adv;
}

}  // namespace

RGBColor *WeeInsBdyRcl(RGBColor *color, SInt16 level)
{
    int slot;
    switch (level) {
    case kWeeLvlAdv: slot = 13; break;
    case kWeeLvlCmt: slot = 3; break;
    case 0: slot = 0; break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: slot = 4 + level; break;
    default: slot = 10; break;
    }
    *color = SlotColor(slot);
    return color;
}

SInt16 WeeInsBdy_level(const char *line, SInt32 length)
{
    if (length <= 0 || line[0] == '\r')
        return 0;
    UInt16 level = 0;
    // The sharp test reads a second byte only when the line has one.
    if (line[0] == '#' || (length >= 2 && TxtIssSrp(line, &level) && level == kTxtQuoSharp))
        return kWeeLvlCmt;
    level = 0;
    const char *p = line;
    SInt32 remaining = length;
    while (TxtIssRch(&p, &level, &remaining)) {
    }
    return SInt16(level);
}

SInt16 WeeIns_line_text(const char *text, SInt32 length, SInt16 level, SInt16 *previous, WEReference we)
{
    InsOut out{we, *previous};
    SInt16 err = SetLevel(out, level);
    *previous = out.previous;
    if (err || length <= 0)
        return err;
    return WEInsert(text, length, nullptr, nullptr, we) == noErr ? 0 : kErrMemory;
}

SInt16 WeeInsBdy(PavLst *ranges, UInt32 bodyOffset, const char *text, SInt32 length, UInt8 option, WEReference we)
{
    if (!text || length <= 0 || !we)
        return 0;
    // Quote marks and links follow the preferences as they are now: the
    // foundation's copies of these two settings are refreshed from them.
    if (global_prf) {
        global_txt_cfg.textCharset = SInt16(FleTxtCstGet());
        global_txt_cfg.urlMoreSchemes = BitTst(global_prf->bits_b, kPrfB_MoreLinks);
    }
    gRun = InsRun{};
    InsOut out{we};
    const char *end = text + length;
    const char *line = text;
    while (line < end) {
        const char *cr = static_cast<const char *>(std::memchr(line, '\r', size_t(end - line)));
        if (!cr)
            break;
        const SInt32 n = SInt32(cr + 1 - line);
        if (SInt16 err = InsertLine(ranges, bodyOffset, line, n, WeeInsBdy_level(line, n), out, option))
            return err;
        gRun.lines++;
        line = cr + 1;
    }
    // A last line without its CR: coloured, but no links and no block.
    if (SInt16 err = Queue(out, line, SInt32(end - line), WeeInsBdy_level(line, SInt32(end - line))))
        return err;
    if (SInt16 err = Flush(out))
        return err;
    return SetStyle(weDoFace | weDoColor, normal, RGBColor{0, 0, 0}, we);
}

SInt16 WeeInsFnt(bool japanese)
{
    const SInt16 font = global_fnt[kFntRed] ? global_fnt[kFntRed]->font : SInt16(0);
    return japanese ? QDJapaneseFont(font) : font;
}

SInt16 WeeInsFntSet(bool japanese, WEReference we)
{
    TextStyle ts{};
    ts.tsFont = WeeInsFnt(japanese);
    return WESetStyle(weDoFont, &ts, we) == noErr ? 0 : kErrMemory;
}

SInt16 WinRedWeeInsFnt(WindowRef window, const char *text, SInt32 length, bool japanese, WEReference we)
{
    if (!japanese)
        return WinRedWeeIns(window, text, length, we);
    SInt16 err = WeeInsFntSet(true, we);
    if (!err)
        err = WinRedWeeIns(window, text, length, we);
    if (!err)
        err = WeeInsFntSet(false, we);
    return err;
}

SInt16 WinRedWeeIns(WindowRef window, const char *text, SInt32 length, WEReference we)
{
    if (!window || !text || length <= 0 || !we)
        return 0;
    SetPortWindowPort(window);
    if (length > kWeeInsBdyMax)
        return WEInsert(text, length, nullptr, nullptr, we) == noErr ? 0 : kErrMemory;
    WinRedRfc *record = WinRedRfcGet(window);
    return WeeInsBdy(record ? record->bdy_rng : nullptr, record ? record->bdy_ofs : 0, text, length,
                     MailboxSwitches(record), we);
}
