#include "shell/read_patterns.h"

#include "platform/quickdraw/quickdraw.h"
#include "shell/global_records.h"
#include "store/preferences.h"

void PatSetWinRed()
{
    if (!global_win)
        return;
    PixPatHandle red = nullptr;
    if (global_prf && global_prf->pat_id >= -32768 && global_prf->pat_id <= 32767)
        red = GetPixPat(SInt16(global_prf->pat_id));
    if (!red)
        red = GetPixPat(SInt16(kPrfPatDef));
    if (global_win->pat_red)
        DisposePixPat(global_win->pat_red);
    global_win->pat_red = red;
    // The bar pattern never changes, and every toolbar and bar control made
    // so far draws with this very handle: it is loaded once and kept.
    if (!global_win->pat_bar)
        global_win->pat_bar = GetPixPat(10000);
}
