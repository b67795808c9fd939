// A small program of the shell libraries for the tests under a real X server:
// the main loop on the sdl2 driver with a folder window in front, a compose
// window and a running stand-in job behind it.  It reports on standard
// output, one line each, what reaches the windows' slots, the menus and the
// quit flag, and ends when quitting is complete.
//
//   ready content=<h>,<v> edit=<h>,<v> selectall=<h>,<v>   global points
//   click double=<0|1>                                    content clicks
//   wheel axis=<n> delta=<n>                              wheel events
//   menu edit=<item> shift=<0|1> wrap=<text>              menu commands
//   compose asked cancel=<0|1>                            the compose close slot
//   quit=<0|1>                                            each change of the flag
//   job cancelled                                         the job's window closes
//   ended                                                 the loop returned
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/host.h"
#include "platform/menus/menu_drawing.h"
#include "platform/menus/menu_model.h"
#include "platform/menus/menu_tracking.h"
#include "platform/menus/menus.h"
#include "platform/windows/windows.h"
#include "shell/event_dispatch.h"
#include "shell/event_loop.h"
#include "shell/global_records.h"
#include "shell/menu_bar.h"
#include "shell/menu_commands.h"
#include "shell/progress_window.h"
#include "shell/window_stand_ins.h"
#include "store/key_table.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"

namespace {

Point Mid(const Rect &r) { return Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)}; }

std::string Text(MenuRef menu, UInt16 item)
{
    Str255 t;
    GetMenuItemText(menu, item, t);
    return std::string(reinterpret_cast<const char *>(t + 1), t[0]);
}

Boolean Content(WindowRef, ControlRef, SInt16, Point, EventModifiers)
{
    std::printf("click double=%d\n", EvtMseDbl() ? 1 : 0);
    return true;
}

OSStatus Wheel(WindowRef, UInt16 axis, SInt32 delta)
{
    std::printf("wheel axis=%u delta=%d\n", unsigned(axis), int(delta));
    return noErr;
}

Boolean Menu(WindowRef, UInt32 command, std::uintptr_t)
{
    MenuRef edit = GetMenuHandle(MnuIdBas(kMnuEdt));
    int item = 0;
    for (UInt16 i = 1; edit && i <= CountMenuItems(edit); i++) {
        MenuCommand c = 0;
        if (GetMenuItemCommandID(edit, i, &c) == noErr && c == command)
            item = i;
    }
    std::printf("menu edit=%d shift=%d wrap=%s\n", item, global_ena[63], edit ? Text(edit, 17).c_str() : "");
    return true;
}

// The first question is cancelled, the next one closes the window.
int composeAsked = 0;
void CloseCompose(WindowRef window)
{
    const bool cancel = composeAsked++ == 0;
    std::printf("compose asked cancel=%d\n", cancel ? 1 : 0);
    if (cancel)
        EvtQutClr();
    else
        WinClsWin(window);
}

// Where the Edit menu's title and its Select All item lie: the menu is
// opened as the Menu Manager shows it, measured and closed.
bool EditPoints(Point *title, Point *selectAll)
{
    const SInt16 id = MnuIdBas(kMnuEdt);
    const auto &bar = MMBarMenus();
    for (std::size_t i = 0; i < bar.size(); i++) {
        if (bar[i]->id != id)
            continue;
        *title = Mid(MDTitleRect(int(i)));
        MTTrackStep(*title, true);
        bool found = false;
        auto &open = MDOpenMenus();
        if (!open.empty())
            for (std::size_t r = 0; r < open[0].rows.size(); r++)
                if (open[0].rows[r].item == 8) {
                    *selectAll = Mid(open[0].rowRects[r]);
                    found = true;
                }
        MenusShowOpenForTesting(0, 0, 0);
        return found;
    }
    return false;
}

}  // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!HostStartDriver("sdl2")) {
        std::printf("no display\n");
        return 2;
    }
    if (GblInt() != 0 || FleDirInt() != 0 || FleTocGblNew() != 0 || FleMbxGblNew() != 0 || FleMbxSysNew() != 0) {
        std::printf("no start\n");
        return 3;
    }
    GblKeyIntAll();
    if (MnuInt() != 0) {
        std::printf("no menus\n");
        return 4;
    }
    WindowRef compose = WinStdNew(kWinKndCmp, reinterpret_cast<ConstStr255Param>("\005Draft"));
    WinRfcGet(compose)->close = CloseCompose;
    reinterpret_cast<WinStdRfc *>(WinRfcGet(compose))->wrt.mode = kWrtModDrf;
    WindowRef job = WinPgsNew(kPgsModRcv, kPgsLayStd, 0);
    // A plain window of the folder kind whose slots this driver fills.
    WindowRef folder = WinStdNew(kWinKndFol, reinterpret_cast<ConstStr255Param>("\002In"));
    auto *fol = reinterpret_cast<WinStdRfc *>(WinRfcGet(folder));
    fol->rfc.content = Content;
    fol->rfc.wheel = Wheel;
    fol->rfc.menu = Menu;
    fol->rfc.lst.rowCount = 2;  // rows to select
    SelectWindow(folder);
    WMFlushScreen();

    Rect content{};
    if (GetWindowBounds(folder, kWindowContentRgn, &content) != noErr) {
        std::printf("no folder window bounds\n");
        return 6;
    }
    Point title{}, selectAll{};
    if (!EditPoints(&title, &selectAll)) {
        std::printf("no edit menu\n");
        return 5;
    }
    const Point at{SInt16(content.top + 80), SInt16(content.left + 80)};
    std::printf("ready content=%d,%d edit=%d,%d selectall=%d,%d\n", at.h, at.v, title.h, title.v, selectAll.h,
                selectAll.v);

    bool quitting = false;
    while (EvtLopOne()) {
        if (EvtQutIss() != quitting) {
            quitting = EvtQutIss();
            std::printf("quit=%d\n", quitting ? 1 : 0);
        }
        // The job ends once its window has asked it to.
        if (job && WinPgsCanGet(job)) {
            WinPgsCls(job);
            job = nullptr;
            std::printf("job cancelled\n");
        }
    }
    std::printf("ended\n");
    HostStop();
    return 0;
}
