// The mailbox properties dialog on the headless host, over the accounts
// fixture's fresh store: the system mailboxes and a few user mailboxes,
// accounts, template files listed in the template popup's menu; the dialog
// driven by posted clicks, keys, typed and pasted text and popup choices, and
// "Mbx" read back by an independent python3 reader (mbx_reader.py).
#pragma once

#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "settings_dialogs/mailbox_properties.h"

class MailboxPropertiesTest : public AccountsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A user mailbox at the top level.
    Mbx *AddBox(const std::string &name);
    // A template file (type 'Wegs') in the templates folder; the template
    // menus are made again.
    void AddTemplate(const std::string &name);
    // Opens the dialog of a mailbox through the shell's command and pumps;
    // false (and a failure) when it is not open.
    bool OpenFor(Mbx *mbx);
    // Shows a page by clicking its tab.
    void Tab(SInt16 page);
    // Clicks a check box or radio button on its box.
    void Check(SInt16 item);
    // Chooses the item `item` of a popup, pressing and releasing the mouse
    // as a user does.
    void Choose(SInt16 popup, SInt16 item);
    // The sending page's account (by name), To and Cc (bytes, pasted), each
    // with its switch turned on.
    void FillSending(const std::string &account, const std::string &to, const std::string &cc);
    // The menu item of a popup whose text is `text`; 0 when none.
    SInt16 ItemOf(SInt16 popup, const std::string &text) const;
    bool Visible(SInt16 item) const;
    DlgMbpRfc *Mbp() const { return DlgMbpRfcGet(dialog_); }

    // What mbx_reader.py finds in "Mbx": one entry per record.
    struct Record {
        UInt16 id = 0, parent = 0;
        std::string name;
        UInt32 flags = 0, account = 0, sent = 0;
        unsigned body = 0, page = 0;
        std::string to, cc, bcc;
        std::vector<unsigned> aliases;
    };
    std::vector<Record> ReadMbx();
    Record RecordOf(UInt16 id);
    // Writes "Mbx" now (marked dirty first).
    void SaveMbx();

    void SnapMbp(const std::string &name);
};

constexpr UInt32 Bit32(int n) { return 0x80000000u >> n; }
