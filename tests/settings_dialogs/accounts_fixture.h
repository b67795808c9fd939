// The accounts dialog on the headless host over a fresh store: accounts put
// into the store's list, the dialog driven by posted clicks, keys, pastes and
// drags through the shell's event loop, and "Aco" read back by an
// independent python3 reader (aco_reader.py).
#pragma once

#include <string>
#include <vector>

#include "settings_dialogs/accounts_dialog.h"
#include "store/accounts.h"
#include "store_fixture.h"

class AccountsTest : public StoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // An account appended to the store's list, with a new id.
    Aco *Add(const std::string &name);
    // Opens the dialog and pumps; false (and a failure) when it is not open.
    bool Open();
    static void Pump();
    // A click on the centre of an item, or at a point of the dialog (local).
    void ClickItem(SInt16 item);
    void ClickAt(Point local);
    // A press at one local point, the mouse moved, released at another.
    void DragAt(Point from, Point to);
    static void Key(UInt8 character, UInt16 keyCode = 0, UInt16 modifiers = 0);
    static void Type(const std::string &utf8);
    // Puts text on the clipboard and pastes it (Command-V) into the focus.
    static void Paste(const std::string &bytes);
    // Focuses an edit text item with all of its text selected, as a click
    // and a Command-A would.
    void Focus(SInt16 item);
    // Focuses the field and types over its text.
    void Fill(SInt16 item, const std::string &utf8);
    // Shows a page by clicking its tab.
    void Page(SInt16 page);
    Point Global(Point local) const;
    // The centre of a row of the account list (local).
    Point Row(SInt32 row) const;
    // The text an item holds.
    std::string Text(SInt16 item) const;
    SInt16 Value(SInt16 item) const;
    bool Enabled(SInt16 item) const;

    // Names of the store's accounts, and of the dialog's copies, in order.
    std::vector<std::string> Names() const;
    std::vector<std::string> CopyNames() const;
    DlgAcoRfc *Rfc() const { return DlgAcoRfcGet(dialog_); }

    // What aco_reader.py finds in "Aco": one entry per account.
    struct Entry {
        std::string name;
        UInt32 id = 0;
        UInt32 flags = 0;
        SInt32 interval = 0, days = 0;
        UInt16 red = 0, green = 0, blue = 0;
        std::string address, fullName, pop, user, password, smtp, replyTo, authUser, authPassword;
    };
    std::vector<Entry> ReadAco();
    std::string AcoPath() const { return SpoolPath() + "/Aco"; }

    // Checks that the title of every button, check box, radio button and
    // static text of the open dialog (every page's included) fits its item
    // beside what the control draws next to it, in the dialog's font; the
    // number of titles checked.
    int ExpectWordsWhole();
    // Writes the screen around the dialog as <build>/screenshots/settings/<name>.png.
    void Snap(const std::string &name);
    // The interface in Japanese (dialogs 1220.., Shift_JIS typing).
    void Japanese();
    static std::string Sjis(const std::string &utf8);

    DialogRef dialog_ = nullptr;
    UInt8 savedTab_ = 0;
};
