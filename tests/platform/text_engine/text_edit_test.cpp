// The small TextEdit record of the rename fields, TedGetStr, and the shell's
// start and end of inline input.
#include "platform/text_engine/text_edit.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/global_records.h"
#include "shell/text_services.h"
#include "platform/system/script.h"
#include "tests/platform/text_engine/engine_fixture.h"

using namespace te_test;
namespace hs = host_script;

namespace {

class TextEdit : public EngineTest {
protected:
    // The fields go first, while the input handlers and the test's own globals are still in place.
    void TearDown() override
    {
        for (TEHandle h : fields)
            TEDispose(h);
        EXPECT_EQ(WEFinishTSM(), noErr);
        global_ges = savedGes;
        EngineTest::TearDown();
    }
    // Keeps the handle for TearDown, so a test must not dispose of it.
    TEHandle field(const Rect &r)
    {
        TEHandle h = TEStyleNew(&r, &r);
        EXPECT_NE(h, nullptr);
        fields.push_back(h);
        return h;
    }
    static std::string text(TEHandle h)
    {
        Handle t = TEGetText(h);
        return std::string(*t, size_t(GetHandleSize(t)));
    }
    std::vector<TEHandle> fields;
    // Read when the fixture is built, before a test points global_ges at a record on its own
    // stack. TearDown puts it back, or the pointer would outlive that record.
    GesGbl *savedGes = global_ges;
};

TEST_F(TextEdit, ARenameFieldEditsLikeAField)
{
    Rect r{20, 20, 36, 200};
    TEHandle h = field(r);
    TESetText("Inbox", 5, h);
    TEActivate(h);
    // An end past the text selects up to its last byte, so the first key typed replaces "Inbox"
    // and the rest follow it.
    TESetSelect(0, 32767, h);
    for (char c : std::string("Work"))
        TEKey(c, 0, h);
    EXPECT_EQ(text(h), "Work");
    // Character 8 is Backspace.
    TEKey(8, 0, h);
    EXPECT_EQ(text(h), "Wor");
    // A click at the start, then Shift-click at the end selects all.
    TEClick(Point{28, 21}, false, h);
    long s, e;
    TEGetSelect(&s, &e, h);
    EXPECT_EQ(s, 0);
    // The true argument extends the selection from the insertion point at 0 to the click near the
    // right edge.
    TEClick(Point{28, 199}, true, h);
    TEGetSelect(&s, &e, h);
    EXPECT_EQ(e, 3);
    TECut(h);
    EXPECT_EQ(text(h), "");
    // The first paste leaves the insertion point after "Wor", so the second one adds to it instead
    // of replacing it.
    TEPaste(h);
    TEPaste(h);
    EXPECT_EQ(text(h), "WorWor");
    TEUpdate(&r, h);
    TEDeactivate(h);
}

TEST_F(TextEdit, TedGetStrCutsAt255BytesBetweenCharacters)
{
    Rect r{20, 20, 36, 32767};
    TEHandle h = field(r);
    std::string roman(300, 'a');
    TESetText(roman.data(), long(roman.size()), h);
    Str255 out;
    TedGetStr(out, h);
    // A Str255 has one length byte and room for 255 more, so 300 letters are cut to 255.
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out + 1), 255), roman.substr(0, 255));
    // Japanese: 254 bytes of kana, then one more kana over the limit.
    TextFont(kJapaneseFont);
    // Made after TextFont, so that this field starts in the Japanese font and its bytes are read
    // in pairs.
    TEHandle j = field(r);
    std::string kana;
    for (int i = 0; i < 128; i++)
        kana += "\x82\xA0";
    TESetText(kana.data(), long(kana.size()), j);
    TedGetStr(out, j);
    // The 128 kana take 256 bytes. Byte 255 would be the first half of the last kana, so the cut
    // falls back to 127 whole ones, 254 bytes.
    EXPECT_EQ(out[0], 254);
    // Missing arguments change nothing.
    out[0] = 7;
    TedGetStr(out, nullptr);
    EXPECT_EQ(out[0], 7);
    // There is nothing to compare here: the call passes by returning.
    TedGetStr(nullptr, h);
}

TEST_F(TextEdit, TsmIntRoutesCompositionsAndTsmFinStopsThem)
{
    GesGbl ges{};
    ges.tsm = 1;
    global_ges = &ges;
    SetSystemLanguage(langJapanese);
    TextFont(kJapaneseFont);
    WEReference we = make();
    WEActivate(we);
    TsmInt();
    EXPECT_EQ(ges.tsm_in_use, 1);
    HostEvent c;
    c.kind = HostEventKind::textEditing;
    c.text = "か";
    c.editStart = 1;
    HostPostEvent(c);
    EventRecord e;
    // Fetching events is what hands the composition to the active instance. The loop runs until
    // the queue is empty and ignores what it gets.
    while (WaitNextEvent(everyEvent, &e, 0, nullptr)) {
    }
    EXPECT_TRUE(WEInInlineSession(we));
    // A composition with empty text ends the inline session.
    c.text = "";
    HostPostEvent(c);
    while (WaitNextEvent(everyEvent, &e, 0, nullptr)) {
    }
    EXPECT_FALSE(WEInInlineSession(we));
    // The same event that opened a session above must now leave the instance alone.
    TsmFin();
    c.text = "か";
    HostPostEvent(c);
    while (WaitNextEvent(everyEvent, &e, 0, nullptr)) {
    }
    EXPECT_FALSE(WEInInlineSession(we));
    // Without input methods the flag stays off.
    ges.tsm = 0;
    TsmInt();
    EXPECT_EQ(ges.tsm_in_use, 0);
    ResetSystemLanguageFromLocale();
}

TEST_F(TextEdit, TsmEvtLeavesKeysAloneWhereNoWindowTakesTheSpaceBar)
{
    // Key code 49 is 0x31, which a key event's message carries in its second byte, above the
    // character.
    hs::key(49, ' ');
    EventRecord e;
    ASSERT_TRUE(hs::next(keyDownMask, &e));
    e.message = 0x3100 | 0xA0;  // what an input method might have made of it
    EXPECT_EQ(TsmEvt(&e), 0);
    // Key code and character both come through unchanged, and the 0 returned above says the event
    // was not taken.
    EXPECT_EQ(e.message & 0xFFFF, 0x31A0u);
    EXPECT_FALSE(WinKeySpc());
}

}  // namespace
