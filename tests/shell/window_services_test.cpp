// What the folder and mailbox windows answer the shell: the Draft questions
// over every level of the Draft table, the mailbox window following the
// front folder window, and which front windows take the space bar as a
// command key.
#include <gtest/gtest.h>

#include "folder_windows/folder_windows.h"
#include "shell/mailbox_window_services.h"
#include "shell/menu_adjust.h"
#include "shell/text_services.h"
#include "tests/shell/enabling_fixture.h"

namespace {

class WindowServices : public EnablingTest {};

// A thread in the Draft table: a root with one reply below it.  Only the
// selected drafts count, at any level, open thread or not.
TEST_F(WindowServices, DraftQuestionsLookAtEverySelectedDraft)
{
    Build();
    Toc *draft = TocOf(System(kMbxIdnDraft));
    struct Case {
        UInt32 root, child;
        bool rootSel, childSel;
        UInt8 del, sbl;
    } cases[] = {
        {kSmrDraft, kSmrDraft, false, false, 1, 0},
        {kSmrDraft, kSmrDraft | kSmrSndWait, true, false, 1, 1},
        {kSmrDraft, kSmrDraft | kSmrSndWait, false, true, 0, 1},
        {kSmrDraft | kSmrSent, kSmrDraft | kSmrSndNow, true, true, 0, 1},
        {kSmrDraft | kSmrSent, kSmrDraft | kSmrSent, true, true, 1, 0},
    };
    // Summaries, elements and the reply's level of the case before go.
    auto empty = [draft]() {
        for (PavQdrEmt *e = draft->tree->head; e; e = e->next)
            if (e->child) {
                PavQdrFre(e->child, FleTocSmrFreQdrEmt, 0);
                e->child = nullptr;
            }
        PavQdrFre(draft->tree, FleTocSmrFreQdrEmt, 1);
        draft->count = draft->selected = 0;
    };
    for (const Case &c : cases) {
        empty();
        TocSmr *root = Summary(draft, c.root, c.rootSel);
        TocSmr *child = FleTocSmrNew(false);
        child->flags = c.child;
        child->owner = draft;
        PavQdrEmt *parent = draft->tree->head;
        PavQdrInsChd(draft->tree, parent, PavQdrEmtNew(child, c.childSel ? kTocEmtSelected : 0));
        ASSERT_EQ(parent->data, root);
        EXPECT_EQ(WinFolIssDel(), c.del);
        EXPECT_EQ(WinFolIssSbl(), c.sbl);
    }
    empty();
    EXPECT_EQ(WinFolAllGarStt(), 1);
}

TEST_F(WindowServices, SpaceBarIsACommandKeyInListsAndReadOnlyTexts)
{
    Build();
    struct Case {
        const char *name;
        SInt16 kind;
        void (*set)(WinStdRfc *);
        bool space;
    } cases[] = {
        {"folder", kWinKndFol, [](WinStdRfc *) {}, true},
        {"folder, bar shown, no field", kWinKndFol, [](WinStdRfc *w) { w->fol.barShw[kFolBarQfl] = 1; }, true},
        {"folder, bar field active", kWinKndFol,
         [](WinStdRfc *w) {
             w->fol.barShw[kFolBarQfl] = 1;
             w->fol.tedAct = 1;
         },
         false},
        {"read", kWinKndRed, [](WinStdRfc *) {}, true},
        {"read, find bar", kWinKndRed, [](WinStdRfc *w) { w->red.fnd_shw = 1; }, true},
        {"read, find field active", kWinKndRed,
         [](WinStdRfc *w) {
             w->red.fnd_shw = 1;
             w->red.fnd_fcs = 1;
         },
         false},
        {"read, patch bar", kWinKndRed, [](WinStdRfc *w) { w->red.pch_shw = 1; }, false},
        {"compose", kWinKndCmp, [](WinStdRfc *) {}, false},
        {"compose, read only", kWinKndCmp, [](WinStdRfc *w) { w->wrt.redOnl = 1; }, true},
        {"nickname", kWinKndNic, [](WinStdRfc *) {}, false},
    };
    for (const Case &c : cases) {
        WinStdRfc *w = Front(c.kind, c.name);
        c.set(w);
        EXPECT_EQ(WinKeySpc(), c.space) << c.name;
        WinClsWin(WindowOf(w));
    }
    EXPECT_FALSE(WinKeySpc()) << "no window";
}

}  // namespace
