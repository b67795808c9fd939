// The sdl2 driver's translation of SDL events into host events, run on SDL's
// dummy video driver (no display): events are pushed into SDL's queue and
// read back through the driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/host/host.h"
#include "platform/host/key_codes.h"
#include "tests/common/required_tools.h"

namespace {

// Checks how the sdl2 driver turns SDL's keys, text, drops, wheel and quit into the fields of a
// HostEvent. The fixture picks the dummy video driver before starting the host, because SDL reads
// that variable when video starts, and then empties the queue. Each test pushes its events first
// and takes them with next() afterwards, so the order of arrival is checked along with the
// contents.
class Sdl2Events : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        driver_ = HostStartDriver("sdl2");
        REQUIRE_PRESENT(driver_ ? "" : "SDL's dummy video driver");
        HostEvent e;
        // A wait of 0 ends the loop once the queue is empty. An event left over would be taken for
        // a test's own by its first next().
        while (driver_->nextEvent(&e, 0)) {
        }  // window-shown and focus events of the start
    }
    void TearDown() override
    {
        // The driver stops while the variable still stands; clearing it then keeps the dummy
        // driver from other tests in this program.
        HostStop();
        ::unsetenv("SDL_VIDEODRIVER");
    }
    // When no event comes within the wait, the failure is recorded and a default event returned,
    // so the test goes on. ASSERT cannot be used in a function that returns a value.
    HostEvent next()
    {
        HostEvent e;
        EXPECT_TRUE(driver_->nextEvent(&e, 200));
        return e;
    }
    HostDriver *driver_ = nullptr;
};

TEST_F(Sdl2Events, KeysCarryVirtualKeyCodesAndModifiers)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_Q;
    e.key.keysym.sym = SDLK_q;
    e.key.keysym.mod = KMOD_LCTRL | KMOD_LSHIFT;
    // SDL copies the event into its queue, so `e` can be changed and pushed again.
    SDL_PushEvent(&e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_UP;
    e.key.keysym.sym = SDLK_UP;
    // Replaces the earlier modifiers: the second event carries Alt alone.
    e.key.keysym.mod = KMOD_LALT;
    e.key.repeat = 1;
    SDL_PushEvent(&e);
    HostEvent q = next();
    EXPECT_EQ(q.kind, HostEventKind::keyDown);
    EXPECT_EQ(q.keyCode, kVK_ANSI_Q);
    // Still lower case although Shift is held; Shift shows in the modifiers only.
    EXPECT_EQ(q.charCode, 'q');
    // The left Ctrl key is reported as the Command key, and Alt below as Option.
    EXPECT_TRUE(q.modifiers & kHostCmdKey);
    EXPECT_TRUE(q.modifiers & kHostShiftKey);
    EXPECT_FALSE(q.modifiers & kHostOptionKey);
    HostEvent up = next();
    EXPECT_EQ(up.keyCode, kVK_UpArrow);
    EXPECT_EQ(up.charCode, 0x1E);
    EXPECT_TRUE(up.modifiers & kHostOptionKey);
    EXPECT_TRUE(up.isRepeat);
}

TEST_F(Sdl2Events, TextCompositionDropsFocusAndClose)
{
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strcpy(e.edit.text, "\xE3\x81\x8B");
    // Counted in characters, not bytes: 1 is the end of this text, which is a single character of
    // three bytes.
    e.edit.start = 1;
    e.edit.length = 0;
    SDL_PushEvent(&e);
    // The members of SDL_Event share storage, so it is cleared before another kind is filled in.
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "\xE6\x9D\xB1\xE4\xBA\xAC");
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_DROPFILE;
    // SDL's rule is that whoever receives a drop event frees its string with SDL_free, so it must
    // come from SDL's allocator; a literal would not do.
    e.drop.file = SDL_strdup("/home/user/report.pdf");
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);

    HostEvent editing = next();
    EXPECT_EQ(editing.kind, HostEventKind::textEditing);
    EXPECT_EQ(editing.text, "\xE3\x81\x8B");
    EXPECT_EQ(editing.editStart, 1);
    HostEvent text = next();
    EXPECT_EQ(text.kind, HostEventKind::textInput);
    EXPECT_EQ(text.text, "\xE6\x9D\xB1\xE4\xBA\xAC");
    HostEvent drop = next();
    EXPECT_EQ(drop.kind, HostEventKind::dropFiles);
    EXPECT_EQ(drop.text, "/home/user/report.pdf");
    HostEvent wheel = next();
    EXPECT_EQ(wheel.kind, HostEventKind::wheel);
    EXPECT_EQ(wheel.wheelDy, -2) << "wheel up scrolls towards the top";
    HostEvent quit = next();
    EXPECT_EQ(quit.kind, HostEventKind::quit);
}

TEST_F(Sdl2Events, ADropComesAsBeginItsFilesAndTextThenComplete)
{
    // One table both feeds the queue and gives the expected answers, so a new step is checked
    // without further code.
    struct Step {
        Uint32 type;
        const char *text;  // NULL for none
        HostEventKind kind;
    } steps[] = {
        {SDL_DROPBEGIN, nullptr, HostEventKind::dropBegin},
        {SDL_DROPFILE, "/home/user/a.txt", HostEventKind::dropFiles},
        {SDL_DROPFILE, "/home/user/b.eml", HostEventKind::dropFiles},
        {SDL_DROPTEXT, "dropped words", HostEventKind::dropText},
        {SDL_DROPCOMPLETE, nullptr, HostEventKind::dropComplete},
    };
    for (const Step &s : steps) {
        SDL_Event e{};
        e.type = s.type;
        e.drop.file = s.text ? SDL_strdup(s.text) : nullptr;
        SDL_PushEvent(&e);
    }
    for (const Step &s : steps) {
        HostEvent got = next();
        EXPECT_EQ(got.kind, s.kind);
        // Begin and complete carry a null string in SDL, which must arrive as an empty text.
        EXPECT_EQ(got.text, s.text ? s.text : "");
    }
}

TEST_F(Sdl2Events, PostedEventsComeFirstAndTheWindowSizeIsTheScreen)
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    HostEvent posted;
    posted.kind = HostEventKind::mouseDown;
    // Posted after the quit event was pushed, yet expected before it: the driver's posted events
    // go ahead of SDL's queue.
    HostPostEvent(posted);
    EXPECT_EQ(next().kind, HostEventKind::mouseDown);
    EXPECT_EQ(next().kind, HostEventKind::quit);
    // The screen is the window, which takes the display's usable area (the
    // test's X server has no window manager, so no frame comes off it).
    SInt16 w = 0, h = 0;
    driver_->screenSize(&w, &h);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    EXPECT_EQ(w, usable.w);
    EXPECT_EQ(h, usable.h);
    HostEvent none;
    EXPECT_FALSE(driver_->nextEvent(&none, 0));
}

}  // namespace
