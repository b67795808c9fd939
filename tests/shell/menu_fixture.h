// The shell's menu tests: a fresh headless screen and menu bar, and a small
// store made for each test (accounts, mailboxes in a tree, nicknames,
// signatures, template files on disk), all taken down again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/menus/menus.h"
#include "shell/list_menus.h"
#include "store/accounts.h"
#include "store/mailboxes.h"
#include "store/nicknames.h"

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the menus as start-up does; in language base 0, 1000 or 2000.
    void Build(UInt16 languageBase = 0);

    Aco *AddAccount(const char *name, const char *address, bool receive, bool send);
    // A user mailbox below `parent` (kMbxIdnTop for the top level).
    Mbx *AddMailbox(const char *name, UInt16 parent);
    // Gives the mailbox an empty table of contents with all its (no)
    // summaries in memory, so that its folder window opens without files.
    void GiveTable(Mbx *mbx);
    // Gives the mailbox a table of contents that holds unread mail.
    void MarkUnread(Mbx *mbx);
    Nic *AddNickname(const char *name, bool inMenu);
    MnuSigRec *AddSignature(const char *name);
    // A template file (type 'Wegs') at a path below the templates folder
    // ("a/b/Name"), folders made as needed, with Finder flags.
    void AddTemplate(const std::string &path, UInt16 finderFlags);
    // Any file at such a path.
    void AddFile(const std::string &path, OSType type);

    std::string TemplatesPath() const;

private:
    std::vector<Nic *> nicknames_;
    std::vector<MnuSigRec *> signatures_;
};

// An item's text as its bytes, and turned into UTF-8 by iconv from the
// language's script (CP932 for Japanese, MACINTOSH otherwise).
std::string MnuItemBytes(MenuRef menu, UInt16 item);
std::string MnuUtf8(const std::string &bytes, UInt16 languageBase);
std::string MnuItemUtf8(MenuRef menu, UInt16 item, UInt16 languageBase);
// Every item's text of a menu, in UTF-8.
std::vector<std::string> MnuItemsUtf8(MenuRef menu, UInt16 languageBase);

// Opens the bar menu `menuID` and, through the items of `path` (an item of
// each menu opened in turn), its submenus, selecting the last item, and
// leaves them open on the screen.  Answers the global middle points of the
// title and of each item on the way; empty when an item cannot be found.
std::vector<Point> MnuOpenPath(MenuID menuID, const std::vector<UInt16> &path);
// Closes whatever MnuOpenPath left open.
void MnuClosePath();
// Chooses the item at the end of `path` with the mouse: press on the title,
// move through the items, release; answers MenuSelect's result.
long MnuChooseByMouse(MenuID menuID, const std::vector<UInt16> &path);
