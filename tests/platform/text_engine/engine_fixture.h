// A window on the headless host with the text engine's test helpers:
// instances made in its port, text put in and read back, styles read per
// byte.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/text_engine/text_engine.h"
#include "tests/platform/events/host_script.h"

namespace te_test {

constexpr SInt16 kRomanFont = 20;        // DejaVu Sans
constexpr SInt16 kJapaneseFont = 16384;  // Osaka (IPA P Gothic)

inline const char *kWindowTitle = "\x04Text";

inline std::string textOf(WEReference we)
{
    Handle h = WEGetText(we);
    return std::string(*h, size_t(GetHandleSize(h)));
}

inline LongRect longRect(SInt32 top, SInt32 left, SInt32 bottom, SInt32 right)
{
    return LongRect{top, left, bottom, right};
}

// The style of every byte: font, face, size, colour (red only) and object.
struct ByteStyle {
    SInt16 font;
    Style face;
    SInt16 size;
    UInt16 red;
    WEObjectReference object;
    bool operator==(const ByteStyle &o) const
    {
        return font == o.font && face == o.face && size == o.size && red == o.red && object == o.object;
    }
};

inline std::vector<ByteStyle> stylesOf(WEReference we)
{
    std::vector<ByteStyle> out;
    SInt32 len = WEGetTextLength(we);
    for (SInt32 i = 0; i < len;) {
        WERunInfo info;
        WEGetRunInfo(i, &info, we);
        for (SInt32 k = info.runStart; k < info.runEnd; k++)
            out.push_back(ByteStyle{info.runStyle.tsFont, info.runStyle.tsFace, info.runStyle.tsSize,
                                    info.runStyle.tsColor.red, info.runObject});
        i = info.runEnd > i ? info.runEnd : i + 1;
    }
    return out;
}

// A style scrap for `length` bytes in one style.
inline Handle styleScrap(SInt32 length, SInt16 font, Style face, SInt16 size, UInt16 red)
{
    // 'styl': u32 count, then u32 start, i16 font, u8 face, u8 0, i16 size, u16 rgb.
    (void)length;
    std::vector<UInt8> b = {0,
                            0,
                            0,
                            1,
                            0,
                            0,
                            0,
                            0,
                            UInt8(font >> 8),
                            UInt8(font),
                            face,
                            0,
                            UInt8(size >> 8),
                            UInt8(size),
                            UInt8(red >> 8),
                            UInt8(red),
                            0,
                            0,
                            0,
                            0};
    Handle h = NewHandle(Size(b.size()));
    std::copy(b.begin(), b.end(), *h);
    return h;
}

// Runs the event loop until the queue stays empty, handing each event to
// `handle`.
template <typename Handler> void pumpEvents(Handler handle)
{
    EventRecord e;
    for (int idle = 0; idle < 4;) {
        if (!WaitNextEvent(everyEvent, &e, 0, nullptr)) {
            idle++;
            continue;
        }
        idle = 0;
        handle(e);
    }
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_script::fresh();
        Rect bounds{60, 60, 460, 560};
        window = NewCWindow(nullptr, &bounds, reinterpret_cast<ConstStr255Param>(kWindowTitle), kTrue,
                            kWindowDocumentProc, kFirstWindowOfClass, kFalse, nullptr);
        ASSERT_NE(window, nullptr);
        SetPortWindowPort(window);
        EventRecord e;
        for (int i = 0; i < 20 && GetNextEvent(everyEvent, &e); i++)
            if (e.what == updateEvt) {
                BeginUpdate(window);
                EndUpdate(window);
            }
        TextFont(kRomanFont);
        TextSize(12);
        TextFace(0);
    }
    void TearDown() override
    {
        for (WEReference we : made)
            WEDispose(we);
        WMResetForTesting();
    }
    WEReference make(SInt32 width = 300, OptionBits features = weDoUndo | weDoMultipleUndo, SInt32 height = 300)
    {
        LongRect r = longRect(10, 10, 10 + height, 10 + width);
        WEReference we = nullptr;
        EXPECT_EQ(WENew(&r, &r, features, &we), noErr);
        made.push_back(we);
        return we;
    }
    void forget(WEReference we) { made.erase(std::remove(made.begin(), made.end(), we), made.end()); }
    // The global point of a text offset (the middle of its line's height),
    // `dh` pixels right of it.
    static Point at(WEReference we, SInt32 offset, SInt16 dh = 1)
    {
        LongPoint p;
        SInt16 h;
        WEGetPoint(offset, 0, &p, &h, we);
        Point g{SInt16(p.v + h / 2), SInt16(p.h + dh)};
        LocalToGlobal(&g);
        return g;
    }
    static void put(WEReference we, const std::string &text, SInt16 font = kRomanFont, SInt16 size = 12)
    {
        Handle st = styleScrap(SInt32(text.size()), font, 0, size, 0);
        ASSERT_EQ(WEInsert(text.data(), SInt32(text.size()), st, nullptr, we), noErr);
        DisposeHandle(st);
    }

    WindowRef window = nullptr;
    std::vector<WEReference> made;
};

}  // namespace te_test
