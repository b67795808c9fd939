// Compose windows on the headless host over a fresh store: received messages,
// documents made from them as the compose command makes them, the Draft
// mailbox, windows driven by posted input through the shell's event loop,
// and the answers to the questions the windows ask.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "platform/dialogs/dialogs.h"
#include "shell/message_window_records.h"

class ComposeTest : public DocumentTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the compose command makes for a message: a reply (kind 2), a reply
    // to all (3) or a forward (4) from the standard template, the message
    // marked as being answered or forwarded, or a new message (1, smr NULL)
    // with `to` in its To field; a draft summary for it, and the window
    // shown.  NULL when it failed (also, quietly, for a message without a
    // reply address).
    WindowRef Compose(SInt16 kind, const TocSmr *smr, const char *to = nullptr);
    // A template window of the mode over a document of the kind's defaults
    // (a user template without a file when tpl is NULL).
    WindowRef Template(UInt16 mode, SInt16 kind, const FSSpec *tpl);
    // Runs the event loop until every posted event has been handled.
    static void Pump();
    // Posts text as an input method delivers it, then pumps.
    static void Type(const std::string &utf8);
    // Posts a key, then pumps.
    static void Key(UInt16 keyCode, UInt8 character, UInt16 modifiers = 0);
    // Answers the next questions: proc is called with each dialog shown.
    void OnQuestion(std::function<void(DialogRef, SInt16)> proc);
    int questions = 0;

    // The field text as the window's instance holds it.
    static std::string FieldText(const WegEmt *e);
    // Kinds and texts of a document's elements, in order.
    static std::vector<std::pair<int, std::string>> Fields(const Weg *doc);
    // The Draft mailbox's table.
    Toc *drafts_ = nullptr;
    // The centre of the window's control `id` (kWrtBtnNow...), in global
    // coordinates, for a posted click.
    static Point ControlCentre(WindowRef window, SInt16 id);
    // Writes the screen around the window as <build>/screenshots/compose/<name>.png.
    static void Snap(WindowRef window, const std::string &name);
    // Fails the test for what the window does not show on the screen: ink in
    // each field that holds text and stands in the window, something drawn
    // at the place of each shown toolbar button (the
    // filler aside) and footer control, the ruler's marks when it is shown,
    // and each of `lines`
    // drawn in the compose font, black on white, in the field of kind
    // `lineKind` (the body by default).
    static void ExpectDrawn(WindowRef window, const std::vector<std::string> &lines = {},
                            SInt16 lineKind = kWrtFldBdy);
    // UTF-8 text in another character set, through iconv.
    static std::string Encode(const char *charset, const std::string &utf8);
    static std::string Sjis(const std::string &utf8);
    // An attached file as a draft keeps it: an alias file `name` made in the
    // spool's Temporary folder, and its packed file flavor (NULL, with the
    // test failed, when it cannot be had).
    Handle AttachedFile(const std::string &name);
};
