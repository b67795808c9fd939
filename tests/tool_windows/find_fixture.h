// The find window on the headless host over a fresh store with its system
// mailboxes and a few of the user's: the window driven by posted clicks,
// keys and popup choices through the shell's event loop, each request the
// find job was handed recorded as the job ends, and "Fnd" read back by the
// store's python3 reader.
#pragma once

#include <string>
#include <vector>

#include "shell/tool_window_records.h"
#include "store/mailboxes.h"
#include "store_fixture.h"

// What a request held when its job ended.
struct FndSnap {
    bool headers = false, bodies = false, exact = false, multiple = false;
    std::vector<std::string> words;
    std::vector<UInt16> mailboxes;
    bool upperSet = false, lowerSet = false;
    UInt32 upper = 0, lower = 0;
    bool headerSet = false;
    std::string headerName, headerValue;
    bool labelSet = false;
    UInt16 label = 0;
    // The progress window's counter as the job ended.
    UInt32 pgsTotal = 0, pgsCurrent = 0;
};

class FindTest : public StoreTest {
public:
    WinFndRfc *Rfc() const;

protected:
    void SetUp() override;
    void TearDown() override;

    // A user mailbox under `parent` (kMbxIdnTop: at the top level).
    Mbx *AddMailbox(const std::string &name, UInt16 parent = kMbxIdnTop);
    // A message stored in the Inbox as received mail is.
    void Incorporate(const std::string &message);
    // The Japanese interface (and system script), so typing gives Shift_JIS.
    void Japanese();

    WindowRef Open();
    void Close();
    static void Pump();
    // Runs the event loop until no job runs (or a long while passed).
    static void Settle();
    static void Key(UInt8 character, UInt16 keyCode = 0, UInt16 modifiers = 0);
    static void Type(const std::string &utf8);
    void Click(Point local, UInt16 modifiers = 0);
    void DoubleClick(Point local);
    // A click at the centre of a control.
    void ClickCtl(SInt16 id);
    // Chooses item `item` of a popup control by pressing it, moving down the
    // opened menu and letting go.
    void Choose(SInt16 id, SInt16 item);
    Point Global(Point local) const;
    // The centre of a row and a point in its check column.
    Point RowPoint(SInt32 row) const;
    Point CheckPoint(SInt32 row) const;
    // The checked rows' mailbox ids, in row order; every row's name.
    std::vector<UInt16> Checked() const;
    std::vector<std::string> RowNames() const;
    // The words field's text and a click into it.
    void FocusWords();
    // Replaces what the words field holds by typing.
    void TypeWords(const std::string &utf8);

    // The requests recorded so far, oldest first.
    std::vector<FndSnap> requests_;

    // settings_reference.py's reading of "Fnd": "version options count" and
    // one "name TAB ids" line per set.
    std::vector<std::string> ReadFnd();
    // The window's place record 'RsmW' 128 in "._Fnd", as hex.
    std::string ReadPlace();
    void Snap(const std::string &name);

    WindowRef window_ = nullptr;
    UInt8 bitsB_[4] = {};
};
