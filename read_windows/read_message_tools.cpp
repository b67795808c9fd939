#include "read_windows/read_message_tools.h"

#include <cstring>
#include <string>

#include "foundation/addresses.h"
#include "foundation/pascal_strings.h"
#include "foundation/shift_jis_unicode.h"
#include "foundation/text_utils.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/mailbox_menus.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_hooks.h"
#include "platform/system/script.h"
#include "store/header_addresses.h"
#include "store/kept_addresses.h"
#include "store/mailboxes.h"
#include "store/message_scripts.h"
#include "store/tables_of_contents.h"
#include "store/toc_loading.h"
#include "transfer/header_words.h"

void WinRedMnuSelRel(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->smr)
        return;
    FleTocMemLodRpt(true);  // a mailbox that cannot be loaded is named and left out
    Toc *related = FleTocNew(kTocBktMbx);
    if (!related)
        return;
    related->mbx = FleMbxFndBid(kMbxIdnRelated, nullptr, nullptr);
    // The folder window owns the table once it shows it; a table it would
    // not show (empty, or never filled) is ours to free.
    if (WinFolHokMnuSelRelRel(related, record->smr) != 0 || !WinFolHokOpnAlt(related))
        FleTocSmrFreAll(related, true);
}

void WinRedPthSel(WindowRef window)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    const Toc *owner = record && record->smr ? record->smr->owner : nullptr;
    if (!owner || !owner->mbx)
        return;
    SetPortWindowPort(window);
    MnuPth(window, owner->mbx);
}

std::string WinRedNicAddNam(const char *displayName)
{
    std::string name;
    for (const char *p = displayName; p && *p; ++p)
        if (*p != ' ' && *p != ',' && *p != '\t')
            name += *p;
    return name.substr(0, 255);
}

void WinRedNicAdd(WindowRef window)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    WinRedNicAddSmr(record ? record->smr : nullptr);
}

void WinRedNicAddSmr(const TocSmr *smr)
{
    const auto *from = smr && !FleTocSmrIssNod(smr) ? static_cast<const AdsEnt *>(smr->addr) : nullptr;
    if (!from || !from->text)
        return;
    std::string name = WinRedNicAddNam(from->name);
    const char *text = from->text;
    // A name whose letters the store's text lost is taken as the sender
    // wrote it: in the set-up's text when that holds it, else as encoded
    // words, as the nickname file keeps such names.
    FleHedAdr kept;
    std::string written;
    if (from->address && FleHedAdrKep(smr, from->address, &kept) && !kept.name.empty()) {
        const SInt16 script = TxtScpTwoByte() ? smJapanese : smRoman;
        std::string held;
        name = FleHedAdrCnv(kept.name, script, &held)
                   ? WinRedNicAddNam(held.c_str())
                   : WinRedNicAddNam(std::string(from->address, std::strcspn(from->address, "@")).c_str());
        written = FleHedAdrTxt(kept, script);
        Str255 pascal{};
        PavMscC2P(pascal, name.c_str());
        WinNicHokMnuFleNew(WinNicHokFnd(true), name.empty() ? nullptr : pascal, written.c_str());
        return;
    }
    // The nicknames keep the program's text, which in a Roman set-up has no
    // form for the Shift_JIS a Japanese letter's sender is kept in: the
    // name goes into the address text as encoded words (which the nickname
    // window shows and the send path sends as the name), and the nickname
    // is named by the address's part before the "@".
    std::string words;
    if (from->address && *from->address && FleTocSmrTxtIssJpn(smr, from->text) && !TxtScpTwoByte()) {
        bool japanese = false;
        for (const char *p = from->text; *p && !japanese; ++p)
            japanese = UInt8(*p) >= 0x80;
        if (japanese) {
            words = ThrCmdNicWrd(SjsTxtTooUtf(from->text));
            text = words.c_str();
            name = WinRedNicAddNam(std::string(from->address, std::strcspn(from->address, "@")).c_str());
        }
    }
    Str255 pascal{};
    PavMscC2P(pascal, name.c_str());
    WinNicHokMnuFleNew(WinNicHokFnd(true), name.empty() ? nullptr : pascal, text);
}
