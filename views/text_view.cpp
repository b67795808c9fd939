#include "views/text_view.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/memory_utils.h"
#include "platform/memory/memory.h"
#include "shell/global_records.h"

SInt16 WeeNew(const LongRect *rect, WEReference *we)
{
    *we = nullptr;
    if (WENew(rect, rect, weDoUseTempMem, we) == noErr && *we)
        return 0;
    if (WENew(rect, rect, 0, we) == noErr && *we)
        return 0;
    *we = nullptr;
    return kErrMemory;
}

void WeeFre(WEReference we)
{
    if (we)
        WEDispose(we);
}

SInt16 WeeFilBlk(SInt16 n, WEReference we)
{
    static const char blanks[kWeeFilBlkMax + 1] = "                                                                 ";
    static_assert(sizeof blanks == kWeeFilBlkMax + 1);
    if (n < 1 || !we)
        return 0;
    if (n > kWeeFilBlkMax)
        n = kWeeFilBlkMax;
    return WEInsert(blanks, n, nullptr, nullptr, we);
}

void WeeAtnRecBgn(WEReference we)
{
    if (!we)
        return;
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    (void)WEBeginAction(we);  // fails only for a null instance
    if (start == end) {
        (void)WEInsert("", 0, nullptr, nullptr, we);  // memFullErr at worst: the text is left as it was
    } else {
        TextStyle none{};
        (void)WESetStyle(0, &none, we);  // on failure the text stays, only its style is not applied
    }
}

void WeeAtnRecEnd(WEReference we)
{
    if (we)
        (void)WEEndAction(kWeeAtnKnd, we);  // fails only for a null instance
}

void WeeSetDrgThh(WEReference we)
{
    SInt32 threshold = kWeeDrgThh;
    if (we)
        (void)WESetInfo(weTranslucencyThreshold, &threshold, we);  // a selector the engine knows, on a live instance
}

Boolean WeeHasObj(WEReference we)
{
    WEObjectReference obj = nullptr;
    return we && WEFindNextObject(-1, &obj, we) >= 0;
}

void WeeDelEcpObj(WEReference we, UInt8 withReturn)
{
    if (!we)
        return;
    // Each stretch of text between objects goes in one deletion.
    SInt32 at = 0;
    for (;;) {
        WEObjectReference obj = nullptr;
        SInt32 next = WEFindNextObject(at - 1, &obj, we);
        SInt32 end = next < 0 ? WEGetTextLength(we) : next;
        if (end > at) {
            WESetSelection(at, end, we);
            (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
        }
        if (next < 0)
            break;
        at++;  // past the object, which now stands at `at`
    }
    if (withReturn && WeeHasObj(we)) {
        WESetSelection(0, 0, we);
        (void)WEInsert("\r", 1, nullptr, nullptr, we);  // memFullErr at worst: the text is left as it was
    }
}

void WeeCrtFit(UInt8 useStart, WindowRef window, const Rect *view, WEReference we, WeeSclPrc scroll)
{
    if (!we || !scroll || !view)
        return;
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    LongPoint lp{};
    SInt16 height = 0;
    WEGetPoint(useStart ? start : end, 0, &lp, &height, we);
    if (height <= 0)
        return;
    // The caret's place stays 32-bit: past 32,767 pixels of text a short
    // point would stop there, and the caret would be left out of view.
    const SInt32 v = lp.v;
    SInt32 amount = 0;
    if (v < view->top) {
        SInt32 lines = (view->top - v) / height + 1;
        amount = lines * height;
    } else if (v + height > view->bottom) {
        SInt32 lines = (v + height - view->bottom) / height + 1;
        amount = -(lines * height);
    } else {
        return;
    }
    if (global_win)
        global_win->scl_amount = UInt32(amount);
    scroll(window, kWeeSclPrtPnd);
}

OSErr WeeDrgHilNon(DragRef, Boolean, WEReference we)
{
    SRefCon window = nullptr;
    if (we)
        (void)WEGetInfo(weRefCon, &window, we);  // a selector the engine knows, on a live instance
    return noErr;
}

void WeeStyGet(Handle *style, WEReference we)
{
    if (*style)
        DisposeHandle(*style);
    *style = PavMemNewHdl(0);
    if (*style && we)
        (void)WECopyRange(0, WEGetTextLength(we), nullptr, *style, nullptr, we);  // memFullErr: the text keeps plain style
}

void WeeStyPut(Handle style, WEReference we)
{
    if (!style || !we)
        return;
    WESetSelection(0, WEGetTextLength(we), we);
    (void)WEUseStyleScrap(style, we);  // a damaged style scrap leaves the text plain
}

void WeeTxtCpy(char **text, WEReference we)
{
    std::free(*text);
    *text = nullptr;
    Handle h = PavMemNewHdl(0);
    if (!h)
        return;
    if (we)
        (void)WECopyRange(0, WEGetTextLength(we), h, nullptr, nullptr, we);  // memFullErr: the copy is empty
    Size length = GetHandleSize(h);
    char *copy = static_cast<char *>(std::malloc(size_t(length) + 1));
    if (copy) {
        if (length > 0)
            std::memcpy(copy, *h, size_t(length));
        copy[length] = '\0';
    }
    *text = copy;
    DisposeHandle(h);
}
