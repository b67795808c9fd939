/*
 * Turns styled text into big-endian byte records and back, and builds copy, cut, paste and
 * restyling on top of that. Copying takes a WEScrap from the instance, writes its spans as a style
 * scrap and an object list, and posts both beside the plain text. Pasting goes the other way: the
 * bytes are parsed into spans that cover the text, objects are remade through the instance's
 * handlers, and the result replaces the selection as one edit. Spans carry lengths while the
 * written records carry start offsets, so both directions keep a running position. Damaged records
 * are skipped or end the parse, and the text still arrives.
 */
#include "platform/text_engine/engine_core.h"
#include "platform/text_engine/engine_drawing.h"
#include "platform/text_engine/line_layout.h"
#include "platform/text_engine/style_scrap.h"

#include <algorithm>
#include <cstring>

#include "platform/events/events.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/fonts.h"
#include "platform/system/script.h"
#include "platform/scrap/scrap.h"

namespace {

// High byte first whatever the machine's own order: 0x1234 goes out as 0x12, 0x34.
void putU16(std::string &out, UInt16 v)
{
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}
void putU32(std::string &out, UInt32 v)
{
    putU16(out, UInt16(v >> 16));
    putU16(out, UInt16(v));
}

// Reads fields from a byte string, refusing to read past its end.
class Reader {
public:
    // Only a reference is kept, so the string must outlive the reader.
    explicit Reader(const std::string &s) : s_(s) {}
    bool u8(UInt8 *v)
    {
        if (pos_ + 1 > s_.size())
            return false;
        *v = UInt8(s_[pos_++]);
        return true;
    }
    // A read that fails part way leaves *v alone but has already used up the bytes it got, so
    // callers stop at the first false and do not retry.
    bool u16(UInt16 *v)
    {
        UInt8 a, b;
        // The || also fixes the order: the high byte is read before the low one.
        if (!u8(&a) || !u8(&b))
            return false;
        *v = UInt16((a << 8) | b);
        return true;
    }
    bool u32(UInt32 *v)
    {
        UInt16 a, b;
        if (!u16(&a) || !u16(&b))
            return false;
        *v = (UInt32(a) << 16) | b;
        return true;
    }
    bool bytes(size_t n, std::string *out)
    {
        // Compared with what is left, not as pos_ + n, so a huge length from a damaged record
        // cannot wrap round. pos_ never passes the size, so the subtraction cannot wrap either.
        if (n > s_.size() - pos_)
            return false;
        *out = s_.substr(pos_, n);
        pos_ += n;
        return true;
    }
    size_t remaining() const { return s_.size() - pos_; }

private:
    const std::string &s_;
    size_t pos_ = 0;
};

// Copies the contents out. A null or emptied handle reads as an empty string, so a caller that
// must tell "absent" from "empty" tests the handle itself.
std::string handleBytes(Handle h)
{
    if (!h || !*h)
        return std::string();
    return std::string(*h, size_t(GetHandleSize(h)));
}

bool setHandleBytes(Handle h, const std::string &bytes)
{
    // A null handle means the caller does not want this part, which counts as success.
    if (!h)
        return true;
    // Resizing may move the block, so *h is read only afterwards, and MemError is asked at once,
    // before another memory call replaces its answer.
    SetHandleSize(h, Size(bytes.size()));
    if (MemError() != noErr)
        return false;
    if (!bytes.empty())
        std::memcpy(*h, bytes.data(), bytes.size());
    return true;
}

// One run as WEWriteStyleScrap lays it out: 4 (start) + 2 (font) + 1 (face) + 1 (pad) + 2 (size) +
// 3 * 2 (color) = 16. It must change together with the writer and the read loop.
constexpr SInt32 kStyleRecordSize = 16;
// An object list that claims more entries than this is ignored as a whole.
constexpr UInt32 kMaxObjects = 1u << 20;

}  // namespace

// Each start is the sum of the lengths before it: spans of 5 and 3 bytes are written with starts 0
// and 5. The total length is not stored; the reader ends the last run at the end of its text. An
// object's span gets an ordinary record here, without the object.
std::string WEWriteStyleScrap(const WEScrap &scrap)
{
    std::string out;
    putU32(out, UInt32(scrap.spans().size()));
    SInt32 at = 0;
    for (const WEStyleSpan &s : scrap.spans()) {
        putU32(out, UInt32(at));
        putU16(out, UInt16(s.style.font));
        out.push_back(char(s.style.face));
        out.push_back(0);
        putU16(out, UInt16(s.style.size));
        putU16(out, s.style.color.red);
        putU16(out, s.style.color.green);
        putU16(out, s.style.color.blue);
        at += s.length;
    }
    return out;
}

// The body is gathered first because the count that precedes it is known only after the walk.
std::string WEWriteObjectList(const WEScrap &scrap, SInt16 destKind)
{
    std::string body;
    UInt32 count = 0;
    SInt32 at = 0;
    for (const WEStyleSpan &s : scrap.spans()) {
        WEObjectReference obj = s.style.object;
        if (obj) {
            // A copy, so a stream handler can write another type into the list without changing
            // the object's own.
            FlavorType type = obj->type;
            std::string data;
            const WEObjectHandlers &h = WEHandlersOf(obj);
            // If the handler fails or no handle can be made, data stays empty and the object is
            // still listed with a data length of 0.
            if (h.streamHandler) {
                Handle out = NewHandle(0);
                if (out && h.streamHandler(destKind, &type, out, obj, nullptr) == noErr)
                    data = handleBytes(out);
                DisposeHandle(out);
            } else {
                data = handleBytes(obj->data);
            }
            putU32(body, UInt32(at));
            putU32(body, type);
            putU16(body, UInt16(obj->size.h));
            putU16(body, UInt16(obj->size.v));
            putU32(body, UInt32(data.size()));
            body += data;
            count++;
        }
        // Spans without an object advance the position too, as offsets count from the start of the
        // text.
        at += s.length;
    }
    std::string out;
    putU32(out, count);
    return out + body;
}

// Never answers null: no object, no owner or an unregistered type gives a shared empty set, so
// callers test just the one handler they need. Otherwise the reference points into the owner's
// table.
const WEObjectHandlers &WEHandlersOf(WEObjectReference obj)
{
    static const WEObjectHandlers none;
    if (!obj || !obj->owner)
        return none;
    auto it = obj->owner->objectHandlers.find(obj->type);
    return it == obj->owner->objectHandlers.end() ? none : it->second;
}

// Takes over `data` in either outcome: the new object holds it, or it is disposed of here, so the
// caller must not free it after a NULL.
WEObjectReference WEMakeObject(WEReference we, FlavorType type, Handle data, Point size)
{
    WEObjectReference obj = new (std::nothrow) OpaqueWEObjectReference;
    if (!obj) {
        DisposeHandle(data);
        return nullptr;
    }
    obj->type = type;
    obj->data = data;
    // Set before WEHandlersOf is called below, which finds the handlers through the owner.
    obj->owner = we;
    obj->size = size;
    if (size.h == 0 && size.v == 0) {
        const WEObjectHandlers &h = WEHandlersOf(obj);
        // 32 by 32 is the size proposed to the handler and the one kept when there is no handler.
        obj->size = Point{32, 32};
        if (h.newHandler) {
            Point proposed = obj->size;
            h.newHandler(&proposed, obj);
            obj->size = proposed;
        }
    }
    // A negative size, from a damaged record or a handler, becomes 0.
    obj->size.h = std::max<SInt16>(obj->size.h, 0);
    obj->size.v = std::max<SInt16>(obj->size.v, 0);
    return obj;
}

// Works in two passes: the style records become spans that cover the text end to end, then each
// object record splits the span holding its byte. The span lengths add up to the text's length
// after either pass.
WEScrap WEScrapFromBytes(WEReference we, const std::string &text, const std::string *styles, const std::string *objects)
{
    SInt32 length = SInt32(text.size());
    WEStyle typing = WEStyleForTyping(we);
    // One style per byte to start with, then runs from the style scrap.
    std::vector<WEStyleSpan> spans;
    // A mono-styled instance ignores the style scrap, so all the text takes the typing style.
    if (styles && WEFeature(we, weFMonoStyled) == false) {
        Reader r(*styles);
        UInt32 count = 0;
        // Dividing avoids an overflow that count * 16 could have. A 36-byte scrap has 32 bytes
        // left after the count, so it may claim 2 runs at most; a larger claim drops the whole
        // scrap.
        if (r.u32(&count) && count <= r.remaining() / kStyleRecordSize) {
            std::vector<std::pair<SInt32, WEStyle>> runs;
            for (UInt32 i = 0; i < count; i++) {
                UInt32 start;
                UInt16 font, size, red, green, blue;
                UInt8 face, pad;
                if (!r.u32(&start) || !r.u16(&font) || !r.u8(&face) || !r.u8(&pad) || !r.u16(&size) || !r.u16(&red) ||
                    !r.u16(&green) || !r.u16(&blue))
                    break;
                // Starts must lie in the text and strictly rise, or the lengths computed below
                // could be zero or negative. Of two records with one start the first wins. A start
                // of 0x80000000 or more turns negative in the cast and is skipped.
                if (SInt32(start) < 0 || SInt32(start) >= length ||
                    (!runs.empty() && SInt32(start) <= runs.back().first))
                    continue;
                WEStyle s;
                s.font = SInt16(font);
                s.face = face;
                // Read as signed, then held to 1..255: 0xFFFF is -1 and becomes 1, while 300
                // becomes 255.
                s.size = SInt16(std::clamp<int>(SInt16(size), 1, 255));
                s.color = RGBColor{red, green, blue};
                runs.emplace_back(SInt32(start), s);
            }
            SInt32 at = 0;
            // For a text of 10 with runs at 3 and 7 this gives 3 bytes of typing style, then 4 and
            // 3 bytes of the runs. A gap can occur only before the first run, since each run ends
            // where the next begins.
            for (size_t i = 0; i < runs.size(); i++) {
                if (runs[i].first > at)
                    spans.push_back(WEStyleSpan{runs[i].first - at, typing});
                SInt32 end = i + 1 < runs.size() ? runs[i + 1].first : length;
                spans.push_back(WEStyleSpan{end - runs[i].first, runs[i].second});
                at = end;
            }
            // Holds only when no run survived, as the last run ends at the text's length.
            if (at < length)
                spans.push_back(WEStyleSpan{length - at, typing});
        }
    }
    // Covers a missing, ignored or rejected style scrap. An empty text keeps no spans.
    if (spans.empty() && length > 0)
        spans.push_back(WEStyleSpan{length, typing});
    // Objects: each takes its byte out of the span that holds it.
    if (objects) {
        Reader r(*objects);
        UInt32 count = 0;
        if (r.u32(&count) && count <= kMaxObjects) {
            for (UInt32 i = 0; i < count; i++) {
                UInt32 offset, type, dataLength;
                UInt16 width, height;
                std::string data;
                // A record cut short ends the list; the objects already placed stay.
                if (!r.u32(&offset) || !r.u32(&type) || !r.u16(&width) || !r.u16(&height) || !r.u32(&dataLength) ||
                    !r.bytes(dataLength, &data))
                    break;
                // An object stands on a 0x01 byte of the text. A record pointing elsewhere is
                // skipped, and the loop goes on with the next, as its bytes have all been read.
                if (SInt32(offset) < 0 || SInt32(offset) >= length || text[offset] != 0x01)
                    continue;
                if (we->objectHandlers.find(type) == we->objectHandlers.end())
                    continue;  // a kind this instance does not show stays a plain byte
                Handle h = NewHandle(Size(data.size()));
                if (!h)
                    continue;
                if (!data.empty())
                    std::memcpy(*h, data.data(), data.size());
                // Point takes the vertical part first, so height comes before width, the reverse
                // of the record. The handle now belongs to WEMakeObject, so nothing is freed here
                // on failure.
                WEObjectReference obj = WEMakeObject(we, type, h, Point{SInt16(height), SInt16(width)});
                if (!obj)
                    continue;
                // Split the span at the offset.
                std::vector<WEStyleSpan> out;
                // A span of 10 with an object at 4 becomes 4 + 1 + 5. At the span's first or last
                // byte the empty piece on that side is left out.
                SInt32 at = 0;
                for (const WEStyleSpan &s : spans) {
                    SInt32 end = at + s.length;
                    if (SInt32(offset) >= at && SInt32(offset) < end) {
                        if (SInt32(offset) > at)
                            out.push_back(WEStyleSpan{SInt32(offset) - at, s.style});
                        // The object's byte keeps the font, face, size and color of the text
                        // around it.
                        WEStyle os = s.style;
                        os.object = obj;
                        out.push_back(WEStyleSpan{1, os});
                        if (end > SInt32(offset) + 1)
                            out.push_back(WEStyleSpan{end - SInt32(offset) - 1, s.style});
                    } else {
                        out.push_back(s);
                    }
                    at = end;
                }
                spans.swap(out);
            }
        }
    }
    return WEScrap(text, std::move(spans));
}

WEScrap WEScrapFromFlavors(WEReference we, const std::string &text, Handle hStyles, Handle hSoup)
{
    std::string styles = handleBytes(hStyles), objects = handleBytes(hSoup);
    // A missing handle is passed as null, an empty one as an empty string; both end in the typing
    // style.
    return WEScrapFromBytes(we, text, hStyles ? &styles : nullptr, hSoup ? &objects : nullptr);
}

// ---------------------------------------------------------------- copying

OSErr WECopyRange(SInt32 rangeStart, SInt32 rangeEnd, Handle hText, Handle hStyles, Handle hSoup, WEReference we)
{
    if (!we)
        return paramErr;
    SInt32 len = we->text.length();
    // The end is clamped from the start up, so a reversed range becomes empty: 8 to 3 in a text of
    // 10 gives 8 to 8.
    rangeStart = std::clamp(rangeStart, SInt32(0), len);
    rangeEnd = std::clamp(rangeEnd, rangeStart, len);
    rangeStart = WEAlignToChar(we, rangeStart);
    rangeEnd = WEAlignToChar(we, rangeEnd);
    WEScrap scrap = WETakeScrap(we, rangeStart, rangeEnd);
    // The handles are filled in turn and the first failure stops the rest, so after memFullErr
    // some may hold the new contents and others the old.
    bool ok = setHandleBytes(hText, scrap.text()) && setHandleBytes(hStyles, WEWriteStyleScrap(scrap)) &&
              setHandleBytes(hSoup, WEWriteObjectList(scrap, weToSoup));
    return ok ? noErr : memFullErr;
}

// The scrap's starts count from the start of the selection, because it is parsed against the
// selected text alone. An empty selection is left alone and is no error.
OSErr WEUseStyleScrap(Handle hStyles, WEReference we)
{
    if (!we || !hStyles)
        return paramErr;
    if (WEFeature(we, weFReadOnly))
        return weReadOnlyErr;
    SInt32 start = we->selStart, end = we->selEnd;
    if (start == end)
        return noErr;
    WEScrap current = WETakeScrap(we, start, end);
    std::string styles = handleBytes(hStyles);
    WEScrap styled = WEScrapFromBytes(we, current.text(), &styles, nullptr);
    // Objects keep their place; only the styles of text change.
    std::vector<WEStyleSpan> spans;
    SInt32 at = 0;
    size_t si = 0;
    SInt32 sAt = 0;
    // Walks both span lists byte by byte: `at` is the place in the selection, and si and sAt name
    // the styled span there and its start. Both lists cover the same text, so si stays in range.
    for (const WEStyleSpan &c : current.spans()) {
        for (SInt32 k = 0; k < c.length; k++, at++) {
            // Steps over spans that end at or before `at`: with styled spans of 4 and 6, reaching
            // at = 4 moves si to 1 and sAt to 4.
            while (si < styled.spans().size() && sAt + styled.spans()[si].length <= at) {
                sAt += styled.spans()[si].length;
                si++;
            }
            WEStyle s = c.style.object ? c.style : styled.spans()[si].style;
            // Neighbours of one style are joined, but an object always gets a span of its own of
            // one byte.
            if (!spans.empty() && spans.back().style == s && !s.object)
                spans.back().length++;
            else
                spans.push_back(WEStyleSpan{1, s});
        }
    }
    WEScrap result(current.text(), std::move(spans));
    // Looked up before the edit, while the lines still match the old text.
    const SInt32 startLine = WELineAt(we, start);
    if (!WEReplaceRange(we, start, end - start, result, WEEditKind::recorded, weAKSetStyle))
        return memFullErr;
    // Redraws to the end of the text, since a new font or size can move the lines below.
    WERedrawEdit(we, startLine, we->text.length());
    WEFlushObjectFrees();
    return noErr;
}

namespace {

// Other programs get the copied text as it is drawn: each run converted by
// the script of its font, when any run's script is not the system's (whose
// conversion PutScrapFlavor gave them already).  An embedded object is a
// picture or a placard, no character: they get nothing for it, where this
// program's own paste reads it back from the objects' flavor.
OSStatus WECopyHostText(ScrapRef ref, const WEScrap &scrap)
{
    const ScriptCode system = GetSystemScript();
    bool mixed = false;
    // One object, or one non-empty span in another script, is enough; empty spans do not count.
    for (const WEStyleSpan &span : scrap.spans())
        mixed = mixed || (span.length > 0 && (span.style.object || QDFontScript(span.style.font) != system));
    if (!mixed)
        return noErr;
    std::string utf8;
    SInt32 at = 0;
    for (const WEStyleSpan &span : scrap.spans()) {
        // Bounded by the text that is left, so substr stays inside it even if the spans ran
        // longer.
        const SInt32 n = std::min(span.length, scrap.length() - at);
        if (n <= 0)
            break;
        if (!span.style.object)
            utf8 += ScrapScriptTextToUTF8(scrap.text().substr(size_t(at), size_t(n)), QDFontScript(span.style.font));
        // An object's byte is passed over here although it added nothing to the output.
        at += n;
    }
    return SetScrapHostText(ref, utf8);
}

}  // namespace

OSErr WECopy(WEReference we)
{
    if (!we)
        return paramErr;
    if (we->selStart == we->selEnd)
        return weEmptySelectionErr;
    // The selection is tested and taken before the clipboard is cleared, so an empty selection
    // leaves the clipboard as it was.
    WEScrap scrap = WETakeScrap(we, we->selStart, we->selEnd);
    (void)ClearCurrentScrap();  // always answers noErr
    ScrapRef ref = nullptr;
    OSStatus err = GetCurrentScrap(&ref);
    if (err != noErr)
        return OSErr(err);
    std::string styles = WEWriteStyleScrap(scrap), objects = WEWriteObjectList(scrap, weToScrap);
    err = PutScrapFlavor(ref, kTypeText, kScrapFlavorMaskNone, Size(scrap.text().size()), scrap.text().data());
    if (err == noErr)
        err = PutScrapFlavor(ref, kTypeStyles, kScrapFlavorMaskNone, Size(styles.size()), styles.data());
    // Objects are marked for the sender only, while the text and styles are open to other
    // programs.
    if (err == noErr)
        err = PutScrapFlavor(ref, kTypeObjects, kScrapFlavorMaskSenderOnly, Size(objects.size()), objects.data());
    if (err == noErr)
        err = WECopyHostText(ref, scrap);
    return OSErr(err);
}

// Copies first, so a failed copy, an empty selection included, leaves the text untouched.
OSErr WECut(WEReference we)
{
    if (!we)
        return paramErr;
    if (WEFeature(we, weFReadOnly))
        return weReadOnlyErr;
    OSErr err = WECopy(we);
    if (err != noErr)
        return err;
    // Replacing with an empty scrap deletes the selection, recorded as a cut.
    return WEReplaceSelection(we, WEScrap(), weAKCut);
}

// Asks for the size, then reads into a buffer of that size, and fails if the length read differs.
// A flavor of size 0 succeeds with an empty string. After a false, *out may have been changed, so
// go by the answer.
static bool readFlavor(ScrapRef ref, FlavorType type, std::string *out)
{
    Size size = 0;
    if (GetScrapFlavorSize(ref, type, &size) != noErr || size < 0)
        return false;
    out->assign(size_t(size), '\0');
    return GetScrapFlavorData(ref, type, &size, out->data()) == noErr && size_t(size) == out->size();
}

// A field with weFEitherScript tries the host's text first and returns from there; otherwise the
// program's own flavors are read, where only the plain text is required.
OSErr WEPaste(WEReference we)
{
    if (!we)
        return paramErr;
    if (WEFeature(we, weFReadOnly))
        return weReadOnlyErr;
    ScrapRef ref = nullptr;
    OSStatus err = GetCurrentScrap(&ref);
    if (err != noErr)
        return OSErr(err);
    std::string host;
    if (WEFeature(we, weFEitherScript) && GetScrapHostText(ref, &host) == noErr) {
        // In a field that holds either script (one style or many) another
        // program's text goes in as typed text would: in the script the field
        // takes for it, what that script lacks named.
        const ScriptCode script = WEScriptForText(we, host.c_str());
        std::string lost;
        const std::string bytes = ScrapUTF8ToScriptText(host, script, &lost);
        ReportLostText(lost.c_str());
        const WEScrap pasted = bytes.empty()
                                   ? WEScrap()
                                   : WEScrap(bytes, {WEStyleSpan{SInt32(bytes.size()), WEStyleForTyping(we)}});
        return WEReplaceSelection(we, pasted, weAKPaste);
    }
    std::string text, styles, objects;
    if (!readFlavor(ref, kTypeText, &text))
        return noTypeErr;
    bool hasStyles = readFlavor(ref, kTypeStyles, &styles);
    bool hasObjects = readFlavor(ref, kTypeObjects, &objects);
    WEScrap scrap = WEScrapFromBytes(we, text, hasStyles ? &styles : nullptr, hasObjects ? &objects : nullptr);
    if (!hasStyles && WEFeature(we, weFMonoStyled) == false) {
        // Text from another program is in the system script: when the typing
        // font reads another script, show it in the system script's font.
        WEStyle typing = WEStyleForTyping(we);
        ScriptCode system = GetSystemScript();
        // Text with no byte of 0x80 or more keeps the typing font, as plain ASCII reads the same
        // in either script.
        bool wide = std::any_of(text.begin(), text.end(), [](char c) { return UInt8(c) >= 0x80; });
        if (wide && QDFontScript(typing.font) != system) {
            typing.font = SInt16(GetScriptVariable(system, smScriptAppFond));
            scrap = WEScrap(text, {WEStyleSpan{SInt32(text.size()), typing}});
        }
    }
    return WEReplaceSelection(we, scrap, weAKPaste);
}
