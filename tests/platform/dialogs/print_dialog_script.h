// Answers the printing dialogs on the headless host: the dialogs' shown
// procedure clicks the items a test lists, then presses Return or Escape, and
// can write a picture of the dialog for a person to look at.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/host/key_codes.h"
#include "platform/host/png_writer.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/screen.h"
#include "platform/windows/windows.h"
#include "tests/platform/events/host_script.h"

namespace print_script {

namespace hs = host_script;

// What the dialogs' shown procedure does: click these items of the kind's
// dialog in order, then press Return (or Escape when `cancel`).
struct DialogScript {
    std::vector<DialogItemIndex> clicks[2];
    bool cancel[2] = {false, false};
    int shown[2] = {0, 0};
    std::string screenshot[2];
};
inline DialogScript *g_script;

inline Point Centre(DialogRef d, DialogItemIndex i)
{
    Rect r = DialogItemRect(d, i);
    Rect w;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &w), noErr);
    return Point{SInt16(w.top + (r.top + r.bottom) / 2), SInt16(w.left + (r.left + r.right) / 2)};
}

inline void Shown(DialogRef d, int kind)
{
    DialogScript &s = *g_script;
    s.shown[kind]++;
    if (!s.screenshot[kind].empty()) {
        WMFlushScreen();
        Rect frame;
        EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowStructureRgn, &frame), noErr);
        InsetRect(&frame, -16, -16);
        PixMapHandle screen = QDScreenPixMap();
        EXPECT_EQ(HostWritePNG(s.screenshot[kind], reinterpret_cast<const UInt32 *>((*screen)->baseAddr), (*screen)->rowBytes / 4,
                     SInt16((*screen)->bounds.right), SInt16((*screen)->bounds.bottom), frame), noErr);
    }
    for (DialogItemIndex i : s.clicks[kind])
        hs::click(Centre(d, i));
    if (s.cancel[kind])
        hs::key(kVK_Escape, 0x1B);
    else
        hs::key(kVK_Return, 0x0D);
}

}  // namespace print_script
