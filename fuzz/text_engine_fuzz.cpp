// Edit scripts run on a text engine instance: each byte picks an operation
// (insert text in a Roman or Japanese style, insert with a style scrap and
// object list taken from the input, delete, select, style, type keys,
// objects, undo, action brackets, stopped recording).  After every operation
// the selection and every line start must lie on a character boundary and
// the destination must be as tall as its lines; every object must be freed
// exactly once when the instance goes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/events/events.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/text_engine/text_engine.h"

namespace {

// Objects seen in the text, and objects freed: an object is freed once, and
// every object seen is freed by the end.  (A freed object's address may come
// back for a new one; one still in the text would be read after its free, which
// the address sanitizer reports.)
std::set<WEObjectReference> gLive, gFreed;

OSErr freeObject(WEObjectReference obj)
{
    if (!gFreed.insert(obj).second)
        std::abort();
    gLive.erase(obj);
    DisposeHandle(WEGetObjectDataHandle(obj));
    return noErr;
}

void noteObjects(WEReference we)
{
    WEObjectReference obj = nullptr;
    for (SInt32 at = WEFindNextObject(-1, &obj, we); at >= 0; at = WEFindNextObject(at, &obj, we)) {
        if (WEGetObjectType(obj) != 'Fobj' && WEGetObjectType(obj) != 0)
            std::abort();
        gFreed.erase(obj);
        gLive.insert(obj);
    }
}

OSErr newObject(Point *size, WEObjectReference)
{
    *size = Point{12, 9};
    return noErr;
}

// A line-break hook that cuts every 7 bytes, whatever lies there: the engine
// must still start every line on a character.
SInt16 everySeventh(const char *, SInt32 length, SInt32 start, SInt32, Fixed *, SInt32 *offset, WEReference)
{
    *offset = std::min(start + 7, length);
    return *offset == length ? smBreakOverflow : smBreakChar;
}

class Input {
public:
    Input(const uint8_t *d, size_t n) : d_(d), n_(n) {}
    bool more() const { return i_ < n_; }
    uint8_t byte() { return i_ < n_ ? d_[i_++] : 0; }
    SInt32 offset(SInt32 len) { return len ? SInt32(((byte() << 8) | byte()) % (len + 1)) : 0; }
    std::string bytes(size_t max)
    {
        size_t n = std::min<size_t>(byte() % (max + 1), n_ - i_);
        std::string s(reinterpret_cast<const char *>(d_ + i_), n);
        i_ += n;
        return s;
    }

private:
    const uint8_t *d_;
    size_t n_;
    size_t i_ = 0;
};

Handle handleOf(const std::string &s)
{
    Handle h = NewHandle(Size(s.size()));
    if (h && !s.empty())
        std::memcpy(*h, s.data(), s.size());
    return h;
}

void check(WEReference we)
{
    SInt32 s, e;
    WEGetSelection(&s, &e, we);
    if (s < 0 || e < s || e > WEGetTextLength(we) || WECharByte(s, we) == 1 || WECharByte(e, we) == 1)
        std::abort();
    SInt32 lines = WECountLines(we), previous = -1;
    for (SInt32 i = 0; i < lines; i++) {
        SInt32 a, b;
        WEGetLineRange(i, &a, &b, we);
        if (a < previous || WECharByte(a, we) == 1)
            std::abort();
        previous = a;
    }
    LongRect d;
    WEGetDestRect(&d, we);
    if (d.bottom - d.top != WEGetHeight(0, lines, we))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    static GWorldPtr world = [] {
        GWorldPtr w = nullptr;
        Rect r{0, 0, 200, 200};
        if (NewGWorld(&w, 0, &r, nullptr, nullptr, 0) != noErr)
            std::abort();
        return w;
    }();
    SetGWorld(world, nullptr);
    Input in(data, size);
    LongRect r{0, 0, 200, SInt32(40 + in.byte())};
    WEReference we = nullptr;
    if (WENew(&r, &r, weDoUndo | weDoMultipleUndo | (in.byte() & 1 ? weDoJapaneseLineBreak : 0), &we) != noErr)
        return 0;
    gLive.clear();
    gFreed.clear();
    // The target looks for memory faults, not for answers.
    (void)WEInstallObjectHandler('Fobj', weDisposeHandler, reinterpret_cast<WEObjectHandlerProcPtr>(freeObject), we);
    // The target looks for memory faults, not for answers.
    (void)WEInstallObjectHandler('Fobj', weNewHandler, reinterpret_cast<WEObjectHandlerProcPtr>(newObject), we);
    WEActivate(we);
    int depth = 0;
    while (in.more()) {
        SInt32 len = WEGetTextLength(we);
        switch (in.byte() % 14) {
        case 0: {
            TextStyle ts{SInt16(in.byte() & 1 ? 16384 : 20), 0, 12, RGBColor{0, 0, 0}};
            (void)WESetStyle(weDoFont, &ts, we);  // on failure the text stays, only its style is not applied
            std::string t = in.bytes(24);
            // At worst (memFullErr) the text is left as it was.
            (void)WEInsert(t.data(), SInt32(t.size()), nullptr, nullptr, we);
            break;
        }
        case 1: {
            std::string t = in.bytes(16), styles = in.bytes(40), soup = in.bytes(40);
            Handle hs = handleOf(styles), ho = handleOf(soup);
            (void)WEInsert(t.data(), SInt32(t.size()), hs, ho, we);  // memFullErr at worst: the text is left as it was
            DisposeHandle(hs);
            DisposeHandle(ho);
            break;
        }
        case 2: (void)WEDelete(we); break;  // the target looks for memory faults, not for answers
        case 3: WESetSelection(in.offset(len), in.offset(len), we); break;
        case 4: {
            TextStyle ts{20, Style(in.byte() & 0x7F), SInt16(1 + in.byte() % 40), RGBColor{0xFFFF, 0, 0}};
            // On failure the text stays, only its style is not applied.
            (void)WESetStyle(WEStyleMode(in.byte() & 0x7F), &ts, we);
            break;
        }
        case 5: WEKey(SInt16(in.byte()), EventModifiers(in.byte() & 1 ? shiftKey : 0), we); break;
        case 6: {
            Handle h = NewHandle(1);
            (void)WEInsertObject('Fobj', h, Point{0, 0}, we);  // the target looks for memory faults, not for answers
            break;
        }
        case 7: (void)WEUndo(we); break;  // the target looks for memory faults, not for answers
        case 8:
            if (depth == 0) {
                (void)WEBeginAction(we);  // fails only for a null instance
                depth++;
            } else {
                (void)WEEndAction(4, we);  // fails only for a null instance
                depth--;
            }
            break;
        case 9:
            if (in.byte() & 1)
                WEStopUndoRecording(we);
            else
                WEBeginUndoRecording(we);
            break;
        case 10: {
            Handle t = NewHandle(0), s = NewHandle(0), o = NewHandle(0);
            SInt32 a = in.offset(len), b = in.offset(len);
            (void)WECopyRange(std::min(a, b), std::max(a, b), t, s, o, we);  // memory faults are looked for, not answers
            (void)WEInsert(*t, SInt32(GetHandleSize(t)), s, o, we);  // memory faults are looked for, not answers
            DisposeHandle(t);
            DisposeHandle(s);
            DisposeHandle(o);
            break;
        }
        case 11: {
            LongRect d;
            WEGetDestRect(&d, we);
            d.right = d.left + 20 + in.byte();
            WESetDestRect(&d, we);
            break;
        }
        case 12: {
            WELineBreakProcPtr hook = (in.byte() & 1) ? everySeventh : nullptr;
            (void)WESetInfo(weLineBreakHook, &hook, we);  // a selector the engine knows, on a live instance
            break;
        }
        default: WEUpdate(nullptr, we); break;
        }
        check(we);
        noteObjects(we);
    }
    WEDispose(we);
    if (!gLive.empty())
        std::abort();
    return 0;
}
