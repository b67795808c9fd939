// The Event Manager on the headless host: the queue and its order, keys and
// the key map, the mouse, mouse-moved events, suspend and resume, timing,
// and the Carbon wheel handlers.
#include "platform/events/events.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/quickdraw/regions.h"
#include "platform/system/date_time.h"
#include "platform/system/script.h"
#include "tests/platform/events/host_script.h"

namespace hs = host_script;

namespace {

// The tests put input into the Event Manager in two ways: PostEvent and PostEventRecord place
// records straight in its queue, while the host_script helpers post host events to the headless
// driver, which come out translated when a test asks for the next event. Checks then read the
// kind, message, place, modifiers and time of each record taken. SetUp drains the host and resets
// the screen, windows and queue, so a test starts with nothing waiting. TearDown puts the system
// language back to English, because typed text is converted by it and some tests switch it.
// Handlers that a test installs are removed by that test.
class Events : public ::testing::Test {
protected:
    void SetUp() override { hs::fresh(); }
    void TearDown() override { SetSystemLanguage(langEnglish); }
};

// A key event's message holds the character in its low byte and the key code in the byte above:
// 0x2D6E is key code 0x2D with 'n' (0x6E).
UInt8 charOf(const EventRecord &e) { return UInt8(e.message & charCodeMask); }
UInt16 keyOf(const EventRecord &e) { return UInt16((e.message & keyCodeMask) >> 8); }

// The key map is read as bytes with the lowest bit first: code 56 is byte 7, bit 0, and code 58 is
// byte 7, bit 2.
bool keyDownIn(const KeyMap keys, UInt16 code) { return (keys[code >> 3] >> (code & 7)) & 1; }

}  // namespace

TEST_F(Events, PostedEventsComeInOrderAndByMask)
{
    ASSERT_EQ(PostEvent(keyDown, 'a'), noErr);
    ASSERT_EQ(PostEvent(mouseDown, 0), noErr);
    ASSERT_EQ(PostEvent(keyDown, 'b'), noErr);
    EventRecord e;
    ASSERT_TRUE(EventAvail(everyEvent, &e));
    EXPECT_EQ(e.what, keyDown) << "EventAvail shows the first without taking it";
    // The click is second in the queue; taking it by mask must leave 'a' and 'b' behind in their
    // order.
    ASSERT_TRUE(GetNextEvent(mDownMask, &e));
    EXPECT_EQ(e.what, mouseDown) << "the mask skips the key";
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(charOf(e), 'a');
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(charOf(e), 'b');
    // An empty queue answers false but still fills in the record, as a null event.
    EXPECT_FALSE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, nullEvent);
}

TEST_F(Events, PostEventRefusesEventsOnlyTheSystemMakes)
{
    for (EventKind k : {nullEvent, updateEvt, activateEvt})
        EXPECT_EQ(PostEvent(k, 0), evtNotEnb) << k;
    EventRecord hl{};
    hl.what = kHighLevelEvent;
    hl.message = FOUR_CHAR_CODE("aevt");
    // A high-level event is posted as a whole record, and unlike the three kinds above it is
    // accepted.
    EXPECT_EQ(PostEventRecord(&hl), noErr);
    EventRecord e;
    EXPECT_FALSE(GetNextEvent(everyEvent & ~highLevelEventMask, &e)) << "high-level events need their mask";
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, kHighLevelEvent);
}

TEST_F(Events, FlushEventsStopsAtTheStopMask)
{
    EXPECT_EQ(PostEvent(keyDown, '1'), noErr);
    EXPECT_EQ(PostEvent(mouseDown, 0), noErr);
    EXPECT_EQ(PostEvent(keyDown, '2'), noErr);
    // The first mask says what to remove, the second where to stop. The walk removes '1', meets
    // the mouse-down and ends there, so '2' is never reached.
    FlushEvents(keyDownMask, mDownMask);
    EventRecord e;
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, mouseDown) << "the key before the stop is gone";
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(charOf(e), '2') << "the key after the stop stays";

    EventRecord hl{};
    hl.what = kHighLevelEvent;
    EXPECT_EQ(PostEventRecord(&hl), noErr);
    EXPECT_EQ(PostEvent(keyDown, '3'), noErr);
    // A stop mask of 0 lets the walk run through the whole queue, so '3' goes although it stands
    // behind the high-level event.
    FlushEvents(everyEvent, 0);
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    EXPECT_EQ(e.what, kHighLevelEvent) << "an Apple event waiting is not flushed";
    EXPECT_FALSE(GetNextEvent(everyEvent, &e));
}

TEST_F(Events, AFullQueueDropsItsOldestLowLevelEvent)
{
    EventRecord hl{};
    hl.what = kHighLevelEvent;
    EXPECT_EQ(PostEventRecord(&hl), noErr);
    // With the high-level event already waiting, 300 keys overfill the queue. It ends with 255
    // keys and that event, 256 in all, so 45 keys were dropped. Dropped oldest first, those are 0
    // to 44, and the first key left carries 45.
    for (int i = 0; i < 300; i++)
        EXPECT_EQ(PostEvent(keyDown, EventMessage(i & 0xFF)), noErr);
    EventRecord e;
    ASSERT_TRUE(GetNextEvent(keyDownMask, &e));
    EXPECT_NE(charOf(e), 0) << "the first keys gave way";
    // Starts at 1 for the key already taken above.
    int keys = 1;
    while (GetNextEvent(keyDownMask, &e))
        keys++;
    EXPECT_EQ(keys, 255);
    EXPECT_TRUE(GetNextEvent(highLevelEventMask, &e)) << "the Apple event stayed";
}

TEST_F(Events, ClicksCarryPlaceAndButtonState)
{
    // A Point lists v before h, so this press is at v 200, h 300.
    hs::down(Point{200, 300});
    hs::up(Point{205, 310});
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask | mUpMask, &e));
    EXPECT_EQ(e.what, mouseDown);
    EXPECT_EQ(e.where.h, 300);
    EXPECT_EQ(e.where.v, 200);
    // The btnState bit is set while the button is up, so a press must arrive with it clear and a
    // release with it set.
    EXPECT_EQ(e.modifiers & btnState, 0) << "the button is down";
    ASSERT_TRUE(hs::next(mDownMask | mUpMask, &e));
    EXPECT_EQ(e.what, mouseUp);
    EXPECT_EQ(e.where.h, 310);
    EXPECT_NE(e.modifiers & btnState, 0);
    Point p;
    GetGlobalMouse(&p);
    EXPECT_EQ(p.h, 310);
    EXPECT_FALSE(Button());
}

TEST_F(Events, KeysCarryTheirCodeAndCharacter)
{
    // Each row is one key press as the host reports it, and the single character it must give. A
    // text sent after the key decides the character; without text, the host's character is used if
    // there is one, and otherwise the key code and modifiers decide. So control-K with no host
    // character gives 0x0B ('K', 0x4B, with only its low five bits kept), while control-T named
    // 't' by the host stays 't'. The é arrives as two UTF-8 bytes and leaves as the one Mac Roman
    // byte 0x8E.
    struct Case {
        const char *what;
        UInt16 code;
        // 0 where the host names no character for the key.
        UInt8 hostChar;
        UInt16 modifiers;
        std::string text;  // text the host sends after the key
        UInt8 wantChar;
    } cases[] = {
        {"return", kVK_Return, 0x0D, 0, "", 0x0D},
        {"typed letter", kVK_ANSI_A, 0, 0, "a", 'a'},
        {"shifted letter", kVK_ANSI_A, 0, kHostShiftKey, "A", 'A'},
        {"accented text", kVK_ANSI_E, 0, 0, "\xC3\xA9", 0x8E},
        {"command-N without text", kVK_ANSI_N, 0, kHostCmdKey, "", 'n'},
        {"command-shift-[", kVK_ANSI_LeftBracket, 0, kHostCmdKey | kHostShiftKey, "", '{'},
        {"control-K", kVK_ANSI_K, 0, kHostControlKey, "", 0x0B},
        {"F3", kVK_F3, 0x10, 0, "", 0x10},
        {"letter without text", kVK_ANSI_Q, 0, 0, "", 'q'},
        // The sdl2 driver names the unshifted character of a letter key and
        // then sends its text: one character, the text's.
        {"letter named by the host, then its text", kVK_ANSI_H, 'h', 0, "h", 'h'},
        {"shifted letter named by the host", kVK_ANSI_T, 't', kHostShiftKey, "T", 'T'},
        {"space named by the host", kVK_Space, ' ', 0, " ", ' '},
        {"control-T named by the host", kVK_ANSI_T, 't', kHostControlKey, "", 't'},
    };
    for (const Case &c : cases) {
        hs::key(c.code, c.hostChar, c.modifiers);
        // The text is posted before any event is taken, so that the key and its text are both
        // waiting when the key-down is made.
        if (!c.text.empty())
            hs::text(c.text);
        EventRecord e;
        ASSERT_TRUE(hs::next(keyDownMask, &e)) << c.what;
        EXPECT_EQ(charOf(e), c.wantChar) << c.what;
        EXPECT_EQ(keyOf(e), c.code) << c.what;
        // The host's modifier bits are compared directly with the Event Manager's, so the two sets
        // must share their values. The mask leaves out the button bit, which hs::key adds to every
        // key.
        EXPECT_EQ(e.modifiers & (cmdKey | shiftKey | controlKey), c.modifiers) << c.what;
        hs::keyUp(c.code, c.hostChar, 0);
        ASSERT_TRUE(hs::next(keyUpMask, &e)) << c.what;
        // By now the key-up has been taken, so a second key-down made from the host's character or
        // its text would show here.
        EXPECT_FALSE(GetNextEvent(keyDownMask, &e)) << c.what << ": one event per key";
    }
}

TEST_F(Events, RepeatsBecomeAutoKeyEvents)
{
    hs::key(kVK_ANSI_J, 'j');
    // The last argument marks the event as a repeat. One press and two repeats must give one
    // key-down and two auto-keys; the second auto-key is left for the mask checks below.
    hs::key(kVK_ANSI_J, 'j', 0, true);
    hs::key(kVK_ANSI_J, 'j', 0, true);
    EventRecord e;
    ASSERT_TRUE(hs::next(keyDownMask | autoKeyMask, &e));
    EXPECT_EQ(e.what, keyDown);
    ASSERT_TRUE(hs::next(keyDownMask | autoKeyMask, &e));
    EXPECT_EQ(e.what, autoKey);
    EXPECT_EQ(charOf(e), 'j');
    EXPECT_FALSE(GetNextEvent(keyDownMask, &e)) << "an auto-key is not a key-down";
    ASSERT_TRUE(GetNextEvent(autoKeyMask, &e));
    EXPECT_GT(LMGetKeyThresh(), 0);
    EXPECT_GT(LMGetKeyRepThresh(), 0);
}

TEST_F(Events, GetKeysShowsKeysAndModifiersHeldNow)
{
    // Only the S key is posted. Shift and Option reach the key map from the modifiers that its
    // event carries.
    hs::key(kVK_ANSI_S, 's', kHostShiftKey | kHostOptionKey);
    EventRecord e;
    ASSERT_TRUE(hs::next(keyDownMask, &e));
    KeyMap keys;
    GetKeys(keys);
    EXPECT_TRUE(keyDownIn(keys, kVK_ANSI_S));
    EXPECT_TRUE(keyDownIn(keys, kVK_Shift)) << "Shift (56) as the shell reads it";
    EXPECT_TRUE(keyDownIn(keys, kVK_Option)) << "Option (58)";
    EXPECT_FALSE(keyDownIn(keys, kVK_Control));
    EXPECT_FALSE(keyDownIn(keys, kVK_ANSI_A));
    // The release carries no modifiers, which must clear Shift from the map together with S.
    hs::keyUp(kVK_ANSI_S, 's', 0);
    ASSERT_TRUE(hs::next(keyUpMask, &e));
    GetKeys(keys);
    EXPECT_FALSE(keyDownIn(keys, kVK_ANSI_S));
    EXPECT_FALSE(keyDownIn(keys, kVK_Shift));
}

// The bytes of the key-down events that typing `utf8` through the host gives.
std::string TypedBytes(const std::string &utf8)
{
    hs::text(utf8);
    std::string got;
    EventRecord e;
    // One event brings one byte, so a two-byte character comes as two key-downs. Three calls
    // without a key-down count as the end of the text.
    while (hs::next(keyDownMask, &e, 3))
        got.push_back(char(charOf(e)));
    return got;
}

// The text a person types reaches the program in the system script's bytes;
// compared with what iconv(1) makes of the same text.
TEST_F(Events, TypedTextIsInTheSystemScriptAsIconvConvertsIt)
{
    // The first text is eight characters and must give eight bytes. The second has three two-byte
    // characters, a half-width one that takes a single byte, and three ASCII bytes, ten in all.
    struct Case {
        LangCode language;
        const char *iconvName;
        std::string utf8;
    } cases[] = {
        {langEnglish, "MACINTOSH", "caf\xC3\xA9 \xC3\xBC\xC3\x9F\xE2\x80\xA6"},
        {langJapanese, "CP932", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xEF\xBD\xB1 ok"},
    };
    for (const Case &c : cases) {
        SetSystemLanguage(c.language);
        const std::string got = TypedBytes(c.utf8);
        // The text stands between single quotes in a shell command, so a case must not contain a
        // single quote.
        std::string cmd = "printf '%s' '" + c.utf8 + "' | iconv -f UTF-8 -t " + c.iconvName;
        FILE *p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string want;
        char buf[256];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            want.append(buf, n);
        // The status of a pipeline is that of its last command, so this fails when iconv is not
        // there or cannot convert the text.
        ASSERT_EQ(pclose(p), 0) << cmd;
        EXPECT_EQ(got, want) << c.iconvName;
    }
}

// The lost-text handler is given only the text, with no pointer of the caller's, so it has to
// record into a global. Each call adds one entry, which lets a comparison of the whole vector
// check the number of reports as well as their text.
std::vector<std::string> gLost;
void RecordLost(const char *utf8) { gLost.push_back(utf8); }

// Characters the system script has no code for are left out of typed text,
// and each text that lost some reports them once, each character once;
// without the program's handler the host beeps instead.
TEST_F(Events, TypedCharactersTheScriptLacksAreReportedOncePerText)
{
    // In the first row ó becomes 0x97 and ∞ becomes 0xB0, and both spaces stay. The report lists
    // ż, ł, ć and the emoji in the order first met, and the second ż is not listed again.
    struct Case {
        LangCode language;
        std::string utf8, kept, lost;
    } cases[] = {
        {langEnglish, "za\u017C\u00F3\u0142\u0107 \U0001F600 \u017C\u221E", "za\x97  \xB0",
         "\u017C\u0142\u0107\U0001F600"},
        // Latin-1 letters Mac Roman lacks are kept in the codes the Latin-1
        // table gives them, whose Mac Roman signs have none.
        {langEnglish, "\u00DE\u00F3r\u00F0ur \u00BD \u03C0 \uFB01", "\xDE\x97r\xF0ur \xBD  ", "\u03C0\uFB01"},
        {langJapanese, "\u65E5\u672C \u00E9\U0001F600\u00E9", "\x93\xFA\x96\x7B ", "\u00E9\U0001F600"},
        {langEnglish, "caf\u00E9 \u221A \u20AC", "caf\x8E \xC3 \xDB", ""},
    };
    SetLostTextHandler(RecordLost);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utf8);
        SetSystemLanguage(c.language);
        gLost.clear();
        EXPECT_EQ(TypedBytes(c.utf8), c.kept);
        // A row with nothing lost expects no call at all, not a call with an empty text.
        EXPECT_EQ(gLost, c.lost.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.lost});
    }
    // The handler outlives a single test, so it is taken out here, which also sets up the beep
    // check.
    SetLostTextHandler(nullptr);
    const long beeps = HostHeadless()->beepCount();
    hs::text("\u0142");
    EventRecord e;
    // The only character typed is lost, so no key-down may come, not even an empty one.
    EXPECT_FALSE(hs::next(keyDownMask, &e, 3));
    EXPECT_EQ(HostHeadless()->beepCount(), beeps + 1);
}

ScriptCode gReceiverScript = smRoman;
// Ignores its argument and answers with whatever script the current case has put in
// gReceiverScript.
ScriptCode ReceiverScript(const char *) { return gReceiverScript; }

// Typed text goes into the script of the text that has the keyboard, as the
// program's handler names it, whatever the system script: Japanese into a
// Shift_JIS field of a Roman set-up, Latin letters into a Mac Roman field of
// a Japanese one.  A handler that names no script the program keeps leaves
// the system script's.
TEST_F(Events, TypedTextGoesInTheScriptOfItsReceiver)
{
    // In the first row the four full-width characters take eight bytes, and é is lost although the
    // system script, Roman, has it. In the last row 7 is no script the program keeps, so the
    // Japanese system script applies and both characters are kept.
    struct Case {
        LangCode language;
        ScriptCode receiver;
        std::string utf8, kept, lost;
    } cases[] = {
        {langEnglish, smJapanese, "（続き）caf\u00E9", "\x81\x69\x91\xB1\x82\xAB\x81\x6A" "caf", "\u00E9"},
        {langJapanese, smRoman, "Zo\u00EB 様", "Zo\x91 ", "様"},
        {langEnglish, smRoman, "日本 ok", " ok", "日本"},
        {langJapanese, 7, "日本", "\x93\xFA\x96\x7B", ""},
    };
    // Only the last member, which names the receiver's script, is set. The table is static, so the
    // pointer handed over stays valid for as long as the program runs.
    static const HostInputHandlers handlers{nullptr, nullptr, nullptr, ReceiverScript};
    SetHostInputHandlers(&handlers);
    SetLostTextHandler(RecordLost);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utf8);
        SetSystemLanguage(c.language);
        gReceiverScript = c.receiver;
        gLost.clear();
        EXPECT_EQ(TypedBytes(c.utf8), c.kept);
        EXPECT_EQ(gLost, c.lost.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.lost});
    }
    SetLostTextHandler(nullptr);
    // Without this, later tests would still have their typed text converted by gReceiverScript.
    SetHostInputHandlers(nullptr);
}

TEST_F(Events, MouseMovedComesOnceWhenTheMouseLeavesTheRegion)
{
    RgnHandle region = NewRgn();
    // The sides are top, left, bottom and right, so the region is a square from 100 to 200 in both
    // directions; h 250 below is outside it, to the right.
    Rect r{100, 100, 200, 200};
    RectRgn(region, &r);
    hs::move(Point{150, 150});
    EventRecord e;
    EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 0, region));
    EXPECT_EQ(e.what, nullEvent) << "inside the region: a null event";
    hs::move(Point{150, 250});
    ASSERT_TRUE(WaitNextEvent(everyEvent, &e, 0, region));
    EXPECT_EQ(e.what, osEvt);
    // The top byte of an osEvt message tells which kind it is; mouse-moved and suspend or resume
    // share the one event kind.
    EXPECT_EQ(e.message >> 24, mouseMovedMessage);
    EXPECT_EQ(e.where.h, 250);
    EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 0, region)) << "the same place is reported once";
    hs::move(Point{160, 260});
    EXPECT_TRUE(WaitNextEvent(everyEvent, &e, 0, region)) << "a new place outside";
    EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 0, nullptr)) << "no region, no mouse-moved events";
    EXPECT_FALSE(WaitNextEvent(everyEvent & ~osMask, &e, 0, region)) << "not without osMask";
    DisposeRgn(region);
}

TEST_F(Events, FocusChangesBecomeSuspendAndResume)
{
    hs::simple(HostEventKind::focusLost);
    hs::simple(HostEventKind::focusGained);
    EventRecord e;
    ASSERT_TRUE(hs::next(osMask, &e));
    EXPECT_EQ(e.message >> 24, suspendResumeMessage);
    // Suspend and resume have the same top byte, and only resumeFlag tells them apart.
    EXPECT_EQ(e.message & resumeFlag, 0u) << "suspend";
    ASSERT_TRUE(hs::next(osMask, &e));
    EXPECT_EQ(e.message & resumeFlag, resumeFlag) << "resume";
    EXPECT_TRUE(IsProgramInForeground());
}

TEST_F(Events, WaitNextEventSleepsForItsTicksWhenNothingComes)
{
    EventRecord e;
    // Six ticks of a sixtieth of a second are 100 ms; the lower bound below allows one tick for
    // rounding.
    UInt32 before = TickCount();
    EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 6, nullptr));
    UInt32 slept = TickCount() - before;
    EXPECT_GE(slept, 5u);
    // Bounds are generous (a loaded machine may not run us for a while);
    // each still tells the right answer from the wrong one.
    EXPECT_LT(slept, 600u) << "the sleep ends when its ticks are over";
    before = TickCount();
    EXPECT_EQ(PostEvent(keyDown, 'x'), noErr);
    // The key is already queued when the call begins, so none of the 3600 ticks should be slept.
    EXPECT_TRUE(WaitNextEvent(everyEvent, &e, 3600, nullptr));
    EXPECT_LT(TickCount() - before, 600u) << "an event ends the minute's sleep at once";
}

TEST_F(Events, ClicksWithinTheDoubleClickTimeAndAfterIt)
{
    UInt32 dbl = GetDblTime();
    // The bounds are a tenth of a second and five seconds.
    EXPECT_GE(dbl, 6u);
    EXPECT_LE(dbl, 300u);
    // Each click posts a press and a release; asking with mDownMask alone passes over the
    // releases.
    hs::click(Point{50, 50});
    hs::click(Point{50, 52});
    EventRecord first, second;
    ASSERT_TRUE(hs::next(mDownMask, &first));
    ASSERT_TRUE(hs::next(mDownMask, &second));
    EXPECT_LT(second.when - first.when, dbl) << "back to back: a double click";
    // Turns ticks into milliseconds and adds 50 ms against rounding: a time of 30 ticks sleeps for
    // 550 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(dbl * 1000 / 60 + 50));
    hs::click(Point{50, 52});
    EventRecord third;
    ASSERT_TRUE(hs::next(mDownMask, &third));
    EXPECT_GE(third.when - second.when, dbl) << "after the double-click time: a new click";
}

TEST_F(Events, AnEventCarriesTheTimeItHappenedNotTheTimeItWasTaken)
{
    hs::click(Point{60, 60});
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    UInt32 age = TickCount() - e.when;
    // Two ticks below the expected 15, to leave room for rounding at both ends.
    EXPECT_GE(age, 13u) << "a quarter of a second is 15 ticks";
    // Generous upper bound: a loaded machine may oversleep, but an event stamped
    // when taken would be far younger than the 13 ticks above.
    EXPECT_LE(age, 120u);
}

TEST_F(Events, StillDownAndWaitMouseMovedFollowTheButton)
{
    Point start{300, 300};
    hs::down(start);
    hs::move(Point{301, 301});
    hs::move(Point{310, 300});
    hs::up(Point{310, 300});
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    EXPECT_TRUE(StillDown());
    // The first move is one pixel off in each direction and does not count; the second, at v 310,
    // does.
    EXPECT_TRUE(WaitMouseMoved(start)) << "10 pixels away before the release";
    EXPECT_FALSE(StillDown());
    EXPECT_FALSE(WaitMouseUp()) << "the release is taken out of the queue";
    EXPECT_FALSE(GetNextEvent(mUpMask, &e));

    // Here the mouse strays only one pixel down and two across before the release, so the wait
    // must end with the release and answer false.
    hs::down(start);
    hs::move(Point{301, 302});
    hs::up(Point{301, 302});
    ASSERT_TRUE(hs::next(mDownMask, &e));
    EXPECT_FALSE(WaitMouseMoved(start)) << "released within the slop";
}

TEST_F(Events, AHeadlessTrackingLoopEndsWhenThePostedInputDoes)
{
    // No release is ever posted. Once the input has run out the headless host has to count the
    // button as up, or any loop on StillDown would hang the test.
    hs::down(Point{10, 10});
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    int turns = 0;
    // The cap of 100 turns makes a failure show as a wrong count instead of an endless loop.
    while (StillDown() && turns < 100)
        turns++;
    EXPECT_LT(turns, 5);
    EXPECT_FALSE(Button());
}

// ---------------------------------------------------------------- Carbon handlers

namespace {

// Handed to the handlers as their user data. The axis starts at 99 so that a handler that stored
// nothing is noticed.
struct WheelSeen {
    int calls = 0;
    EventMouseWheelAxis axis = 99;
    SInt32 delta = 0;
    OSStatus answer = noErr;
};

// Runs inside EventsPumpHost. It reads the axis and delta into the WheelSeen record, and also
// checks that GetEventParameter refuses a wrong type and a buffer that is too small.
OSStatus wheelHandler(EventHandlerCallRef, EventRef event, void *data)
{
    auto *seen = static_cast<WheelSeen *>(data);
    seen->calls++;
    EXPECT_EQ(GetEventClass(event), kEventClassMouse);
    EXPECT_EQ(GetEventKind(event), UInt32(kEventMouseWheelMoved));
    EXPECT_EQ(GetEventParameter(event, kEventParamMouseWheelAxis, typeMouseWheelAxis, nullptr, sizeof seen->axis,
                                nullptr, &seen->axis),
              noErr);
    EXPECT_EQ(GetEventParameter(event, kEventParamMouseWheelDelta, typeSInt32, nullptr, sizeof seen->delta, nullptr,
                                &seen->delta),
              noErr);
    SInt32 wrongSize;
    EXPECT_EQ(
        GetEventParameter(event, kEventParamMouseWheelAxis, typeSInt32, nullptr, sizeof wrongSize, nullptr, &wrongSize),
        eventParameterNotFoundErr)
        << "the axis is not a long";
    UInt8 small;
    // One byte cannot hold an SInt32, so the call must fail and not write past the buffer.
    EXPECT_EQ(GetEventParameter(event, kEventParamMouseWheelDelta, typeSInt32, nullptr, 1, nullptr, &small), paramErr);
    return seen->answer;
}

// Counts the call and hands the event to the handler installed before it, returning that handler's
// answer as its own.
OSStatus passOn(EventHandlerCallRef call, EventRef event, void *data)
{
    static_cast<WheelSeen *>(data)->calls++;
    return CallNextEventHandler(call, event);
}

}  // namespace

TEST_F(Events, WheelOverTheDesktopReachesTheApplicationHandlers)
{
    // The handlers keep pointers to these locals, so both must be removed before the test returns.
    WheelSeen older, newer;
    EventTypeSpec spec{kEventClassMouse, kEventMouseWheelMoved};
    EventHandlerRef olderRef = nullptr, newerRef = nullptr;
    ASSERT_EQ(
        InstallEventHandler(GetApplicationEventTarget(), NewEventHandlerUPP(wheelHandler), 1, &spec, &older, &olderRef),
        noErr);
    ASSERT_EQ(InstallEventHandler(GetApplicationEventTarget(), NewEventHandlerUPP(passOn), 1, &spec, &newer, &newerRef),
              noErr);
    // The helper takes the vertical turn first, then the horizontal. The sign is reversed on both
    // axes: 3 arrives as -3 on Y, and -2 below arrives as 2 on X.
    hs::wheel(Point{400, 400}, 3);
    EventsPumpHost();
    EXPECT_EQ(newer.calls, 1) << "the newest handler first";
    EXPECT_EQ(older.calls, 1) << "reached through CallNextEventHandler";
    EXPECT_EQ(older.axis, kEventMouseWheelAxisY);
    EXPECT_EQ(older.delta, -3) << "down the page is negative";
    hs::wheel(Point{400, 400}, 0, -2);
    EventsPumpHost();
    EXPECT_EQ(older.axis, kEventMouseWheelAxisX);
    EXPECT_EQ(older.delta, 2);
    EXPECT_EQ(RemoveEventHandler(newerRef), noErr);
    EXPECT_EQ(RemoveEventHandler(olderRef), noErr);
    EXPECT_EQ(RemoveEventHandler(olderRef), paramErr) << "already removed";
    hs::wheel(Point{400, 400}, 1);
    EventsPumpHost();
    // Still the two calls from the earlier turns; the third turn met no handler.
    EXPECT_EQ(older.calls, 2);
    EXPECT_EQ(InstallEventHandler(nullptr, wheelHandler, 1, &spec, &older, nullptr), paramErr);
}

TEST_F(Events, TrackMouseLocationReportsDragsAndTheRelease)
{
    hs::down(Point{100, 100});
    hs::move(Point{100, 100});
    hs::move(Point{120, 130});
    hs::up(Point{125, 140});
    EventRecord e;
    ASSERT_TRUE(hs::next(mDownMask, &e));
    std::vector<MouseTrackingResult> seen;
    Point where{0, 0};
    // Bounded at ten turns, so a tracker that never reports the release cannot hang the test.
    for (int i = 0; i < 10; i++) {
        MouseTrackingResult r;
        ASSERT_EQ(TrackMouseLocation(nullptr, &where, &r), noErr);
        seen.push_back(r);
        if (r == kMouseTrackingMouseUp)
            break;
    }
    ASSERT_EQ(seen.size(), 2u) << "the move to where it was is no move";
    EXPECT_EQ(seen[0], kMouseTrackingMouseDragged);
    EXPECT_EQ(seen[1], kMouseTrackingMouseUp);
    // The place reported with the release is the release's own, v 125 and h 140, not that of the
    // last drag.
    EXPECT_EQ(where.h, 140);
    EXPECT_EQ(where.v, 125);
    EXPECT_FALSE(GetNextEvent(mUpMask, &e)) << "the release is the tracker's";
}

TEST_F(Events, KeyTranslateGivesTheCharacterOfAKeyWithModifiers)
{
    // The key code goes in the low byte and the modifiers in the bits above it, so Shift-K is 0x28
    // | 0x0200 = 0x0228. A modifier key by itself gives no character, hence the 0 for Command.
    struct Case {
        UInt16 code;
        EventModifiers modifiers;
        UInt8 want;
    } cases[] = {
        {kVK_ANSI_K, 0, 'k'},
        {kVK_ANSI_K, shiftKey, 'K'},
        {kVK_ANSI_K, alphaLock, 'K'},
        {kVK_ANSI_K, controlKey, 0x0B},
        {kVK_ANSI_1, shiftKey, '!'},
        {kVK_Return, 0, 0x0D},
        {kVK_F1, 0, 0x10},
        {kVK_Command, 0, 0},
    };
    for (const Case &c : cases) {
        // The state carries over between calls, so each case starts it afresh at 0.
        UInt32 state = 0;
        EXPECT_EQ(KeyTranslate(nullptr, UInt16(c.code | c.modifiers), &state) & 0xFF, c.want) << c.code;
    }
}

TEST_F(Events, EachQuitFromTheHostIsTakenOnce)
{
    HostQuitTake();  // whatever an earlier test left
    HostEvent quit;
    quit.kind = HostEventKind::quit;
    // The second round shows that taking a quit does not stop a later one from being noticed.
    for (int round = 0; round < 2; round++) {
        HostPostEvent(quit);
        EventsPumpHost();
        EXPECT_TRUE(HostQuitRequested()) << "round " << round;
        EXPECT_TRUE(HostQuitTake()) << "round " << round;
        EXPECT_FALSE(HostQuitTake()) << "round " << round << ": taken already";
        EXPECT_FALSE(HostQuitRequested()) << "round " << round;
    }
}
