/*
 * Forwards window calls through a record of function pointers, each checked for null first.
 */
#include "transfer/remote_window.h"

RmtWinHok global_rmt_win_hok = {};

WindowRef WinRmtHokOpn(PavLst *rows, const char *suffix, WinRmtAns *answer)
{
    // Reset before opening, so a reused answer carries no earlier acceptance.
    answer->open = 0;
    answer->accepted = 0;
    return global_rmt_win_hok.opn ? global_rmt_win_hok.opn(rows, suffix, answer) : nullptr;
}

void WinRmtHokCls(WindowRef window)
{
    if (global_rmt_win_hok.cls && window)
        global_rmt_win_hok.cls(window);
}
