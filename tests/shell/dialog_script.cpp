/*
 * Drives dialogs on the headless screen: it finds click points, posts text, drains the event queue
 * and saves parts of the screen as pictures. Fixture resets host and language around a test, and
 * the hook it installs counts a dialog before handing it to the test's own function.
 */
#include "dialog_script.h"

#include <sys/stat.h>

#include "platform/host/headless_driver.h"
#include "platform/host/png_writer.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/screen.h"
#include "platform/system/script.h"
#include "platform/windows/windows.h"
#include "shell/global_records.h"
#include "shell/modal_dialogs.h"
#include "shell_fixture.h"
#include "tests/platform/events/host_script.h"

namespace dialog_script {

Point centre(DialogRef dialog, DialogItemIndex item)
{
    Rect r = DialogItemRect(dialog, item);
    Rect w;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(dialog), kWindowContentRgn, &w), noErr);
    // Item rectangles are local to the dialog, so the corner of its content region is added:
    // content at top 100 and an item from 20 to 40 give 100 + 30 = 130.
    return Point{SInt16(w.top + (r.top + r.bottom) / 2), SInt16(w.left + (r.left + r.right) / 2)};
}

void type(const std::string &utf8) { host_script::text(utf8); }

void snap(DialogRef dialog, const std::string &name) { snapWindow(GetDialogWindow(dialog), "dialogs", name); }

void snapWindow(WindowRef window, const std::string &folder, const std::string &name, SInt16 margin)
{
    // The picture is read from the screen's pixels, so drawing still pending must reach them
    // first.
    WMFlushScreen();
    Rect frame;
    EXPECT_EQ(GetWindowBounds(window, kWindowStructureRgn, &frame), noErr);
    InsetRect(&frame, SInt16(-margin), SInt16(-margin));
    std::string dir = std::string(TOVANO_BINARY_DIR) + "/screenshots";
    mkdir(dir.c_str(), 0755);
    dir += "/" + folder;
    mkdir(dir.c_str(), 0755);
    PixMapHandle screen = QDScreenPixMap();
    ASSERT_EQ(HostWritePNG(dir + "/" + name + ".png", reinterpret_cast<const UInt32 *>((*screen)->baseAddr),
                           (*screen)->rowBytes / 4, SInt16((*screen)->bounds.right), SInt16((*screen)->bounds.bottom),
                           frame),
              noErr);
}

void settle()
{
    EventRecord e;
    while (GetNextEvent(everyEvent, &e)) {
        DialogRef d = nullptr;
        DialogItemIndex item = 0;
        // Other events are taken off the queue too and dropped, so the loop ends with nothing
        // waiting.
        if (IsDialogEvent(&e))
            DialogSelect(&e, &d, &item);
    }
}

long beeps() { return HostHeadless()->beepCount(); }

void Fixture::SetUp()
{
    ASSERT_EQ(ShellGblOnce(), 0);
    host_script::fresh();
    language(0);
}

void Fixture::TearDown()
{
    // The hook from onShown captures this fixture, so it must go before the fixture does.
    DlgShnSet(nullptr);
    language(0);
    ResetSystemLanguageFromLocale();
    WMResetForTesting();
}

void Fixture::language(UInt16 base)
{
    global_gen->lng_base = base;
    SetSystemLanguage(base == 1000 ? langJapanese : base == 2000 ? langGerman : langEnglish);
}

void Fixture::onShown(std::function<void(DialogRef, SInt16)> proc)
{
    DlgShnSet([this, proc](DialogRef d, SInt16 id) {
        shown++;
        proc(d, id);
    });
}

}  // namespace dialog_script
