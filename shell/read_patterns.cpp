#include "shell/read_patterns.h"

#include "platform/quickdraw/quickdraw.h"
#include "platform/windows/windows.h"
#include "shell/global_records.h"
#include "store/preferences.h"

void PatSetWinRed()
{
    if (!global_win)
        return;
    PixPatHandle chosen = nullptr;
    if (global_prf && global_prf->pat_id >= -32768 && global_prf->pat_id <= 32767)
        chosen = GetPixPat(SInt16(global_prf->pat_id));
    if (!chosen)
        chosen = GetPixPat(SInt16(kPrfPatDef));
    // Every toolbar made so far draws with this very handle: a new choice is
    // copied into it, so that they all show it at their next drawing.
    if (!global_win->pat_red) {
        global_win->pat_red = chosen;
    } else if (chosen) {
        CopyPixPat(chosen, global_win->pat_red);
        DisposePixPat(chosen);
    }
    // The bar pattern never changes: it is loaded once and kept.
    if (!global_win->pat_bar)
        global_win->pat_bar = GetPixPat(10000);
}

void PatUpdWinAll()
{
    for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w)) {
        if (!IsWindowVisible(w))
            continue;
        Rect r;
        GetWindowPortBounds(w, &r);
        (void)InvalWindowRect(w, &r);  // a live window: nothing to fail
    }
}
